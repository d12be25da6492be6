#pragma once

#include <QObject>

namespace zr415::gui {

// Lives for the length of an operation that runs on the user-interface thread (folder scan,
// upload). While it exists, user input to the application is taken and dropped, never
// dispatched: a click on a button cannot start a second operation halfway through the first.
// An Escape key-down is remembered until the operation next polls.
class InlineOperation : public QObject {
    Q_OBJECT
public:
    InlineOperation();
    ~InlineOperation() override;
    InlineOperation(const InlineOperation&) = delete;
    InlineOperation& operator=(const InlineOperation&) = delete;

    // Lets pending events through (repaints, timers), swallowing input; true when Escape was
    // pressed since the previous poll.
    bool PollEscape();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool escapePressed_ = false;
};

}  // namespace zr415::gui
