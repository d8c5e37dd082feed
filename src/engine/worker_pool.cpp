#include "engine/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace ixoral {

namespace {

// The program's thread looks at the item it awaits this many pauses (a few microseconds)
// before it sleeps: a row often completes within that.
constexpr int kAwaitSpins = 256;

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

WorkerPool::WorkerPool() : threadCount_(machineThreads()), policy_(threadCount_) {
    workers_.resize(threadCount_ - 1);
}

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
    policy_.setMaxThreads(wanted);
    workers_.clear();
    workers_.resize(threadCount_ - 1);
}

unsigned WorkerPool::startedWorkers() const {
    std::lock_guard lock(mutex_);
    return startedWorkers_;
}

void WorkerPool::stopWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workAvailable_.notify_all();
    for (std::thread& t : workers_) {
        if (t.joinable()) {
            t.join();
        }
    }
    std::lock_guard lock(mutex_);
    stopping_ = false;
    startedWorkers_ = 0;
    startFailed_ = false;
    startingWorkers_ = 0;
    sleepingWorkers_ = 0;
    awakeWorkers_ = 0;
    wakeUps_ = 0;
}

bool WorkerPool::claimable() const {
    return active_ && next_ < end_ && next_ - released_ < window_ &&
           !slots_[static_cast<size_t>(slotOf(next_, window_))].busy;
}

WorkerPool::Call WorkerPool::callWorker(bool mayStart) {
    // Each worker called and not yet awake will take one of the items that may be claimed now.
    const int coming = wakeUps_ + startingWorkers_;
    const int32_t takeable = std::min(end_, released_ + window_) - next_;
    const int missing =
        std::min<int64_t>(wantedWorkers() - awakeWorkers_ - coming, takeable - coming);
    if (!claimable() || missing <= 0) {
        return {};
    }
    if (sleepingWorkers_ > wakeUps_) {
        ++wakeUps_;
        return {Call::Kind::Wake};
    }
    const int startable =
        static_cast<int>(policy_.startable()) - 1 - static_cast<int>(startedWorkers_);
    const int places = static_cast<int>(workers_.size() - startedWorkers_);
    const int count = std::min({missing, startable, places});
    if (!mayStart || startFailed_ || count <= 0) {
        return {};
    }
    startingWorkers_ += count;
    const Call call{Call::Kind::Start, startedWorkers_, static_cast<unsigned>(count)};
    startedWorkers_ += static_cast<unsigned>(count);
    return call;
}

void WorkerPool::carryOut(const Call& call) {
    switch (call.kind) {
        case Call::Kind::None:
            return;
        case Call::Kind::Wake:
            workAvailable_.notify_one();
            return;
        case Call::Kind::Start:
            for (unsigned i = call.index; i < call.index + call.count; ++i) {
                try {
                    workers_[i] = std::thread([this] { workerLoop(); });
                } catch (const std::system_error&) {
                    // The system gives no further thread: the places not started stay empty.
                    std::lock_guard lock(mutex_);
                    startingWorkers_ -= static_cast<int>(call.index + call.count - i);
                    startFailed_ = true;
                    return;
                }
            }
            return;
    }
}

void WorkerPool::computeOne(std::unique_lock<std::mutex>& lock, uint64_t* seenRun) {
    const int32_t item = next_++;
    const int32_t slot = slotOf(item, window_);
    Slot& state = slots_[static_cast<size_t>(slot)];
    state.busy = true;
    state.claimed = Clock::now();
    ++inFlight_;
    if (seenRun != nullptr && *seenRun != runNumber_) {
        *seenRun = runNumber_;
        ++workersComputing_;
    }
    // The sleeping workers a run wants are woken in a chain, each by a thread about to compute
    // an item, so that no thread wakes more than one of them per item. Threads are started by
    // the program's thread only, all it may start at once: a started thread takes a while to
    // get its processor, and those while computing a few items in turn would take longer.
    const Call call = callWorker(seenRun == nullptr);
    lock.unlock();
    carryOut(call);
    const Clock::time_point start = Clock::now();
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
    policy_.itemDone(took, end_ - next_);
    if (programWaiting_) {
        itemDone_.notify_all();
    }
    // A sleeping worker is woken at once; a start waits for the program's thread.
    if (callWorker(false).kind == Call::Kind::Wake) {
        workAvailable_.notify_one();
    }
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    --startingWorkers_;
    ++awakeWorkers_;
    uint64_t seenRun = 0;
    for (;;) {
        // A worker beyond what the run wants, or without an item, sleeps; a full window is left
        // to the batched wake-ups of release(), the end of a run to the next one.
        while (!stopping_ && (!claimable() || awakeWorkers_ > wantedWorkers())) {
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
        computeOne(lock, &seenRun);
    }
}

WorkerPool::Run::Run(WorkerPool& pool, int32_t first, int32_t end, int32_t window, Compute compute)
    : pool_(pool) {
    std::unique_lock lock(pool_.mutex_);
    assert(!pool_.active_);
    pool_.active_ = true;
    ++pool_.runNumber_;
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
    pool_.workersComputing_ = 0;
    // The workers that the last run's items would pay for here are called at once: the
    // sleeping ones woken, the threads still missing started.
    pool_.policy_.beginRun(int64_t{end} - first);
    Call call = pool_.callWorker(true);
    for (; call.kind == Call::Kind::Wake; call = pool_.callWorker(true)) {
        pool_.workAvailable_.notify_one();
    }
    lock.unlock();
    pool_.carryOut(call);
}

WorkerPool::Run::~Run() {
    std::unique_lock lock(pool_.mutex_);
    // No further claims; the items in flight still finish into their slots.
    pool_.end_ = pool_.next_;
    pool_.programWaiting_ = true;
    pool_.itemDone_.wait(lock, [this] { return pool_.inFlight_ == 0; });
    pool_.programWaiting_ = false;
    pool_.policy_.endRun();
    pool_.lastRunThreads_ = pool_.workersComputing_ + 1;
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
            pool_.computeOne(lock, nullptr);
            continue;
        }
        // The item is in flight on a worker (or waits for its slot, which a late worker still
        // holds).
        const Clock::time_point due =
            pool_.slots_[static_cast<size_t>(slot)].claimed + pool_.policy_.patience();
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
    std::unique_lock lock(pool_.mutex_);
    ++pool_.released_;
    // Workers that found the window full sleep until a batch of slots is free again: a
    // wake-up costs the program's thread more than committing a row. The batch is at most
    // the window, so the item awaited next is claimed before the last one computed ahead
    // is taken. Threads the run has come to want since the last item the program's thread
    // computed are started here.
    const int32_t free = pool_.released_ + pool_.window_ - pool_.next_;
    if (free >= std::max<int32_t>(1, pool_.window_ / 4)) {
        const Call call = pool_.callWorker(true);
        lock.unlock();
        pool_.carryOut(call);
    }
}

}  // namespace ixoral
