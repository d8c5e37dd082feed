/*
 * Converts between screen file bytes and a FractalState with a four-plane picture. Decoding checks
 * the signature, loads the header field by field and then expands the runs of each row into a
 * sink; encoding appends the header and then the runs of each row to one byte vector. Both
 * directions walk the same headerFields table and treat a row as 320 consecutive bytes, plane
 * after plane, so a run may cross from one plane into the next but never into the next row.
 */
#include "files/screen_file_codec.h"

#include <algorithm>
#include <cstring>

namespace ixoral::screen_file {

namespace {

constexpr uint8_t kPastTheEnd = 0xFF;

// One run as the file stores it: a lone byte below C0h stands for itself, anything else gets a
// count byte.
void emitRun(std::vector<uint8_t>& out, int count, uint8_t value) {
    // A lone byte with both top bits set would read back as a count, so C5h is written as C1h C5h,
    // while a lone 12h stays one byte. The count must not exceed 63, or it would spill into the
    // mark bits.
    if (count > 1 || (value & kRunMark) == kRunMark) {
        out.push_back(static_cast<uint8_t>(kRunMark | count));
    }
    out.push_back(value);
}

// The end of the run of `value` that starts at `start` of the row: the first byte that differs,
// or `limit`. Eight bytes are compared at a time while they can be.
int runEnd(const uint8_t* row, int start, int limit, uint8_t value) {
    constexpr uint64_t kEveryByte = 0x0101010101010101u;
    // The multiplication copies the value into all eight bytes of the word: 2Ah gives
    // 2A2A2A2A2A2A2A2Ah.
    const uint64_t pattern = kEveryByte * value;
    int end = start;
    while (end + 8 <= limit) {
        uint64_t word = 0;
        std::memcpy(&word, row + end, sizeof word);
        if (word != pattern) {
            break;
        }
        end += 8;
    }
    // Finds the exact end within the word that differed, or covers the last bytes before the
    // limit, too few for a whole word.
    while (end < limit && row[end] == value) {
        ++end;
    }
    return end;
}

}  // namespace

// The caller keeps column + count within the 80 bytes of the plane; decodePicture splits its runs
// for this.
void PlanarPicture::store(int row, int plane, int column, int count, uint8_t value) {
    std::memset(rowBytes(plane, row) + column, value, static_cast<size_t>(count));
}

uint8_t PlanarPicture::colorAt(int x, int y) const {
    const int column = x >> 3;
    // The leftmost pixel is the top bit: x = 10 lies in byte 1, bit 5.
    const int bit = 7 - (x & 7);
    uint8_t color = 0;
    for (int plane = 0; plane < 4; ++plane) {
        color |= static_cast<uint8_t>(((rowBytes(plane, y)[column] >> bit) & 1) << plane);
    }
    return color;
}

std::vector<uint8_t> PlanarPicture::colorIndices() const {
    std::vector<uint8_t> colors;
    colors.reserve(size_t{kRows} * kPlaneRowBytes * 8);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kPlaneRowBytes * 8; ++x) {
            colors.push_back(colorAt(x, y));
        }
    }
    return colors;
}

HeaderStatus decodeHeader(std::span<const uint8_t> bytes, FractalState& state) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return HeaderStatus::NoSignature;
    }
    Header header;
    auto* headerBytes = reinterpret_cast<uint8_t*>(&header);
    for (const HeaderField& field : headerFields) {
        // With 70 bytes the fields up to customRegion, which ends at 69, are already in the state,
        // but the palette needs 101 and stops the loop.
        if (bytes.size() < field.offset + field.size) {
            return HeaderStatus::CutShort;
        }
        std::memcpy(headerBytes + field.offset, bytes.data() + field.offset, field.size);
        field.load(header, state);
    }
    return HeaderStatus::Complete;
}

size_t decodePicture(std::span<const uint8_t> data, PictureSink& sink) {
    size_t position = 0;
    const auto next = [&] {
        const uint8_t byte = position < data.size() ? data[position] : kPastTheEnd;
        // Moves on past the end too, so the returned position also counts the bytes that were made
        // up.
        ++position;
        return byte;
    };
    for (int row = 0; row < kRows; ++row) {
        int k = 0;  // the byte of the row in file order: plane k / 80, column k % 80
        while (k < kRowBytes) {
            const uint8_t c = next();
            int count = 1;
            uint8_t value = c;
            if ((c & kRunMark) == kRunMark) {
                // A count byte of C0h gives 0: its value byte is consumed, nothing is stored and k
                // stays where it is.
                count = c & kMaxRun;
                value = next();
            }
            // What carries past the fourth plane goes nowhere; the next row starts afresh.
            count = std::min(count, kRowBytes - k);
            while (count > 0) {
                const int column = k % kPlaneRowBytes;
                // Cuts the run at plane borders: 20 bytes from k = 70 become 10 at column 70 of
                // plane 0 and 10 at column 0 of plane 1.
                const int n = std::min(count, kPlaneRowBytes - column);
                sink.store(row, k / kPlaneRowBytes, column, n, value);
                k += n;
                count -= n;
            }
        }
    }
    return position;
}

HeaderStatus decodeScreenFile(std::span<const uint8_t> bytes, FractalState& state,
                              PictureSink& sink) {
    const HeaderStatus status = decodeHeader(bytes, state);
    if (status == HeaderStatus::Complete) {
        decodePicture(bytes.subspan(kHeaderBytes), sink);
    }
    return status;
}

void encodeHeader(const FractalState& state, std::vector<uint8_t>& out) {
    Header header;
    header.signature = kSignature;
    for (const HeaderField& field : headerFields) {
        field.store(state, header);
    }
    // Header consists of byte arrays only and has no padding, so its memory is already the file's
    // layout.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
    out.insert(out.end(), bytes, bytes + sizeof header);
}

void encodePicture(const PlanarPicture& picture, std::vector<uint8_t>& out) {
    std::array<uint8_t, kRowBytes> row{};
    for (int y = 0; y < kRows; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            // The planes are joined into one row first, so that the run search can go across their
            // borders.
            std::memcpy(row.data() + plane * kPlaneRowBytes, picture.rowBytes(plane, y),
                        kPlaneRowBytes);
        }
        int k = 0;
        while (k < kRowBytes) {
            const uint8_t value = row[static_cast<size_t>(k)];
            // The search starts at k + 1 because the byte at k is the value itself, so each run
            // has at least one byte. A row of zeros gives five runs of 63 and one of 5, 12 bytes
            // in all.
            const int end = runEnd(row.data(), k + 1, std::min(k + kMaxRun, kRowBytes), value);
            emitRun(out, end - k, value);
            k = end;
        }
    }
}

std::vector<uint8_t> encodeScreenFile(const FractalState& state, const PlanarPicture& picture) {
    std::vector<uint8_t> bytes;
    // Room for the picture at one byte per byte; lone values from C0h up take two, and the vector
    // grows if they outweigh the savings.
    bytes.reserve(kHeaderBytes + size_t{kRows} * kRowBytes);
    encodeHeader(state, bytes);
    encodePicture(picture, bytes);
    return bytes;
}

}  // namespace ixoral::screen_file
