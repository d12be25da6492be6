#include "gui/unit/UnitOperations.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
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
#include "core/res/StringTable.h"
#include "core/unit/ListReply.h"
#include "core/unit/UnitLink.h"
#include "core/uploadlist/TransferProgress.h"
#include "core/uploadlist/UploadChecks.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/EraseProgressWindow.h"
#include "gui/widgets/InlineOperation.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui {

namespace {

constexpr std::uint32_t kNoUnit = 102;
constexpr std::uint32_t kSendFailed = 110;
constexpr std::uint32_t kConfirmErase = 115;
constexpr std::uint32_t kNotEnoughMemory = 118;
constexpr std::uint32_t kStreamLimit = 142;
constexpr std::uint32_t kAlreadyOnUnit = 57602;
// Names read from a unit that reports a stream limit of 0 (no limit known).
constexpr std::uint32_t kUnknownLimitStreams = 1024;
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

}  // namespace

UnitOperations::UnitOperations(DesktopFeatures& features) : f_(features) {}

int UnitOperations::Refresh(bool quiet) {
    uploadlist::UploadList& list = f_.uploadList();
    BitstreamListModel& loaded = f_.loadedModel();
    msgbox::MessageHook* messages = f_.services().messages;
    unit::UnitLink* link = f_.services().link;
    std::uint32_t freeBytes = 0, totalBytes = 0;
    int status = link ? link->QueryMemory(freeBytes, totalBytes) : -5;
    if (status != 0) {
        list.totalBytes = 0;
        list.freeBytes = 0;
        list.streamLimit = 0;
    } else {
        list.SetMemoryFigures(freeBytes, totalBytes);
        std::uint32_t streamLimit = 0;
        status = link->QueryStreamLimit(streamLimit);
        if (status == 0) {
            list.streamLimit = streamLimit;
            // A unit that reports no limit still has its names read, into a buffer of a size
            // that holds any real unit's list.
            std::vector<std::uint8_t> buffer(
                unit::UnitLink::ListBufferSize(streamLimit != 0 ? streamLimit
                                                                : kUnknownLimitStreams),
                0);
            std::size_t received = 0;
            status = link->ListBitstreams(buffer, &received);
            if (status == 0) {
                const char* text = reinterpret_cast<const char*>(buffer.data());
                const std::string reply(text, strnlen(text, buffer.size()));
                std::vector<catalogue::BitstreamEntry> rows;
                for (const std::string& name : unit::SplitListReply(reply)) {
                    catalogue::BitstreamEntry e{};
                    catalogue::DecodeBitstreamName(name.c_str(), e);
                    // The record carries the name too, so sorting by the first column works.
                    catalogue::SetText(e.fileName, name);
                    rows.push_back(e);
                }
                loaded.SetRows(std::move(rows));
            }
        }
        // The unit's answers may leave the queued list too large; it is only pointed out.
        if (messages && uploadlist::ExceedsFreeMemory(list)) {
            messages->DoMessageBox(kNotEnoughMemory, res::LoadString(kNotEnoughMemory),
                                   msgbox::MB_OK);
        }
        if (messages &&
            uploadlist::ExceedsStreamLimit(list, static_cast<std::size_t>(loaded.rowCount()))) {
            messages->DoMessageBox(0, WithNumber(kStreamLimit, list.streamLimit), msgbox::MB_OK);
        }
    }
    if (status != 0) {
        if (!quiet && messages) {
            messages->DoMessageBox(kNoUnit, res::LoadString(kNoUnit), msgbox::MB_OK);
        }
        list.usedPercent = 0;
        list.freeBytes = 0;
        list.streamLimit = 0;
        loaded.Clear();
    }
    f_.panel().RedrawGauge();
    if (refreshed_) refreshed_(status);
    return status;
}

void UnitOperations::Upload() {
    uploadlist::UploadList& list = f_.uploadList();
    msgbox::MessageHook* messages = f_.services().messages;
    unit::UnitLink* link = f_.services().link;
    QWidget* window = f_.widgets().window;
    const int n = static_cast<int>(list.Count());
    Refresh(false);
    if (!link ||
        !uploadlist::UploadMayStart(list, static_cast<std::size_t>(f_.loadedModel().rowCount()))) {
        return;
    }

    UploadProgressWindow progress(window);
    QProgressBar* bar = progress.findChild<QProgressBar*>();
    progress.Open();
    if (bar) bar->setRange(0, n * kStepsPerFile);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Names on the unit as the refresh found them; files sent now are not added.
    const std::vector<std::string> onUnit = f_.loadedModel().Names();
    std::optional<InlineOperation> operation(std::in_place);
    int sent = 0;
    // The whole upload's bytes, for the figures under the bar.
    const std::uint64_t allBytes = list.requiredBytes();
    std::uint64_t bytesBefore = 0;  // of the files already sent
    const auto started = std::chrono::steady_clock::now();
    auto showFigures = [&](std::uint64_t fileBytes) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        progress.SetProgress(sent + 1, n, {bytesBefore + fileBytes, allBytes, elapsed});
    };
    bool abort = false;
    std::string failure;  // a message to show once input flows again
    std::uint32_t failureId = 0;

    // Bytes of the current file sent so far, written by the link on the sending thread.
    std::atomic<std::uint64_t> fileDone{0}, fileTotal{0};
    link->SetProgressHook([&](std::uint64_t done, std::uint64_t total) {
        fileTotal.store(total);
        fileDone.store(done);
    });
    // Sends one file on a worker thread while this thread keeps both windows drawn and the
    // bar moving, also through the unit's acknowledgement wait. Input stays queued for the
    // next file's Escape poll.
    auto sendKeepingDrawn = [&](const std::function<int()>& send) {
        fileDone.store(0);
        fileTotal.store(0);
        std::atomic<bool> finished{false};
        int status = 0;
        std::thread worker([&] {
            status = send();
            finished.store(true);
        });
        while (!finished.load()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            const std::uint64_t total = fileTotal.load();
            if (bar && total > 0) {
                const auto within =
                    static_cast<int>(std::min(fileDone.load(), total) * kStepsPerFile / total);
                bar->setValue(sent * kStepsPerFile + within);
            }
            if (total > 0) showFigures(std::min(fileDone.load(), total));
            progress.repaint();
            std::this_thread::sleep_for(std::chrono::milliseconds(kRepaintMs));
        }
        worker.join();
        return status;
    };

    while (!list.Empty()) {
        const catalogue::BitstreamEntry entry = *list.TakeFirst();
        const std::string name(catalogue::TextOf(entry.fileName));
        progress.SetFile(QString::fromStdString(name), sent);
        if (bar) bar->setValue(sent * kStepsPerFile);
        showFigures(0);
        if (operation->PollEscape()) abort = true;
        progress.repaint();
        if (window) window->repaint();
        if (catalogue::IsOnUnit(onUnit, name)) {
            failureId = kAlreadyOnUnit;
            failure = Composed(kAlreadyOnUnit, name);
            break;
        }
        const int status = sendKeepingDrawn([&] {
            if (entry.dataOffset == 0) return link->SendFile(entry.filePath);
            std::FILE* file = std::fopen(entry.containerPath, "rb");
            if (!file) return -3;
            const int st = link->SendFileSection(file, entry.dataOffset, entry.fileSize);
            std::fclose(file);
            return st;
        });
        if (status != 0) {
            failureId = kSendFailed;
            failure = Composed(kSendFailed, name, std::to_string(status));
            break;
        }
        bytesBefore += entry.fileSize;
        list.RemoveFirstUploaded();
        delete f_.widgets().uploadBox->takeItem(0);
        ++sent;
        if (abort) break;
    }
    link->SetProgressHook({});
    operation.reset();
    if (failureId != 0 && messages) messages->DoMessageBox(0, failure, msgbox::MB_OK);
    QApplication::restoreOverrideCursor();
    Refresh(false);
    if (list.Empty() && f_.widgets().upload) f_.widgets().upload->setEnabled(false);
}

void UnitOperations::OnEraseAll() {
    msgbox::MessageHook* messages = f_.services().messages;
    if (!messages || messages->DoMessageBox(kConfirmErase, res::LoadString(kConfirmErase),
                                            msgbox::MB_YESNO) != msgbox::IDYES) {
        return;
    }
    EraseProgressWindow progress(f_.widgets().window);
    progress.Open();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int status = f_.services().link ? f_.services().link->EraseAll() : -5;
    if (status != 0) {
        messages->DoMessageBox(kNoUnit, res::LoadString(kNoUnit), msgbox::MB_OK);
    } else {
        Refresh(false);
    }
    QApplication::restoreOverrideCursor();
}

}  // namespace zr415::gui
