// How many threads a run of the worker pool is worth, and how long the program's thread waits
// for a worker's item before it computes the item itself. The policy keeps no clock, thread or
// sleep: it is told how long the items took and how many are left, and answers.
//
// Threads are for latency. Work that one thread finishes within about a millisecond stays on the
// program's thread; above that, a run is given a thread for each quarter of a millisecond of work
// it has left (every thread, for nearly every picture), from its first item on. The work left is
// judged by what the items still to come will cost, and those are taken to cost what the dearer
// of the mean so far and the latest items cost: a picture whose cheap rows come first (the edges
// of an overview, the outer rows of a standard view) does not look small for it. A run never
// gives back a thread it was given: a worker put to sleep for a few cheap items would be needed
// again for the dear ones after them. A run starts with the threads that the mean item of the run
// before pays for, as pictures come in series (zooms, new limits). A thread that sleeps is woken
// for little work; one that was never started is started only for more (startable).
#pragma once

#include <chrono>
#include <cstdint>

namespace ixoral {

class WakePolicy {
  public:
    using Duration = std::chrono::nanoseconds;

    // The least work that is spread over threads: less, on one thread, is done by the program's
    // thread alone.
    static constexpr Duration kLeastWorkToSpread = std::chrono::microseconds(1000);
    // Above it, the work that pays for waking one more thread: its wake-up and the cache it
    // warms cost some tens of microseconds.
    static constexpr Duration kWorkPerThread = std::chrono::microseconds(250);
    // Starting a thread costs more: its start, its first items in a cold cache and its end come
    // to about a third of a millisecond of processor time in a fresh process. Threads not yet
    // started are started only for this much work left, one for each kWorkPerStart of it: a
    // tool that computes one picture of a few milliseconds starts none.
    static constexpr Duration kStartWork = std::chrono::milliseconds(5);
    static constexpr Duration kWorkPerStart = std::chrono::microseconds(500);
    // A worker that takes this many means of an item, and this margin, with the item the
    // program's thread awaits has lost its processor; the program's thread computes the item.
    static constexpr int kPatienceMeans = 3;
    static constexpr Duration kPatienceMargin = std::chrono::microseconds(100);

    // At most `maxThreads` threads (at least 1): the program's and the workers.
    explicit WakePolicy(unsigned maxThreads = 1) { setMaxThreads(maxThreads); }
    void setMaxThreads(unsigned maxThreads) { maxThreads_ = maxThreads < 1 ? 1 : maxThreads; }

    // A run of `items` items begins. Returns the threads to use from the start.
    unsigned beginRun(int64_t items);
    // An item of the run took `took`; `unclaimed` items are still to be claimed. Returns the
    // threads to use from now on.
    unsigned itemDone(Duration took, int64_t unclaimed);
    // The threads the run uses now (1: the program's thread alone).
    unsigned threads() const { return threads_; }
    // The most threads the run may have where those beyond the ones already started must first
    // be started: what the work left pays for in starts.
    unsigned startable() const;
    // How long a worker may take with the item the program's thread awaits.
    Duration patience() const;
    // The run is over; the mean of its items is what the next run starts from.
    void endRun();

    // The threads that `work` left to do pays for.
    unsigned threadsFor(Duration work) const;

  private:
    unsigned maxThreads_ = 1;
    unsigned threads_ = 1;
    Duration workLeft_{};  // as judged last
    int64_t itemsTimed_ = 0;
    Duration timeSpent_{};
    // The cost of the latest items: each item's time weighs a quarter, the estimate before it
    // three quarters.
    Duration recent_{};
    Duration lastMean_{};
};

}  // namespace ixoral
