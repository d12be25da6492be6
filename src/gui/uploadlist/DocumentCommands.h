#pragma once

#include <QObject>
#include <QString>
#include <string>

class QWidget;

namespace zr415::msgbox {
class MessageHook;
}
namespace zr415::session {
class UnitSession;
}

namespace zr415::gui {

class FileDialogs;
class SharedUploadList;

// The upload list as a document: New, Open, Save, Save As and Exit of the File menu, the
// save-changes question and the window title, which follows every change of the list.
class DocumentCommands : public QObject {
    Q_OBJECT
public:
    // `unit` is the unit whose names a list file's entries are checked against.
    DocumentCommands(SharedUploadList& uploads, const session::UnitSession& unit,
                     msgbox::MessageHook* messages, FileDialogs* fileDialogs, QWidget* window,
                     QObject* parent = nullptr);

    void UpdateTitle();
    // May the current list be discarded? Asks to save unsaved changes first.
    bool ConfirmDiscard();
    void FileNew();
    void FileOpen();
    // Opens the list file at `path` as Open does once a file is chosen (the file manager's
    // double-click hands one to the program).
    void OpenPath(const std::string& path);
    bool FileSave();
    bool FileSaveAs();
    // True when the window may close; ExitConfirmed has then been announced.
    bool FileExit();

    // The list file the upload list was last read from or written to; empty for a new list.

signals:
    // A list file was read into the upload list.
    void ListFileRead();
    // An Open went as far as reading a file, read or not: the unit's figures are wanted anew.
    void OpenFinished();
    // The user may leave: nothing unsaved is in the way.
    void ExitConfirmed();

private:
    // Writes the list to `path` and makes it the document's file; false when it was not written.
    bool WriteTo(const std::string& path);
    // Where Open and Save As start.
    QString StartFolder() const;

    SharedUploadList& uploads_;
    const session::UnitSession& unit_;
    msgbox::MessageHook* messages_;
    FileDialogs* fileDialogs_;
    QWidget* window_;
    std::string path_;
};

}  // namespace zr415::gui
