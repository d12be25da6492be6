#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimPty.h"
#include "SimStore.h"
#include "SimUnit.h"
#include "StopSignal.h"
#include "core/version/ProgramVersion.h"

using namespace zr415::sim;

namespace {

// One simulated unit: its terminal, store and log, and its own copy of the options.
struct SimInstance {
    SimOptions options;
    SimStore store;
    SimLog log;
    SimPty pty;
};

// The options of unit `k` (counted from 1) of `count`: with several units each keeps its own
// store folder, log and link.
SimOptions OptionsOfUnit(const SimOptions& all, unsigned k, unsigned count) {
    SimOptions o = all;
    if (count == 1) return o;
    const std::string n = std::to_string(k);
    if (!o.storeDir.empty()) o.storeDir += "/unit" + n;
    if (!o.logPath.empty()) o.logPath += "." + n;
    if (!o.linkPath.empty()) o.linkPath += n;
    return o;
}

bool Open(SimInstance& s, std::string* error) {
    const SimOptions& o = s.options;
    if (!s.store.Open(o.storeDir, error) || !s.log.Open(o.logPath, error) || !s.pty.Open(error) ||
        (!o.linkPath.empty() && !s.pty.PlaceLink(o.linkPath, error)))
        return false;
    if (s.store.Streams().empty()) {
        for (const auto& n : o.names) {
            if (!s.store.AddNamed(n.name, n.size)) {
                *error = "cannot store initial bitstream " + n.name;
                return false;
            }
        }
    }
    return true;
}

void Serve(SimInstance& s) {
    s.log.Line("listening on " + s.pty.SlavePath());
    SimLine line(s.pty.MasterFd(), StopSignal::Fd(), s.options.pace);
    SimUnit unit(s.options, s.store, line, s.log, s.pty);
    if (unit.Run() == SimUnit::End::HungUp) {
        std::fprintf(stderr, "zr415-sim: %s hung up in the middle of a transfer, as asked\n",
                     s.pty.SlavePath().c_str());
    }
    s.log.Line("stopped");
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    switch (ParseSimOptions(argc, argv, &options, &error)) {
        case ParseOutcome::Help:
            std::fputs(SimUsage(), stdout);
            return 0;
        case ParseOutcome::Version:
            std::printf("%s\n", zr415::version::ProgramVersionText("zr415-sim").c_str());
            return 0;
        case ParseOutcome::Error:
            std::fprintf(stderr, "zr415-sim: %s\n\n%s", error.c_str(), SimUsage());
            return 2;
        case ParseOutcome::Run:
            break;
    }
    if (!StopSignal::Install()) {
        std::fprintf(stderr, "zr415-sim: cannot install signal handlers\n");
        return 1;
    }
    // A real unit answers within microseconds and the protocol's reply windows are tens of
    // milliseconds; on a busy machine a better priority keeps the simulator within them.
    // Not being allowed one is fine.
    ::setpriority(PRIO_PROCESS, 0, -10);

    std::vector<std::unique_ptr<SimInstance>> units;
    for (unsigned k = 1; k <= options.units; ++k) {
        auto s = std::make_unique<SimInstance>();
        s->options = OptionsOfUnit(options, k, options.units);
        if (!Open(*s, &error)) {
            std::fprintf(stderr, "zr415-sim: %s\n", error.c_str());
            return 1;
        }
        units.push_back(std::move(s));
    }
    for (const auto& s : units) std::printf("%s\n", s->pty.SlavePath().c_str());
    std::fflush(stdout);

    // Each unit answers on its own thread; SIGTERM or SIGINT stops them all.
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < units.size(); ++i)
        threads.emplace_back([&s = *units[i]] { Serve(s); });
    Serve(*units[0]);
    for (auto& t : threads) t.join();
    return 0;
}
