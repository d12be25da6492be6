#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/unit/UnitStatus.h"

namespace zr415::session {

// One bitstream an upload sends: a whole file, or a section of a list file.
struct UploadSource {
    std::string name;          // the bitstream's file name, without folder
    std::string path;          // the file its bytes are read from
    std::uint64_t size = 0;    // bytes, as they were when the file was checked
    std::uint64_t offset = 0;  // not 0: the bytes lie at this offset of the list file at `path`
    // The file's identity when it was checked (st_dev, st_ino); 0 when not known.
    std::uint64_t device = 0, inode = 0;
    bool InListFile() const { return offset != 0; }
};

// Why a file of an upload was not sent whole.
enum class FailureCause {
    Unit,              // the link's status says why (the unit's code, no answer, the port)
    AlreadyOnUnit,     // the unit listed its name stem when the upload began
    EmptyFile,         // the file holds no bytes now
    SourceChanged,     // the source is not what was checked; nothing of it was sent
    ChangedWhileSent,  // the source shrank or was cut while it was sent: the unit may hold part
};

enum class UploadEventKind {
    FileStarted,  // `index` is next: its checks and its bytes follow
    FileDone,     // `index` was sent and acknowledged
    FileFailed,   // `index` was not sent whole; the upload ends here
    Stopping,     // the driver asked to stop: no further file is started
    Stopped,      // the upload ended at the driver's request
    Finished,     // the upload ended: every file sent, or one failed
};

struct UploadEvent {
    UploadEventKind kind = UploadEventKind::FileStarted;
    std::size_t index = 0;                 // the file, counted from 0
    std::size_t count = 0;                 // files in the upload
    const UploadSource* source = nullptr;  // the file, for the File... events
    std::uint64_t bytesBefore = 0;         // bytes of the files sent before this one
    std::uint64_t totalBytes = 0;          // bytes of the whole upload
    // FileFailed: what the link returned (0 when the session stopped the file itself), why,
    // and a short phrase on what changed (SourceChanged, ChangedWhileSent).
    unit::UnitStatus status = unit::StatusOk;
    FailureCause cause = FailureCause::Unit;
    std::string detail;
};

// What a front end gives the session for one upload. Every call comes on the thread that called
// UnitSession::Upload, except OnBytesSent, which comes on the thread that runs the transfer.
class UploadDriver {
public:
    virtual ~UploadDriver() = default;
    // Asked before each file: true ends the upload before it.
    virtual bool StopRequested() = 0;
    virtual void OnEvent(const UploadEvent& event) = 0;
    // Bytes of the file in flight sent so far, of `total`.
    virtual void OnBytesSent(std::uint64_t /*sent*/, std::uint64_t /*total*/) {}
    // Runs the blocking transfer of one file and returns its status. The desktop runs it on a
    // worker while it keeps its windows drawn; by default it runs here.
    virtual unit::UnitStatus RunTransfer(const std::function<unit::UnitStatus()>& transfer) {
        return transfer();
    }
};

// How an upload ended.
struct UploadOutcome {
    std::vector<UploadSource> sent;     // in order
    std::vector<UploadSource> notSent;  // the failed file first, then the rest, in order
    bool stopped = false;               // ended at the driver's request
    bool failed = false;                // a file failed (the FileFailed event said why)
    std::uint64_t sentBytes = 0;
};

}  // namespace zr415::session
