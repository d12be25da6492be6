#pragma once

namespace zr415::sim {

// SIGTERM and SIGINT turned into a readable descriptor, so the event loop can wait for them
// together with the line instead of being interrupted at an arbitrary point.
class StopSignal {
public:
    static bool Install();
    static int Fd();
};

}  // namespace zr415::sim
