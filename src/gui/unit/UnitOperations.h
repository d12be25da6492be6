#pragma once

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

private:
    DesktopFeatures& f_;
};

}  // namespace zr415::gui
