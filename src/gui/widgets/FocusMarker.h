#pragma once

#include <QObject>
#include <QPointer>

class QFocusFrame;
class QWidget;

namespace zr415::gui {

// Shows where the focus is on the controls of `window` whose style shows none of its own: a
// push button's focus looks like the dialog's default button, and a list shows it only on a
// current row, so an empty one shows nothing. A frame is drawn around such a control while it
// has the focus.
class FocusMarker : public QObject {
    Q_OBJECT
public:
    explicit FocusMarker(QWidget* window);

    // Whether `w` gets the frame when it has the focus.
    static bool NeedsMarker(const QWidget* w);

private:
    void OnFocusChanged(QWidget* old, QWidget* now);

    QWidget* window_;
    QPointer<QFocusFrame> frame_;
};

}  // namespace zr415::gui
