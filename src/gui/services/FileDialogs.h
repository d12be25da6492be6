#pragma once

#include <QString>

class QWidget;

namespace zr415::gui {

// The folder browser and the file open/save dialogs, behind an interface so tests can script
// the user's choices. An empty result means the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start) = 0;
    virtual QString OpenFile(QWidget* owner, const QString& title, const QString& filter,
                             const QString& start) = 0;
    // The dialog itself asks before an existing file is replaced.
    virtual QString SaveFile(QWidget* owner, const QString& title, const QString& filter,
                             const QString& start) = 0;
};

}  // namespace zr415::gui
