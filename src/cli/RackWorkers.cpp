/*
 * Starts one thread per unit index, then has the calling thread call `waiting` until an atomic
 * count of ended workers reaches `count`, and joins every thread before returning.
 */
#include "RackWorkers.h"

#include <atomic>
#include <thread>
#include <vector>

namespace zr415::cli {

void RunOnEveryUnit(std::size_t count, const std::function<void(std::size_t)>& work,
                    const std::function<void()>& waiting) {
    std::atomic<std::size_t> ended{0};
    std::vector<std::thread> workers;
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back([&, i] {
            work(i);
            ended.fetch_add(1);
        });
    if (waiting)
        while (ended.load() < count) waiting();
    for (auto& t : workers) t.join();
}

}  // namespace zr415::cli
