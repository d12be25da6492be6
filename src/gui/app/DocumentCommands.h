#pragma once

#include <string>

namespace zr415::gui {

class DesktopFeatures;

// The upload list as a document: New, Open, Save, Save As and Exit of the File menu, the
// save-changes question and the window title.
class DocumentCommands {
public:
    explicit DocumentCommands(DesktopFeatures& features);

    void UpdateTitle();
    // May the current list be discarded? Asks to save unsaved changes first.
    bool ConfirmDiscard();
    void FileNew();
    void FileOpen();
    bool FileSave();
    bool FileSaveAs();
    // True when the window may close; the library scanner has then been told to stop.
    bool FileExit();

private:
    // Writes the list to `path`; on failure says why (naming the file and the cause) and
    // leaves the document as it was.
    bool WriteDocument(const std::string& path);

    DesktopFeatures& f_;
};

}  // namespace zr415::gui
