// What the coder and the decoder of the picture data share beyond the format itself: the code of
// a uniform row, which both treat as a whole, and reading a word of picture bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "screen_file/screen_file_header.h"

namespace ixoral::screen_file {

inline constexpr size_t kRowLength = kRowBytes;

// The code of a row of 320 equal bytes v: five runs of 63, one of 5, v at the odd places.
inline constexpr std::array<uint8_t, 12> kUniformRowCode = {0xFF, 0, 0xFF, 0, 0xFF, 0,
                                                            0xFF, 0, 0xFF, 0, 0xC5, 0};

// The eight bytes at `bytes` as one word, in memory order.
inline uint64_t wordAt(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

}  // namespace ixoral::screen_file
