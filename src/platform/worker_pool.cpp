#include "platform/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <utility>

namespace ixoral::platform {

namespace {

constexpr int kAwaitSpins = 4000;
// How long a worker whose run has no more items looks out for the next run before it sleeps:
// pictures rendered one after the other then start without a wake-up per worker.
constexpr auto kNextRunSpin = std::chrono::milliseconds(2);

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
        runsStarted_.fetch_add(1, std::memory_order_relaxed);
    }
    workAvailable_.notify_all();
    for (std::thread& t : workers_) {
        t.join();
    }
    workers_.clear();
}

bool WorkerPool::claimable() const {
    return active_ && next_ < end_ && next_ - released_ < window_;
}

void WorkerPool::computeOne(std::unique_lock<std::mutex>& lock) {
    const int32_t item = next_++;
    const int32_t slot = slotOf(item, window_);
    ++inFlight_;
    // Sleepers are woken in a chain, each by the one before it, so that the program's thread
    // wakes at most one of them.
    const bool wakeAnother = sleepingWorkers_ > 0 && claimable();
    lock.unlock();
    if (wakeAnother) {
        workAvailable_.notify_one();
    }
    try {
        compute_(item, slot);
    } catch (...) {
        // Only the program's thread can get here (a worker's exception ends the process): the
        // run is left by the exception, and its destructor must not wait for this item.
        lock.lock();
        --inFlight_;
        throw;
    }
    lock.lock();
    --inFlight_;
    ready_[static_cast<size_t>(slot)].store(item, std::memory_order_release);
    if (programWaiting_) {
        itemDone_.notify_all();
    }
}

bool WorkerPool::awaitNextRun(std::unique_lock<std::mutex>& lock) {
    const uint32_t seen = runsStarted_.load(std::memory_order_relaxed);
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kNextRunSpin;
    for (int spin = 1; runsStarted_.load(std::memory_order_relaxed) == seen; ++spin) {
        if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until) {
            break;
        }
        cpuRelax();
    }
    lock.lock();
    // Decided under the lock, under which runs start and the pool stops: a worker that goes to
    // sleep now is woken by the next of them.
    return runsStarted_.load(std::memory_order_relaxed) != seen;
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopping_ && !claimable()) {
            // A full window is left to the batched wake-ups of release(); the end of a run to
            // the next one.
            const bool runOver = !active_ || next_ >= end_;
            if (runOver && awaitNextRun(lock)) {
                continue;
            }
            ++sleepingWorkers_;
            workAvailable_.wait(lock);
            --sleepingWorkers_;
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
    {
        std::lock_guard lock(pool_.mutex_);
        assert(!pool_.active_);
        pool_.active_ = true;
        pool_.compute_ = std::move(compute);
        pool_.next_ = first;
        pool_.end_ = end;
        pool_.released_ = first;
        pool_.window_ = window < 1 ? 1 : window;
        pool_.inFlight_ = 0;
        if (pool_.ready_.size() != static_cast<size_t>(pool_.window_)) {
            pool_.ready_ = std::vector<std::atomic<int32_t>>(static_cast<size_t>(pool_.window_));
        }
        for (std::atomic<int32_t>& r : pool_.ready_) {
            r.store(-1, std::memory_order_relaxed);
        }
        pool_.runsStarted_.fetch_add(1, std::memory_order_relaxed);
    }
    pool_.workAvailable_.notify_all();
}

WorkerPool::Run::~Run() {
    std::unique_lock lock(pool_.mutex_);
    // No further claims; the items in flight still finish into their slots.
    pool_.end_ = pool_.next_;
    pool_.programWaiting_ = true;
    pool_.itemDone_.wait(lock, [this] { return pool_.inFlight_ == 0; });
    pool_.programWaiting_ = false;
    pool_.active_ = false;
    pool_.compute_ = nullptr;
}

int32_t WorkerPool::Run::await(int32_t item) {
    const int32_t slot = slotOf(item, pool_.window_);
    std::atomic<int32_t>& ready = pool_.ready_[static_cast<size_t>(slot)];
    if (ready.load(std::memory_order_acquire) == item) {
        return slot;
    }
    {
        // The item is in flight on a worker or not yet claimed: meanwhile the program's thread
        // computes what is still to be claimed, which includes the item itself without workers.
        std::unique_lock lock(pool_.mutex_);
        while (ready.load(std::memory_order_acquire) != item && pool_.claimable()) {
            pool_.computeOne(lock);
        }
    }
    if (pool_.workers_.empty()) {
        return slot;
    }
    // The item is in flight and the window is claimed. A row is usually a fraction of a
    // millisecond of work: a short spin saves the sleep and the wake-up on most rows.
    for (int spin = 0; spin < kAwaitSpins; ++spin) {
        if (ready.load(std::memory_order_acquire) == item) {
            return slot;
        }
        cpuRelax();
    }
    std::unique_lock lock(pool_.mutex_);
    pool_.programWaiting_ = true;
    pool_.itemDone_.wait(lock,
                         [&ready, item] { return ready.load(std::memory_order_acquire) == item; });
    pool_.programWaiting_ = false;
    return slot;
}

void WorkerPool::Run::release() {
    bool wake = false;
    {
        std::lock_guard lock(pool_.mutex_);
        ++pool_.released_;
        // Workers that found the window full sleep until a batch of slots is free again: a
        // wake-up costs the program's thread more than committing a row. The batch is at most
        // the window, so the item awaited next is claimed before the last one computed ahead
        // is taken.
        const int32_t free = pool_.released_ + pool_.window_ - pool_.next_;
        wake = pool_.sleepingWorkers_ > 0 && pool_.claimable() &&
               free >= std::max<int32_t>(1, pool_.window_ / 4);
    }
    if (wake) {
        pool_.workAvailable_.notify_one();
    }
}

}  // namespace ixoral::platform
