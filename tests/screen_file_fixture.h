// Screen files made for a test: the header of a FractalState as the writer lays it out, then
// any picture data; and a double read back from a file's header.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/fractal_state.h"
#include "screen_file/screen_file_header.h"

namespace ixoral::testing {

// The header of `state`, then `picture` as the picture data (the reader fills what is missing
// with colour 15).
inline void writeScreenFile(const std::string& name, const FractalState& state,
                            const std::vector<uint8_t>& picture = {}) {
    screen_file::Header header;
    header.signature = screen_file::kSignature;
    for (const screen_file::HeaderField& field : screen_file::headerFields) {
        field.store(state, header);
    }
    std::FILE* out = std::fopen(name.c_str(), "wb");
    ASSERT_NE(out, nullptr) << name;
    std::fwrite(&header, 1, sizeof header, out);
    if (!picture.empty()) {
        std::fwrite(picture.data(), 1, picture.size(), out);
    }
    std::fclose(out);
}

// The little-endian double at byte `offset` of a screen file.
inline double headerDouble(const std::vector<uint8_t>& bytes, size_t offset) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | bytes.at(offset + static_cast<size_t>(i));
    }
    return std::bit_cast<double>(bits);
}

}  // namespace ixoral::testing
