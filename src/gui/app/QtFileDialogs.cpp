/*
 * Serves the folder, open and save dialogs through Qt's static modal QFileDialog calls. Each
 * returns the chosen path, or an empty string when cancelled.
 */
#include "app/QtFileDialogs.h"

#include <QFileDialog>

namespace zr415::gui {

QString QtFileDialogs::BrowseForFolder(QWidget* owner, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, title, start);
}

QString QtFileDialogs::OpenFile(QWidget* owner, const QString& filter, const QString& start) {
    // Open and save pass an empty caption, so only the filter and start folder are set.
    return QFileDialog::getOpenFileName(owner, QString(), start, filter);
}

QString QtFileDialogs::SaveFile(QWidget* owner, const QString& filter, const QString& start) {
    return QFileDialog::getSaveFileName(owner, QString(), start, filter);
}

}  // namespace zr415::gui
