#include "gui/uploadlist/DocumentCommands.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <string>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "core/uploadlist/DocumentNames.h"
#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/ListFileWriter.h"
#include "gui/services/FileDialogs.h"
#include "gui/widgets/SharedUploadList.h"

namespace zr415::gui {

namespace {

const char* const kFilter = "ZR415 Bitstream List (*.bsl);;All Files (*)";

// The file dialogs' titles: the application title and what the dialog does.
QString Caption(const char* what) {
    return QString::fromStdString(res::Text(res::sid::kAppTitle)) + QString::fromLatin1(what);
}

// The writer's account of a failure as a sentence of its own.
std::string Sentence(std::string text) {
    if (text.empty()) return text;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (text.back() != '.') text += '.';
    return text;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

DocumentCommands::DocumentCommands(SharedUploadList& uploads, const session::UnitSession& unit,
                                   msgbox::MessageHook* messages, FileDialogs* fileDialogs,
                                   QWidget* window, QObject* parent)
    : QObject(parent),
      uploads_(uploads),
      unit_(unit),
      messages_(messages),
      fileDialogs_(fileDialogs),
      window_(window) {
    connect(&uploads_, &SharedUploadList::Changed, this, &DocumentCommands::UpdateTitle);
}

void DocumentCommands::UpdateTitle() {
    if (!window_) return;
    window_->setWindowTitle(QString::fromStdString(uploadlist::DocumentTitle(
        res::Text(res::sid::kAppTitle), path_, uploads_.list().modified)));
}

bool DocumentCommands::ConfirmDiscard() {
    const uploadlist::UploadList& list = uploads_.list();
    if (!list.modified || list.Empty()) return true;
    if (!messages_) return false;
    const int answer =
        messages_->DoMessageBox(0, uploadlist::DiscardQuestion(path_), msgbox::MB_YESNOCANCEL);
    if (answer == msgbox::IDNO) return true;
    if (answer == msgbox::IDYES) return FileSave();
    return false;
}

void DocumentCommands::FileNew() {
    if (!ConfirmDiscard()) return;
    path_.clear();
    uploads_.Change([](uploadlist::UploadList& list) {
        list.modified = false;
        list.Clear();
    });
}

QString DocumentCommands::StartFolder() const {
    // Beside the current list, else in the library folder, which is the current folder.
    return QString::fromStdString(
        uploadlist::ListDialogFolder(path_, QDir::currentPath().toStdString()));
}

void DocumentCommands::FileOpen() {
    if (!ConfirmDiscard() || !fileDialogs_) return;
    const QString chosen = fileDialogs_->OpenFile(window_, Caption(" - Open"),
                                                  QString::fromLatin1(kFilter), StartFolder());
    if (chosen.isEmpty()) return;
    OpenPath(chosen.toStdString());
}

void DocumentCommands::OpenPath(const std::string& path) {
    if (!uploadlist::HasListExtension(path)) {
        if (messages_) {
            messages_->DoMessageBox(0, res::Text(res::sid::kListNotAListFile), msgbox::MB_OK);
        }
        return;
    }
    const std::vector<std::string>& onUnit = unit_.Snapshot().names;
    uploadlist::ListFileReadInfo info;
    const bool read = messages_ && uploads_.Change([&](uploadlist::UploadList& list) {
        return uploadlist::ReadListFile(list, path, onUnit, *messages_, &info);
    });
    // What was read is offered, but the user must know the list is not whole.
    if (read && info.Truncated())
        messages_->DoMessageBox(
            0,
            res::Text(res::sid::kListTruncated,
                      {path, std::to_string(info.present), std::to_string(info.promised)}),
            msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
    if (read) {
        path_ = uploadlist::AbsolutePath(path);
        uploads_.Change([](uploadlist::UploadList& list) { list.modified = false; });
        emit ListFileRead();
    }
    emit OpenFinished();
}

bool DocumentCommands::FileSave() {
    if (path_.empty()) return FileSaveAs();
    return WriteTo(path_);
}

bool DocumentCommands::FileSaveAs() {
    if (!messages_) return false;
    if (uploads_.list().Empty()) {
        messages_->DoMessageBox(0, res::Text(res::sid::kListNothingToSave), msgbox::MB_OK);
        return false;
    }
    if (!fileDialogs_) return false;
    // No to the replace question returns to the dialog, where the user may pick another name
    // or cancel.
    for (;;) {
        const QString chosen = fileDialogs_->SaveFile(window_, Caption(" - Save"),
                                                      QString::fromLatin1(kFilter), StartFolder());
        if (chosen.isEmpty()) return false;
        const std::string typed = uploadlist::AbsolutePath(chosen.toStdString());
        const std::string path = uploadlist::WithListExtension(typed);
        // The dialog confirmed the name as typed; a name the extension rule made is asked about
        // here, so an existing file is never replaced without a question.
        if (path == typed || !Exists(path) ||
            messages_->DoMessageBox(
                res::sid::kReplaceQuestion, res::Text(res::sid::kReplaceQuestion, {path}),
                msgbox::MB_YESNO | msgbox::MB_ICONEXCLAMATION) == msgbox::IDYES) {
            return WriteTo(path);
        }
    }
}

bool DocumentCommands::WriteTo(const std::string& path) {
    if (!messages_) return false;
    QWidget* window = window_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Writing may point entries at their bytes inside the new file, so it is a change too.
    uploadlist::ListFileSaveOptions options;
    options.repaint = [window] {
        if (window) window->repaint();
    };
    uploadlist::ListFileSaveResult result;
    const bool written = uploads_.Change([&](uploadlist::UploadList& list) {
        result = uploadlist::SaveListFile(list, path, *messages_, options);
        if (result.saved) list.modified = false;
        return result.saved;
    });
    QApplication::restoreOverrideCursor();
    // The writer knows the cause; a save that fails in silence looks like one that worked.
    const std::string why = written ? std::string() : uploadlist::DescribeSaveFailure(result, path);
    if (!why.empty()) {
        messages_->DoMessageBox(res::sid::kSaveFailed,
                                res::Text(res::sid::kSaveFailed, {path, Sentence(why)}),
                                msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
    }
    if (written && path_ != path) {
        path_ = path;
        UpdateTitle();
    }
    return written;
}

bool DocumentCommands::FileExit() {
    if (!ConfirmDiscard()) return false;
    emit ExitConfirmed();
    return true;
}

}  // namespace zr415::gui
