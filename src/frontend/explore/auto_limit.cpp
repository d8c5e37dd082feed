/*
 * Judges from a finished picture's escape counts whether its iteration limit was too low, by
 * counting limit pixels that touch a late escape.
 */
#include "frontend/explore/auto_limit.h"

#include <cstddef>

namespace ixoral::explore {

bool limitCutsOff(std::span<const int64_t> counts, int width, int height, int64_t limit) {
    if (width < 1 || height < 1 || limit < 1 ||
        counts.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return false;
    }
    // A limit of 1000 makes counts 750 to 999 late. Below 4 the quarter rounds to 0, nothing is
    // late and the answer is false.
    const int64_t late = limit - limit / 4;
    const auto at = [&](int x, int y) {
        return counts[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    const auto isLate = [&](int x, int y) {
        const int64_t count = at(x, y);
        return count >= late && count < limit;
    };
    size_t cutOff = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (at(x, y) < limit) {
                continue;
            }
            if ((x > 0 && isLate(x - 1, y)) || (x + 1 < width && isLate(x + 1, y)) ||
                (y > 0 && isLate(x, y - 1)) || (y + 1 < height && isLate(x, y + 1))) {
                ++cutOff;
            }
        }
    }
    // Multiplying avoids a rounded-down threshold; 640 x 350 pixels need 875.
    return cutOff * kCutOffShare >= counts.size();
}

}  // namespace ixoral::explore
