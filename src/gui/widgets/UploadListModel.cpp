/*
 * Defines only the constructor, which hands the parent to QObject.
 */
#include "gui/widgets/UploadListModel.h"

namespace zr415::gui {

UploadListModel::UploadListModel(QObject* parent) : QObject(parent) {}

}  // namespace zr415::gui
