#include "engine/worker_pool.h"

#include <algorithm>
#include <cassert>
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

// Where the slot of `item` is noted: the items claimed and not yet released are fewer than the
// window, so no two of them share a place.
size_t placeOf(int32_t item, int32_t window) {
    const int32_t place = item % window;
    return static_cast<size_t>(place < 0 ? place + window : place);
}

}  // namespace

WorkerPool::WorkerPool()
    : threadCount_(machineThreads()), workers_(threadCount_ - 1), policy_(threadCount_) {}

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
    workers_ = std::vector<platform::ComputeThread>(threadCount_ - 1);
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
    for (platform::ComputeThread& worker : workers_) {
        worker.join();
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
    return active_ && next_ < end_ && next_ - released_ < window_ && !freeSlots_.empty();
}

WorkerPool::Call WorkerPool::callWorker(bool mayStart) {
    // Each worker called and not yet awake will take one of the items that may be claimed now.
    const int coming = wakeUps_ + startingWorkers_;
    const int64_t takeable = std::min<int64_t>(std::min(end_, released_ + window_) - next_,
                                               static_cast<int64_t>(freeSlots_.size()));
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
                // Each place is started by the one thread that claimed it, and joined only by
                // stopWorkers(), which runs when no run and no start is under way.
                const auto body = [](void* pool) { static_cast<WorkerPool*>(pool)->workerLoop(); };
                if (!workers_[i].start(body, this)) {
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
    // The slot freed last: its memory is the likeliest to be in a cache, and a run that needs
    // few slots at a time touches only those.
    const int32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    slotOfItem_[placeOf(item, window_)].store(slot, std::memory_order_relaxed);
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
    // the first thread about to compute an item once the work left pays for them, all at once:
    // a started thread takes a while to get its processor (milliseconds, where other programs
    // hold the cores), and whichever thread starts them may itself lose its processor.
    const Call call = callWorker(true);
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
    if (item < released_) {
        // Computed again by the program's thread and released meanwhile: the result is dropped.
        freeSlots_.push_back(slot);
    } else {
        ready_[static_cast<size_t>(slot)].store(item, std::memory_order_release);
    }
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
    const auto window_slots = static_cast<size_t>(pool_.window_);
    pool_.slots_.assign(window_slots, Slot{});
    pool_.freeSlots_.clear();
    for (int32_t slot = pool_.window_ - 1; slot >= 0; --slot) {
        pool_.freeSlots_.push_back(slot);
    }
    if (pool_.ready_.size() != window_slots) {
        pool_.ready_ = std::vector<std::atomic<int32_t>>(window_slots);
        pool_.slotOfItem_ = std::vector<std::atomic<int32_t>>(window_slots);
    }
    for (size_t i = 0; i < window_slots; ++i) {
        pool_.ready_[i].store(-1, std::memory_order_relaxed);
        pool_.slotOfItem_[i].store(-1, std::memory_order_relaxed);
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
    WorkerPool& pool = pool_;
    std::atomic<int32_t>& noted = pool.slotOfItem_[placeOf(item, pool.window_)];
    const auto readySlot = [&pool, &noted, item] {
        const int32_t slot = noted.load(std::memory_order_acquire);
        const bool ready = slot >= 0 && pool.ready_[static_cast<size_t>(slot)].load(
                                            std::memory_order_acquire) == item;
        return ready ? slot : -1;
    };
    const auto taken = [&pool](int32_t slot, int32_t ownSlot) {
        pool.awaitedOwnSlot_ = ownSlot;
        return slot;
    };
    if (const int32_t slot = readySlot(); slot >= 0) {
        return taken(slot, slot);
    }
    std::unique_lock lock(pool.mutex_);
    for (;;) {
        if (const int32_t slot = readySlot(); slot >= 0) {
            return taken(slot, slot);
        }
        // Meanwhile the program's thread computes what is still to be claimed, which includes
        // the item itself without workers.
        if (pool.claimable()) {
            pool.computeOne(lock, nullptr);
            continue;
        }
        const int32_t spare = pool.window_;
        if (item >= pool.next_) {
            // Not claimed, and no slot is free: late workers hold every one (all items before
            // this one are released). The item is computed into the spare slot at once.
            pool.next_ = item + 1;
            lock.unlock();
            pool.compute_(item, spare);
            return taken(spare, -1);
        }
        // The item is in flight on a worker.
        const int32_t slot = noted.load(std::memory_order_relaxed);
        const Clock::time_point due =
            pool.slots_[static_cast<size_t>(slot)].claimed + pool.policy_.patience();
        if (Clock::now() >= due) {
            // Computed again into the spare slot; the late worker's result is dropped.
            lock.unlock();
            pool.compute_(item, spare);
            return taken(spare, slot);
        }
        lock.unlock();
        for (int spin = 0; spin < kAwaitSpins && readySlot() < 0; ++spin) {
            cpuRelax();
        }
        lock.lock();
        if (readySlot() >= 0) {
            continue;
        }
        pool.programWaiting_ = true;
        pool.itemDone_.wait_until(lock, due);
        pool.programWaiting_ = false;
    }
}

void WorkerPool::Run::release() {
    WorkerPool& pool = pool_;
    std::unique_lock lock(pool.mutex_);
    ++pool.released_;
    // The item's own slot is free again once no worker computes into it; a late worker that
    // still does frees it when it is done.
    const int32_t own = pool.awaitedOwnSlot_;
    if (own >= 0 && !pool.slots_[static_cast<size_t>(own)].busy) {
        pool.freeSlots_.push_back(own);
    }
    // Workers that found the window full sleep until a batch of slots is free again: a
    // wake-up costs the program's thread more than committing a row. The batch is at most
    // the window, so the item awaited next is claimed before the last one computed ahead
    // is taken. Threads the run has come to want since the last item the program's thread
    // computed are started here.
    const int32_t free = pool.released_ + pool.window_ - pool.next_;
    if (free >= std::max<int32_t>(1, pool.window_ / 4)) {
        const Call call = pool.callWorker(true);
        lock.unlock();
        pool.carryOut(call);
    }
}

}  // namespace ixoral
