// Coding: the header from FractalState, the picture in greedy runs found a word at a time; a
// stretch of uniform rows of one value is written as that many uniform row codes at once.
#include <algorithm>
#include <bit>
#include <cstring>

#include "screen_file/screen_file_codec.h"
#include "screen_file/screen_file_runs.h"

namespace ixoral::screen_file {

namespace {

// The longest code of one row: every byte with a count byte.
constexpr size_t kMaxRowCode = 2 * kRowLength;

// One run as the file stores it: a lone byte below C0h stands for itself, anything else gets a
// count byte. Returns the end of what was written.
uint8_t* emitRun(uint8_t* out, size_t count, uint8_t value) {
    if (count > 1 || (value & kRunMark) == kRunMark) {
        *out++ = static_cast<uint8_t>(kRunMark | count);
    }
    *out++ = value;
    return out;
}

// The end of the run of `value` that starts at `start` of the row: the first byte that differs,
// or `limit`. Eight bytes are compared at a time, the first differing one found from the lowest
// set bit of their difference (little-endian words).
size_t runEnd(const uint8_t* row, size_t start, size_t limit, uint8_t value) {
    const uint64_t pattern = 0x0101010101010101u * value;
    size_t end = start;
    while (end < limit) {
        const uint64_t difference = wordAt(row + end) ^ pattern;
        if (difference != 0) {
            end += static_cast<size_t>(std::countr_zero(difference)) / 8;
            break;
        }
        end += sizeof(uint64_t);
    }
    return std::min(end, limit);
}

// Codes one row into `out`, which has room for kMaxRowCode bytes; returns the end of the code.
// A whole word may be read from the row's last byte on.
uint8_t* encodeRow(const uint8_t* row, uint8_t* out) {
    size_t k = 0;
    while (k < kRowLength) {
        const uint8_t value = row[k];
        const size_t end = runEnd(row, k + 1, std::min(k + kMaxRun, kRowLength), value);
        out = emitRun(out, end - k, value);
        k = end;
    }
    return out;
}

// How many of the `limit` bytes from `bytes` on equal `value` before the first that does not,
// compared four words at a time while they can be.
size_t equalBytes(const uint8_t* bytes, size_t limit, uint8_t value) {
    const uint64_t pattern = 0x0101010101010101u * value;
    constexpr size_t kStep = 4 * sizeof(uint64_t);
    size_t i = 0;
    while (i + kStep <= limit) {
        const uint64_t difference =
            (wordAt(bytes + i) ^ pattern) | (wordAt(bytes + i + 8) ^ pattern) |
            (wordAt(bytes + i + 16) ^ pattern) | (wordAt(bytes + i + 24) ^ pattern);
        if (difference != 0) {
            break;
        }
        i += kStep;
    }
    while (i < limit && bytes[i] == value) {
        ++i;
    }
    return i;
}

// Appends the codes of `rows` uniform rows of `value`.
void appendUniformRows(std::vector<uint8_t>& out, int rows, uint8_t value) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(rows) * kUniformRowCode.size());
    uint8_t* code = out.data() + at;
    std::array<uint8_t, kUniformRowCode.size()> row = kUniformRowCode;
    for (size_t j = 1; j < row.size(); j += 2) {
        row[j] = value;
    }
    for (int i = 0; i < rows; ++i) {
        std::memcpy(code, row.data(), row.size());
        code += row.size();
    }
}

}  // namespace

void encodeHeader(const FractalState& state, std::vector<uint8_t>& out) {
    Header header;
    header.signature = kSignature;
    for (const HeaderField& field : headerFields) {
        field.store(state, header);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
    out.insert(out.end(), bytes, bytes + sizeof header);
}

void encodePicture(const PlanarPicture& picture, std::vector<uint8_t>& out) {
    std::array<uint8_t, kMaxRowCode> code{};
    int y = 0;
    while (y < kRows) {
        const uint8_t* row = picture.row(y);
        // The rows lie one after the other: a stretch of uniform rows of one value is one
        // stretch of equal bytes.
        const size_t rest = static_cast<size_t>(kRows - y) * kRowLength;
        const auto uniformRows = static_cast<int>(equalBytes(row, rest, row[0]) / kRowLength);
        if (uniformRows > 0) {
            appendUniformRows(out, uniformRows, row[0]);
            y += uniformRows;
            continue;
        }
        const uint8_t* begin = code.data();
        const uint8_t* end = encodeRow(row, code.data());
        out.insert(out.end(), begin, end);
        ++y;
    }
}

std::vector<uint8_t> encodeScreenFile(const FractalState& state, const PlanarPicture& picture,
                                      const DeepView* deep) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + size_t{kRows} * kRowBytes);
    encodeHeader(state, bytes);
    encodePicture(picture, bytes);
    if (deep != nullptr) {
        encodeDeepAddition(*deep, bytes);
    }
    return bytes;
}

}  // namespace ixoral::screen_file
