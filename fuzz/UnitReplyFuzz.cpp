// Feeds arbitrary unit replies to the commands that parse them. The first byte picks the
// command; the rest is what the "unit" sends after the command's packet. Pings are answered.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "core/unit/UnitLink.h"

namespace {

using namespace zr415::unit;

class ReplayPort : public SerialPort {
public:
    ReplayPort(const std::uint8_t* data, std::size_t size) : reply_(data, data + size) {}
    bool Open(const std::string&) override { return open_ = true; }
    bool Configure(const std::string&) override { return true; }
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override {
        std::size_t k = 0;
        while (k < n && !acks_.empty()) {
            buf[k++] = acks_.front();
            acks_.pop_front();
        }
        while (k < n && pos_ < reply_.size()) buf[k++] = reply_[pos_++];
        return static_cast<std::ptrdiff_t>(k);
    }
    std::ptrdiff_t ReadAvailable(std::uint8_t*, std::size_t, int) override { return 0; }
    std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) override {
        PacketFields f;
        if (ScanPacket(std::span<const std::uint8_t>(buf, n), &f) == PacketScan::Complete &&
            f.code == static_cast<std::uint8_t>(UnitCommand::Ping))
            acks_.push_back(kAckOk);
        return static_cast<std::ptrdiff_t>(n);
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const OpenError& LastOpenError() const override { return error_; }

private:
    std::vector<std::uint8_t> reply_;
    std::size_t pos_ = 0;
    std::deque<std::uint8_t> acks_;
    bool open_ = false;
    OpenError error_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    PacketFields fields;
    ScanPacket(std::span<const std::uint8_t>(data, size), &fields);

    UnitLink link(std::make_unique<ReplayPort>(data + 1, size - 1));
    std::uint32_t tick = 0;
    link.SetTickSource([&tick] { return tick += 25; });  // every silence ends after a few reads
    std::uint32_t a = 0, b = 0;
    switch (data[0] % 4) {
        case 0:
            link.QueryMemory(a, b);
            break;
        case 1:
            link.QueryStreamLimit(a);
            break;
        case 2: {
            // A small buffer, so replies that do not fit are common.
            std::vector<std::uint8_t> buffer(data[0] / 4, 0);
            std::size_t received = 0;
            link.ListBitstreams(buffer, &received);
            if (received > buffer.size()) __builtin_trap();
            break;
        }
        default:
            link.EraseAll();
            break;
    }
    return 0;
}
