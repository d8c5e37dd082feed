#include "engine/wake_policy.h"

#include <algorithm>

namespace ixoral {

namespace {

using Duration = WakePolicy::Duration;

// An item counts for an hour at most; with the saturating sum and product, no figure leaves the
// range of a Duration whatever the clock reports.
constexpr Duration kLongestItem = std::chrono::hours(1);

Duration times(Duration perItem, int64_t items) {
    if (items <= 0 || perItem <= Duration::zero()) {
        return Duration::zero();
    }
    const int64_t most = Duration::max().count() / items;
    return perItem.count() > most ? Duration::max() : perItem * items;
}

}  // namespace

unsigned WakePolicy::threadsFor(Duration work) const {
    if (work < kLeastWorkToSpread) {
        return 1;
    }
    // Rounded up: the last quarter of a millisecond pays for a thread as well.
    const int64_t threads = work / kWorkPerThread + (work % kWorkPerThread > Duration::zero());
    return static_cast<unsigned>(std::clamp<int64_t>(threads, 1, maxThreads_));
}

unsigned WakePolicy::startable() const {
    if (workLeft_ < kStartWork) {
        return 1;
    }
    return static_cast<unsigned>(std::min<int64_t>(workLeft_ / kWorkPerStart, maxThreads_));
}

unsigned WakePolicy::beginRun(int64_t items) {
    itemsTimed_ = 0;
    timeSpent_ = Duration::zero();
    recent_ = Duration::zero();
    workLeft_ = times(lastMean_, items);
    threads_ = threadsFor(workLeft_);
    return threads_;
}

unsigned WakePolicy::itemDone(Duration took, int64_t unclaimed) {
    took = std::clamp(took, Duration::zero(), kLongestItem);
    ++itemsTimed_;
    timeSpent_ = std::min(timeSpent_, Duration::max() - took) + took;
    recent_ = itemsTimed_ == 1 ? took : (recent_ * 3 + took) / 4;
    const Duration perItem = std::max(timeSpent_ / itemsTimed_, recent_);
    workLeft_ = times(perItem, unclaimed);
    threads_ = std::max(threads_, threadsFor(workLeft_));
    return threads_;
}

WakePolicy::Duration WakePolicy::patience() const {
    const Duration mean = itemsTimed_ == 0 ? Duration::zero() : timeSpent_ / itemsTimed_;
    return mean * kPatienceMeans + kPatienceMargin;
}

void WakePolicy::endRun() {
    if (itemsTimed_ > 0) {
        lastMean_ = timeSpent_ / itemsTimed_;
    }
}

}  // namespace ixoral
