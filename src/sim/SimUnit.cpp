/*
 * Plays the unit's side of the line. Run waits on the line, passes received bytes to OnBytes, and
 * uses the idle period both to end transfers and to drop noise. Bytes collect in pending_ until
 * ScanPacket finds a packet, which HandlePacket answers. After a successful ping, anything that is
 * not a packet starts a bitstream transfer, whose bytes then go straight to the store until the
 * line has been idle for idleMs. TakeFault counts matching exchanges against the fault plan, and
 * Answer applies the chosen faults to the reply text and the acknowledgement.
 */
#include "SimUnit.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "NameStem.h"
#include "SimLog.h"
#include "SimPty.h"
#include "SimStore.h"

namespace zr415::sim {
namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;

constexpr std::uint8_t kStaleByte = 0x3F;
constexpr std::uint8_t kChatterByte = 0x7E;
constexpr milliseconds kChatterInterval{5};
// Each tick fills the line up (what does not fit is dropped), so a client still finds bytes
// waiting when the simulator is not scheduled for a while.
constexpr std::size_t kChatterBurst = 64 * 1024;

const char* KindName(ExchangeKind k) {
    switch (k) {
        case ExchangeKind::Ping:
            return "ping";
        case ExchangeKind::Erase:
            return "erase";
        case ExchangeKind::Command05:
            return "command 05";
        case ExchangeKind::Memory:
            return "memory query";
        case ExchangeKind::StreamLimit:
            return "stream limit query";
        case ExchangeKind::List:
            return "list";
        case ExchangeKind::Data:
            return "bitstream data";
        case ExchangeKind::Unknown:
            return "unknown";
    }
    return "?";
}

// Any code outside the listed commands maps to Unknown.
ExchangeKind KindOf(std::uint8_t code) {
    switch (static_cast<unit::UnitCommand>(code)) {
        case unit::UnitCommand::Ping:
            return ExchangeKind::Ping;
        case unit::UnitCommand::EraseAll:
            return ExchangeKind::Erase;
        case unit::UnitCommand::Command05:
            return ExchangeKind::Command05;
        case unit::UnitCommand::QueryMemory:
            return ExchangeKind::Memory;
        case unit::UnitCommand::QueryStreamLimit:
            return ExchangeKind::StreamLimit;
        case unit::UnitCommand::ListBitstreams:
            return ExchangeKind::List;
    }
    return ExchangeKind::Unknown;
}

std::vector<std::uint8_t> Text(const char* s) {
    return std::vector<std::uint8_t>(s, s + std::char_traits<char>::length(s));
}
}  // namespace

SimUnit::SimUnit(const SimOptions& options, SimStore& store, SimLine& line, SimLog& log,
                 SimPty& pty)
    : options_(options), store_(store), line_(line), log_(log), pty_(pty) {
    freeOverride_ = options_.freeBytes;
    // generated_ starts at the number of streams already held, so the first generated name uses
    // that count plus one.
    generated_ = store_.Streams().size();
}

std::uint32_t SimUnit::FreeBytes() const {
    // An override is clamped to 32 bits. Otherwise free space is total minus used, floored at 0:
    // with a 16 MiB total and 1 MiB used it is 0x00F00000.
    if (freeOverride_)
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(*freeOverride_, UINT32_MAX));
    std::uint64_t used = store_.UsedBytes();
    return used >= options_.totalBytes ? 0 : static_cast<std::uint32_t>(options_.totalBytes - used);
}

SimUnit::End SimUnit::Run() {
    const milliseconds idle{options_.idleMs};
    // Junk already waiting when a client first opens the line.
    if (options_.fault.staleBytes) SendStale();
    auto nextChatter = SimClock::now();
    std::uint8_t buf[4096];
    for (;;) {
        auto now = SimClock::now();
        // While Waiting() holds, the wait ends one millisecond after the idle period would run
        // out, and lasts at least 1 ms. Example: idle 200 ms with the last byte 150 ms ago gives
        // 51 ms. Otherwise -1 waits without limit.
        int timeout = -1;
        if (Waiting())
            timeout = static_cast<int>(std::max<std::int64_t>(
                1, (idle - duration_cast<milliseconds>(now - lastRx_)).count() + 1));
        if (options_.chatter) {
            int c = static_cast<int>(
                std::max<std::int64_t>(0, duration_cast<milliseconds>(nextChatter - now).count()));
            // Chatter caps the wait at the time left until the next burst; a burst already due
            // gives 0.
            timeout = timeout < 0 ? c : std::min(timeout, c);
        }
        switch (line_.WaitReadable(timeout, pty_.WatchFd())) {
            case SimLine::Wait::Stop:
                return End::Stopped;
            case SimLine::Wait::Extra:
                pty_.OnWatchEvent();
                break;
            case SimLine::Wait::Readable: {
                std::size_t n = line_.Read(buf, sizeof buf);
                if (n > 0) {
                    lastRx_ = SimClock::now();
                    OnBytes({buf, n});
                }
                break;
            }
            case SimLine::Wait::Timeout:
                break;
        }
        if (hungUp_) return End::HungUp;
        if (line_.Stopped()) return End::Stopped;
        now = SimClock::now();
        if (options_.chatter && now >= nextChatter) {
            static const std::vector<std::uint8_t> burst(kChatterBurst, kChatterByte);
            line_.SendNoWait(burst);
            nextChatter = now + kChatterInterval;
        }
        // Idle handling also requires line_.Pending() to report zero. It then either ends a
        // transfer, treats a short tail after a ping as a whole bitstream, or drops leftover bytes
        // as noise.
        if (Waiting() && now - lastRx_ >= idle && line_.Pending() == 0) {
            if (receiving_) {
                FinishData();
            } else if (afterPing_) {
                // Fewer bytes than a packet after a ping: a very short bitstream.
                StartData();
                // StartData can already hang up when the pending bytes reach the hangupAfter
                // limit, and FinishData must not run after that.
                if (hungUp_) return End::HungUp;
                FinishData();
            } else {
                log_.Bytes("ignored noise", pending_);
                pending_.clear();
            }
        }
        if (line_.Stopped()) return End::Stopped;
    }
}

void SimUnit::OnBytes(std::span<const std::uint8_t> bytes) {
    if (receiving_) {
        AppendData(bytes);
        return;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    ProcessPending();
}

void SimUnit::ProcessPending() {
    // The loop stops as soon as a transfer starts, because every later byte is data rather than
    // packets.
    while (!pending_.empty() && !receiving_ && !hungUp_ && !line_.Stopped()) {
        unit::PacketFields fields;
        switch (unit::ScanPacket(pending_, &fields)) {
            case unit::PacketScan::NeedMore:
                return;
            case unit::PacketScan::Complete: {
                // A complete packet occupies the first kPacketSize pending bytes; those bytes are
                // removed before handling, so bytes after them are kept for the next pass.
                std::vector<std::uint8_t> packet(pending_.begin(),
                                                 pending_.begin() + unit::kPacketSize);
                pending_.erase(pending_.begin(), pending_.begin() + unit::kPacketSize);
                HandlePacket(fields, packet);
                break;
            }
            case unit::PacketScan::NotAPacket: {
                // After a ping, bytes that do not parse as a packet are taken as the start of a
                // bitstream, together with everything pending.
                if (afterPing_) {
                    StartData();
                    return;
                }
                // Resynchronise on the next byte that could start a packet.
                auto next = std::find(pending_.begin() + 1, pending_.end(), std::uint8_t{0x1A});
                log_.Bytes("ignored noise",
                           std::span<const std::uint8_t>(pending_.data(), next - pending_.begin()));
                pending_.erase(pending_.begin(), next);
                break;
            }
        }
    }
}

bool SimUnit::TakeFault(ExchangeKind kind) {
    const FaultPlan& f = options_.fault;
    // Only exchanges within Reach are counted. Example: skip 1, count 2 answers match 1 normally,
    // faults matches 2 and 3, then answers normally again; count 0 faults every match after the
    // skipped ones.
    if (!(f.Reach() & static_cast<unsigned>(kind))) return false;
    ++matches_;
    if (matches_ <= f.skip) return false;
    if (f.count != 0 && hits_ >= f.count) return false;
    ++hits_;
    log_.Line(std::string("fault applied to ") + KindName(kind));
    return true;
}

void SimUnit::HandlePacket(const unit::PacketFields& fields, std::span<const std::uint8_t> packet) {
    ExchangeKind kind = KindOf(fields.code);
    std::uint8_t ack = unit::kAckOk;
    // A bad check or wrong model is handled as an Unknown exchange with the bad-packet code, so
    // faults selecting Unknown also hit it.
    if (!fields.checkValid || !fields.modelMatches) {
        kind = ExchangeKind::Unknown;
        ack = kErrBadPacket;
    } else if (kind == ExchangeKind::Unknown) {
        ack = kErrUnknownCommand;
    }
    log_.Bytes(std::string("packet: ") + KindName(kind), packet);
    const bool faulted = TakeFault(kind);
    const bool failing = faulted && options_.fault.failCode.has_value();
    // Every packet clears this flag, and only a ping that is not made to fail sets it again, so
    // data is accepted only straight after a good ping.
    afterPing_ = false;
    std::vector<std::uint8_t> reply;
    char text[32];
    switch (kind) {
        case ExchangeKind::Ping:
            afterPing_ = !failing;
            break;
        case ExchangeKind::Erase:
            if (!failing) {
                // When the sleep returns false, nothing is erased and no answer is sent.
                if (!line_.Sleep(options_.eraseMs)) return;
                if (!store_.EraseAll()) ack = kErrStoreFailed;
                // Erasing drops the --free override, so from then on free space is derived from
                // total and used.
                freeOverride_.reset();
            }
            break;
        case ExchangeKind::Memory:
            // Example: free 0x00F00000 and total 0x01000000 give "00F00000/01000000", with no
            // newline, unlike the stream limit reply.
            std::snprintf(text, sizeof text, "%08X/%08X", FreeBytes(), options_.totalBytes);
            reply = Text(text);
            break;
        case ExchangeKind::StreamLimit:
            std::snprintf(text, sizeof text, "%08X\n", options_.streamLimit);
            reply = Text(text);
            break;
        case ExchangeKind::List:
            for (const auto& s : store_.Streams()) {
                reply.insert(reply.end(), s.name.begin(), s.name.end());
                reply.push_back('\n');
            }
            reply.push_back(0x00);  // the acknowledgement that follows completes the end mark
            break;
        case ExchangeKind::Command05:
        case ExchangeKind::Unknown:
        case ExchangeKind::Data:
            break;
    }
    Answer(kind, std::move(reply), ack, faulted);
}

void SimUnit::StartData() {
    receiving_ = true;
    afterPing_ = false;
    // Whether a transfer is faulted is decided once, at its start, and holds for all its bytes and
    // its answer.
    dataFaulted_ = TakeFault(ExchangeKind::Data);
    head_.clear();
    // The transfer goes on even when the store cannot begin one; FinishData's commit then fails
    // and the unit answers kErrStoreFailed.
    if (!store_.BeginTransfer()) log_.Line("cannot keep the incoming bitstream");
    log_.Line("bitstream transfer started");
    std::vector<std::uint8_t> first;
    // The swap moves the pending bytes into `first` and leaves pending_ empty for the next
    // exchange.
    first.swap(pending_);
    AppendData(first);
}

void SimUnit::AppendData(std::span<const std::uint8_t> bytes) {
    if (dataFaulted_ && options_.fault.hangupAfter) {
        std::uint64_t limit = *options_.fault.hangupAfter;
        // Example: limit 100 with 60 bytes stored and a 50-byte chunk gives room 40. The first 40
        // bytes are kept, then the line is dropped at 100 bytes. A chunk that exactly fills the
        // room also hangs up.
        std::uint64_t room = limit - std::min(limit, store_.TransferSize());
        if (bytes.size() >= room) {
            bytes = bytes.first(static_cast<std::size_t>(room));
            store_.AppendTransfer(bytes);
            log_.Line("hung up after " + std::to_string(store_.TransferSize()) + " bytes");
            store_.AbortTransfer();
            pty_.HangUp();
            hungUp_ = true;
            return;
        }
    }
    // head_ keeps only the first kNameStemLength bytes, which FinishData uses to name the stream.
    if (head_.size() < kNameStemLength) {
        std::size_t take = std::min(kNameStemLength - head_.size(), bytes.size());
        head_.insert(head_.end(), bytes.begin(), bytes.begin() + take);
    }
    store_.AppendTransfer(bytes);
}

void SimUnit::FinishData() {
    receiving_ = false;
    const std::uint64_t size = store_.TransferSize();
    std::uint8_t ack = unit::kAckOk;
    std::string outcome;
    // The checks run in a fixed order: a fault's fail code, then the stream limit (0 means no
    // limit), then free memory; only then is the stream committed.
    if (dataFaulted_ && options_.fault.failCode) {
        store_.AbortTransfer();
        outcome = "refused (fault)";
    } else if (options_.streamLimit != 0 && store_.Streams().size() >= options_.streamLimit) {
        store_.AbortTransfer();
        ack = kErrStreamLimit;
        outcome = "refused: stream limit reached";
    } else if (size > FreeBytes()) {
        store_.AbortTransfer();
        ack = kErrMemoryFull;
        outcome = "refused: not enough free memory";
    } else {
        std::string name = IsValidNameStem(head_)
                               ? std::string(head_.begin(), head_.begin() + kNameStemLength)
                               : GeneratedName(++generated_);
        if (store_.CommitTransfer(name)) {
            // A --free override shrinks by the stored size and stops at 0.
            if (freeOverride_) *freeOverride_ -= std::min(*freeOverride_, size);
            outcome = "stored as " + name;
        } else {
            store_.AbortTransfer();
            ack = kErrStoreFailed;
            outcome = "could not be stored";
        }
    }
    log_.Line("bitstream of " + std::to_string(size) + " bytes " + outcome);
    Answer(ExchangeKind::Data, {}, ack, dataFaulted_);
}

void SimUnit::Answer(ExchangeKind kind, std::vector<std::uint8_t> reply, std::uint8_t ack,
                     bool faulted) {
    const FaultPlan& f = options_.fault;
    // A fail code replaces the acknowledgement first; an ackByte fault, applied next, wins when
    // both are set.
    if (faulted && f.failCode) {
        ack = *f.failCode;
        // A failed list request is answered by its code alone.
        if (kind == ExchangeKind::List) reply.clear();
    }
    if (faulted && f.ackByte) ack = *f.ackByte;
    // Garbling keeps newlines and zero bytes, so the reply keeps its length and line structure but
    // no longer parses.
    if (faulted && f.garbleReply)
        for (auto& b : reply)
            if (b != '\n' && b != 0x00) b = 'G';
    std::vector<std::uint8_t> out = reply;
    if (!(faulted && f.noAck)) out.push_back(ack);
    // Truncation can cut off the acknowledgement as well as the text.
    if (faulted && f.truncateReply) out.resize(std::min(out.size(), *f.truncateReply));
    const unsigned gap = faulted ? f.slowReplyMs : 0;
    // textLen is the part of the reply text left after truncation. The acknowledgement is sent
    // separately, so lateAckMs falls between the text and the acknowledgement. Example: 17 text
    // bytes plus an acknowledgement truncated to 10 sends 10 bytes and no acknowledgement.
    const std::size_t textLen = std::min(reply.size(), out.size());
    std::span<const std::uint8_t> all(out);
    // When Send returns false the answer stops there, and neither the log entry nor the stale
    // bytes follow.
    if (!line_.Send(all.first(textLen), gap)) return;
    if (out.size() > textLen) {
        if (faulted && !line_.Sleep(f.lateAckMs)) return;
        if (!line_.Send(all.subspan(textLen), gap)) return;
    }
    log_.Bytes(std::string("answered ") + KindName(kind), out);
    // Stale junk follows only a faulted answer, besides the junk sent once when Run starts.
    if (faulted && f.staleBytes) SendStale();
}

void SimUnit::SendStale() {
    std::vector<std::uint8_t> junk(options_.fault.staleBytes, kStaleByte);
    line_.SendNoWait(junk);
}

}  // namespace zr415::sim
