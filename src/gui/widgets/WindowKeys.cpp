/*
 * Two focus helpers for keyboard handling: one picks a key press out at its first stop inside a
 * window, the other tests whether the focus lies within a widget.
 */
#include "gui/widgets/WindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace zr415::gui {

QKeyEvent* KeyPressForWindow(QWidget* window, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return nullptr;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != window) return nullptr;
    // The first stop is the window's focus widget, or the window itself when nothing in it has
    // focus.
    QWidget* first = window->focusWidget() ? window->focusWidget() : window;
    return w == first ? static_cast<QKeyEvent*>(event) : nullptr;
}

bool HasFocus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return w && f && (f == w || w->isAncestorOf(f));
}

}  // namespace zr415::gui
