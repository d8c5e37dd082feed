// The pictures the user has seen, to go back and forth among: each entry a screen file in memory
// (the record with the picture run-length coded, a few tens of kilobytes as a rule) with the run
// settings of the moment. A new picture after going back drops the entries ahead of it; beyond
// kMaxEntries entries or kMaxBytes of files the oldest go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/run_settings.h"

namespace ixoral::explore {

struct HistoryEntry {
    std::vector<uint8_t> screenFile;
    RunSettings settings;
};

class PictureHistory {
  public:
    static constexpr size_t kMaxEntries = 300;
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // The entry becomes the newest, and the place is on it.
    void add(HistoryEntry entry);
    // The entry takes the place of the one at the place, which becomes the newest; as add when
    // the history is empty.
    void replaceCurrent(HistoryEntry entry);
    // Moves the place by `direction` (-1 back, +1 forward) and returns the entry there, or null
    // when there is none that way (the place stays).
    const HistoryEntry* step(int direction);
    bool canStep(int direction) const;
    // The entry at the place, or null when there is none.
    const HistoryEntry* current() const { return entries_.empty() ? nullptr : &entries_[place_]; }

    // The place counted from 1 (0 when empty), the entries, and the bytes their files take.
    size_t place() const { return entries_.empty() ? 0 : place_ + 1; }
    size_t size() const { return entries_.size(); }
    size_t bytes() const { return bytes_; }

  private:
    std::deque<HistoryEntry> entries_;
    size_t place_ = 0;
    size_t bytes_ = 0;
};

}  // namespace ixoral::explore
