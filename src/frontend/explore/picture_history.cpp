/*
 * Keeps the pictures in a deque with a place in it and a running sum of file sizes, which every
 * push and pop must adjust.
 */
#include "frontend/explore/picture_history.h"

#include <utility>

namespace ixoral::explore {

void PictureHistory::add(HistoryEntry entry) {
    if (!entries_.empty()) {
        while (entries_.size() > place_ + 1) {
            bytes_ -= entries_.back().screenFile.size();
            entries_.pop_back();
        }
    }
    bytes_ += entry.screenFile.size();
    entries_.push_back(std::move(entry));
    // The newest entry stays even when it alone exceeds kMaxBytes, so the place below is valid.
    while (entries_.size() > 1 && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
        bytes_ -= entries_.front().screenFile.size();
        entries_.pop_front();
    }
    place_ = entries_.size() - 1;
}

void PictureHistory::replaceCurrent(HistoryEntry entry) {
    if (!entries_.empty()) {
        while (entries_.size() > place_ + 1) {
            bytes_ -= entries_.back().screenFile.size();
            entries_.pop_back();
        }
        // With the entries ahead gone, the last one is the current one. The place may then lie one
        // past the end until add sets it.
        bytes_ -= entries_.back().screenFile.size();
        entries_.pop_back();
    }
    add(std::move(entry));
}

bool PictureHistory::canStep(int direction) const {
    if (entries_.empty()) {
        return false;
    }
    // Testing for the first entry keeps the unsigned place from wrapping below 0.
    return direction < 0 ? place_ > 0 : place_ + 1 < entries_.size();
}

const HistoryEntry* PictureHistory::step(int direction) {
    if (!canStep(direction)) {
        return nullptr;
    }
    place_ = direction < 0 ? place_ - 1 : place_ + 1;
    return &entries_[place_];
}

}  // namespace ixoral::explore
