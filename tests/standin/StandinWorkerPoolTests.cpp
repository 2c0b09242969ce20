/*
 * Checks that a pool job which takes a Loan gives up its place among the serving workers, so long
 * waits do not hold up other jobs, and that the number of loans is bounded. Jobs park at a Gate
 * while the test looks at the pool; opening it lets them finish and return their loans.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "standin/StandinWorkerPool.h"

namespace {

using Standin::StandinWorkerPool;

// A gate the lent jobs wait at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    // Counts arrivals and is never lowered, so WaitFor still holds after the gate opens.
    int waiting = 0;

    void Wait() {
        std::unique_lock lock(mutex);
        ++waiting;
        // Jobs and the test wait on the same condition variable; waking just one could wake
        // another job instead of the test.
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // False if fewer than `count` jobs arrived within 10 seconds, so a stuck pool fails the test
    // instead of hanging it.
    bool WaitFor(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting >= count; });
    }
};

// `done` is called repeatedly and once more for the result, so it must have no side effects.
bool Eventually(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

TEST(StandinWorkerPoolTest, LentWorkersLeaveTheServingOnesFreeForOtherJobs) {
    StandinWorkerPool pool(2, 8);
    Gate gate;
    std::atomic<int> refused = 0;
    for (int i = 0; i < 6; ++i) {
        pool.enqueue([&] {
            StandinWorkerPool::Loan loan;
            if (loan.State() != StandinWorkerPool::Lent::Lent) ++refused;
            gate.Wait();
        });
    }
    // Six long waits on a pool of two: each lends its worker, a fresh one takes its place.
    ASSERT_TRUE(gate.WaitFor(6));
    EXPECT_EQ(pool.LentCount(), 6u);
    EXPECT_EQ(refused, 0);
    std::atomic<int> served = 0;
    for (int i = 0; i < 20; ++i) pool.enqueue([&] { ++served; });
    EXPECT_TRUE(Eventually([&] { return served == 20; })) << "the serving workers are free";

    // Each loan ends with its job, so the count falls to 0 only once all six have left the gate.
    gate.Open();
    EXPECT_TRUE(Eventually([&] { return pool.LentCount() == 0; }));
    for (int i = 0; i < 20; ++i) pool.enqueue([&] { ++served; });
    EXPECT_TRUE(Eventually([&] { return served == 40; })) << "the pool serves on once the loans are back";
    pool.shutdown();
}

TEST(StandinWorkerPoolTest, NoMoreWorkersAreLentThanAllowedAndOtherThreadsAreNoWorkers) {
    {
        // Made on the test's own thread, which belongs to no pool.
        StandinWorkerPool::Loan outside;
        EXPECT_EQ(outside.State(), StandinWorkerPool::Lent::NotAWorker);
    }
    // One serving worker and at most two loans: of three jobs, two are lent and one is refused.
    StandinWorkerPool pool(1, 2);
    Gate gate;
    std::mutex mutex;
    std::vector<StandinWorkerPool::Lent> states;
    for (int i = 0; i < 3; ++i) {
        pool.enqueue([&] {
            StandinWorkerPool::Loan loan;
            {
                std::lock_guard lock(mutex);
                states.push_back(loan.State());
            }
            // A refused job must not wait here, as it still occupies the only serving worker.
            if (loan.State() == StandinWorkerPool::Lent::Lent) gate.Wait();
        });
    }
    ASSERT_TRUE(gate.WaitFor(2));
    // The two at the gate say nothing about the third job, which may not have recorded its state
    // yet.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(mutex);
        return states.size() == 3;
    }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(std::count(states.begin(), states.end(), StandinWorkerPool::Lent::Refused), 1);
    }
    gate.Open();
    pool.shutdown();
}

}  // namespace
