#pragma once

#include <cstddef>
#include <functional>

namespace zr415::cli {

// Runs work(i) for each of `count` units, each on its own thread, all at once, and returns when
// every one has ended. Meanwhile the calling thread calls `waiting` again and again (it should
// block for a short while, e.g. for Ctrl+C); without it, the caller just waits.
void RunOnEveryUnit(std::size_t count, const std::function<void(std::size_t)>& work,
                    const std::function<void()>& waiting = {});

}  // namespace zr415::cli
