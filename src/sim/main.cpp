#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"
#include "SimPty.h"
#include "SimStore.h"
#include "SimUnit.h"
#include "StopSignal.h"
#include "core/version/ProgramVersion.h"

using namespace zr415::sim;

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

    SimStore store;
    SimLog log;
    SimPty pty;
    if (!store.Open(options.storeDir, &error) || !log.Open(options.logPath, &error) ||
        !pty.Open(&error) ||
        (!options.linkPath.empty() && !pty.PlaceLink(options.linkPath, &error))) {
        std::fprintf(stderr, "zr415-sim: %s\n", error.c_str());
        return 1;
    }
    if (store.Streams().empty()) {
        for (const auto& s : options.names) {
            if (!store.AddNamed(s.name, s.size)) {
                std::fprintf(stderr, "zr415-sim: cannot store initial bitstream %s\n",
                             s.name.c_str());
                return 1;
            }
        }
    }
    std::printf("%s\n", pty.SlavePath().c_str());
    std::fflush(stdout);
    log.Line("listening on " + pty.SlavePath());

    SimLine line(pty.MasterFd(), StopSignal::Fd(), options.pace);
    SimUnit unit(options, store, line, log, pty);
    if (unit.Run() == SimUnit::End::HungUp) {
        std::fprintf(stderr, "zr415-sim: hung up in the middle of a transfer, as asked\n");
    }
    log.Line("stopped");
    return 0;
}
