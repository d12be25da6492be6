// Units on the network, measured through a real ser2net on 127.0.0.1:
//   BM_PacedUpload256KThroughSer2net: zr415 upload of 256 KiB to a paced simulator through
//     ser2net (rfc2217:// and socket://), as a ratio to the same upload over the local
//     pseudo-terminal in the same run (goal: at most 1.03).
//   BM_RoundTripLimit: the largest round-trip time at which the protocol's limits still hold
//     (the 250 ms acknowledgement of a command; the 67 ms window of the memory reply), found
//     with a relay that delays every byte in both directions.
//   build/bench/bench_NetworkBench                  (~2 minutes)
//   build/bench/bench_NetworkBench --benchmark_filter=RoundTrip
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PacedUploadBench.h"
#include "Ser2netProcess.h"
#include "core/unit/UnitLink.h"

extern char** environ;

namespace {
using zr415::bench::BenchFolder;
using zr415::bench::Clock;
using zr415::bench::kUploadBytes;
using zr415::bench::RunToEnd;
using zr415::bench::Simulator;
using zr415::test::Ser2netProcess;

int Listen(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// A TCP relay on 127.0.0.1 that holds every byte back for `oneWayMs` in each direction before
// passing it on: a long network path, without slowing the machine's loopback.
class DelayRelay {
public:
    DelayRelay(int targetPort, int oneWayMs) : target_(targetPort), delay_(oneWayMs) {
        listen_ = Listen(&port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~DelayRelay() {
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    int Port() const { return port_; }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    void Run() {
        while (!stop_) {
            pollfd lp{listen_, POLLIN, 0};
            if (poll(&lp, 1, 50) <= 0) continue;
            const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const int server = ConnectTo(target_);
            if (server >= 0) Serve(client, server);
            close(client);
            if (server >= 0) close(server);
        }
    }

    // Passes bytes both ways, each `delay_` after it came, until either side closes.
    void Serve(int a, int b) {
        std::deque<Chunk> toB, toA;
        bool open = true;
        while (open && !stop_) {
            auto now = Clock::now();
            int timeout = 20;
            for (auto* q : {&toB, &toA})
                if (!q->empty()) {
                    const auto left =
                        std::chrono::duration_cast<std::chrono::milliseconds>(q->front().due - now)
                            .count();
                    timeout = std::max(0, std::min<int>(timeout, static_cast<int>(left)));
                }
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            poll(p, 2, timeout);
            now = Clock::now();
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[8192];
                const ssize_t n = read(p[i].fd, buf, sizeof buf);
                if (n <= 0) {
                    open = false;
                    break;
                }
                (i == 0 ? toB : toA)
                    .push_back({now + std::chrono::milliseconds(delay_), std::string(buf, n)});
            }
            for (auto [q, fd] : {std::pair{&toB, b}, std::pair{&toA, a}}) {
                while (!q->empty() && q->front().due <= Clock::now()) {
                    const std::string& s = q->front().bytes;
                    if (send(fd, s.data(), s.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(s.size()))
                        open = false;
                    q->pop_front();
                }
            }
        }
    }

    int target_;
    int delay_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A bitstream with a 0xFF byte every 97 bytes: the byte telnet must double on the way.
std::string MakeFile(const std::string& stem, std::size_t size) {
    ::mkdir(BenchFolder().c_str(), 0700);
    const std::string path = BenchFolder() + "/" + stem + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string bytes = stem;
    for (std::size_t i = bytes.size(); i < size; ++i)
        bytes += static_cast<char>(i % 97 == 0 ? 0xFF : (i * 131) >> 3);
    std::fwrite(bytes.data(), 1, size, f);
    std::fclose(f);
    return path;
}

double UploadSeconds(const std::string& device, const std::string& file) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const zr415::bench::Run run =
        RunToEnd({ZR415_CLI_PATH, "--device", device, "upload", file}, null);
    close(null);
    return run.status == 0 ? run.wall : -1;
}

void BM_PacedUpload256KThroughSer2net(benchmark::State& state) {
    const bool rfc2217 = state.range(0) == 1;
    const std::string file = MakeFile("D3_2L448___K_1k_", kUploadBytes);
    for (auto _ : state) {
        Simulator local({"--pace"});
        const double localSeconds = UploadSeconds(local.DevicePath(), file);
        Simulator remote({"--pace"});
        Ser2netProcess server(rfc2217 ? "telnet(rfc2217),tcp" : "tcp", remote.DevicePath(),
                              BenchFolder());
        const std::string url = server.Url(rfc2217 ? "rfc2217" : "socket");
        const double netSeconds = UploadSeconds(url, file);
        if (localSeconds < 0 || netSeconds < 0 || server.Port() == 0) {
            state.SkipWithError("an upload failed (is ser2net installed?)");
            break;
        }
        state.counters["local_s"] = localSeconds;
        state.counters["network_s"] = netSeconds;
        state.counters["ratio"] = netSeconds / localSeconds;
        state.SetIterationTime(netSeconds);
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_PacedUpload256KThroughSer2net)
    ->ArgName("rfc2217")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Whether a command with one of the tightest limits succeeds three times over the relay, on a
// link of its own (a failed memory query leaves its late reply to spoil the next ping).
bool CommandHolds(int relayPort, bool memoryReply) {
    zr415::unit::UnitLink link;
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(relayPort);
    link.SetPortResolver([&](int) { return url; });
    for (int i = 0; i < 3; ++i) {
        std::uint32_t freeBytes = 0, total = 0;
        if ((memoryReply ? link.QueryMemory(freeBytes, total) : link.Ping()) != 0) return false;
    }
    return true;
}

void BM_RoundTripLimit(benchmark::State& state) {
    for (auto _ : state) {
        Simulator sim({"--pace"});
        ::mkdir(BenchFolder().c_str(), 0700);
        Ser2netProcess server("telnet(rfc2217),tcp", sim.DevicePath(), BenchFolder());
        if (server.Port() == 0) {
            state.SkipWithError("ser2net did not start");
            break;
        }
        // Round trips in steps of 10 ms: the last one at which each command always held.
        int pingLimit = -1, memoryLimit = -1;
        bool pingHolds = true, memoryHolds = true;
        for (int rtt = 0; rtt <= 400 && (pingHolds || memoryHolds); rtt += 10) {
            DelayRelay relay(server.Port(), rtt / 2);
            pingHolds = pingHolds && CommandHolds(relay.Port(), false);
            // ser2net lets the last client go before it takes the next.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            memoryHolds = memoryHolds && CommandHolds(relay.Port(), true);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (pingHolds) pingLimit = rtt;
            if (memoryHolds) memoryLimit = rtt;
        }
        state.counters["ping_ack_rtt_ms"] = pingLimit;
        state.counters["memory_reply_rtt_ms"] = memoryLimit;
    }
}
BENCHMARK(BM_RoundTripLimit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
