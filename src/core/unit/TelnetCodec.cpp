/*
 * The Telnet layer of a network serial link, with no I/O of its own. Opening builds the first
 * option requests and marks them Asked. Receive runs a byte state machine whose state (state_,
 * verb_, current_) persists between calls: line data goes to the caller, option verbs go through
 * OnVerb, which may append answers to `reply`, and finished subnegotiations wait in a capped queue
 * for TakeSubnegotiations. EncodeData escapes outgoing line data according to whether our side
 * reached binary mode. The COM port option is accepted only after Opening(true) has run.
 */
#include "core/unit/TelnetCodec.h"

namespace zr415::unit {

using namespace telnet;

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kNul = 0x00;

// Appends the three-byte command IAC verb option.
void Put(std::vector<std::uint8_t>* out, std::uint8_t verb, std::uint8_t option) {
    // One byte at a time: GCC 12 at -O3 reports a false overflow for an inserted list here.
    out->push_back(kIac);
    out->push_back(verb);
    out->push_back(option);
}
}  // namespace

// Every option starts as No on both sides, and no offer counts as refused.
TelnetCodec::TelnetCodec() {
    local_.fill(OptionState::No);
    remote_.fill(OptionState::No);
    localRefused_.fill(false);
}

// A DO COM-PORT that arrives before Opening(true) gets WONT, because comPortWanted_ is still
// false.
bool TelnetCodec::WantLocal(std::uint8_t option) const {
    return option == kBinary || option == kSuppressGoAhead ||
           (option == kComPort && comPortWanted_);
}

bool TelnetCodec::WantRemote(std::uint8_t option) const {
    return option == kBinary || option == kSuppressGoAhead;
}

// With comPort false this yields 12 bytes: IAC WILL 0, IAC DO 0, IAC WILL 3, IAC DO 3. With true,
// IAC WILL 44 is appended, giving 15 bytes. Marking each option Asked makes the peer's agreeing
// answer count as confirmation, so it is not treated as a new request.
std::vector<std::uint8_t> TelnetCodec::Opening(bool comPort) {
    comPortWanted_ = comPort;
    std::vector<std::uint8_t> out;
    for (std::uint8_t option : {kBinary, kSuppressGoAhead}) {
        Put(&out, kWill, option);
        local_[option] = OptionState::Asked;
        Put(&out, kDo, option);
        remote_[option] = OptionState::Asked;
    }
    if (comPort) {
        Put(&out, kWill, kComPort);
        local_[kComPort] = OptionState::Asked;
    }
    return out;
}

// Answers only what changes a state, so two sides that both answer everything cannot loop.
void TelnetCodec::OnVerb(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>* reply) {
    // A request for a side that is already Yes falls through every branch, so nothing is sent
    // back.
    switch (verb) {
        case kDo:
            if (local_[option] == OptionState::Asked) {
                local_[option] = OptionState::Yes;
            } else if (local_[option] == OptionState::No) {
                if (WantLocal(option)) {
                    local_[option] = OptionState::Yes;
                    Put(reply, kWill, option);
                } else {
                    Put(reply, kWont, option);
                }
            }
            break;
        case kDont:
            // Only a refusal of our pending offer is recorded for LocalRefused. Only a side that
            // was Yes needs a WONT acknowledgement.
            if (local_[option] == OptionState::Asked) localRefused_[option] = true;
            if (local_[option] == OptionState::Yes) Put(reply, kWont, option);
            local_[option] = OptionState::No;
            break;
        case kWill:
            if (remote_[option] == OptionState::Asked) {
                remote_[option] = OptionState::Yes;
            } else if (remote_[option] == OptionState::No) {
                if (WantRemote(option)) {
                    remote_[option] = OptionState::Yes;
                    Put(reply, kDo, option);
                } else {
                    Put(reply, kDont, option);
                }
            }
            break;
        case kWont:
            if (remote_[option] == OptionState::Yes) Put(reply, kDont, option);
            remote_[option] = OptionState::No;
            break;
        default:
            break;
    }
}

void TelnetCodec::EndSubnegotiation() {
    // Once 64 subnegotiations are waiting, the oldest one is dropped to make room for the new one.
    if (received_.size() >= kMaxQueued) received_.erase(received_.begin());
    received_.push_back(std::move(current_));
    current_ = TelnetSubnegotiation();
}

void TelnetCodec::Receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* data,
                          std::vector<std::uint8_t>* reply) {
    for (std::uint8_t b : bytes) {
        switch (state_) {
            // Cr is entered only after a CR while the peer is not in binary mode. Any byte other
            // than NUL, including IAC, then falls through and is handled as ordinary data.
            case State::Cr:
                state_ = State::Data;
                // Outside binary mode a CR travels as CR NUL; the NUL is not line data.
                if (b == kNul) break;
                [[fallthrough]];
            case State::Data:
                if (b == kIac) {
                    state_ = State::Iac;
                } else {
                    data->push_back(b);
                    // The peer's binary state decides this, because it governs how the peer
                    // encodes what it sends.
                    if (b == kCr && remote_[kBinary] != OptionState::Yes) state_ = State::Cr;
                }
                break;
            case State::Iac:
                if (b == kIac) {
                    data->push_back(kIac);
                    state_ = State::Data;
                } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                    verb_ = b;
                    state_ = State::Verb;
                } else if (b == kSb) {
                    state_ = State::SbOption;
                } else {
                    state_ = State::Data;  // NOP, GA, DM, AYT...: nothing for the line
                }
                break;
            case State::Verb:
                // Because verb_ and state_ outlive the call, an IAC DO sequence split across two
                // Receive calls still completes.
                OnVerb(verb_, b, reply);
                state_ = State::Data;
                break;
            case State::SbOption:
                current_ = TelnetSubnegotiation();
                current_.option = b;
                state_ = State::SbData;
                break;
            case State::SbData:
                // Bytes past 256 are dropped, but scanning goes on until IAC SE, so the rest of
                // the subnegotiation never leaks into line data.
                if (b == kIac)
                    state_ = State::SbIac;
                else if (current_.payload.size() < kMaxSubnegotiation)
                    current_.payload.push_back(b);
                break;
            case State::SbIac:
                if (b == kIac) {
                    if (current_.payload.size() < kMaxSubnegotiation)
                        current_.payload.push_back(kIac);
                    state_ = State::SbData;
                } else {
                    // IAC SE ends it; any other command inside a subnegotiation ends it as well.
                    EndSubnegotiation();
                    state_ = State::Data;
                }
                break;
        }
    }
}

void TelnetCodec::EncodeData(std::span<const std::uint8_t> bytes,
                             std::vector<std::uint8_t>* wire) const {
    // Example, not in binary mode: {0x0D, 0xFF} becomes 0x0D 0x00 0xFF 0xFF.
    const bool binary = local_[kBinary] == OptionState::Yes;
    for (std::uint8_t b : bytes) {
        wire->push_back(b);
        if (b == kIac)
            wire->push_back(kIac);
        else if (b == kCr && !binary)
            wire->push_back(kNul);
    }
}

std::vector<std::uint8_t> TelnetCodec::Subnegotiation(std::uint8_t option,
                                                      std::span<const std::uint8_t> payload) {
    // Example: option 44 with payload {1, 0xFF} gives IAC SB 44 1 IAC IAC IAC SE, which is 8
    // bytes.
    std::vector<std::uint8_t> out = {kIac, kSb, option};
    for (std::uint8_t b : payload) {
        out.push_back(b);
        if (b == kIac) out.push_back(kIac);
    }
    out.insert(out.end(), {kIac, kSe});
    return out;
}

std::vector<TelnetSubnegotiation> TelnetCodec::TakeSubnegotiations() {
    std::vector<TelnetSubnegotiation> out;
    // The swap leaves received_ empty, so each subnegotiation is handed out only once.
    out.swap(received_);
    return out;
}

}  // namespace zr415::unit
