// 8.24 fixed point: a signed 32-bit value v stands for v / 2^24. Sums, differences and products
// wrap modulo 2^32; everything goes through unsigned types, so no input is undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace ixoral::fixed {

inline constexpr int32_t kOne = 0x01000000;
inline constexpr int32_t kHalf = 0x00800000;
inline constexpr int32_t kFour = 0x04000000;

constexpr int32_t add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The low 32 bits of the integer product, as a 32-bit multiply leaves them.
constexpr int32_t mulLow(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The 386 product: the exact 64-bit product shifted right arithmetically by 24 (towards minus
// infinity), low 32 bits kept.
constexpr int32_t mul32(int32_t a, int32_t b) {
    const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(product >> 24)));
}

// The 8086 products, built from magnitudes: the low 16 bits of the 64-bit magnitude product are
// dropped before the sign is applied to the remaining 48 bits, so a negative product can come
// out 2^-24 larger than mul32's. `shift` is 8 for the product and 7 for the doubled product.
constexpr int32_t mulMagnitude16(int32_t a, int32_t b, unsigned shift) {
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    const uint32_t ma = a < 0 ? 0u - ua : ua;
    const uint32_t mb = b < 0 ? 0u - ub : ub;
    uint64_t high = (static_cast<uint64_t>(ma) * mb) >> 16;
    if ((a < 0) != (b < 0)) {
        high = (0 - high) & 0xFFFFFFFFFFFFull;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(high >> shift));
}

constexpr int32_t mul16(int32_t a, int32_t b) {
    return mulMagnitude16(a, b, 8);
}

// 2ab with one more fraction bit than mul16 keeps.
constexpr int32_t mul2_16(int32_t a, int32_t b) {
    return mulMagnitude16(a, b, 7);
}

// The conversion of a double: v x 16777216.0 + 0.5 in extended precision, truncated towards
// zero as a 64-bit integer of which the low 32 bits are kept. A NaN, or a value whose magnitude
// reaches 2^63 (where the 64-bit conversion has no answer), gives 0.
inline int32_t fix(double v) {
    const long double scaled = static_cast<long double>(v) * 16777216.0L + 0.5L;
    constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
    if (!(std::fabs(scaled) < kLimit)) {
        return 0;
    }
    const auto whole = static_cast<int64_t>(scaled);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

}  // namespace ixoral::fixed
