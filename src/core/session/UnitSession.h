#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/session/UploadEvent.h"
#include "core/unit/UnitRefresh.h"
#include "core/unit/UnitStatus.h"

namespace zr415::unit {
class UnitLink;
}

namespace zr415::session {

// What a queue of bitstreams needs of the unit.
struct QueueFigures {
    std::uint64_t requiredBytes = 0;  // room in the unit, counted by uploadlist::StoredCost
    std::size_t count = 0;
};

// What a refresh found about the unit and a queue, for the warnings a front end shows. The room
// findings are made whenever the memory figures were read; a refresh that failed after that
// counts with the stream limit and names of the refresh before.
struct RefreshReport {
    unit::UnitStatus status = unit::StatusOk;
    unit::RefreshStep failedStep = unit::RefreshStep::None;
    bool memoryRead = false;
    bool notEnoughMemory = false;    // free > 0 and the queue needs more than is free
    bool streamLimitPassed = false;  // limit > 0 and names + queued > limit
    std::uint32_t streamLimit = 0;   // the limit the stream finding used
};

// What keeps a batch of files off the unit as the last refresh found it. Each front end keeps
// its own rule on which findings refuse an upload.
struct UploadFindings {
    std::uint64_t requiredBytes = 0;
    std::uint32_t freeBytes = 0;
    bool noFreeMemory = false;       // the unit reported 0 bytes free
    bool notEnoughMemory = false;    // the batch needs more than is free
    bool streamLimitPassed = false;  // the unit's names and the batch pass its stream limit
    std::uint32_t streamLimit = 0;
    std::size_t namesOnUnit = 0;
    // (file index, the unit's name) for each file whose name stem the unit lists, ignoring case.
    std::vector<std::pair<std::size_t, std::string>> alreadyOnUnit;
    bool ok() const { return !notEnoughMemory && !streamLimitPassed && alreadyOnUnit.empty(); }
};

// The findings for `sources` against the unit as `unit` describes it.
UploadFindings CheckUpload(const unit::UnitSnapshot& unit,
                           const std::vector<UploadSource>& sources);

// One unit, as the desktop tool and the command line drive it: its link, the snapshot of its
// state that the last refresh read, the checks of an upload against it, the send loop, and the
// erase. It keeps no global state: several sessions, one a unit, may run at once on their own
// threads. A session is used by one thread at a time.
class UnitSession {
public:
    // Borrows `link`, which may be null: every exchange then fails as a port that cannot be opened.
    explicit UnitSession(unit::UnitLink* link);
    explicit UnitSession(std::unique_ptr<unit::UnitLink> link);
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    unit::UnitLink* Link() const { return link_; }

    // The unit as the last refresh left it: after a failure its names are gone and its free
    // memory and stream limit read 0; its total memory stays when the memory query answered.
    const unit::UnitSnapshot& Snapshot() const { return snapshot_; }
    // Takes a snapshot learnt elsewhere as the unit's state, as a refresh would leave it.
    void SetSnapshot(unit::UnitSnapshot snapshot) { snapshot_ = std::move(snapshot); }

    // Memory figures, stream limit, names: replaces the snapshot whole. `queued` is what the
    // front end has queued, for the room findings of the report.
    RefreshReport Refresh(const QueueFigures& queued = {});

    // The findings for `sources` against the snapshot.
    UploadFindings CheckUpload(const std::vector<UploadSource>& sources) const;

    // Sends `sources` in order. Before each file it asks the driver whether to stop; a file whose
    // name stem the snapshot lists, a file that is empty or not what was checked, or a failed
    // transfer ends the upload there. Each bitstream file is opened when its turn comes and sent
    // through that descriptor; each list file is opened once and kept open for the whole upload,
    // its entry checked in place before its bytes go.
    UploadOutcome Upload(const std::vector<UploadSource>& sources, UploadDriver& driver);

    // After the refresh that followed an upload: the sent files the unit does not list, when
    // fewer names are new than files were sent (the unit names a stream by its content, so only
    // the name stem can be compared). Empty when the snapshot is not a successful refresh.
    std::vector<UploadSource> SentButNotListed() const;

    unit::UnitStatus EraseAll();

private:
    std::unique_ptr<unit::UnitLink> owned_;
    unit::UnitLink* link_ = nullptr;
    unit::UnitSnapshot snapshot_;
    // The last upload: the names the unit listed before it, and what it sent.
    std::vector<std::string> namesBeforeUpload_;
    std::vector<UploadSource> lastSent_;
};

// The user's sentence for a file the session stopped because its source changed: what changed,
// and for a file cut while it was sent, that the unit may hold part of it and `eraseHow` (the
// front end's way to erase) removes it.
std::string SourceChangeText(const UploadEvent& failed, const std::string& eraseHow);

// "a, b, c": names for a message.
std::string JoinNames(const std::vector<UploadSource>& sources);

}  // namespace zr415::session
