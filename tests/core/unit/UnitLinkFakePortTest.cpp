#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "TestPaths.h"
#include "unit/UnitLink.h"

namespace zr415::unit {
namespace {

// A byte channel that always answers pings with 'L' and can be told to take fewer bytes than
// it is given from the Nth write on.
class FakePort : public SerialPort {
public:
    bool Open(const std::string&) override { return open_ = true; }
    bool Configure(const std::string&) override { return true; }
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override {
        ++reads;
        if (n == 0 || input.empty()) {
            // Keeps a wrongly computed time-out from looping for ever: answer after a while.
            if (reads > 10000) input.push_back(0x4C);
            return 0;
        }
        std::size_t k = std::min(n, input.size());
        for (std::size_t i = 0; i < k; ++i) {
            buf[i] = input.front();
            input.pop_front();
        }
        return static_cast<std::ptrdiff_t>(k);
    }
    std::ptrdiff_t ReadAvailable(std::uint8_t*, std::size_t, int) override { return 0; }
    std::ptrdiff_t Write(const std::uint8_t*, std::size_t n) override {
        ++writes;
        if (onWrite) onWrite(writes);
        std::ptrdiff_t taken = writes >= shortFromWrite ? static_cast<std::ptrdiff_t>(n / 2)
                                                        : static_cast<std::ptrdiff_t>(n);
        written += static_cast<std::size_t>(taken);
        if (ackEveryWrite) input.push_back(0x4C);
        return taken;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const OpenError& LastOpenError() const override { return error_; }

    std::deque<std::uint8_t> input;
    int writes = 0;
    int reads = 0;
    int shortFromWrite = 1000000;
    bool ackEveryWrite = true;
    std::size_t written = 0;
    std::function<void(int)> onWrite;

private:
    bool open_ = false;
    OpenError error_;
};

struct FakeLink {
    FakeLink() {
        auto p = std::make_unique<FakePort>();
        port = p.get();
        link = std::make_unique<UnitLink>(std::move(p));
    }
    FakePort* port;
    std::unique_ptr<UnitLink> link;
};

TEST(UnitLinkShortWrite, IsNeverSuccess) {
    {
        SCOPED_TRACE("packet");
        FakeLink f;
        f.port->shortFromWrite = 1;
        EXPECT_EQ(f.link->Ping(), StatusFailed);
        EXPECT_TRUE(f.link->IsOpen());
    }
    {
        SCOPED_TRACE("query packet after the ping");
        FakeLink f;
        f.port->shortFromWrite = 2;
        std::uint32_t a = 0, b = 0;
        EXPECT_EQ(f.link->QueryMemory(a, b), StatusFailed);
    }
    {
        SCOPED_TRACE("file data");
        test::TempDir dir;
        std::vector<char> content(20000, 'x');
        std::ofstream(dir.File("a.bin"), std::ios::binary).write(content.data(), 20000);
        FakeLink f;
        f.port->shortFromWrite = 3;  // the ping, the first block, then a short one
        f.port->ackEveryWrite = false;
        f.port->input.push_back(0x4C);  // the ping's answer
        EXPECT_EQ(f.link->SendFile(dir.File("a.bin")), StatusFailed);
        EXPECT_LT(f.port->written, 30u + content.size());
        // Gave up at once instead of waiting for the unit's verdict.
        EXPECT_LT(f.port->reads, 5);
    }
}

TEST(UnitLinkShortFile, AFileThatShrinksMidwayIsNotReportedAsSent) {
    test::TempDir dir;
    const std::string path = dir.File("a.bin");
    std::vector<char> content(20000, 'x');
    std::ofstream(path, std::ios::binary).write(content.data(), 20000);
    FakeLink f;
    // After the ping and the first block, the file loses its tail.
    f.port->onWrite = [&](int write) {
        if (write == 2) {
            ASSERT_EQ(::truncate(path.c_str(), 5000), 0);
        }
    };
    EXPECT_EQ(f.link->SendFile(path), StatusFailed);
    EXPECT_LT(f.port->written, 30u + content.size());
}

TEST(UnitLinkTicks, TimeLimitsSurviveTheCounterWrapping) {
    FakeLink f;
    std::uint32_t tick = 0xFFFFFF00u;
    f.link->SetTickSource([&] { return tick += 10; });
    f.port->ackEveryWrite = false;
    ASSERT_EQ(f.link->OpenPort(), StatusOk);
    EXPECT_EQ(f.link->ReadAcknowledge(250), StatusTimeout);
    // About 250 / 10 reads: neither at once nor (for a wrong subtraction) for ever.
    EXPECT_GT(f.port->reads, 10);
    EXPECT_LT(f.port->reads, 40);
    EXPECT_LT(tick, 0x1000u);  // the wrap really happened during the wait
}

}  // namespace
}  // namespace zr415::unit
