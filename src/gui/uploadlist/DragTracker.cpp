/*
 * Draws a dotted rectangle that follows the mouse over a window, using a transparent child widget
 * that covers the whole window. Track shows the widget, installs an application-wide event filter
 * and runs a local event loop. While tracking, eventFilter swallows mouse, key, wheel and
 * context-menu input and moves the rectangle with the cursor. A left release ends the drag,
 * counting as a drop only away from the start point; a right click or Escape cancels. Finish quits
 * the loop, and Track then removes the filter, hides the widget and reports the outcome.
 */
#include "gui/uploadlist/DragTracker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zr415::gui {

DragTracker::DragTracker(QWidget* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("dragTracker"));
    // The overlay must not take the press or the moves itself; input reaches the tracker only
    // through the application event filter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

DragTracker::~DragTracker() { qApp->removeEventFilter(this); }

bool DragTracker::Track(const QRect& rect, const QPoint& cursor, QPoint* drop) {
    rect_ = rect;
    start_ = cursor;
    cursor_ = cursor;
    dropped_ = false;
    tracking_ = true;
    // Covering the whole window lets the rectangle be painted anywhere on it, and raise puts it
    // above the sibling widgets.
    setGeometry(window_->rect());
    show();
    raise();
    // Installed last, so it sees input before the window's own key handling.
    qApp->installEventFilter(this);
    // The button went down in the source list, which keeps receiving the mouse until it is
    // released; the filter takes those events from it.
    if (tracking_) loop_.exec();
    qApp->removeEventFilter(this);
    hide();
    // `drop` is written only on a drop, so on a cancel the caller's value is left as it was.
    if (dropped_ && drop) *drop = cursor_;
    return dropped_;
}

// Clearing tracking_ makes eventFilter pass events through again, and quitting the loop lets Track
// return.
void DragTracker::Finish(bool dropped) {
    dropped_ = dropped;
    tracking_ = false;
    loop_.quit();
}

bool DragTracker::eventFilter(QObject*, QEvent* event) {
    if (!tracking_) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            const QPoint p = window_->mapFromGlobal(m->globalPosition().toPoint());
            // Moves by the cursor's change, which keeps the offset between cursor and rectangle: a
            // cursor going from (10,10) to (15,12) moves the rectangle by (5,2).
            rect_.translate(p - cursor_);
            cursor_ = p;
            update();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton) {
                cursor_ = window_->mapFromGlobal(m->globalPosition().toPoint());
                // A release at the press point counts as no drop, so a plain click adds nothing.
                Finish(cursor_ != start_);
            }
            return true;
        }
        // Presses are swallowed whatever the button; only the right button cancels.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) Finish(false);
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(false);
            return true;
        // Swallowed so that shortcuts, wheel scrolling and context menus cannot act in the middle
        // of a drag.
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

void DragTracker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // A stroked QRect is one pen width larger than its size, so shrinking by one keeps the outline
    // on exactly rect_'s pixels.
    painter.drawRect(rect_.adjusted(0, 0, -1, -1));
}

}  // namespace zr415::gui
