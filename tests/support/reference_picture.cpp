/*
 * Reads the reference screen files and decodes them into a FractalState and one colour index per
 * pixel. loadReferencePicture pulls everything through one Bytes cursor, so the reads must follow
 * the file's field order exactly: signature, header, then 350 packed rows. Each row is unpacked
 * into four 80-byte planes before its pixels are put together.
 */
#include "reference_picture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ixoral::testing {

namespace {

// A forward-only cursor over the file's bytes; every read advances the shared position, and
// multi-byte values are stored low byte first.
class Bytes {
  public:
    explicit Bytes(std::vector<uint8_t> data) : data_(std::move(data)) {}
    // Past the end the stream yields FFh, as the program's reader sees it.
    uint8_t next() { return pos_ < data_.size() ? data_[pos_++] : 0xFF; }
    int16_t int16() {
        const uint8_t lo = next();
        const uint8_t hi = next();
        // Bytes 2Ch 01h give 012Ch, which is 300; FFh FFh gives -1.
        return static_cast<int16_t>(lo | (hi << 8));
    }
    double float64() {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= static_cast<uint64_t>(next()) << (8 * i);
        }
        double v = 0.0;
        // Copying the bit pattern keeps NaNs and signed zeros just as stored.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    size_t size() const { return data_.size(); }

  private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<uint8_t> referencePicture(const std::string& name) {
    std::ifstream in(std::filesystem::path(IXORAL_REFERENCE_PICTURES) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> referencePictureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(IXORAL_REFERENCE_PICTURES)) {
        if (entry.path().extension() == ".kxt") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no specified order, so sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<ReferencePicture> loadReferencePicture(const std::string& name) {
    std::ifstream in(std::filesystem::path(IXORAL_REFERENCE_PICTURES) / name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Bytes bytes(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    // 129 bytes are the 3 signature bytes plus 126 of header: 5 int16 values, 7 doubles, 16
    // palette entries and 14 bounds. The comparisons also consume the signature, leaving the
    // cursor on the first header field.
    if (bytes.size() < 129 || bytes.next() != 'K' || bytes.next() != 'X' || bytes.next() != 'T') {
        return std::nullopt;
    }
    ReferencePicture pic;
    FractalState& s = pic.state;
    s.fractalType = bytes.int16();
    s.maxIterations = bytes.int16();
    s.colorMethod = bytes.int16();
    s.realStart = bytes.float64();
    s.imagStart = bytes.float64();
    s.imagSide = bytes.float64();
    s.realStep = bytes.float64();
    s.imagStep = bytes.float64();
    s.paramReal = bytes.float64();
    s.paramImag = bytes.float64();
    s.resumeRow = bytes.int16();
    s.customRegion = bytes.int16();
    for (int16_t& p : s.palette) {
        p = bytes.int16();
    }
    // Bound 0 is not in the file and keeps its default.
    for (size_t k = 1; k <= 14; ++k) {
        s.colorBounds[k] = bytes.int16();
    }
    pic.pixels.assign(640 * 350, 0);
    std::array<uint8_t, 320> row{};
    for (int y = 0; y < 350; ++y) {
        size_t filled = 0;
        while (filled < row.size()) {
            const uint8_t c = bytes.next();
            // With both top bits set, the low six bits are a run length: C5h 0Fh writes 0Fh five
            // times. Other bytes stand for themselves. A truncated file yields FFh FFh, a run of
            // 63, so the loop still ends and the missing rows get index 15.
            if ((c & 0xC0) == 0xC0) {
                const uint8_t v = bytes.next();
                // A run that carries past the row's last plane is cut there.
                for (int n = c & 0x3F; n > 0 && filled < row.size(); --n) {
                    row[filled++] = v;
                }
            } else {
                row[filled++] = c;
            }
        }
        for (int x = 0; x < 640; ++x) {
            uint8_t index = 0;
            for (int plane = 0; plane < 4; ++plane) {
                const uint8_t b = row[static_cast<size_t>(plane * 80 + x / 8)];
                // The leftmost pixel is the top bit. For x = 10 this takes bit 5 of byte 1 in each
                // plane, and plane n supplies bit n of the index.
                index |= static_cast<uint8_t>(((b >> (7 - x % 8)) & 1) << plane);
            }
            pic.pixels[static_cast<size_t>(y) * 640 + x] = index;
        }
    }
    return pic;
}

}  // namespace ixoral::testing
