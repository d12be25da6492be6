#include "gui/unit/UnitOperations.h"

#include <QApplication>
#include <QProgressBar>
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
#include "core/unit/LinkFailureText.h"
#include "core/unit/UnitLink.h"
#include "core/unit/UnitRefresh.h"
#include "core/unit/UnitStatus.h"
#include "core/uploadlist/BitstreamFileCheck.h"
#include "core/uploadlist/TransferProgress.h"
#include "core/uploadlist/UploadChecks.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/EraseProgressWindow.h"
#include "gui/widgets/InlineOperation.h"
#include "gui/widgets/UploadListModel.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui {

namespace {

using res::sid::kAlreadyOnUnit;
using res::sid::kConfirmEraseAll;
using res::sid::kNotEnoughMemory;
using res::sid::kNoUnit;
using res::sid::kSendFailed;
using res::sid::kStreamLimit;
// Steps of the progress bar per file, so it moves while one file is sent.
constexpr int kStepsPerFile = 1000;
// How often the progress window is redrawn while a file is sent.
constexpr int kRepaintMs = 20;

std::string Composed(std::uint32_t id, const std::string& insert1,
                     const std::string& insert2 = {}) {
    return res::FormatMessage(res::LoadString(id), insert1, insert2);
}

std::string WithNumber(std::uint32_t id, long long number) {
    const std::string text = res::LoadString(id);
    const std::size_t at = text.find("%d");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + std::to_string(number) + text.substr(at + 2);
}

// A message of the unit's link with the reason on a line of its own: the device, and whether it
// is missing, held by another program, not permitted, silent or gone.
std::string WithReason(const std::string& text, int status, unit::UnitLink* link,
                       const std::string& file = {}) {
    const std::string reason =
        link ? unit::LinkFailureText(status, link->LastOpenError(), link->DevicePath(), file,
                                     link->LastListReplyEnd())
             : unit::LinkFailureText(status, {}, {}, file);
    return reason.empty() ? text : text + "\r\n" + reason;
}

// Runs `work` on a worker thread while this thread keeps the windows drawn: pending events are
// let through with `operation` swallowing input (an Escape is recorded there), and `serve` is
// called about every kRepaintMs to repaint. Returns what `work` returned.
int RunServed(InlineOperation& operation, const std::function<int()>& work,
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

}  // namespace

UnitOperations::UnitOperations(UploadListModel& uploads, BitstreamListModel& loaded,
                               msgbox::MessageHook* messages, unit::UnitLink* link, QWidget* window,
                               QObject* parent)
    : QObject(parent),
      uploads_(uploads),
      loaded_(loaded),
      messages_(messages),
      link_(link),
      window_(window) {}

int UnitOperations::Refresh(bool quiet) {
    // The unit is asked first and the upload list changed once with what it said, so the
    // gauge, the box and the title follow one change, not one per answer. The refresh is the
    // command line's too: one rule for the room kept for names, one clamp of the used share.
    unit::UnitSnapshot unit;
    if (link_) {
        unit = unit::RefreshUnit(*link_);
    } else {
        unit.status = unit::StatusPortError;
        unit.failedStep = unit::RefreshStep::Memory;
    }
    const int status = unit.status;
    const bool memoryKnown = unit.memoryRead;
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
    }
    uploads_.Change([&](uploadlist::UploadList& list) {
        if (!memoryKnown) {
            list.totalBytes = 0;
            list.freeBytes = 0;
            list.streamLimit = 0;
            return;
        }
        list.freeBytes = unit.freeBytes;
        list.totalBytes = unit.totalBytes;
        list.usedPercent = unit.usedPercent;
        // A failed limit query leaves the previous limit for the warnings below.
        if (unit.limitRead) list.streamLimit = unit.streamLimit;
    });
    if (memoryKnown && messages_) {
        // The unit's answers may leave the queued list too large; it is only pointed out.
        const uploadlist::UploadList& list = uploads_.list();
        if (uploadlist::ExceedsFreeMemory(list)) {
            messages_->DoMessageBox(kNotEnoughMemory, res::LoadString(kNotEnoughMemory),
                                    msgbox::MB_OK);
        }
        if (uploadlist::ExceedsStreamLimit(list, static_cast<std::size_t>(loaded_.rowCount()))) {
            messages_->DoMessageBox(0, WithNumber(kStreamLimit, list.streamLimit), msgbox::MB_OK);
        }
    }
    if (status != unit::StatusOk) {
        if (!quiet && messages_) {
            messages_->DoMessageBox(kNoUnit, WithReason(res::LoadString(kNoUnit), status, link_),
                                    msgbox::MB_OK);
        }
        uploads_.Change([](uploadlist::UploadList& list) {
            list.usedPercent = 0;
            list.freeBytes = 0;
            list.streamLimit = 0;
        });
        loaded_.Clear();
    }
    emit Refreshed(status);
    return status;
}

void UnitOperations::Upload() {
    const uploadlist::UploadList& list = uploads_.list();
    msgbox::MessageHook* messages = messages_;
    unit::UnitLink* link = link_;
    QWidget* window = window_;
    const int n = static_cast<int>(list.Count());
    const int refreshed = Refresh(false);
    if (!link || !uploadlist::UploadMayStart(list, static_cast<std::size_t>(loaded_.rowCount()))) {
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

    UploadProgressWindow progress(window);
    QProgressBar* bar = progress.findChild<QProgressBar*>();
    progress.Open();
    if (bar) bar->setRange(0, n * kStepsPerFile);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Names on the unit as the refresh found them; files sent now are not added.
    const std::vector<std::string> onUnit = loaded_.Names();
    std::optional<InlineOperation> operation(std::in_place);
    int sent = 0;
    std::vector<std::string> sentNames;
    // The whole upload's bytes, for the figures under the bar.
    const std::uint64_t allBytes = list.requiredBytes();
    std::uint64_t bytesBefore = 0;  // of the files already sent
    const auto started = std::chrono::steady_clock::now();
    auto showFigures = [&](std::uint64_t fileBytes) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        progress.SetProgress(sent + 1, n, {bytesBefore + fileBytes, allBytes, elapsed});
    };
    showFigures(0);  // the figures are there from the window's first paint
    bool abort = false;
    std::string failure;  // a message to show once input flows again
    std::uint32_t failureId = 0;
    auto noticeStop = [&] {
        if (abort) return;
        abort = true;
        progress.ShowStopping(QString::fromStdString(res::LoadString(res::sid::kUploadStopping)));
    };

    // Bytes of the current file sent so far, written by the link on the sending thread.
    std::atomic<std::uint64_t> fileDone{0}, fileTotal{0};
    link->SetProgressHook([&](std::uint64_t done, std::uint64_t total) {
        fileTotal.store(total);
        fileDone.store(done);
    });

    while (!list.Empty()) {
        const catalogue::BitstreamEntry entry = *list.TakeFirst();
        const std::string name(catalogue::TextOf(entry.fileName));
        // An Escape between two files stops before the next one starts.
        if (operation->PollEscape()) noticeStop();
        if (abort) break;
        progress.SetFile(QString::fromStdString(name), sent);
        if (bar) bar->setValue(sent * kStepsPerFile);
        showFigures(0);
        progress.repaint();
        if (window) window->repaint();
        if (catalogue::IsOnUnit(onUnit, name)) {
            failureId = kAlreadyOnUnit;
            failure = Composed(kAlreadyOnUnit, name);
            break;
        }
        const std::string source(
            catalogue::TextOf(entry.dataOffset == 0 ? entry.filePath : entry.containerPath));
        // A file that became empty since it was queued would leave the unit waiting for data.
        if (entry.dataOffset == 0 &&
            uploadlist::CheckBitstreamFile(source).problem == uploadlist::FileProblem::Empty) {
            failureId = res::sid::kEmptyFileNotSent;
            failure = Composed(res::sid::kEmptyFileNotSent, name);
            break;
        }
        fileDone.store(0);
        fileTotal.store(0);
        // The file goes out on a worker while this thread keeps both windows drawn and the bar
        // moving, through the unit's acknowledgement wait too. An Escape meanwhile is taken at
        // once and shown; the file in flight is still sent whole (a cut one would stay on the
        // unit truncated), and the upload stops after it.
        const int status = RunServed(
            *operation,
            [&] {
                if (entry.dataOffset == 0) return link->SendFile(entry.filePath);
                std::FILE* file = std::fopen(entry.containerPath, "rb");
                if (!file) return unit::StatusFileError;
                const int st = link->SendFileSection(file, entry.dataOffset, entry.fileSize);
                std::fclose(file);
                return st;
            },
            [&] {
                if (operation->TakeEscape()) noticeStop();
                const std::uint64_t done = fileDone.load(), total = fileTotal.load();
                if (bar && total > 0) {
                    const auto within =
                        static_cast<int>(std::min(done, total) * kStepsPerFile / total);
                    bar->setValue(sent * kStepsPerFile + within);
                }
                if (total > 0) showFigures(std::min(done, total));
                progress.repaint();
                if (fileObserver_) fileObserver_(name, done, total);
            });
        if (status != unit::StatusOk) {
            failureId = kSendFailed;
            failure = WithReason(Composed(kSendFailed, name, std::to_string(status)), status, link,
                                 source);
            break;
        }
        bytesBefore += entry.fileSize;
        // The box drops the sent entry as it follows the list.
        uploads_.Change([](uploadlist::UploadList& l) { l.RemoveFirstUploaded(); });
        ++sent;
        sentNames.push_back(name);
        if (operation->TakeEscape()) noticeStop();
    }
    link->SetProgressHook({});
    operation.reset();
    if (failureId != 0 && messages) {
        // 110 and 57602 are composed texts, shown as such.
        const bool composed = failureId == kSendFailed || failureId == kAlreadyOnUnit;
        messages->DoMessageBox(composed ? 0 : failureId, failure, msgbox::MB_OK);
    } else if (abort && messages) {
        // Stopped by Escape: what went and what stays, so the user can go on from there.
        messages->DoMessageBox(
            res::sid::kUploadStopped,
            res::FormatMessage(res::LoadString(res::sid::kUploadStopped), JoinNames(sentNames),
                               std::to_string(list.Count())),
            msgbox::MB_OK | msgbox::MB_ICONINFORMATION);
    }
    QApplication::restoreOverrideCursor();
    Refresh(false);
    emit UploadFinished();
}

void UnitOperations::OnEraseAll() {
    msgbox::MessageHook* messages = messages_;
    if (!messages ||
        messages->DoMessageBox(kConfirmEraseAll, res::LoadString(kConfirmEraseAll),
                               msgbox::MB_YESNO | msgbox::MB_DEFBUTTON2) != msgbox::IDYES) {
        return;
    }
    unit::UnitLink* link = link_;
    EraseProgressWindow progress(window_);
    progress.Open();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The unit takes up to 30 s to erase: the erase runs on a worker while the window is served
    // and repainted, input swallowed, so the "Erasing" window is drawn the whole time.
    int status = unit::StatusPortError;
    if (link) {
        InlineOperation operation;
        status = RunServed(
            operation, [link] { return link->EraseAll(); },
            [&] {
                operation.TakeEscape();  // an erase cannot be stopped
                progress.repaint();
                if (eraseObserver_) eraseObserver_(progress);
            });
    }
    if (status != unit::StatusOk) {
        messages->DoMessageBox(kNoUnit, WithReason(res::LoadString(kNoUnit), status, link),
                               msgbox::MB_OK);
    } else {
        Refresh(false);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace zr415::gui
