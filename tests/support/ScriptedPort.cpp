/*
 * Plays a scripted unit on virtual time. Script calls queue steps, and RunSteps executes as many
 * as it can: it matches written bytes against Expect steps and schedules arrivals, a hang-up,
 * chatter or a short write. Write appends bytes to the pending buffer and runs the steps again.
 * Read and ReadAvailable move the shared clock to the next arrival or to their deadline, and
 * return -1 at a scheduled hang-up. anchor_ chains the timing, so each Send or HangUp counts from
 * the end of the step before, or from now if that is later.
 */
#include "ScriptedPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace zr415::test {

namespace {

// Far beyond the longest limit of the protocol (the 30 s erase acknowledgement).
constexpr std::uint64_t kHorizonMs = 10 * 60 * 1000;
constexpr std::uint8_t kChatterByte = 0x55;

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    std::string out;
    char cell[4];
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte becomes two upper-case hex digits, with a space before every byte after the
        // first; cell holds three characters and the terminator.
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", bytes[i]);
        out += cell;
    }
    return out;
}

}  // namespace

Bytes PacketOf(unit::UnitCommand command) {
    unit::PacketBytes p = unit::BuildPacket(command);
    return Bytes(p.begin(), p.end());
}

// A step added while nothing before it waits runs at once, so a script written before the link
// writes is played up to its first Expect.
ScriptedPort& ScriptedPort::Add(Step step) {
    steps_.push_back(std::move(step));
    RunSteps();
    return *this;
}

ScriptedPort& ScriptedPort::Expect(Bytes bytes, std::string what) {
    return Add({Kind::Expect, std::move(bytes), std::move(what)});
}

ScriptedPort& ScriptedPort::ExpectPacket(unit::UnitCommand command) {
    char what[32];
    std::snprintf(what, sizeof what, "packet 0x%02X", static_cast<unsigned>(command));
    return Expect(PacketOf(command), what);
}

ScriptedPort& ScriptedPort::Send(Bytes bytes, std::uint64_t afterMs) {
    return Add({Kind::Send, std::move(bytes), "send", afterMs});
}

ScriptedPort& ScriptedPort::HangUp(std::uint64_t afterMs) {
    return Add({Kind::HangUp, {}, "hang-up", afterMs});
}

ScriptedPort& ScriptedPort::Chatter(std::uint64_t everyMs) {
    return Add({Kind::Chatter, {}, "chatter", std::max<std::uint64_t>(everyMs, 1)});
}

ScriptedPort& ScriptedPort::TakeOnly(std::size_t count) {
    return Add({Kind::TakeOnly, {}, "short write", 0, count});
}

void ScriptedPort::RunSteps() {
    while (!steps_.empty()) {
        Step& step = steps_.front();
        switch (step.kind) {
            case Kind::Expect: {
                // Only the bytes written so far are compared, so one step can be met over several
                // writes. For example, 01 02 written against an expected 01 03 reports byte 1 as
                // 02, not 03.
                const std::size_t n = std::min(pending_.size(), step.bytes.size());
                auto [got, want] =
                    std::mismatch(pending_.begin(), pending_.begin() + n, step.bytes.begin());
                if (got != pending_.begin() + n) {
                    ADD_FAILURE() << "script step " << stepNumber_ << " expected " << step.what
                                  << ": byte " << (got - pending_.begin()) << " is "
                                  << Hex(&*got, 1) << ", not " << Hex(&*want, 1)
                                  << "; written: " << Hex(pending_.data(), pending_.size());
                    pending_.clear();  // reported once; the rest of the script still runs
                }
                if (pending_.size() < step.bytes.size()) return;  // waits for more
                pending_.erase(pending_.begin(),
                               pending_.begin() + static_cast<std::ptrdiff_t>(step.bytes.size()));
                // The next step's delay counts from the moment the expected bytes were complete.
                anchor_ = Now();
                break;
            }
            case Kind::Send: {
                // All bytes of one Send arrive at the same instant. With the anchor at 100, now at
                // 80 and a 20 ms delay they arrive at 120, which becomes the new anchor.
                const std::uint64_t at = From() + step.ms;
                for (std::uint8_t b : step.bytes) incoming_.push_back({at, b});
                anchor_ = at;
                break;
            }
            case Kind::HangUp:
                hangUpAt_ = From() + step.ms;
                anchor_ = *hangUpAt_;
                break;
            case Kind::Chatter:
                chatterEvery_ = step.ms;
                // The first chatter byte is due at the anchor or now, whichever is later, and then
                // every chatterEvery_ ms.
                chatterNext_ = From();
                break;
            case Kind::TakeOnly:
                takeOnly_ = step.count;
                break;
        }
        steps_.pop_front();
        ++stepNumber_;
    }
    // Reached only when every step has run; any bytes still pending had no Expect left to match
    // them.
    if (!pending_.empty()) {
        ADD_FAILURE() << "written past the end of the script: "
                      << Hex(pending_.data(), pending_.size());
        pending_.clear();
    }
}

std::string ScriptedPort::Unmet() const {
    if (steps_.empty()) return {};
    const Step& step = steps_.front();
    return "script step " + std::to_string(stepNumber_) + " still expects " + step.what + " (" +
           std::to_string(pending_.size()) + " of " + std::to_string(step.bytes.size()) +
           " bytes written)";
}

std::optional<std::uint64_t> ScriptedPort::NextArrival() const {
    std::optional<std::uint64_t> next;
    if (!incoming_.empty()) next = incoming_.front().at;
    // Chatter comes first only when strictly earlier; on a tie TakeByte delivers the scripted
    // byte.
    if (chatterNext_ && (!next || *chatterNext_ < *next)) next = chatterNext_;
    return next;
}

std::uint8_t ScriptedPort::TakeByte() {
    if (!incoming_.empty() && (!chatterNext_ || incoming_.front().at <= *chatterNext_)) {
        std::uint8_t b = incoming_.front().byte;
        incoming_.pop_front();
        return b;
    }
    *chatterNext_ += chatterEvery_;
    return kChatterByte;
}

bool ScriptedPort::WithinHorizon() {
    if (Now() <= kHorizonMs) return true;
    if (!pastHorizon_) ADD_FAILURE() << "the link was still waiting after " << kHorizonMs << " ms";
    pastHorizon_ = true;
    return false;
}

bool ScriptedPort::Open(const std::string& device) {
    ++opens_;
    // From the hang-up time on, opening fails with a Missing error whose text says the device does
    // not exist.
    if (HungUpBy(Now())) {
        error_ = unit::OpenError{};
        error_.reason = unit::OpenFailure::Missing;
        error_.device = device;
        error_.text = device + " does not exist";
        return false;
    }
    error_ = unit::OpenError{};
    return open_ = true;
}

bool ScriptedPort::Configure(const std::string&) { return true; }

std::ptrdiff_t ScriptedPort::Read(std::uint8_t* buf, std::size_t n) {
    ++reads_;
    if (!open_ || HungUpBy(Now()) || !WithinHorizon()) return -1;
    if (n == 0) return 0;
    // The read lasts at most 50 + n ms, and after the first byte at most 10 ms past the last byte.
    // With n = 4 from time 0 and bytes at 5 and 8, it returns 2 at time 18.
    const std::uint64_t total = Now() + 50 + n;
    std::uint64_t lastByte = 0;
    std::size_t got = 0;
    while (got < n) {
        const std::uint64_t deadline = got > 0 ? std::min(total, lastByte + 10) : total;
        const std::optional<std::uint64_t> next = NextArrival();
        // The read waits to the next byte if it comes in time, else to the deadline; a byte that
        // is already due is taken now.
        const std::uint64_t until = next && *next <= deadline ? std::max(*next, Now()) : deadline;
        // A hang-up before that moment ends the read at the hang-up time with -1, discarding bytes
        // already taken.
        if (HungUpBy(until)) {
            clock_.AdvanceTo(*hangUpAt_);
            return -1;
        }
        clock_.AdvanceTo(until);
        if (!(next && *next <= deadline)) break;
        buf[got++] = TakeByte();
        lastByte = Now();
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t ScriptedPort::ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) {
    ++reads_;
    if (!open_ || HungUpBy(Now()) || !WithinHorizon()) return -1;
    if (max == 0) return 0;
    // The drain waits up to waitMs for the first byte, counting a negative value as 0. It then
    // takes every byte due at that moment, up to max, with no further wait.
    const std::uint64_t deadline = Now() + static_cast<std::uint64_t>(std::max(waitMs, 0));
    const std::optional<std::uint64_t> next = NextArrival();
    const bool comes = next && *next <= deadline;
    const std::uint64_t until = comes ? std::max(*next, Now()) : deadline;
    if (HungUpBy(until)) {
        clock_.AdvanceTo(*hangUpAt_);
        return -1;
    }
    clock_.AdvanceTo(until);
    std::size_t got = 0;
    while (comes && got < max) {
        const std::optional<std::uint64_t> at = NextArrival();
        if (!at || *at > Now()) break;
        buf[got++] = TakeByte();
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t ScriptedPort::Write(const std::uint8_t* buf, std::size_t n) {
    ++writes_;
    if (!open_ || HungUpBy(Now())) return -1;
    std::size_t taken = n;
    if (takeOnly_) {
        taken = std::min(n, *takeOnly_);
        takeOnly_.reset();
    }
    written_.insert(written_.end(), buf, buf + taken);
    pending_.insert(pending_.end(), buf, buf + taken);
    lastWriteAt_ = Now();
    RunSteps();
    return static_cast<std::ptrdiff_t>(taken);
}

// The clock is declared first, so it exists before the port that refers to it; the link owns the
// port, and port stays valid while link lives.
ScriptedLink::ScriptedLink(std::uint32_t startTick) : clock(startTick) {
    auto p = std::make_unique<ScriptedPort>(clock);
    port = p.get();
    link = std::make_unique<unit::UnitLink>(std::move(p));
    link->SetTickSource(clock.Ticks());
}

}  // namespace zr415::test
