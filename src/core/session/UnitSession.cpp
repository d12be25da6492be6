/*
 * Drives one unit through a borrowed or owned link and keeps the state that the unit's checks
 * share. Refresh replaces `snapshot_` and works out room findings for a queue. CheckUpload
 * compares a batch with that snapshot. Upload sends files in order through an UploadSourceFiles
 * and reports each step to the driver. Upload records the names listed before it and the files it
 * sent, so that SentButNotListed, called after the next Refresh, can compare the two. A useful
 * order is therefore Refresh, Upload, Refresh, then SentButNotListed.
 */
#include "core/session/UnitSession.h"

#include <map>
#include <set>

#include "core/catalogue/NameStem.h"
#include "core/catalogue/RowSort.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/session/UploadSourceFiles.h"
#include "core/unit/UnitLink.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::session {

UnitSession::UnitSession(unit::UnitLink* link) : link_(link) {}

UnitSession::UnitSession(std::unique_ptr<unit::UnitLink> link)
    : owned_(std::move(link)), link_(owned_.get()) {}

UnitSession::~UnitSession() = default;

RefreshReport UnitSession::Refresh(const QueueFigures& queued) {
    unit::UnitSnapshot fresh;
    if (link_) {
        fresh = unit::RefreshUnit(*link_);
    } else {
        // With no link, the refresh fails at the memory step, so `memoryRead` stays false and the
        // report carries no room findings.
        fresh.status = unit::StatusPortError;
        fresh.failedStep = unit::RefreshStep::Memory;
    }
    RefreshReport report;
    report.status = fresh.status;
    report.failedStep = fresh.failedStep;
    report.memoryRead = fresh.memoryRead;
    if (fresh.memoryRead) {
        // A refresh that failed later counts with what the one before read.
        report.streamLimit = fresh.limitRead ? fresh.streamLimit : snapshot_.streamLimit;
        // Example: the limit is 10, the unit lists 8 names and 3 are queued, so 8 + 3 = 11 > 10
        // and the stream limit is passed.
        const std::size_t names = fresh.ok() ? fresh.names.size() : snapshot_.names.size();
        // A free figure of 0 never triggers this finding. Example: 1000 bytes free and 1500
        // required gives true.
        report.notEnoughMemory = fresh.freeBytes > 0 && queued.requiredBytes > fresh.freeBytes;
        report.streamLimitPassed =
            report.streamLimit > 0 && names + queued.count > report.streamLimit;
    }
    // The report above was built from the fresh figures, so clearing them here does not change it.
    if (!fresh.ok()) {
        fresh.names.clear();
        fresh.freeBytes = 0;
        fresh.usedPercent = 0;
        fresh.streamLimit = 0;
        if (!fresh.memoryRead) fresh.totalBytes = 0;
    }
    snapshot_ = std::move(fresh);
    return report;
}

UploadFindings UnitSession::CheckUpload(const std::vector<UploadSource>& sources) const {
    return session::CheckUpload(snapshot_, sources);
}

// Unlike Refresh, 0 bytes free counts here as not enough whenever anything is required, and it
// also sets `noFreeMemory`.
UploadFindings CheckUpload(const unit::UnitSnapshot& snapshot_,
                           const std::vector<UploadSource>& sources) {
    UploadFindings f;
    for (const UploadSource& s : sources) f.requiredBytes += uploadlist::StoredCost(s.size);
    f.freeBytes = snapshot_.freeBytes;
    f.noFreeMemory = snapshot_.freeBytes == 0;
    f.notEnoughMemory = f.requiredBytes > snapshot_.freeBytes;
    f.streamLimit = snapshot_.streamLimit;
    f.namesOnUnit = snapshot_.names.size();
    f.streamLimitPassed = snapshot_.streamLimit > 0 &&
                          snapshot_.names.size() + sources.size() > snapshot_.streamLimit;
    std::map<std::string, std::string> onUnit;
    // emplace keeps the first name the unit lists for a stem, so later names with the same stem
    // are not reported.
    for (const std::string& n : snapshot_.names) onUnit.emplace(catalogue::StemKey(n), n);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto found = onUnit.find(catalogue::StemKey(sources[i].name));
        if (found != onUnit.end()) f.alreadyOnUnit.emplace_back(i, found->second);
    }
    return f;
}

UploadOutcome UnitSession::Upload(const std::vector<UploadSource>& sources, UploadDriver& driver) {
    UploadOutcome outcome;
    UploadEvent event;
    event.count = sources.size();
    for (const UploadSource& s : sources) event.totalBytes += s.size;
    // The names as the refresh before the upload found them; files sent now are not added.
    namesBeforeUpload_ = snapshot_.names;
    lastSent_.clear();
    // One event object is reused for the whole upload, so status, cause and detail keep their last
    // values, and `bytesBefore` accumulates. The index equals the source count only for the
    // closing event after every file was sent, and then `source` is null.
    auto emit = [&](UploadEventKind kind, std::size_t index) {
        event.kind = kind;
        event.index = index;
        event.source = index < sources.size() ? &sources[index] : nullptr;
        driver.OnEvent(event);
    };
    auto fail = [&](std::size_t index, unit::UnitStatus status, FailureCause cause,
                    std::string detail) {
        event.status = status;
        event.cause = cause;
        event.detail = std::move(detail);
        outcome.failed = true;
        emit(UploadEventKind::FileFailed, index);
    };

    UploadSourceFiles files;
    std::size_t i = 0;
    for (; i < sources.size(); ++i) {
        const UploadSource& s = sources[i];
        // The stop check comes before FileStarted, so the Stopping event carries the index of the
        // file that was not begun.
        if (driver.StopRequested()) {
            outcome.stopped = true;
            emit(UploadEventKind::Stopping, i);
            break;
        }
        emit(UploadEventKind::FileStarted, i);
        // This compares with the names from before the upload, so a file sent earlier in this same
        // upload does not block a later one with the same stem.
        if (catalogue::IsOnUnit(namesBeforeUpload_, s.name)) {
            fail(i, unit::StatusOk, FailureCause::AlreadyOnUnit, {});
            break;
        }
        if (!link_) {
            fail(i, unit::StatusPortError, FailureCause::Unit, {});
            break;
        }
        UploadSourceFiles::Ready ready = files.Open(s);
        if (!ready.ok) {
            fail(i, ready.status, ready.cause, ready.detail);
            break;
        }
        // The hook captures `driver` by reference, so it is cleared right after the transfer and
        // cannot outlive this call.
        link_->SetProgressHook([&driver](std::uint64_t sent, std::uint64_t total) {
            driver.OnBytesSent(sent, total);
        });
        // RunTransfer may run the lambda on another thread. It captures `ready` and `s` by
        // reference, and both live until RunTransfer returns.
        const unit::UnitStatus status = driver.RunTransfer([&] {
            return ready.list
                       ? link_->SendFileSection(ready.list, static_cast<std::int64_t>(s.offset),
                                                static_cast<std::int64_t>(s.size))
                       : link_->SendOpenFile(ready.fd, ready.size);
        });
        link_->SetProgressHook({});
        if (status != unit::StatusOk) {
            // This runs before Close because it reads the size through the still-open descriptor.
            // Close releases only a bitstream file's descriptor; list files stay open in `files`.
            std::string shrank = files.ShrankWhileSent(s, ready);
            files.Close(ready);
            if (!shrank.empty())
                fail(i, status, FailureCause::ChangedWhileSent, std::move(shrank));
            else
                fail(i, status, FailureCause::Unit, {});
            break;
        }
        files.Close(ready);
        outcome.sent.push_back(s);
        outcome.sentBytes += ready.size;
        emit(UploadEventKind::FileDone, i);
        // This adds the checked size, while `sentBytes` adds the size found at open. When the
        // checked size is 0 (not known), the next event's `bytesBefore` does not move.
        event.bytesBefore += s.size;
    }
    // `i` is the failed or unstarted file, so that file comes first. After a full loop, `i` equals
    // the source count and `notSent` is empty.
    outcome.notSent.assign(sources.begin() + static_cast<std::ptrdiff_t>(i), sources.end());
    lastSent_ = outcome.sent;
    // Finished is also emitted after a failure; only a driver stop gives Stopped.
    emit(outcome.stopped ? UploadEventKind::Stopped : UploadEventKind::Finished, i);
    return outcome;
}

std::vector<UploadSource> UnitSession::SentButNotListed() const {
    if (!snapshot_.ok() || lastSent_.empty()) return {};
    // The names the unit lists now that it did not list before the upload, counted with repeats.
    std::multiset<std::string> before(namesBeforeUpload_.begin(), namesBeforeUpload_.end());
    std::set<std::string> fresh;
    std::size_t freshCount = 0;
    for (const std::string& n : snapshot_.names) {
        const auto at = before.find(n);
        if (at != before.end()) {
            before.erase(at);
            continue;
        }
        ++freshCount;
        fresh.insert(catalogue::StemKey(n));
    }
    // When the unit lists at least as many new names as files were sent, nothing is reported, even
    // if the stems differ.
    if (freshCount >= lastSent_.size()) return {};
    std::vector<UploadSource> missing;
    for (const UploadSource& s : lastSent_)
        if (!fresh.count(catalogue::StemKey(s.name))) missing.push_back(s);
    return missing;
}

unit::UnitStatus UnitSession::EraseAll() {
    if (!link_) return unit::StatusPortError;
    return link_->EraseAll();
}

std::string SourceChangeText(const UploadEvent& failed, const std::string& eraseHow) {
    // `source` is null only for the closing events; a FileFailed event always sets it.
    const std::string file = failed.source ? failed.source->path : std::string();
    if (failed.cause == FailureCause::ChangedWhileSent)
        return res::Text(
            res::sid::kSourceChangedWhileSent,
            {file, failed.detail, failed.source ? failed.source->name : std::string(), eraseHow});
    return res::Text(res::sid::kSourceChanged, {file, failed.detail});
}

std::string JoinNames(const std::vector<UploadSource>& sources) {
    std::string out;
    // A separator goes before every name but the first.
    for (const UploadSource& s : sources) out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

}  // namespace zr415::session
