// When the iteration loops keep an iterate for the repeat test. An orbit that repeats an iterate
// bit for bit is periodic from there on; each kept iterate is compared with the ones after it up
// to the next kept one, and the gaps grow, so a period is found once a kept iterate lies on the
// cycle and the gap reaches the period. Iterates are kept at counts 0, 16, 32, 64, ...: points
// that escape early (most of a picture) pass no keep at all.
#pragma once

#include <bit>
#include <cstdint>

namespace ixoral::period {

inline constexpr uint32_t kFirstGap = 16;

inline bool keepsIterate(uint32_t count) {
    return count == 0 || (count >= kFirstGap && std::has_single_bit(count));
}

// The count at which the next iterate is kept after one kept at `count`.
inline uint32_t nextKeep(uint32_t count) {
    return count == 0 ? kFirstGap : count * 2;
}

// The count of the kept iterate that the one at `count` (> 0) is compared with.
inline uint32_t keptIndex(uint32_t count) {
    return count <= kFirstGap ? 0 : std::bit_floor(count - 1);
}

}  // namespace ixoral::period
