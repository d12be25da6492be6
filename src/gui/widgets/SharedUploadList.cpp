/*
 * Only the QObject parent is set here; Change() is an inline template.
 */
#include "gui/widgets/SharedUploadList.h"

namespace zr415::gui {

SharedUploadList::SharedUploadList(QObject* parent) : QObject(parent) {}

}  // namespace zr415::gui
