// Threads that compute numbered work items ahead of the program's thread, which takes the
// results strictly in order. The program stays single-threaded in everything it does with the
// machine: the workers only run the compute function of the current run, which must touch
// nothing but its own inputs and the result slot it is given.
//
// The pool is meant for a machine shared with other programs: a thread with nothing to compute
// sleeps, a run wakes only as many workers as its remaining work pays for (judged by the time
// the items of the run before took, and then by the time its own items have taken so far; none
// where one thread finishes the work within a frame of the display), and
// the program's thread never waits long for an item whose worker has lost its processor: it
// computes that item itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ixoral {

class WorkerPool {
  public:
    // Computes item `item` into result slot `slot` (0 <= slot < slotsFor(the run's window)).
    using Compute = std::function<void(int32_t item, int32_t slot)>;

    // Sized to the machine; no thread starts until the first run.
    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The most threads that compute: the program's thread and threadCount() - 1 workers.
    // Whenever the item the program's thread awaits is not ready, it computes the next
    // unclaimed item itself (with 1, every item in order, and no thread is started), so that
    // waiting costs no core. 0 selects the machine's size. Not during a run.
    unsigned threadCount() const { return threadCount_; }
    void setThreadCount(unsigned count);
    static unsigned machineThreads();
    // The threads the last run's work paid for: the program's thread and the workers it kept
    // awake (1 where the program's thread computed every item alone).
    unsigned lastRunThreads() const { return lastRunThreads_; }

    // The result slots a run with `window` needs: one per item computed ahead, and one for an
    // item the program's thread computes again because its worker is late.
    static int32_t slotsFor(int32_t window) { return (window < 1 ? 1 : window) + 1; }

    // One pass over items [first, end): the workers compute at most `window` items beyond the
    // last one released; the program's thread takes them with await(), in order, and gives each
    // slot back with release(). Every item is computed once, or twice when its worker was
    // descheduled; either result is the same. Destroying the run (also by an exception)
    // discards the items computed ahead and waits for those in flight. One run at a time.
    class Run {
      public:
        Run(WorkerPool& pool, int32_t first, int32_t end, int32_t window, Compute compute);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // Blocks until `item`, the next one in order, is computed; returns its slot.
        int32_t await(int32_t item);
        // The slot of the item awaited last may be computed into again.
        void release();

      private:
        WorkerPool& pool_;
    };

  private:
    friend class Run;
    using Clock = std::chrono::steady_clock;

    // Per slot of the window.
    struct Slot {
        bool busy = false;  // a thread computes into it
        Clock::time_point claimed;
    };

    void startWorkers();
    void stopWorkers();
    void workerLoop();
    // The rest, all with the lock held.
    // The next item may be claimed (its slot is free again).
    bool claimable() const;
    // Claims, computes and publishes one item; called and returns with the lock held.
    void computeOne(std::unique_lock<std::mutex>& lock);
    // The workers that the run's unclaimed items pay for, from the mean time of an item so far.
    void judgeWorkers();
    // The workers that `remaining` time of work pays for.
    int workersFor(Clock::duration remaining) const;
    // Whether to wake a sleeping worker: the run wants one more, and there is an item for it
    // that no worker already woken will take.
    bool shouldWakeWorker() const;
    // How long the item in `slot` may take before the program's thread computes it itself.
    Clock::duration patience() const;

    unsigned threadCount_;
    std::vector<std::thread> workers_;

    std::mutex mutex_;
    std::condition_variable workAvailable_;  // workers wait here
    std::condition_variable itemDone_;       // the program's thread waits here
    bool stopping_ = false;

    // The current run (valid while active_).
    bool active_ = false;
    Compute compute_;
    int32_t next_ = 0;      // next item to claim
    int32_t end_ = 0;       // one past the last item to claim
    int32_t released_ = 0;  // items given back; claims stay below released_ + window_
    int32_t window_ = 1;
    int32_t inFlight_ = 0;
    std::vector<Slot> slots_;
    std::vector<std::atomic<int32_t>> ready_;  // per slot: the item it holds, or -1
    bool programWaiting_ = false;              // the program's thread sleeps on itemDone_
    int sleepingWorkers_ = 0;
    int awakeWorkers_ = 0;
    int wakeUps_ = 0;  // notified sleepers that have not yet woken
    // How many workers the current run keeps awake; it only grows during a run.
    int wantedWorkers_ = 0;
    // The items computed in the run so far and the time they took.
    int64_t itemsTimed_ = 0;
    Clock::duration timeSpent_{};
    // The mean time of an item in the last run that timed any: pictures come in series of
    // similar ones (zooms, new limits), so the next run starts with the workers it paid for.
    Clock::duration lastMeanItem_{};
    unsigned lastRunThreads_ = 1;
};

}  // namespace ixoral
