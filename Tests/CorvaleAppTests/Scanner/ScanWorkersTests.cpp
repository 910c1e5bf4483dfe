// The scan engine's workers over repeated passes, as a continuous scan hands them work: the threads are
// made once and reused, and, with the application's allocator setting, their allocations share a few
// arenas instead of leaving one arena per thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/MallocArenas.h"
#include "Scanner/ScanWorkers.h"

namespace {

// Hands `width` tasks to the workers that all run at once (each waits for the others), allocating and
// freeing as a probe does, and waits for them to end.
void pass(ScanWorkers& workers, std::size_t width) {
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        std::size_t started = 0, ended = 0;
    };
    auto gate = std::make_shared<Gate>();
    for (std::size_t i = 0; i < width; ++i)
        workers.run([gate, width] {
            std::unique_lock lock(gate->lock);
            ++gate->started;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->started == width; });
            lock.unlock();
            std::vector<std::string> replies;
            for (int k = 0; k < 200; ++k) replies.push_back(std::string(64 + k % 32, 'x'));
            lock.lock();
            ++gate->ended;
            gate->changed.notify_all();
        });
    std::unique_lock lock(gate->lock);
    gate->changed.wait(lock, [&] { return gate->ended == width; });
}

TEST(ScanWorkersTest, PassesReuseTheSameThreads) {
    ScanWorkers workers(16);
    for (int round = 0; round < 5; ++round) {
        pass(workers, 16);
        EXPECT_EQ(workers.threadsStarted(), 16u) << "after pass " << round;
    }
}

// Run in a fresh process (the allocator setting holds only for arenas not made yet): with the limit, any
// number of passes over dozens of busy threads leaves the arenas at the limit or at what there was before.
TEST(ScanWorkersDeathTest, ArenasStayBoundedOverPasses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int before = MallocArenas::count();
            const int bound = std::max(before, MallocArenas::applicationLimit);
            if (!MallocArenas::limit(MallocArenas::applicationLimit) || before == 0) std::_Exit(0);  // no such allocator
            ScanWorkers workers(32);
            for (int round = 0; round < 5; ++round) {
                pass(workers, 32);
                if (MallocArenas::count() > bound) std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
