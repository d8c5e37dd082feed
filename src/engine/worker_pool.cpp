#include "engine/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace ixoral {

namespace {

// The program's thread looks at the item it awaits this many pauses (a few microseconds)
// before it sleeps: a row often completes within that.
constexpr int kAwaitSpins = 256;
// Work that one thread finishes within a frame of the display gains nothing a user can see from
// more threads: such a picture is computed by the program's thread alone.
constexpr auto kVisibleWork = std::chrono::milliseconds(16);
// Above that, the work that pays for waking one more thread. Its wake-up and the cache it warms
// cost tens of microseconds, but with every core busy each row also takes longer (a shared
// processor's clock and caches).
constexpr auto kWorkPerThread = std::chrono::milliseconds(2);
// How much longer than an item's mean time a worker may take with the item the program's
// thread awaits before that thread computes it itself: a worker that long has been
// descheduled, and the processor it waits for may not come back for milliseconds.
constexpr int kPatienceMeans = 3;
constexpr auto kPatienceMargin = std::chrono::microseconds(100);

// A pause inside a spin loop.
void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

int32_t slotOf(int32_t item, int32_t window) {
    const int32_t slot = item % window;
    return slot < 0 ? slot + window : slot;
}

}  // namespace

WorkerPool::WorkerPool() : threadCount_(machineThreads()) {}

WorkerPool::~WorkerPool() {
    stopWorkers();
}

unsigned WorkerPool::machineThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

void WorkerPool::setThreadCount(unsigned count) {
    const unsigned wanted = count == 0 ? machineThreads() : count;
    if (wanted == threadCount_) {
        return;
    }
    stopWorkers();
    threadCount_ = wanted;
}

void WorkerPool::startWorkers() {
    if (!workers_.empty() || threadCount_ <= 1) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        awakeWorkers_ = static_cast<int>(threadCount_ - 1);
    }
    workers_.reserve(threadCount_ - 1);
    for (unsigned i = 1; i < threadCount_; ++i) {
        workers_.emplace_back([this] { workerLoop(); });
    }
}

void WorkerPool::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
    workers_.clear();
}

bool WorkerPool::claimable() const {
    return active_ && next_ < end_ && next_ - released_ < window_ &&
           !slots_[static_cast<size_t>(slotOf(next_, window_))].busy;
}

bool WorkerPool::shouldWakeWorker() const {
    // Each worker woken and not yet awake will take one of the rows that may be claimed now.
    const int32_t takeable = std::min(end_, released_ + window_) - next_;
    return sleepingWorkers_ > wakeUps_ && awakeWorkers_ + wakeUps_ < wantedWorkers_ &&
           claimable() && takeable > wakeUps_;
}

int WorkerPool::workersFor(Clock::duration remaining) const {
    if (remaining < kVisibleWork) {
        return 0;
    }
    const int64_t threads = std::clamp<int64_t>(remaining / kWorkPerThread, 1, threadCount_);
    return static_cast<int>(threads) - 1;
}

void WorkerPool::judgeWorkers() {
    if (itemsTimed_ == 0) {
        return;
    }
    const Clock::duration remaining = timeSpent_ / itemsTimed_ * (end_ - next_);
    wantedWorkers_ = std::max(wantedWorkers_, workersFor(remaining));
}

WorkerPool::Clock::duration WorkerPool::patience() const {
    const Clock::duration mean =
        itemsTimed_ == 0 ? Clock::duration::zero() : timeSpent_ / itemsTimed_;
    return mean * kPatienceMeans + kPatienceMargin;
}

void WorkerPool::computeOne(std::unique_lock<std::mutex>& lock) {
    const int32_t item = next_++;
    const int32_t slot = slotOf(item, window_);
    Slot& state = slots_[static_cast<size_t>(slot)];
    const Clock::time_point start = Clock::now();
    state.busy = true;
    state.claimed = start;
    ++inFlight_;
    // Workers the run asks for as its items are timed are woken in a chain, each by the one
    // before it, so that the program's thread wakes at most one of them per item.
    bool wake = shouldWakeWorker();
    wakeUps_ += wake ? 1 : 0;
    lock.unlock();
    if (wake) {
        workAvailable_.notify_one();
    }
    try {
        compute_(item, slot);
    } catch (...) {
        // Only the program's thread can get here (a worker's exception ends the process): the
        // run is left by the exception, and its destructor must not wait for this item.
        lock.lock();
        --inFlight_;
        state.busy = false;
        throw;
    }
    const Clock::duration took = Clock::now() - start;
    lock.lock();
    --inFlight_;
    state.busy = false;
    ready_[static_cast<size_t>(slot)].store(item, std::memory_order_release);
    ++itemsTimed_;
    timeSpent_ += took;
    judgeWorkers();
    if (programWaiting_) {
        itemDone_.notify_all();
    }
    wake = shouldWakeWorker();
    if (wake) {
        ++wakeUps_;
        workAvailable_.notify_one();
    }
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A worker beyond what the run wants, or without an item, sleeps; a full window is left
        // to the batched wake-ups of release(), the end of a run to the next one.
        while (!stopping_ && (!claimable() || awakeWorkers_ > wantedWorkers_)) {
            --awakeWorkers_;
            ++sleepingWorkers_;
            workAvailable_.wait(lock, [this] { return stopping_ || wakeUps_ > 0; });
            --sleepingWorkers_;
            ++awakeWorkers_;
            if (wakeUps_ > 0) {
                --wakeUps_;
            }
        }
        if (stopping_) {
            return;
        }
        computeOne(lock);
    }
}

WorkerPool::Run::Run(WorkerPool& pool, int32_t first, int32_t end, int32_t window, Compute compute)
    : pool_(pool) {
    pool_.startWorkers();
    std::lock_guard lock(pool_.mutex_);
    assert(!pool_.active_);
    pool_.active_ = true;
    pool_.compute_ = std::move(compute);
    pool_.next_ = first;
    pool_.end_ = end;
    pool_.released_ = first;
    pool_.window_ = slotsFor(window) - 1;
    pool_.inFlight_ = 0;
    pool_.slots_.assign(static_cast<size_t>(pool_.window_), Slot{});
    if (pool_.ready_.size() != static_cast<size_t>(pool_.window_)) {
        pool_.ready_ = std::vector<std::atomic<int32_t>>(static_cast<size_t>(pool_.window_));
    }
    for (std::atomic<int32_t>& r : pool_.ready_) {
        r.store(-1, std::memory_order_relaxed);
    }
    // The workers the last run's items would pay for here are woken at once; the run's own
    // items, as they are timed, can only add to them.
    pool_.itemsTimed_ = 0;
    pool_.timeSpent_ = Clock::duration::zero();
    pool_.wantedWorkers_ = pool_.workersFor(pool_.lastMeanItem_ * (end - first));
    while (pool_.shouldWakeWorker()) {
        ++pool_.wakeUps_;
        pool_.workAvailable_.notify_one();
    }
}

WorkerPool::Run::~Run() {
    std::unique_lock lock(pool_.mutex_);
    // No further claims; the items in flight still finish into their slots.
    pool_.end_ = pool_.next_;
    pool_.programWaiting_ = true;
    pool_.itemDone_.wait(lock, [this] { return pool_.inFlight_ == 0; });
    pool_.programWaiting_ = false;
    if (pool_.itemsTimed_ > 0) {
        pool_.lastMeanItem_ = pool_.timeSpent_ / pool_.itemsTimed_;
    }
    pool_.lastRunThreads_ = static_cast<unsigned>(pool_.wantedWorkers_) + 1;
    pool_.active_ = false;
    pool_.compute_ = nullptr;
}

int32_t WorkerPool::Run::await(int32_t item) {
    const int32_t slot = slotOf(item, pool_.window_);
    std::atomic<int32_t>& ready = pool_.ready_[static_cast<size_t>(slot)];
    const auto isReady = [&ready, item] { return ready.load(std::memory_order_acquire) == item; };
    if (isReady()) {
        return slot;
    }
    std::unique_lock lock(pool_.mutex_);
    for (;;) {
        if (isReady()) {
            return slot;
        }
        // Meanwhile the program's thread computes what is still to be claimed, which includes
        // the item itself without workers.
        if (pool_.claimable()) {
            pool_.computeOne(lock);
            continue;
        }
        // The item is in flight on a worker (or waits for its slot, which a late worker still
        // holds).
        const Clock::time_point due =
            pool_.slots_[static_cast<size_t>(slot)].claimed + pool_.patience();
        if (Clock::now() >= due) {
            // Computed again into the spare slot; the late worker's result is dropped.
            pool_.next_ = std::max(pool_.next_, item + 1);
            lock.unlock();
            pool_.compute_(item, pool_.window_);
            return pool_.window_;
        }
        lock.unlock();
        for (int spin = 0; spin < kAwaitSpins && !isReady(); ++spin) {
            cpuRelax();
        }
        lock.lock();
        if (isReady()) {
            return slot;
        }
        pool_.programWaiting_ = true;
        pool_.itemDone_.wait_until(lock, due);
        pool_.programWaiting_ = false;
    }
}

void WorkerPool::Run::release() {
    std::lock_guard lock(pool_.mutex_);
    ++pool_.released_;
    // Workers that found the window full sleep until a batch of slots is free again: a
    // wake-up costs the program's thread more than committing a row. The batch is at most
    // the window, so the item awaited next is claimed before the last one computed ahead
    // is taken.
    const int32_t free = pool_.released_ + pool_.window_ - pool_.next_;
    if (free >= std::max<int32_t>(1, pool_.window_ / 4) && pool_.shouldWakeWorker()) {
        ++pool_.wakeUps_;
        pool_.workAvailable_.notify_one();
    }
}

}  // namespace ixoral
