/*
 * Keeps one Unit record per unit, which workers update through FileStarted, BytesSent, FileDone
 * and UnitEnded under one mutex, and turns those records into text. On a terminal, Tick and Finish
 * redraw a block of one line per unit using ANSI cursor movement. Before a message is written,
 * Emit clears that block and sets drawn_ to 0, so the next draw starts fresh below the message.
 * With width 0, events and updates for quiet units are written as plain lines prefixed with the
 * unit's label.
 */
#include "RackProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "core/text/FigureText.h"
#include "core/uploadlist/TransferProgress.h"

namespace zr415::cli {

RackProgress::RackProgress(std::vector<std::string> labels, std::size_t terminalWidth, Writer write)
    : width_(terminalWidth), write_(std::move(write)) {
    for (auto& l : labels) {
        labelWidth_ = std::max(labelWidth_, l.size());
        Unit u;
        u.label = std::move(l);
        units_.push_back(std::move(u));
    }
}

std::string RackProgress::StatusText(const Unit& u, Clock::time_point now) const {
    // Adds the bytes of earlier files to this file's progress and measures time from the unit's
    // first file, so the rate and time left cover the whole batch.
    const std::uint64_t sent = u.bytesBefore + u.sentOfFile;
    const double elapsed = std::chrono::duration<double>(now - u.start).count();
    const uploadlist::TransferProgress p{sent, u.totalBytes, elapsed};
    char buf[160];
    // index is zero-based, so the first file reads "file 1 of n".
    std::snprintf(buf, sizeof buf, "file %zu of %zu, %llu/%llu bytes, %s, %s", u.index + 1, u.count,
                  static_cast<unsigned long long>(sent),
                  static_cast<unsigned long long>(u.totalBytes),
                  text::KilobytesPerSecond(p.Rate()).c_str(), p.TimeLeftText().c_str());
    return buf;
}

std::string RackProgress::UnitLine(std::size_t unit, Clock::time_point now) const {
    const Unit& u = units_[unit];
    // Pads every label to the longest one plus two spaces, so the status text starts in one column
    // for all units.
    std::string line = u.label + std::string(labelWidth_ - u.label.size() + 2, ' ');
    if (u.sending)
        line += StatusText(u, now) + "  " + u.name;
    else
        line += u.state;
    // Cut to one column short of the width so a full line does not wrap; a width of 1 leaves the
    // line uncut.
    if (width_ > 1 && line.size() > width_ - 1) line.resize(width_ - 1);
    return line;
}

std::string RackProgress::Prefixed(std::size_t unit, const std::string& text) const {
    std::string out;
    std::size_t from = 0;
    // Emits one prefixed line per newline-separated piece except the empty piece after a final
    // newline: "a\nb\n" gives two lines, "a\n\nb" keeps the blank middle line as "label: ", and ""
    // gives nothing.
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        if (end > from || from < text.size())
            out += units_[unit].label + ": " + text.substr(from, end - from) + "\n";
        from = end + 1;
    }
    return out;
}

void RackProgress::Emit(const std::string& lines) {
    if (width_ == 0) {
        write_(lines);
        return;
    }
    // Above the block: move up, clear it, write, and let the next draw put the block back.
    std::string out;
    // "\033[nA" moves the cursor up over the n drawn lines, then "\r\033[J" clears to the end of
    // the screen, so the message takes their place.
    if (drawn_ > 0) out += "\033[" + std::to_string(drawn_) + "A";
    out += "\r\033[J" + lines;
    drawn_ = 0;
    write_(out);
}

void RackProgress::DrawBlock(Clock::time_point now) {
    std::string out;
    if (drawn_ > 0) out += "\033[" + std::to_string(drawn_) + "A";
    // Each line is cleared with "\033[K" before it is rewritten, so a shorter line leaves no tail
    // of the previous one.
    for (std::size_t i = 0; i < units_.size(); ++i) out += "\r\033[K" + UnitLine(i, now) + "\n";
    drawn_ = units_.size();
    write_(out);
}

void RackProgress::FileStarted(std::size_t unit, std::size_t index, std::size_t count,
                               const std::string& name, std::uint64_t size,
                               std::uint64_t bytesBefore, std::uint64_t totalBytes,
                               Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Unit& u = units_[unit];
    // The rate's clock starts at the unit's first file only; later files keep it.
    if (!u.started) u.start = now;
    u.started = u.sending = true;
    u.index = index;
    u.count = count;
    u.name = name;
    u.size = size;
    u.bytesBefore = bytesBefore;
    u.totalBytes = totalBytes;
    u.sentOfFile = 0;
    u.lastLine = now;
    if (width_ == 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, " (file %zu of %zu, %llu bytes)", index + 1, count,
                      static_cast<unsigned long long>(size));
        Emit(Prefixed(unit, "sending " + name + buf));
    }
}

void RackProgress::BytesSent(std::size_t unit, std::uint64_t sentOfFile) {
    std::lock_guard lock(mutex_);
    units_[unit].sentOfFile = sentOfFile;
}

void RackProgress::FileDone(std::size_t unit, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Unit& u = units_[unit];
    // Counts the whole file as sent, whatever the last BytesSent reported.
    u.sentOfFile = u.size;
    u.lastLine = now;
    if (width_ == 0) Emit(Prefixed(unit, "sent " + u.name));
}

void RackProgress::UnitEnded(std::size_t unit, const std::string& state) {
    std::lock_guard lock(mutex_);
    units_[unit].sending = false;
    units_[unit].state = state;
}

void RackProgress::UnitMessage(std::size_t unit, const std::string& text) {
    std::lock_guard lock(mutex_);
    Emit(Prefixed(unit, text));
}

void RackProgress::Message(const std::string& text) {
    std::lock_guard lock(mutex_);
    Emit(text.empty() || text.back() == '\n' ? text : text + "\n");
}

void RackProgress::Tick(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (width_ != 0) {
        DrawBlock(now);
        return;
    }
    for (std::size_t i = 0; i < units_.size(); ++i) {
        Unit& u = units_[i];
        // In line mode a sending unit is written only once kQuietLimit has passed since its last
        // line, and the file-started and file-sent lines count as such lines.
        if (!u.sending || now - u.lastLine < kQuietLimit) continue;
        u.lastLine = now;
        write_(Prefixed(i, StatusText(u, now) + " (" + u.name + ")"));
    }
}

void RackProgress::Finish(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    if (width_ != 0) DrawBlock(now);
    // Zeroing drawn_ leaves the last block on screen, since a later Emit or DrawBlock no longer
    // moves up into it.
    drawn_ = 0;
}

std::size_t StderrTerminalWidth() {
    if (::isatty(STDERR_FILENO) != 1) return 0;
    struct winsize ws {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    // A terminal whose width cannot be read is taken as 80 columns wide.
    return 80;
}

}  // namespace zr415::cli
