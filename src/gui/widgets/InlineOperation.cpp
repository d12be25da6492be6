/*
 * Installs an application-wide event filter for its lifetime. The filter swallows key presses and
 * mouse, touch, tablet, drop and close events. PollEscape runs the pending events, then reads and
 * clears the Escape flag that the filter sets.
 */
#include "gui/widgets/InlineOperation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace zr415::gui {

InlineOperation::InlineOperation() { QCoreApplication::instance()->installEventFilter(this); }

InlineOperation::~InlineOperation() {
    // Skipped when the application object is already gone.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool InlineOperation::PollEscape() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool pressed = escapePressed_;
    escapePressed_ = false;
    return pressed;
}

bool InlineOperation::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeat is ignored, so holding Escape counts as one press; every key press is
            // swallowed, whatever the key.
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) escapePressed_ = true;
            return true;
        }
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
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
            // Paint, timer and all other events pass on untouched.
            return false;
    }
}

}  // namespace zr415::gui
