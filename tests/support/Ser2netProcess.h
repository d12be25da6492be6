#pragma once

#include <sys/types.h>

#include <string>

namespace zr415::test {

// A real ser2net in the foreground, serving one local device on 127.0.0.1 with a port the
// system picks, from a YAML file of its own in `dir`. `accepter` is the accepter's stack
// before the address: "telnet(rfc2217),tcp" or "tcp". Stopped (SIGTERM, then SIGKILL after
// 5 s) when destroyed.
class Ser2netProcess {
public:
    Ser2netProcess(const std::string& accepter, const std::string& device, const std::string& dir);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    // The port it listens on, 0 when it found none within 5 s (it keeps running without a
    // listener when its port is taken) or did not start; Problem() then says why.
    int Port() const { return port_; }
    const std::string& Problem() const { return problem_; }
    // "scheme://127.0.0.1:PORT".
    std::string Url(const std::string& scheme) const;
    pid_t Pid() const { return pid_; }
    // Stops it; harmless when stopped.
    void Stop();

    // Where ser2net is installed, "" when it is not.
    static std::string Program();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string problem_;
};

// The TCP port `pid` listens on (from /proc: its sockets' inodes in /proc/net/tcp and tcp6),
// 0 when it listens on none.
int ListeningPortOf(pid_t pid);

}  // namespace zr415::test
