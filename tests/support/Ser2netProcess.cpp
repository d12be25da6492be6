#include "Ser2netProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace zr415::test {

namespace {
using Clock = std::chrono::steady_clock;

// Polls every 10 ms; true once the child is reaped or waitpid fails other than by interruption,
// false when `ms` runs out.
bool Reap(pid_t pid, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Socket descriptors link to "socket:[INODE]", so other links, "." and ".." fail the parse and are
// skipped; an unreadable folder gives an empty set.
std::set<unsigned long> SocketInodesOf(pid_t pid) {
    std::set<unsigned long> inodes;
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return inodes;
    while (dirent* e = readdir(d)) {
        char target[PATH_MAX] = {};
        const std::string link = dir + "/" + e->d_name;
        // Leaves room for the terminating zero that sscanf needs.
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        unsigned long inode = 0;
        if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
    }
    closedir(d);
    return inodes;
}
}  // namespace

int ListeningPortOf(pid_t pid) {
    const std::set<unsigned long> inodes = SocketInodesOf(pid);
    // The first listening socket found, IPv4 before IPv6, wins.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            std::istringstream fields(line);
            std::string sl, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            fields >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state != "0A" || inodes.count(inode) == 0) continue;  // 0A: listening
            const auto colon = local.rfind(':');
            if (colon == std::string::npos) continue;
            // The local address ends in the port in hexadecimal: "0100007F:1F90" gives 0x1F90 =
            // 8080.
            return static_cast<int>(std::stoul(local.substr(colon + 1), nullptr, 16));
        }
    }
    return 0;
}

std::string Ser2netProcess::Program() {
    // The first executable path wins; an empty result makes the constructor stop with problem_
    // set.
    for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

Ser2netProcess::Ser2netProcess(const std::string& accepter, const std::string& device,
                               const std::string& dir) {
    const std::string program = Program();
    if (program.empty()) {
        problem_ = "ser2net is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    const std::string config = dir + "/ser2net.yaml";
    {
        std::ofstream out(config);
        // Port 0 lets the system pick, which is why the port is found from /proc afterwards.
        out << "connection: &unit\n"
            << "  accepter: " << accepter << ",127.0.0.1,0\n"
            << "  connector: serialdev," << device << ",115200n81,local\n";
    }
    const std::string log = dir + "/ser2net.log";
    std::vector<std::string> args = {program, "-n", "-u", "-c", config, "-P", dir + "/ser2net.pid"};
    std::vector<char*> argv;
    // argv points into `args`, which must live until posix_spawn returns.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The log is truncated on each start, and standard error is duplicated onto it so the failure
    // message below shows both streams.
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (pid_ < 0) {
        problem_ = "ser2net did not start";
        return;
    }
    // Polls every 20 ms; a process without a listener keeps running, so a zero port is reported
    // with the log's content.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end && (port_ = ListeningPortOf(pid_)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (port_ == 0) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        problem_ = "ser2net listens on no port after 5 s: " + text.str();
    }
}

Ser2netProcess::~Ser2netProcess() { Stop(); }

std::string Ser2netProcess::Url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
}

void Ser2netProcess::Stop() {
    if (pid_ < 0) return;
    // pid_ is reset to -1 below, so later calls, including the destructor's, do nothing.
    kill(pid_, SIGTERM);
    // Each wait lasts up to 5 s, so Stop can take about 10 s.
    if (!Reap(pid_, 5000)) {
        kill(pid_, SIGKILL);
        Reap(pid_, 5000);
    }
    pid_ = -1;
}

}  // namespace zr415::test
