#pragma once

#include <string>

namespace zr415::sim {

// The simulator's end of a pseudo-terminal. The simulator keeps the client's side open
// itself, so a client may close and reopen the device without the line going away.
class SimPty {
public:
    SimPty() = default;
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    bool Open(std::string* error);
    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }
    // Readable when a client opened or closed the device; -1 when that cannot be watched.
    int WatchFd() const { return watch_; }
    // Reads the watch events. A client that set exclusive use and then closed would otherwise
    // lock every later client out, because the simulator's own open keeps the flag alive.
    void OnWatchEvent();

    // Places a symbolic link at `path` (replacing an older link there, never a real file).
    bool PlaceLink(const std::string& path, std::string* error);

    // Drops the line as a pulled cable would: the client sees a hang-up.
    void HangUp();

private:
    void CloseAll();
    int master_ = -1;
    int slave_ = -1;
    int watch_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace zr415::sim
