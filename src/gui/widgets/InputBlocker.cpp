/*
 * Blocks user input application-wide while it exists, as an event filter, except mouse events on
 * enabled buttons marked with the stop property. A non-repeated Escape press or a completed left
 * click on such a button sets one flag. PollEscape serves events and takes the flag, ServeEvents
 * only serves them, and TakeEscape only takes it, so a caller can serve several times and check
 * once.
 */
#include "gui/widgets/InputBlocker.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

namespace zr415::gui {

namespace {
constexpr const char* kStopControl = "zr415StopControl";

bool IsStopControl(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // A disabled stop button is blocked like any other control.
    return button && button->isEnabled() && button->property(kStopControl).toBool();
}
}  // namespace

void InputBlocker::MarkAsStopControl(QWidget* button) { button->setProperty(kStopControl, true); }

InputBlocker::InputBlocker() { QCoreApplication::instance()->installEventFilter(this); }

InputBlocker::~InputBlocker() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool InputBlocker::PollEscape() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool pressed = escapePressed_;
    escapePressed_ = false;
    return pressed;
}

void InputBlocker::ServeEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool InputBlocker::TakeEscape() {
    const bool pressed = escapePressed_;
    escapePressed_ = false;
    return pressed;
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) escapePressed_ = true;
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The window passes the mouse on to the control under it, where it is judged.
            if (watched->isWindowType()) return false;
            if (IsStopControl(watched)) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* button = static_cast<QAbstractButton*>(watched);
                // A click is a press and a release on the button; the release asks for the stop.
                if (event->type() == QEvent::MouseButtonRelease &&
                    mouse->button() == Qt::LeftButton && button->isDown() &&
                    button->rect().contains(mouse->position().toPoint())) {
                    // isDown() is still true because the filter runs before the button handles the
                    // release; a release dragged off the button does not count.
                    escapePressed_ = true;
                }
                // Returning false lets the button still show its pressed state and handle the
                // click itself.
                return false;
            }
            event->ignore();
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::Close:
            // Closing a window halfway through an operation would pull its state away.
            event->ignore();
            return true;
        default:
            return false;
    }
}

}  // namespace zr415::gui
