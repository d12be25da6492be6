#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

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

    // Called on this thread while a file is in flight, at each repaint, with its name and the
    // bytes sent so far of its total: for tests that act at a given point of a given file.
    using FileObserver =
        std::function<void(const std::string& name, std::uint64_t sent, std::uint64_t total)>;
    void SetFileObserver(FileObserver observer) { fileObserver_ = std::move(observer); }
    // Called at each repaint of the erase window while the unit erases.
    void SetEraseObserver(std::function<void(QWidget& window)> observer) {
        eraseObserver_ = std::move(observer);
    }

private:
    DesktopFeatures& f_;
    FileObserver fileObserver_;
    std::function<void(QWidget&)> eraseObserver_;
};

}  // namespace zr415::gui
