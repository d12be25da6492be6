/*
 * Forwards each request to Qt's static QFileDialog functions, whose empty result on cancel matches
 * the interface's rule.
 */
#include "gui/services/QtFileDialogs.h"

#include <QFileDialog>

namespace zr415::gui {

QString QtFileDialogs::BrowseForFolder(QWidget* owner, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, title, start);
}

QString QtFileDialogs::OpenFile(QWidget* owner, const QString& title, const QString& filter,
                                const QString& start) {
    // Qt takes the start folder before the filter, the reverse of this interface's order.
    return QFileDialog::getOpenFileName(owner, title, start, filter);
}

QString QtFileDialogs::SaveFile(QWidget* owner, const QString& title, const QString& filter,
                                const QString& start) {
    return QFileDialog::getSaveFileName(owner, title, start, filter);
}

}  // namespace zr415::gui
