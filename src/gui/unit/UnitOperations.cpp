#include "gui/unit/UnitOperations.h"

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/RowSort.h"
#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UnitSession.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/UnitLink.h"
#include "core/unit/UnitStatus.h"
#include "core/uploadlist/TransferProgress.h"
#include "core/uploadlist/UploadChecks.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/EraseProgressWindow.h"
#include "gui/widgets/InputBlocker.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui {

namespace {

using res::sid::kAlreadyOnUnit;
using res::sid::kConfirmEraseAll;
using res::sid::kNotEnoughMemory;
using res::sid::kNoUnit;
using res::sid::kSendFailed;
using res::sid::kStreamLimit;
// How often the progress window is redrawn while a file is sent.
constexpr int kRepaintMs = 20;

// A message of the unit's link with the reason on a line of its own: the device, and whether it
// is missing, held by another program, not permitted, silent or gone.
std::string WithReason(const std::string& text, int status, unit::UnitLink* link,
                       const std::string& file = {}) {
    const std::string reason =
        link ? unit::LinkFailureText(status, link->LastOpenError(), link->DevicePath(), file,
                                     link->LastListReplyEnd(), link->HasAnswered())
             : unit::LinkFailureText(status, {}, {}, file);
    return reason.empty() ? text : text + "\r\n" + reason;
}

// Runs `work` on a worker thread while this thread keeps the windows drawn: pending events are
// let through with `operation` swallowing input (an Escape is recorded there), and `serve` is
// called about every kRepaintMs to repaint. Returns what `work` returned.
int RunServed(InputBlocker& operation, const std::function<int()>& work,
              const std::function<void()>& serve) {
    std::atomic<bool> finished{false};
    int status = 0;
    std::thread worker([&] {
        status = work();
        finished.store(true);
    });
    while (!finished.load()) {
        operation.ServeEvents();
        serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(kRepaintMs));
    }
    worker.join();
    return status;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The upload window's side of an upload: the session's events shown in the progress window, the
// Escape handling as the stop request, the transfer run on a worker while the windows are served.
class WindowUploadDriver : public session::UploadDriver {
public:
    using FileObserver = UnitOperations::FileObserver;

    WindowUploadDriver(UploadProgressWindow& progress, QWidget* window, SharedUploadList& uploads,
                       unit::UnitLink* link, const FileObserver& observer)
        : progress_(progress),
          window_(window),
          uploads_(uploads),
          link_(link),
          observer_(observer),
          allBytes_(uploads.list().requiredBytes()),
          count_(static_cast<int>(uploads.list().Count())),
          started_(std::chrono::steady_clock::now()) {
        // The bar counts the bytes of the whole upload, so a long file moves it as far as it
        // weighs.
        std::uint64_t fileBytes = 0;
        for (const catalogue::BitstreamEntry& e : uploads.list().entries()) fileBytes += e.fileSize;
        progress_.SetTotalBytes(fileBytes);
        ShowFigures(0);  // the figures are there from the window's first paint
    }

    // An Escape between two files stops before the next one starts.
    bool StopRequested() override {
        if (operation_->PollEscape()) NoticeStop();
        return abort_;
    }
    // Bytes of the current file sent so far, written by the link on the sending thread.
    void OnBytesSent(std::uint64_t sent, std::uint64_t total) override {
        fileTotal_.store(total);
        fileDone_.store(sent);
    }
    // The file goes out on a worker while this thread keeps both windows drawn and the bar
    // moving, through the unit's acknowledgement wait too. An Escape meanwhile is taken at once
    // and shown; the file in flight is still sent whole (a cut one would stay on the unit
    // truncated), and the upload stops after it.
    unit::UnitStatus RunTransfer(const std::function<unit::UnitStatus()>& transfer) override {
        fileDone_.store(0);
        fileTotal_.store(0);
        return RunServed(
            *operation_, [&] { return static_cast<int>(transfer()); },
            [&] {
                if (operation_->TakeEscape()) NoticeStop();
                const std::uint64_t done = fileDone_.load(), total = fileTotal_.load();
                if (total > 0) progress_.SetBytesDone(bytesBefore_ + std::min(done, total));
                if (total > 0) ShowFigures(std::min(done, total));
                progress_.repaint();
                if (observer_) observer_(name_, done, total);
            });
    }
    void OnEvent(const session::UploadEvent& e) override {
        using Kind = session::UploadEventKind;
        switch (e.kind) {
            case Kind::FileStarted:
                name_ = e.source->name;
                bytesBefore_ = e.bytesBefore;
                progress_.SetFile(QString::fromStdString(name_), sent_);
                progress_.SetBytesDone(bytesBefore_);
                ShowFigures(0);
                progress_.repaint();
                if (window_) window_->repaint();
                break;
            case Kind::FileDone:
                // The box drops the sent entry as it follows the list.
                uploads_.Change([](uploadlist::UploadList& l) { l.RemoveFirstUploaded(); });
                ++sent_;
                sentNames_.push_back(e.source->name);
                if (operation_->TakeEscape()) NoticeStop();
                break;
            case Kind::FileFailed:
                Failed(e);
                break;
            default:
                break;
        }
    }

    // Input flows again: the failure or the stop, once, in a message box.
    void Report(msgbox::MessageHook* messages) {
        operation_.reset();
        if (!messages) return;
        if (failureId_ != 0) {
            // 110 and 57602 are composed texts, shown as such.
            const bool composed = failureId_ == kSendFailed || failureId_ == kAlreadyOnUnit;
            messages->DoMessageBox(composed ? 0 : failureId_, failure_, msgbox::MB_OK);
        } else if (abort_) {
            // Stopped by Escape: what went and what stays, so the user can go on from there.
            messages->DoMessageBox(
                res::sid::kUploadStopped,
                res::Text(res::sid::kUploadStopped,
                          {JoinNames(sentNames_), std::to_string(uploads_.list().Count())}),
                msgbox::MB_OK | msgbox::MB_ICONINFORMATION);
        }
    }

private:
    void NoticeStop() {
        if (abort_) return;
        abort_ = true;
        progress_.ShowStopping(QString::fromStdString(res::Text(res::sid::kUploadStopping)));
    }
    void ShowFigures(std::uint64_t fileBytes) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        progress_.SetProgress(sent_ + 1, count_, {bytesBefore_ + fileBytes, allBytes_, elapsed});
    }
    void Failed(const session::UploadEvent& e) {
        const std::string& name = e.source->name;
        switch (e.cause) {
            case session::FailureCause::AlreadyOnUnit:
                failureId_ = kAlreadyOnUnit;
                failure_ = res::Text(kAlreadyOnUnit, {name});
                return;
            case session::FailureCause::EmptyFile:
                // A file that became empty since it was queued would leave the unit waiting.
                failureId_ = res::sid::kEmptyFileNotSent;
                failure_ = res::Text(res::sid::kEmptyFileNotSent, {name});
                return;
            case session::FailureCause::SourceChanged:
            case session::FailureCause::ChangedWhileSent:
                failureId_ = kSendFailed;
                failure_ = res::Text(kSendFailed, {name, std::to_string(e.status)}) + "\r\n" +
                           session::SourceChangeText(e, res::Text(res::sid::kEraseAllCommand));
                return;
            case session::FailureCause::Unit:
                failureId_ = kSendFailed;
                failure_ = WithReason(res::Text(kSendFailed, {name, std::to_string(e.status)}),
                                      e.status, link_, e.source->path);
                return;
        }
    }

    UploadProgressWindow& progress_;
    QWidget* window_;
    SharedUploadList& uploads_;
    unit::UnitLink* link_;
    const FileObserver& observer_;
    std::optional<InputBlocker> operation_{std::in_place};
    const std::uint64_t allBytes_;  // the whole upload's, for the figures under the bar
    const int count_;
    const std::chrono::steady_clock::time_point started_;
    std::uint64_t bytesBefore_ = 0;  // of the files already sent
    int sent_ = 0;
    std::string name_;
    std::vector<std::string> sentNames_;
    bool abort_ = false;
    std::string failure_;  // a message to show once input flows again
    std::uint32_t failureId_ = 0;
    std::atomic<std::uint64_t> fileDone_{0}, fileTotal_{0};
};

// The upload list's entries as the session sends them.
std::vector<session::UploadSource> SourcesOf(const uploadlist::UploadList& list) {
    std::vector<session::UploadSource> sources;
    for (const catalogue::BitstreamEntry& e : list.entries()) {
        session::UploadSource s;
        s.name = std::string(catalogue::TextOf(e.fileName));
        s.path = std::string(catalogue::TextOf(e.dataOffset == 0 ? e.filePath : e.containerPath));
        s.size = e.fileSize;
        s.offset = e.dataOffset;
        sources.push_back(std::move(s));
    }
    return sources;
}

}  // namespace

UnitOperations::UnitOperations(SharedUploadList& uploads, BitstreamListModel& loaded,
                               session::UnitSession& unit, msgbox::MessageHook* messages,
                               QWidget* window, QObject* parent)
    : QObject(parent),
      uploads_(uploads),
      loaded_(loaded),
      unit_(unit),
      messages_(messages),
      window_(window) {}

void UnitOperations::ShowUnit() {
    const unit::UnitSnapshot& unit = unit_.Snapshot();
    if (unit.ok()) {
        std::vector<catalogue::BitstreamEntry> rows;
        rows.reserve(unit.names.size());
        for (const std::string& name : unit.names) {
            catalogue::BitstreamEntry e{};
            catalogue::DecodeBitstreamName(name.c_str(), e);
            // The record carries the name too, so sorting by the first column works.
            catalogue::SetText(e.fileName, name);
            rows.push_back(e);
        }
        loaded_.SetRows(std::move(rows));
    } else {
        loaded_.Clear();
    }
    // One change, so the gauge, the box and the title follow it once.
    uploads_.Change([&](uploadlist::UploadList& list) {
        list.freeBytes = unit.freeBytes;
        list.totalBytes = unit.totalBytes;
        list.usedPercent = unit.usedPercent;
        list.streamLimit = unit.streamLimit;
    });
}

int UnitOperations::Refresh(bool quiet) {
    const uploadlist::UploadList& list = uploads_.list();
    const session::RefreshReport report = unit_.Refresh({list.requiredBytes(), list.Count()});
    ShowUnit();
    if (report.memoryRead && messages_) {
        // The unit's answers may leave the queued list too large; it is only pointed out.
        if (report.notEnoughMemory)
            messages_->DoMessageBox(kNotEnoughMemory, res::Text(kNotEnoughMemory), msgbox::MB_OK);
        if (report.streamLimitPassed)
            messages_->DoMessageBox(
                0, res::Text(kStreamLimit, {std::to_string(report.streamLimit)}), msgbox::MB_OK);
    }
    if (report.status != unit::StatusOk && !quiet && messages_) {
        messages_->DoMessageBox(
            kNoUnit, WithReason(res::Text(kNoUnit), report.status, unit_.Link()), msgbox::MB_OK);
    }
    emit Refreshed(report.status);
    return report.status;
}

void UnitOperations::Upload() {
    const uploadlist::UploadList& list = uploads_.list();
    msgbox::MessageHook* messages = messages_;
    const int refreshed = Refresh(false);
    if (!unit_.Link() || !uploadlist::UploadMayStart(list, unit_.Snapshot().names.size())) {
        // A unit too full for even the first file would otherwise end the upload in silence.
        const std::string full =
            refreshed == unit::StatusOk ? uploadlist::UnitFullText(list) : std::string();
        if (!full.empty() && messages) {
            messages->DoMessageBox(list.freeBytes == 0 ? res::sid::kUnitHasNoFreeMemory
                                                       : res::sid::kFirstFileDoesNotFit,
                                   full, msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
        }
        return;
    }

    // The entries as queued, to put back any that the unit does not list afterwards.
    const std::vector<catalogue::BitstreamEntry> queued = list.entries();
    UploadProgressWindow progress(window_);
    progress.Open();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        WindowUploadDriver driver(progress, window_, uploads_, unit_.Link(), fileObserver_);
        unit_.Upload(SourcesOf(list), driver);
        driver.Report(messages);
    }
    QApplication::restoreOverrideCursor();
    if (Refresh(false) == unit::StatusOk) RequeueUnlisted(queued);
    emit UploadFinished();
}

void UnitOperations::RequeueUnlisted(const std::vector<catalogue::BitstreamEntry>& queued) {
    const std::vector<session::UploadSource> missing = unit_.SentButNotListed();
    if (missing.empty()) return;
    uploads_.Change([&](uploadlist::UploadList& list) {
        for (const session::UploadSource& s : missing)
            for (const catalogue::BitstreamEntry& e : queued)
                if (catalogue::TextOf(e.fileName) == s.name) {
                    list.AppendFromListFile(e);
                    break;
                }
    });
    if (messages_)
        messages_->DoMessageBox(res::sid::kSentNotListed,
                                res::Text(res::sid::kSentNotListed, {session::JoinNames(missing)}) +
                                    "\r\n" + res::Text(res::sid::kSentNotListedRequeued),
                                msgbox::MB_OK | msgbox::MB_ICONEXCLAMATION);
}

void UnitOperations::OnEraseAll() {
    msgbox::MessageHook* messages = messages_;
    if (!messages ||
        messages->DoMessageBox(kConfirmEraseAll, res::Text(kConfirmEraseAll),
                               msgbox::MB_YESNO | msgbox::MB_DEFBUTTON2) != msgbox::IDYES) {
        return;
    }
    EraseProgressWindow progress(window_);
    progress.Open();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The unit takes up to 30 s to erase: the erase runs on a worker while the window is served
    // and repainted, input swallowed, so the "Erasing" window is drawn the whole time.
    int status = unit::StatusPortError;
    if (unit_.Link()) {
        InputBlocker operation;
        status = RunServed(
            operation, [this] { return static_cast<int>(unit_.EraseAll()); },
            [&] {
                operation.TakeEscape();  // an erase cannot be stopped
                progress.repaint();
                if (eraseObserver_) eraseObserver_(progress);
            });
    }
    if (status != unit::StatusOk) {
        messages->DoMessageBox(kNoUnit, WithReason(res::Text(kNoUnit), status, unit_.Link()),
                               msgbox::MB_OK);
    } else {
        Refresh(false);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace zr415::gui
