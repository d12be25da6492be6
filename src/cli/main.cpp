#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "CliTrace.h"
#include "CliVersion.h"

using zr415::cli::AllCommands;
using zr415::cli::GlobalOptions;

namespace {

void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "Usage: zr415 [--port N | --device PATH] [--trace FILE] COMMAND [ARGS...]\n"
                 "       zr415 --help | --version\n\n"
                 "Commands:\n");
    for (const auto& c : AllCommands())
        std::fprintf(out, "  %-10s %-28s %s\n", c.name, c.usage, c.summary);
}

bool ParsePort(const char* text, int* port) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 4) return false;
    *port = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    GlobalOptions global;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            PrintUsage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("%s\n", zr415::cli::VersionLine("zr415").c_str());
            return 0;
        } else if (a == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], &global.port)) {
                std::fprintf(stderr, "zr415: --port takes 1, 2, 3 or 4 (COM1..COM4)\n");
                return 2;
            }
        } else if (a == "--device" && i + 1 < argc) {
            global.device = argv[++i];
            global.deviceGiven = true;
        } else if (a == "--trace" && i + 1 < argc) {
            global.tracePath = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "zr415: unknown option '%s'\n\n", a.c_str());
            PrintUsage(stderr);
            return 2;
        } else {
            break;
        }
    }
    if (i >= argc) {
        PrintUsage(stderr);
        return 2;
    }
    if (global.port != 0 && !global.device.empty()) {
        std::fprintf(stderr, "zr415: give either --port or --device, not both\n");
        return 2;
    }
    std::string name = argv[i];
    std::vector<std::string> args(argv + i + 1, argv + argc);
    for (const auto& c : AllCommands())
        if (name == c.name) {
            const int status = c.run(global, args);
            // A trace cut short must not pass for a whole one.
            return status == 0 && zr415::cli::CliTrace::AnyWriteFailed() ? 1 : status;
        }
    std::fprintf(stderr, "zr415: unknown command '%s'\n\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
