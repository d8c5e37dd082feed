// The automatic iteration limit of deep views: the limit is too low for a picture when many of
// its pixels reach it right beside pixels that escaped late, in the last quarter of the limit:
// the edge of the set there is cut off by the limit rather than drawn, and a higher limit shows
// more of it.
#pragma once

#include <cstdint>
#include <span>

namespace ixoral::explore {

// The share of a picture's pixels that must lie at the limit beside a late one.
inline constexpr int kCutOffShare = 256;  // one in 256

// `counts` holds width x height escape counts row by row; a count at or above `limit` is a pixel
// that reached it. True when at least one pixel in kCutOffShare reached the limit and has a
// neighbour above, below, left or right that escaped at 3/4 of the limit or later.
bool limitCutsOff(std::span<const int64_t> counts, int width, int height, int64_t limit);

}  // namespace ixoral::explore
