// When the iteration loops keep an iterate for the repeat test. An orbit that repeats an iterate
// bit for bit is periodic from there on; each kept iterate is compared with the ones after it up
// to the next kept one, and the gaps grow, so a period is found once a kept iterate lies on the
// cycle and the gap reaches the period. The fixed-point loops keep iterates at counts 0, 16, 32,
// 64, ...: points that escape early (most of a picture) pass no keep at all.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ixoral::period {

inline constexpr uint32_t kFirstGap = 16;

inline bool keepsIterate(uint32_t count) {
    return count == 0 || (count >= kFirstGap && std::has_single_bit(count));
}

// The count of the kept iterate that the one at `count` (> 0) is compared with.
inline uint32_t keptIndex(uint32_t count) {
    return count <= kFirstGap ? 0 : std::bit_floor(count - 1);
}

// The schedule of the floating-point loops. Their orbits repeat an iterate in all 53 bits only
// long after they have come near their cycle, thousands of steps into a slowly converging orbit,
// and a keep that follows the first repeat by as much as its count costs that many steps again.
// These keeps come at counts 0 and 16, then each a sixteenth of its count (at least 16) after the
// one before, so the repeat is found within about a sixteenth of its count once the gap has
// reached the period. Which schedule a loop follows changes no result.
inline uint32_t nextFloatKeep(uint32_t count) {
    return count < kFirstGap ? kFirstGap : count + std::max(kFirstGap, count / 16);
}

}  // namespace ixoral::period
