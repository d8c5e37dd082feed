// Threads that compute numbered work items ahead of the program's thread, which takes the
// results strictly in order. The program stays single-threaded in everything it does with the
// machine: the workers only run the compute function of the current run, which must touch
// nothing but its own inputs and the result slot it is given.
//
// The pool is meant for a machine shared with other programs: a thread with nothing to compute
// sleeps, a run keeps only as many workers awake as its WakePolicy gives it, a worker thread is
// started only when a run first wants it and its work pays for the start, and the program's
// thread never waits long for an item whose worker has lost its processor: it computes that item
// itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/wake_policy.h"
#include "platform/cpu/compute_thread.h"

namespace ixoral {

class WorkerPool {
  public:
    // Computes item `item` into result slot `slot` (0 <= slot < slotsFor(the run's window)).
    using Compute = std::function<void(int32_t item, int32_t slot)>;

    // Sized to the machine; no thread starts until a run wants one.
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
    // The threads that computed items of the last run: the program's thread and the workers
    // that took at least one item.
    unsigned lastRunThreads() const { return lastRunThreads_; }
    // The worker threads started so far (they sleep between runs).
    unsigned startedWorkers() const;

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
    // What a thread does for the run's workers: wake a sleeping one, or start `count` threads
    // into the places from `index` on.
    struct Call {
        enum class Kind { None, Wake, Start } kind = Kind::None;
        unsigned index = 0;
        unsigned count = 0;
    };

    void stopWorkers();
    void workerLoop();
    // The rest, all with the lock held, unless they say otherwise.
    // The next item may be claimed: the window reaches it and a slot is free.
    bool claimable() const;
    // The workers the run wants awake besides the program's thread.
    int wantedWorkers() const { return static_cast<int>(policy_.threads()) - 1; }
    // Whether the run wants more workers and there are items for them that no worker already
    // called will take: a sleeping worker to wake or, where none sleeps and `mayStart`, the
    // threads to start that the work left pays for (whose places the call claims).
    Call callWorker(bool mayStart);
    // Carries out a call, without the lock.
    void carryOut(const Call& call);
    // Claims, computes and publishes one item; called and returns with the lock held. `seenRun`
    // is the run a worker computed for last (null for the program's thread).
    void computeOne(std::unique_lock<std::mutex>& lock, uint64_t* seenRun);

    unsigned threadCount_;
    // One place per worker; a place holds its thread from its start to the pool's stop. A
    // worker starts threads only while it computes an item of a run (which the run's end
    // waits for), and only the program's thread stops them, between runs.
    std::vector<platform::ComputeThread> workers_;

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;  // workers wait here
    std::condition_variable itemDone_;       // the program's thread waits here
    bool stopping_ = false;
    unsigned startedWorkers_ = 0;  // places claimed in workers_
    bool startFailed_ = false;     // the system gave no further thread
    int startingWorkers_ = 0;      // started, not yet in their loop
    int sleepingWorkers_ = 0;
    int awakeWorkers_ = 0;
    int wakeUps_ = 0;  // notified sleepers that have not yet woken

    // The current run (valid while active_).
    bool active_ = false;
    uint64_t runNumber_ = 0;
    Compute compute_;
    int32_t next_ = 0;      // next item to claim
    int32_t end_ = 0;       // one past the last item to claim
    int32_t released_ = 0;  // items given back; claims stay below released_ + window_
    int32_t window_ = 1;
    int32_t inFlight_ = 0;
    std::vector<Slot> slots_;
    std::vector<int32_t> freeSlots_;           // neither computed into nor held, last freed last
    std::vector<std::atomic<int32_t>> ready_;  // per slot: the item it holds, or -1
    std::vector<std::atomic<int32_t>> slotOfItem_;  // the slot of each item claimed, by placeOf
    // The program's thread's own: the slot the claim of the item awaited last took (-1: it was
    // computed into the spare slot unclaimed).
    int32_t awaitedOwnSlot_ = -1;
    bool programWaiting_ = false;  // the program's thread sleeps on itemDone_
    WakePolicy policy_;
    unsigned workersComputing_ = 0;  // workers that took an item of the run
    unsigned lastRunThreads_ = 1;
};

}  // namespace ixoral
