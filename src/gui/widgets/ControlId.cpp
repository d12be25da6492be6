/*
 * Keeps a control's numeric id as a dynamic property and mirrors it in the object name: id 1004
 * gives "control1004".
 */
#include "gui/widgets/ControlId.h"

#include <QVariant>

namespace zr415::gui {

namespace {
constexpr const char* kIdProperty = "zr415ControlId";
}

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kIdProperty, id);
    widget->setObjectName(QStringLiteral("control%1").arg(id));
}

int ControlId(const QObject* object) {
    if (!object) return -1;
    const QVariant v = object->property(kIdProperty);
    return v.isValid() ? v.toInt() : -1;
}

}  // namespace zr415::gui
