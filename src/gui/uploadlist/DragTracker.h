#pragma once

#include <QEventLoop>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace zr415::gui {

// Lets the user move a dotted rectangle over a window with the mouse until the left button
// is released; Escape or the right button cancels. While it tracks, all input goes to it.
class DragTracker : public QWidget {
    Q_OBJECT
public:
    explicit DragTracker(QWidget* window);
    ~DragTracker() override;

    // `rect` and `cursor` in the window's coordinates. True when the button was released with
    // the rectangle at another place; `drop` then holds the cursor position.
    bool Track(const QRect& rect, const QPoint& cursor, QPoint* drop);
    const QRect& Rect() const { return rect_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Finish(bool dropped);

    QWidget* window_;
    QRect rect_;
    QPoint start_;
    QPoint cursor_;
    QEventLoop loop_;
    bool tracking_ = false;
    bool dropped_ = false;
};

}  // namespace zr415::gui
