#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/Concurrently.h"

namespace {

TEST(Concurrently, EveryJobRunsOnceAndNeverMoreThanTheLimitAtATime) {
    for (const size_t limit : {size_t(1), size_t(3), size_t(8), size_t(40)}) {
        SCOPED_TRACE(limit);
        std::vector<std::atomic<int>> runs(25);
        std::atomic<size_t> running{0}, most{0};
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        Concurrently::forEach(
            runs.size(),
            [&](size_t i) {
                const size_t now = ++running;
                for (size_t seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
                }
                {
                    std::lock_guard lock(mutex);
                    threads.push_back(std::this_thread::get_id());
                }
                ++runs[i];
                --running;
            },
            limit);
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
        EXPECT_LE(most.load(), limit);
        if (limit == 1) {
            for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());  // no thread of its own
        }
    }
    Concurrently::forEach(0, [](size_t) { FAIL() << "no job to run"; });
}

TEST(Concurrently, AThrowingJobStopsNoOtherAndTheFirstErrorInJobOrderComesBack) {
    std::vector<std::atomic<int>> runs(12);
    try {
        Concurrently::forEach(runs.size(), [&](size_t i) {
            ++runs[i];
            if (i == 9) throw std::runtime_error("nine");
            if (i == 4) throw std::runtime_error("four");
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "four");
    }
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
}

}  // namespace
