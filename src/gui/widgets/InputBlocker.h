#pragma once

#include <QObject>

namespace zr415::gui {

// Lives for the length of an operation that runs on the user-interface thread (folder scan,
// upload). While it exists, user input to the application is taken and dropped, never
// dispatched: a click on a button cannot start a second operation halfway through the first.
// An Escape key-down is remembered until the operation next polls, and so is a click on a
// button marked as a stop control (an operation window's Cancel): the one input let through.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Lets pending events through (repaints, timers), swallowing input; true when Escape was
    // pressed since the previous poll.
    bool PollEscape();
    // Lets pending events through as PollEscape does, keeping any Escape for TakeEscape.
    void ServeEvents();
    // True when Escape was pressed since the last PollEscape or TakeEscape; clears it.
    bool TakeEscape();

    // Makes a click on `button` ask the running operation to stop, as Escape does.
    static void MarkAsStopControl(QWidget* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escapePressed_ = false;
};

}  // namespace zr415::gui
