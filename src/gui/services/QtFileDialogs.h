/*
 * Supplies the desktop's real dialogs for the FileDialogs interface; tests can substitute their
 * own implementation of the same interface.
 */
#pragma once

#include "gui/services/FileDialogs.h"

namespace zr415::gui {

// The desktop's own folder and file dialogs.
class QtFileDialogs : public FileDialogs {
public:
    QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start) override;
    QString OpenFile(QWidget* owner, const QString& title, const QString& filter,
                     const QString& start) override;
    QString SaveFile(QWidget* owner, const QString& title, const QString& filter,
                     const QString& start) override;
};

}  // namespace zr415::gui
