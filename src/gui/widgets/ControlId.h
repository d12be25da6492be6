#pragma once

#include <QList>
#include <QWidget>

namespace zr415::gui {

// Controls keep the numeric ids the rest of the system refers to (buttons 1004, lists 1026 ...).
// They are stored as a widget property so tests and handlers can find a control by its id.
void SetControlId(QWidget* widget, int id);
int ControlId(const QObject* object);  // -1 when the widget has none

template <typename T>
T* FindControl(QWidget* root, int id) {
    if (!root) return nullptr;
    for (T* child : root->findChildren<T*>()) {
        if (ControlId(child) == id) return child;
    }
    return nullptr;
}

}  // namespace zr415::gui
