#pragma once

#include <functional>

namespace zr415::gui {

class DesktopFeatures;

// Refresh, Upload and Erase All: the unit's figures and bitstream names into the gauge and
// the Loaded Bitstreams list, the upload list sent file by file under its progress window.
class UnitOperations {
public:
    explicit UnitOperations(DesktopFeatures& features);

    // Returns the unit status of the exchange; `quiet` leaves out the message for a unit that
    // does not answer.
    int Refresh(bool quiet);
    void Upload();
    void OnEraseAll();

    // Told the unit status of every Refresh as it ends (the window's status line).
    void SetRefreshHook(std::function<void(int status)> hook) { refreshed_ = std::move(hook); }

private:
    DesktopFeatures& f_;
    std::function<void(int status)> refreshed_;
};

}  // namespace zr415::gui
