/*
 * Runs the File menu over the upload list held by DesktopFeatures: New, Open, Save, Save As and
 * Exit, plus the window title. Any command that would replace or leave the list first passes
 * ConfirmDiscard, which may itself run FileSave, and FileSave turns into FileSaveAs while no path
 * is set. A successful read or write clears the list's modified flag before UpdateTitle, so the
 * title shows the new path and state. Every message goes through the services' MessageHook;
 * without one, saving and a needed discard question both answer false.
 */
#include "gui/app/DocumentCommands.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringTable.h"
#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"
#include "core/uploadlist/UploadListMessages.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/services/FileDialogs.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui {

namespace {

constexpr std::uint32_t kAppTitle = 57344;
const char* const kFilter = "ZR415 Bitstream List (*.bsl);;All Files (*)";

// The file dialogs' titles: the application title and what the dialog does.
QString Caption(const char* what) {
    // The loaded application title with the dialog's suffix appended, e.g. the title followed by "
    // - Open".
    return QString::fromStdString(res::LoadString(kAppTitle)) + QString::fromLatin1(what);
}

}  // namespace

DocumentCommands::DocumentCommands(DesktopFeatures& features) : f_(features) {}

void DocumentCommands::UpdateTitle() {
    // Before the main window exists there is no title to set.
    if (!f_.widgets().window) return;
    f_.widgets().window->setWindowTitle(QString::fromStdString(uploadlist::DocumentTitle(
        res::LoadString(kAppTitle), f_.documentPath(), f_.uploadList().modified)));
}

bool DocumentCommands::ConfirmDiscard() {
    const uploadlist::UploadList& list = f_.uploadList();
    // An unmodified or empty list is given up without asking.
    if (!list.modified || list.Empty()) return true;
    msgbox::MessageHook* messages = f_.services().messages;
    // With no way to ask, the list is kept.
    if (!messages) return false;
    const int answer = messages->DoMessageBox(0, uploadlist::DiscardQuestion(f_.documentPath()),
                                              msgbox::MB_YESNOCANCEL);
    // No discards, Yes discards only if the save succeeds, and Cancel or any other answer keeps
    // the list.
    if (answer == msgbox::IDNO) return true;
    if (answer == msgbox::IDYES) return FileSave();
    return false;
}

void DocumentCommands::FileNew() {
    if (!ConfirmDiscard()) return;
    // The flag and path are cleared before the title is updated, so the title shows an unnamed,
    // unmodified document.
    f_.uploadList().modified = false;
    f_.documentPath().clear();
    UpdateTitle();
    f_.uploadList().Clear();
    f_.panel().SyncBox();
    f_.panel().RedrawGauge();
}

void DocumentCommands::FileOpen() {
    if (!ConfirmDiscard() || !f_.services().fileDialogs) return;
    const QString chosen = f_.services().fileDialogs->OpenFile(
        f_.widgets().window, Caption(" - Open"), QString::fromLatin1(kFilter), {});
    // An empty string means the dialog was cancelled: nothing changes.
    if (chosen.isEmpty()) return;
    msgbox::MessageHook* messages = f_.services().messages;
    const std::string path = chosen.toStdString();
    // A file without the list extension is refused before any reading, and the current list stays
    // untouched.
    if (!uploadlist::HasListExtension(path)) {
        if (messages) messages->DoMessageBox(0, uploadlist::messages::kNotAListFile, msgbox::MB_OK);
        return;
    }
    // Without a message hook the file is not read at all and `read` is false.
    const bool read = messages && uploadlist::ReadListFile(f_.uploadList(), path,
                                                           f_.loadedModel().Names(), *messages);
    // Synced whether or not the read succeeded, so the box shows what the list now holds.
    f_.panel().SyncBox();
    if (read) {
        f_.uploadList().modified = false;
        // Kept absolute, so later saves do not depend on the current folder.
        f_.documentPath() = uploadlist::AbsolutePath(path);
        if (f_.widgets().upload) f_.widgets().upload->setEnabled(true);
        UpdateTitle();
    }
    f_.unitOps().Refresh(true);
}

bool DocumentCommands::FileSave() {
    // With no path yet, Save As lets the user choose one.
    if (f_.documentPath().empty()) return FileSaveAs();
    msgbox::MessageHook* messages = f_.services().messages;
    if (!messages) return false;
    QWidget* window = f_.widgets().window;
    // The wait cursor covers the write; the callback repaints the window during it, and the cursor
    // is restored whatever the outcome.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written =
        uploadlist::WriteListFile(f_.uploadList(), f_.documentPath(), *messages, [window] {
            if (window) window->repaint();
        });
    QApplication::restoreOverrideCursor();
    if (written) {
        f_.uploadList().modified = false;
        UpdateTitle();
    }
    return written;
}

bool DocumentCommands::FileSaveAs() {
    msgbox::MessageHook* messages = f_.services().messages;
    if (!messages) return false;
    // An empty list is refused with a message before any dialog opens.
    if (f_.uploadList().Empty()) {
        messages->DoMessageBox(0, uploadlist::messages::kNothingToSave, msgbox::MB_OK);
        return false;
    }
    if (!f_.services().fileDialogs) return false;
    const QString chosen = f_.services().fileDialogs->SaveFile(
        f_.widgets().window, Caption(" - Save"), QString::fromLatin1(kFilter), {});
    if (chosen.isEmpty()) return false;
    const std::string path =
        uploadlist::AbsolutePath(uploadlist::WithListExtension(chosen.toStdString()));
    QWidget* window = f_.widgets().window;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = uploadlist::WriteListFile(f_.uploadList(), path, *messages, [window] {
        if (window) window->repaint();
    });
    QApplication::restoreOverrideCursor();
    // A failed write leaves the previous path and modified flag as they were.
    if (!written) return false;
    f_.uploadList().modified = false;
    f_.documentPath() = path;
    UpdateTitle();
    return true;
}

bool DocumentCommands::FileExit() {
    // The scanner is stopped only once leaving is settled; a cancelled question leaves it running.
    if (!ConfirmDiscard()) return false;
    f_.scanner().Stop();
    return true;
}

}  // namespace zr415::gui
