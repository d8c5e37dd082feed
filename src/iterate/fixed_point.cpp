// The conversion of doubles into 8.24 fixed point.
#include "iterate/fixed_point.h"

#include <cmath>

namespace ixoral::fixed {

int32_t fix(double v) {
    const long double scaled = static_cast<long double>(v) * 16777216.0L + 0.5L;
    constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
    // The comparison is negated so that a NaN, for which it is false, also returns 0.
    if (!(std::fabs(scaled) < kLimit)) {
        return 0;
    }
    // Truncation after adding 0.5 turns -1.0 into -16777215, from -16777215.5.
    const auto whole = static_cast<int64_t>(scaled);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

}  // namespace ixoral::fixed
