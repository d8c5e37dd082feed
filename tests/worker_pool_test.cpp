#include "engine/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace ixoral {
namespace {

// Every item is computed into a slot of its own (or, when its worker is late, again into the
// spare slot), handed over in order, and never more than `window` items run ahead of the last
// one released; no slot is computed into while it holds an item not yet released.
TEST(WorkerPool, DeliversEveryItemInOrderWithinTheWindow) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        WorkerPool pool;
        pool.setThreadCount(threads);
        EXPECT_EQ(pool.threadCount(), threads);
        constexpr int32_t kFirst = 5;
        constexpr int32_t kEnd = 400;
        constexpr int32_t kWindow = 6;
        std::vector<int32_t> slots(static_cast<size_t>(WorkerPool::slotsFor(kWindow)), -1);
        std::vector<std::atomic<int>> computed(kEnd);
        // Per slot: the item computed into it last.
        std::vector<std::atomic<int32_t>> held(slots.size());
        for (std::atomic<int32_t>& h : held) {
            h = -1;
        }
        std::atomic<int32_t> released{kFirst};
        std::atomic<bool> overran{false};
        std::atomic<bool> overwritten{false};
        {
            WorkerPool::Run run(pool, kFirst, kEnd, kWindow, [&](int32_t item, int32_t slot) {
                if (item >= released.load() + kWindow) {
                    overran = true;
                }
                if (held[static_cast<size_t>(slot)].exchange(item) >= released.load()) {
                    overwritten = true;
                }
                computed[static_cast<size_t>(item)]++;
                slots[static_cast<size_t>(slot)] = item * 3;
                // Enough work for the run to start and wake its workers.
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            });
            for (int32_t item = kFirst; item < kEnd; ++item) {
                const int32_t slot = run.await(item);
                ASSERT_TRUE(slot >= 0 && slot <= kWindow) << slot;
                ASSERT_EQ(slots[static_cast<size_t>(slot)], item * 3) << threads;
                released = item + 1;
                run.release();
            }
        }
        EXPECT_FALSE(overran) << threads;
        EXPECT_FALSE(overwritten) << threads;
        for (int32_t item = 0; item < kEnd; ++item) {
            const int times = computed[static_cast<size_t>(item)].load();
            EXPECT_TRUE(item < kFirst ? times == 0 : times == 1 || times == 2) << item;
        }
    }
}

// Leaving a run early (the Esc of a render, or an exception) discards the items computed
// ahead, waits for those in flight, and leaves the pool ready for the next run.
TEST(WorkerPool, RunLeftEarlyStopsAndThePoolIsReusable) {
    WorkerPool pool;
    pool.setThreadCount(4);
    std::atomic<int32_t> highest{-1};
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<int32_t> slots(static_cast<size_t>(WorkerPool::slotsFor(8)), -1);
        try {
            WorkerPool::Run run(pool, 0, 1000, 8, [&](int32_t item, int32_t slot) {
                slots[static_cast<size_t>(slot)] = item;
                int32_t seen = highest.load();
                while (item > seen && !highest.compare_exchange_weak(seen, item)) {
                }
            });
            for (int32_t item = 0; item < 10; ++item) {
                run.await(item);
                run.release();
            }
            throw 1;
        } catch (int) {
        }
        EXPECT_LT(highest.load(), 18);
        highest = -1;
    }
    // An empty range needs no item.
    WorkerPool::Run empty(pool, 7, 7, 4, [](int32_t, int32_t) { FAIL(); });
}

// Workers whose run is over sleep: a pool stopped while they work, sleep or change over stops,
// and a run after the sleep wakes its workers.
TEST(WorkerPool, StopsAndRunsWhetherTheWorkersLookOutOrSleep) {
    for (int pass = 0; pass < 24; ++pass) {
        WorkerPool pool;
        pool.setThreadCount(3);
        for (int run = 0; run < 2; ++run) {
            std::vector<int32_t> slots(static_cast<size_t>(WorkerPool::slotsFor(4)), -1);
            {
                WorkerPool::Run items(pool, 0, 16, 4, [&](int32_t item, int32_t slot) {
                    slots[static_cast<size_t>(slot)] = item;
                });
                for (int32_t item = 0; item < 16; ++item) {
                    ASSERT_EQ(slots[static_cast<size_t>(items.await(item))], item);
                    items.release();
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(150 * pass));
        }
    }
}

// A worker that does not come back with the item the program's thread awaits (here: it is
// held until the end) does not hold up the run: the program's thread computes the item itself.
// Without that, the run would never end.
TEST(WorkerPool, ItemsOfAStalledWorkerAreComputedByTheProgramsThread) {
    WorkerPool pool;
    pool.setThreadCount(4);
    constexpr int32_t kEnd = 120;
    constexpr int32_t kWindow = 8;
    const std::thread::id program = std::this_thread::get_id();
    std::atomic<bool> held{true};
    std::vector<int32_t> slots(static_cast<size_t>(WorkerPool::slotsFor(kWindow)), -1);
    {
        WorkerPool::Run run(pool, 0, kEnd, kWindow, [&](int32_t item, int32_t slot) {
            if (std::this_thread::get_id() != program && item % 4 == 3) {
                held.wait(true);
                return;  // too late: nothing reads it
            }
            // Enough work per item that the run wakes its workers.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            slots[static_cast<size_t>(slot)] = item;
        });
        for (int32_t item = 0; item < kEnd; ++item) {
            ASSERT_EQ(slots[static_cast<size_t>(run.await(item))], item);
            run.release();
        }
        held = false;
        held.notify_all();
    }
}

TEST(WorkerPool, ThreadsFollowTheWork) {
    // Work one thread finishes within a millisecond stays on the program's thread and starts no
    // worker; work of a tenth of a second starts and wakes every worker, and each computes.
    struct Case {
        int32_t items;
        std::chrono::microseconds each;
        unsigned threads;
    };
    for (const Case c : {Case{4, std::chrono::microseconds(0), 1},
                         Case{100, std::chrono::microseconds(1000), 4}}) {
        WorkerPool pool;
        pool.setThreadCount(4);
        const std::thread::id program = std::this_thread::get_id();
        std::atomic<int> elsewhere{0};
        constexpr int32_t kWindow = 8;
        {
            WorkerPool::Run run(pool, 0, c.items, kWindow, [&](int32_t, int32_t) {
                std::this_thread::sleep_for(c.each);
                elsewhere += std::this_thread::get_id() != program ? 1 : 0;
            });
            for (int32_t item = 0; item < c.items; ++item) {
                run.await(item);
                run.release();
            }
        }
        EXPECT_EQ(pool.lastRunThreads(), c.threads) << c.items;
        EXPECT_EQ(pool.startedWorkers(), c.threads - 1) << c.items;
        EXPECT_EQ(elsewhere > 0, c.threads > 1) << c.items;
    }
}

// A run of 1.2 ms is worth the workers that sleep, though not the start of new ones (which
// WakePolicy's own tests show): after a run that started every worker, they are woken for it.
TEST(WorkerPool, SleepingWorkersAreWokenForLessWorkThanAStartNeeds) {
    WorkerPool pool;
    pool.setThreadCount(4);
    const auto runItems = [&pool](int32_t items, std::chrono::microseconds each) {
        WorkerPool::Run run(pool, 0, items, 8,
                            [each](int32_t, int32_t) { std::this_thread::sleep_for(each); });
        for (int32_t item = 0; item < items; ++item) {
            run.await(item);
            run.release();
        }
    };
    runItems(100, std::chrono::microseconds(1000));
    EXPECT_EQ(pool.startedWorkers(), 3u);
    runItems(4, std::chrono::microseconds(0));  // the next run starts from nothing
    runItems(13, std::chrono::microseconds(100));
    EXPECT_GT(pool.lastRunThreads(), 1u);
    EXPECT_EQ(pool.startedWorkers(), 3u);
}

}  // namespace
}  // namespace ixoral
