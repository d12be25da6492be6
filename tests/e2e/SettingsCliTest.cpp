// zr415 ports, settings and --version run as a user would, with a private settings folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "SimProcess.h"
#include "TestPaths.h"

namespace {

// Outcome of one CLI run. status is the exit code, or -1 when popen failed or the child did not
// exit normally (a signal, say), so a crash can never match 0, 1 or 2. out holds standard output
// and standard error together.
struct Result {
    int status = -1;
    std::string out;
};

// Runs the CLI through the shell with XDG_CONFIG_HOME set to configHome, so the settings live
// under that folder and not under the user's own. args is added unquoted, which lets a test use
// $(printf ...) to put raw control bytes into an argument. For example, configHome /tmp/x and args
// "ports" give XDG_CONFIG_HOME='/tmp/x' '<cli>' ports 2>&1.
Result RunCli(const std::string& configHome, const std::string& args) {
    const std::string cmd =
        "XDG_CONFIG_HOME='" + configHome + "' '" + zr415::test::CliPath() + "' " + args + " 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    // pclose returns a wait status, not an exit code, so it must be decoded before it is compared.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Plain substring test; an empty part always matches.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Values from the settings file and arguments echoed in errors are shown with their control
// characters escaped, as names from files are; a write that fails says why.
TEST(SettingsCli, ControlCharactersAreEscapedAndWriteFailuresNamed) {
    // The settings file is read from <XDG_CONFIG_HOME>/zr415/registry.reg. The folder is made
    // first because an ofstream does not create directories.
    zr415::test::TempDir dir;
    ::mkdir(dir.File("zr415").c_str(), 0700);
    // A REGEDIT4 file whose library directory value holds an ESC ... BEL sequence, stored as raw
    // bytes.
    std::ofstream(dir.File("zr415/registry.reg"))
        << "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Varnel Labs\\ZR415 Zidavuzuz "
           "Ozevez\\Settings]\n\"Current Library Directory\"=\"/lib\x1b]0;owned\x07\"\n";
    auto shown = RunCli(dir.path(), "settings");
    EXPECT_EQ(shown.status, 0) << shown.out;
    // The expected text has a literal backslash before x1b and x07, and no raw ESC byte may appear
    // anywhere in the output.
    EXPECT_TRUE(Contains(shown.out, "/lib\\x1b]0;owned\\x07")) << shown.out;
    EXPECT_FALSE(Contains(shown.out, "\x1b")) << shown.out;

    // The printf runs in the shell started by popen, so the CLI receives a real ESC byte. Status 2
    // is the usage-error code these tests use throughout.
    auto usage = RunCli(dir.path(), "ports --set \"$(printf 'COM9=\\033[2J')\"");
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(Contains(usage.out, "got 'COM9=\\x1b[2J'")) << usage.out;
    auto unknown = RunCli(dir.path(), "\"$(printf 'fr\\033ob')\"");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(Contains(unknown.out, "unknown command 'fr\\x1bob'")) << unknown.out;

    ::mkdir(dir.File("zr415/registry.reg.lock").c_str(), 0700);
    // A directory in place of the lock file makes the write fail. That is a runtime failure (1),
    // not a usage error (2), and the message must name the blocking path.
    auto set = RunCli(dir.path(), "ports --set COM1=/dev/ttyUSB0");
    EXPECT_EQ(set.status, 1);
    EXPECT_TRUE(Contains(set.out, "a folder is in the way at " +
                                      dir.File("zr415/registry.reg.lock") +
                                      ", the lock file's name"))
        << set.out;
}

// Maps COM1 to a live pseudo-terminal, com2 (lower case) to a missing path and COM3 to a plain
// file. It then checks the text and JSON listings and that an empty value restores the default.
TEST(SettingsCli, PortsMapAndProbe) {
    zr415::test::TempDir dir;
    // A pseudo-terminal stands in for a serial adapter.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // posix_openpt, grantpt and unlockpt must all succeed, in this order, before ptsname gives a
    // usable slave path.
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // ptsname returns a static buffer, so it is copied into a string at once.
    const std::string pty = ::ptsname(master);
    const std::string plainFile = dir.File("not-a-tty");
    std::ofstream(plainFile) << "text";

    // All three --set options go in one call. Each is accepted even when the target is missing or
    // is not a terminal; problems appear only when the ports are shown.
    auto set = RunCli(dir.path(), "ports --set COM1=" + pty + " --set com2=" + dir.File("gone") +
                                      " --set COM3=" + plainFile);
    ASSERT_EQ(set.status, 0) << set.out;
    EXPECT_TRUE(Contains(set.out, "COM1 -> " + pty)) << set.out;

    auto show = RunCli(dir.path(), "ports");
    EXPECT_EQ(show.status, 0) << show.out;
    EXPECT_TRUE(Contains(show.out, "COM1  " + pty)) << show.out;
    EXPECT_TRUE(Contains(show.out, "available")) << show.out;
    EXPECT_TRUE(Contains(show.out, dir.File("gone") + " does not exist")) << show.out;
    // Unmapped ports keep their defaults, COMn on /dev/ttyS(n-1): COM1 on ttyS0, COM3 on ttyS2,
    // COM4 on ttyS3.
    EXPECT_TRUE(Contains(show.out, "COM4  /dev/ttyS3")) << show.out;
    EXPECT_TRUE(Contains(show.out, "Serial devices present")) << show.out;

    auto json = RunCli(dir.path(), "ports --json");
    EXPECT_TRUE(Contains(json.out, "{\"name\": \"COM1\", \"device\": \"" + pty +
                                       "\", \"mapped\": true, \"state\": \"available\""))
        << json.out;
    EXPECT_TRUE(Contains(json.out, "\"state\": \"not-serial\"")) << json.out;

    // An empty right-hand side clears the mapping, so COM1 falls back to /dev/ttyS0.
    EXPECT_EQ(RunCli(dir.path(), "ports --set COM1=").status, 0);
    EXPECT_TRUE(Contains(RunCli(dir.path(), "ports").out, "COM1  /dev/ttyS0"));
    ::close(master);
}

// --port 3 resolves through the COM3 entry. Before mapping, it opens /dev/ttyS2, where nothing
// answers. After mapping to the simulator's device, the same ping succeeds.
TEST(SettingsCli, PortOptionOpensTheMappedDevice) {
    zr415::test::TempDir dir;
    zr415::test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    EXPECT_NE(RunCli(dir.path(), "--port 3 ping").status, 0);  // /dev/ttyS2: no unit there
    ASSERT_EQ(RunCli(dir.path(), "ports --set COM3=" + sim.DevicePath()).status, 0);
    auto ping = RunCli(dir.path(), "--port 3 ping");
    EXPECT_EQ(ping.status, 0) << ping.out;
}

// Each case must be a usage error (2): COM5 and COM12 are outside the ports accepted, "relative"
// is not an absolute path, "COM1" lacks "=", and LPT1 is not a COM name. The single quotes keep
// the shell from splitting words.
TEST(SettingsCli, RejectsBadAssignments) {
    zr415::test::TempDir dir;
    for (const char* bad :
         {"COM5=/dev/x", "COM1=relative", "COM1", "LPT1=/dev/x", "COM12=/dev/x"}) {
        auto r = RunCli(dir.path(), std::string("ports --set '") + bad + "'");
        EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
    }
    EXPECT_EQ(RunCli(dir.path(), "ports --bogus").status, 2);
}

// Showing settings must not write anything. With nothing stored, no file may appear afterwards.
// Once COM2 is stored, text output marks the unstored COM1 as "(default)", while JSON lists only
// stored values.
TEST(SettingsCli, SettingsShowsStoredValuesWithoutWriting) {
    zr415::test::TempDir dir;
    auto empty = RunCli(dir.path(), "settings");
    EXPECT_EQ(empty.status, 0);
    EXPECT_TRUE(Contains(empty.out, "(none stored)")) << empty.out;
    EXPECT_EQ(::access(dir.File("zr415/registry.reg").c_str(), F_OK), -1);  // nothing created

    ASSERT_EQ(RunCli(dir.path(), "ports --set COM2=/dev/ttyUSB0").status, 0);
    auto text = RunCli(dir.path(), "settings");
    EXPECT_TRUE(Contains(text.out, "COM2 = /dev/ttyUSB0\n")) << text.out;
    EXPECT_TRUE(Contains(text.out, "COM1 = /dev/ttyS0 (default)")) << text.out;
    auto json = RunCli(dir.path(), "settings --json");
    EXPECT_TRUE(Contains(json.out, "\"Ports\": {\n  \"COM2\": \"/dev/ttyUSB0\"\n }")) << json.out;
}

// A file that cannot be parsed is renamed aside with the suffix .damaged-; the part after that
// suffix is not checked. The warning appears once, defaults are used, and a second run finds
// nothing at the old path, so it says nothing.
TEST(SettingsCli, ADamagedSettingsFileIsKeptAsideAndToldOnce) {
    zr415::test::TempDir dir;
    ASSERT_EQ(::mkdir(dir.File("zr415").c_str(), 0700), 0);
    std::ofstream(dir.File("zr415/registry.reg")) << "not a settings file";
    auto r = RunCli(dir.path(), "settings");
    EXPECT_EQ(r.status, 0);
    const std::string told = "zr415: The settings file " + dir.File("zr415/registry.reg") +
                             " could not be used (not a valid settings file); it was kept as " +
                             dir.File("zr415/registry.reg.damaged-");
    const auto at = r.out.find(told);
    ASSERT_NE(at, std::string::npos) << r.out;
    // Searching again from one byte past the first hit proves the warning was printed only once.
    EXPECT_EQ(r.out.find(told, at + 1), std::string::npos) << "told more than once";
    EXPECT_TRUE(Contains(r.out, "and the defaults are in use.\n"));
    EXPECT_FALSE(Contains(RunCli(dir.path(), "settings").out, "could not be used"));
}

TEST(SettingsCli, VersionComesFromTheVersionData) {
    zr415::test::TempDir dir;
    auto r = RunCli(dir.path(), "--version");
    EXPECT_EQ(r.status, 0);
    // Only the first line is compared; if there is no newline, find gives npos and substr keeps
    // the whole output.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "zr415 1.1.3.0 (ZR415 Zidavuzuz Ozevez)");
}

}  // namespace
