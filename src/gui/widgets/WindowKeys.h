#pragma once

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

namespace zr415::gui {

// For a window that sees every event of the application (an application event filter): the
// key press when `event` is one meant for `window` and this is its first stop, else null.
// A key travels from the focused control up through its parents; acting on the first stop
// only handles each key once, and a dialog on top keeps its own keys.
QKeyEvent* KeyPressForWindow(QWidget* window, QObject* watched, QEvent* event);

// Whether the focus is on `w` or on one of its children, where keys meant for `w` arrive.
bool HasFocus(QWidget* w);

}  // namespace zr415::gui
