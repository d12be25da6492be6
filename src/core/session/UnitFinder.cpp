/*
 * Gathers the serial devices a unit might be on and probes them all at once, classifying each as a
 * unit, held, not answering, not openable or timed out. FindCandidates merges the present, mapped
 * and named devices by resolved path. FindUnits starts one detached thread per candidate, waits on
 * a shared Search until all have finished or the time limit passes, and marks any unfinished probe
 * as timed out. Probe checks holders first, then opens, pings and reads memory, stopping at the
 * first failure.
 */
#include "core/session/UnitFinder.h"

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/settings/PortMap.h"
#include "core/settings/SerialDeviceChoices.h"
#include "core/settings/SerialDeviceScan.h"
#include "core/unit/LineSettings.h"
#include "core/unit/UnitLink.h"

namespace zr415::session {
namespace {

// A name not starting with '/' is treated as a network device.
bool IsPath(const std::string& device) { return !device.empty() && device[0] == '/'; }

FindResult Probe(const FindCandidate& c, const unit::HolderSearch& where) {
    FindResult r;
    r.candidate = c;
    // A path that already has holders is reported as held without being opened.
    if (IsPath(c.device)) {
        r.holders = unit::FindDeviceHolders(c.device, where);
        if (!r.holders.empty()) {
            r.state = FindState::Held;
            r.reason =
                res::Text(res::sid::kPortInUseBy, {c.device, unit::HolderText(r.holders.front())});
            return r;
        }
    }
    unit::UnitLink link;
    const std::string device = c.device;
    // The resolver returns this device for any port number, so SelectPort(1, ...) opens c.device.
    link.SetPortResolver([device](int) { return device; });
    if (link.SelectPort(1, unit::kUnitBaud) != unit::StatusOk) {
        const unit::OpenError& e = link.LastOpenError();
        r.reason = e.text;
        if (e.reason == unit::OpenFailure::Busy) {
            r.state = FindState::Held;
            // An owner pid of 0 leaves holders empty. Only the reason text describes the failure
            // then.
            if (e.ownerPid != 0) r.holders.push_back({e.ownerPid, e.owner, true});
        } else {
            r.state = FindState::CannotOpen;
        }
        return r;
    }
    if (const unit::UnitStatus s = link.Ping(); s != unit::StatusOk) {
        r.state = FindState::NoAnswer;
        r.reason = res::Text(res::sid::kFindNoUnitAnswered, {unit::UnitStatusText(s)});
        return r;
    }
    // A unit that answers the ping counts as a unit even when its memory cannot be read.
    // memoryRead tells the two apart.
    r.state = FindState::Unit;
    const unit::UnitStatus s = link.QueryMemory(r.freeBytes, r.totalBytes);
    r.memoryRead = s == unit::StatusOk;
    if (!r.memoryRead)
        r.reason = res::Text(res::sid::kFindMemoryNotRead, {unit::UnitStatusText(s)});
    return r;
}

// Shared by the waiter and every probe thread, with all fields guarded by the mutex. done[i] marks
// written slots, and left counts unfinished probes.
struct Search {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<FindResult> results;
    std::vector<bool> done;
    std::size_t left = 0;
};

}  // namespace

std::string DeviceIdentity(const std::string& device) {
    if (!IsPath(device)) return device;
    char real[PATH_MAX];
    // Resolving the path makes two links to one device compare equal. When realpath fails, the
    // name is kept as given.
    return ::realpath(device.c_str(), real) != nullptr ? std::string(real) : device;
}

std::vector<FindCandidate> FindCandidates(const std::vector<std::string>& present,
                                          const std::vector<std::pair<int, std::string>>& mapped,
                                          const std::vector<std::string>& named) {
    std::vector<FindCandidate> out;
    std::vector<std::string> ids;
    // The first name seen for a device is kept, and later names only add their port. If
    // /dev/ttyUSB0 is present and port 3 maps to a link to it, the result is one candidate with
    // device /dev/ttyUSB0 and ports {3}.
    const auto add = [&](const std::string& device, int comPort) {
        if (device.empty()) return;
        const std::string id = DeviceIdentity(device);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != id) continue;
            if (comPort != 0) out[i].comPorts.push_back(comPort);
            return;
        }
        ids.push_back(id);
        out.push_back({device, comPort != 0 ? std::vector<int>{comPort} : std::vector<int>{}});
    };
    for (const auto& d : present) add(d, 0);
    for (const auto& [port, device] : mapped) add(device, port);
    for (const auto& d : named) add(d, 0);
    return out;
}

std::vector<FindCandidate> MachineCandidates(const std::vector<std::string>& named) {
    std::vector<std::string> present;
    for (const auto& choice : settings::SerialDeviceChoices(settings::SerialDeviceScan().Scan()))
        present.push_back(choice.path);
    std::vector<std::pair<int, std::string>> mapped;
    const settings::PortMap map;
    // Every mapped port from first to last adds its device path.
    for (int port = settings::PortMap::kFirstPort; port <= settings::PortMap::kLastPort; ++port)
        if (map.IsMapped(port)) mapped.emplace_back(port, map.DevicePath(port));
    return FindCandidates(present, mapped, named);
}

std::vector<FindResult> FindUnits(const std::vector<FindCandidate>& candidates,
                                  const FindLimits& limits) {
    auto search = std::make_shared<Search>();
    search->results.resize(candidates.size());
    search->done.assign(candidates.size(), false);
    search->left = candidates.size();
    bool network = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // One network candidate makes the whole search wait the network limit.
        network = network || !IsPath(candidates[i].device);
        // Each probe keeps the search alive, so one that outlives the limit writes nowhere
        // stale and ends on its own.
        std::thread([search, i, c = candidates[i], where = limits.holders] {
            FindResult r = Probe(c, where);
            std::lock_guard lock(search->mutex);
            search->results[i] = std::move(r);
            search->done[i] = true;
            --search->left;
            search->ended.notify_all();
        }).detach();
    }
    std::unique_lock lock(search->mutex);
    // The predicate ends the wait early once every probe has finished and ignores spurious
    // wakeups.
    search->ended.wait_for(lock, network ? limits.network : limits.local,
                           [&] { return search->left == 0; });
    // The results are copied under the lock, so probes that finish later touch only the shared
    // Search.
    std::vector<FindResult> out = search->results;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (search->done[i]) continue;
        // Unfinished slots are still default values, so the candidate is filled in here.
        out[i].candidate = candidates[i];
        out[i].state = FindState::TimedOut;
        out[i].reason = res::Text(res::sid::kFindOutOfTime);
    }
    return out;
}

const char* FindStateWord(FindState state) {
    switch (state) {
        case FindState::Unit:
            return "unit";
        case FindState::Held:
            return "held";
        case FindState::NoAnswer:
            return "no answer";
        case FindState::CannotOpen:
            return "cannot open";
        case FindState::TimedOut:
            return "timed out";
    }
    // A value outside the enum gives the empty word.
    return "";
}

}  // namespace zr415::session
