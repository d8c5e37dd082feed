// The pool's wake policy, fed with synthetic item times: the threads a run is worth whatever the
// order of its cheap and dear items.
#include "engine/wake_policy.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace ixoral {
namespace {

using namespace std::chrono_literals;
using Duration = WakePolicy::Duration;

// The threads the policy gives after each item of a run whose item i takes cost(i).
std::vector<unsigned> threadsAfterEachItem(WakePolicy& policy, int items,
                                           const std::function<Duration(int)>& cost) {
    std::vector<unsigned> threads;
    policy.beginRun(items);
    for (int i = 0; i < items; ++i) {
        threads.push_back(policy.itemDone(cost(i), items - 1 - i));
    }
    policy.endRun();
    return threads;
}

TEST(WakePolicy, ThreadsFollowTheWorkLeft) {
    const WakePolicy policy(15);
    struct Case {
        Duration work;
        unsigned threads;
    };
    for (const Case c : {Case{0us, 1}, Case{999us, 1}, Case{1000us, 4}, Case{1001us, 5},
                         Case{2ms, 8}, Case{3500us, 14}, Case{1s, 15}, Case{Duration::max(), 15}}) {
        EXPECT_EQ(policy.threadsFor(c.work), c.threads) << c.work.count();
    }
    EXPECT_EQ(WakePolicy(0).threadsFor(1s), 1u);
}

// A sleeping thread is woken for a quarter of a millisecond of work left, a thread is started
// only for five milliseconds and more, one for each half millisecond.
TEST(WakePolicy, StartsNeedMoreWorkThanWakeUps) {
    struct Case {
        Duration perItem;
        unsigned threads;
        unsigned startable;
    };
    for (const Case c : {Case{10us, 4, 1}, Case{49us, 15, 1}, Case{50us, 15, 10},
                         Case{60us, 15, 12}, Case{100us, 15, 15}}) {
        WakePolicy policy(15);
        policy.beginRun(101);
        EXPECT_EQ(policy.itemDone(c.perItem, 100), c.threads) << c.perItem.count();
        EXPECT_EQ(policy.startable(), c.startable) << c.perItem.count();
    }
}

// Pictures whose first rows are their cheapest are spread from their first row on, by the work
// that row's cost foretells for the rows still to come: the Mandelbrot overview (cheap edges,
// dear middle) and a dragon's standard view (the dearest rows, next to the axis, come last) over
// every thread; a Julia set of 3.6 ms whose first 100 rows cost half of the rest over 10.
TEST(WakePolicy, CheapRowsFirstDoNotHideTheWork) {
    struct Case {
        const char* picture;
        int rows;
        std::function<Duration(int)> cost;
        unsigned threads;
    };
    const Case cases[] = {
        {"overview", 350, [](int y) { return y < 60 || y > 290 ? 30us : 160us; }, 15},
        {"dragon", 175, [](int y) { return y < 100 ? 30us : (y - 99) * 100us; }, 15},
        {"small Julia set", 175, [](int y) { return y < 100 ? 14us : 30us; }, 10},
    };
    for (const Case& c : cases) {
        WakePolicy policy(15);
        const std::vector<unsigned> threads = threadsAfterEachItem(policy, c.rows, c.cost);
        EXPECT_EQ(threads.front(), c.threads) << c.picture;
        EXPECT_EQ(threads.back(), c.threads) << c.picture;
    }
}

// Work one thread finishes within about a millisecond stays on it; when the items still to come
// turn out dear, the latest items raise the estimate within a few of them, and a run keeps the
// threads it was given through cheap items after that.
TEST(WakePolicy, SmallWorkStaysOnOneThreadUntilTheItemsGrowDear) {
    WakePolicy small(15);
    EXPECT_EQ(threadsAfterEachItem(small, 60, [](int) { return 15us; }).back(), 1u);

    WakePolicy policy(15);
    const std::vector<unsigned> threads = threadsAfterEachItem(policy, 80, [](int i) {
        return i < 40 ? 5us : i < 50 ? 300us : 1us;
    });
    EXPECT_EQ(threads[39], 1u);
    EXPECT_GT(threads[40], 1u);
    EXPECT_EQ(threads[41], 15u);
    EXPECT_EQ(threads.back(), 15u);
}

// A run starts with the threads that the mean item of the run before pays for over its own
// items: a series of similar pictures is spread from its first item, a first run is not.
TEST(WakePolicy, RunsStartFromTheRunBefore) {
    WakePolicy policy(8);
    EXPECT_EQ(policy.beginRun(350), 1u);
    policy.endRun();  // nothing timed: nothing learnt
    EXPECT_EQ(policy.beginRun(350), 1u);
    threadsAfterEachItem(policy, 350, [](int) { return 100us; });
    EXPECT_EQ(policy.beginRun(350), 8u);
    EXPECT_EQ(policy.beginRun(5), 1u);  // 0.5 ms
    EXPECT_EQ(policy.beginRun(0), 1u);
}

// The program's thread waits three means of an item and a tenth of a millisecond for a worker's
// item before it computes the item itself.
TEST(WakePolicy, PatienceIsThreeMeansAndAMargin) {
    WakePolicy policy(4);
    policy.beginRun(10);
    EXPECT_EQ(policy.patience(), 100us);
    policy.itemDone(200us, 9);
    policy.itemDone(400us, 8);
    EXPECT_EQ(policy.patience(), 1000us);
}

// Whatever a clock reports (backwards, or absurdly long) and however many items remain, the
// figures stay in range: no overflow, and the most threads.
TEST(WakePolicy, ExtremeTimesAndCountsAreSafe) {
    WakePolicy policy(6);
    policy.beginRun(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(policy.itemDone(-5s, 1000), 1u);
    EXPECT_EQ(policy.itemDone(Duration::max(), std::numeric_limits<int64_t>::max()), 6u);
    EXPECT_EQ(policy.itemDone(Duration::max(), -1), 6u);
    EXPECT_GT(policy.patience(), 0us);
    policy.endRun();
    EXPECT_EQ(policy.beginRun(std::numeric_limits<int64_t>::max()), 6u);
}

}  // namespace
}  // namespace ixoral
