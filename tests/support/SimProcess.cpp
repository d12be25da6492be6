/*
 * Runs the built simulator and other programs as child processes for tests. SimProcess spawns the
 * simulator with its standard output on a pipe, takes the first printed line as the device path,
 * then closes the pipe; Running and Stop reap the child and keep its exit status in status_.
 * RunProgram writes the whole input to a program's standard input, drains its output and error
 * together until both close or the timeout passes, then reaps it. RunCli adds the command-line
 * tool's path and device option and runs it through RunProgram.
 */
#include "SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "TestPaths.h"

extern char** environ;

namespace zr415::test {
namespace {
using Clock = std::chrono::steady_clock;

// Normal exit gives the exit code, a signal gives 128 plus its number (SIGKILL, 9, gives 137),
// anything else -1.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Spawns argv with the given descriptors as stdin/stdout/stderr (-1: inherit).
pid_t Spawn(const std::vector<std::string>& args, int in, int out, int err) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // dup2 onto 0, 1 or 2 clears close-on-exec, so only the chosen descriptors reach the child.
    if (in >= 0) posix_spawn_file_actions_adddup2(&fa, in, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&fa, out, 1);
    if (err >= 0) posix_spawn_file_actions_adddup2(&fa, err, 2);
    std::vector<char*> argv;
    // The strings are not modified and outlive the call.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for `pid` up to `ms`; true when it was reaped.
bool WaitFor(pid_t pid, int ms, int* status) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) return true;
        // An error other than interruption, such as no such child, counts as reaped so callers do
        // not wait out the time.
        if (r < 0 && errno != EINTR) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& options) {
    int fds[2];
    // Close-on-exec keeps the read end out of the child; a failed pipe leaves pid_ -1 and no
    // device path.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{SimPath()};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = Spawn(args, -1, fds[1], -1);
    // With the parent's write end closed, a read returns 0 once the simulator exits or closes its
    // output.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    // The first line of its output is the device path.
    std::string line;
    // Reads one byte at a time for at most 20 s so nothing past the first newline is consumed;
    // without a newline devicePath_ stays empty and Started reports false while the process may
    // still run.
    auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0) break;
        if (c == '\n') {
            devicePath_ = line;
            break;
        }
        line += c;
    }
    close(fds[0]);
}

SimProcess::~SimProcess() { Stop(); }

// Once reaped, the status is kept and pid_ reset, so later Running and Stop calls leave the
// process alone.
bool SimProcess::Running() {
    if (pid_ < 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = ExitCode(status);
        pid_ = -1;
        return false;
    }
    return true;
}

// Waits up to 10 s after SIGTERM, then up to 10 s after SIGKILL.
int SimProcess::Stop() {
    if (pid_ < 0) return status_;
    int status = 0;
    kill(pid_, SIGTERM);
    if (!WaitFor(pid_, 10000, &status)) {
        kill(pid_, SIGKILL);
        WaitFor(pid_, 10000, &status);
    }
    status_ = ExitCode(status);
    pid_ = -1;
    return status_;
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& input,
                         int timeoutMs) {
    ProgramResult result;
    int in[2], out[2], err[2];
    // Failed pipe creation returns the default result: exit code -1, no output, not timed out.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;
    pid_t pid = Spawn(argv, in[0], out[1], err[1]);
    // The parent must drop the child's ends, or the reads below would never see end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        return result;
    }
    // The input goes in one write, and closing the write end right after gives the program end of
    // file.
    [[maybe_unused]] ssize_t w = input.empty() ? 0 : write(in[1], input.data(), input.size());
    close(in[1]);
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true, errOpen = true;
    // Both pipes are polled together so a program filling one is still drained; a negative
    // descriptor makes poll skip a closed pipe.
    while (outOpen || errOpen) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
        // A timeout or interruption loops back, and the next pass finds no time left and kills the
        // program.
        if (poll(p, 2, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR lead to a read too, whose 0 or error closes that stream.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
        }
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    // After the timeout's SIGKILL this reaps the child, giving 137 unless it had already exited.
    WaitFor(pid, 10000, &status);
    result.exitCode = ExitCode(status);
    return result;
}

ProgramResult RunCli(const std::string& device, const std::vector<std::string>& args,
                     const std::string& input) {
    // The device option comes before the caller's arguments; the default 60 s timeout applies.
    std::vector<std::string> argv{CliPath(), "--device", device};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, input);
}

}  // namespace zr415::test
