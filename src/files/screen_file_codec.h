// The screen file format over bytes: a header and run-length coded picture data decode from a
// span into FractalState and a picture sink, and code from them into a byte vector. The program's
// reader and writer move these bytes between the file and the adapter; the tools and the fuzz
// targets decode into a plain planar picture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/screen_file_header.h"
#include "setup/fractal_state.h"

namespace ixoral::screen_file {

inline constexpr size_t kHeaderBytes = sizeof(Header);
// The longest picture data the decoder can take in: every byte of every row with a count byte.
// Bytes after it are never looked at.
inline constexpr size_t kMaxPictureBytes = size_t{kRows} * kRowBytes * 2;
inline constexpr size_t kMaxFileBytes = kHeaderBytes + kMaxPictureBytes;

// Where the decoded picture goes, in file order: `count` (1..80) bytes of `value` from byte
// `column` of plane `plane` (0..3) of picture row `row` (0..349). A run of the file that goes on
// from one plane into the next arrives as one store per plane; the part of a run that carries
// past the fourth plane of its row arrives nowhere.
class PictureSink {
  public:
    virtual void store(int row, int plane, int column, int count, uint8_t value) = 0;

  protected:
    ~PictureSink() = default;
};

// The picture as the file holds it: four planes of 350 rows × 80 bytes; pixel x of a row is bit
// 7 − (x mod 8) of byte x >> 3, and its colour index has the bit of plane p as bit p.
struct PlanarPicture final : PictureSink {
    static constexpr size_t kPlaneBytes = size_t{kRows} * kPlaneRowBytes;

    void store(int row, int plane, int column, int count, uint8_t value) override;

    const uint8_t* rowBytes(int plane, int row) const {
        return planes[static_cast<size_t>(plane)].data() +
               static_cast<size_t>(row) * kPlaneRowBytes;
    }
    uint8_t* rowBytes(int plane, int row) {
        return planes[static_cast<size_t>(plane)].data() +
               static_cast<size_t>(row) * kPlaneRowBytes;
    }
    // The colour index 0..15 of pixel x (0..639) of row y (0..349).
    uint8_t colorAt(int x, int y) const;
    // All 640 × 350 colour indices, row by row from the top, each row from the left.
    std::vector<uint8_t> colorIndices() const;

    bool operator==(const PlanarPicture& other) const { return planes == other.planes; }

    std::array<std::array<uint8_t, kPlaneBytes>, 4> planes{};
};

enum class HeaderStatus : uint8_t {
    Complete,     // every field read; the picture data starts at byte kHeaderBytes
    NoSignature,  // fewer than 3 bytes, or not "KXT": nothing was changed
    CutShort,     // the bytes end inside a field: the fields before it have their new values
};

// The header fields into `state`, in file order, each as soon as its bytes are all there.
HeaderStatus decodeHeader(std::span<const uint8_t> bytes, FractalState& state);
// Decodes the 350 rows of picture data into `sink`. A byte past the end of `data` reads as FFh
// (a run of 63 bytes FFh), so missing rows come out in colour 15. The result is the number of
// bytes the rows took, those read past the end included: whatever follows is not looked at.
size_t decodePicture(std::span<const uint8_t> data, PictureSink& sink);
// A whole file: the header, and the picture when the header is complete.
HeaderStatus decodeScreenFile(std::span<const uint8_t> bytes, FractalState& state,
                              PictureSink& sink);

// Appends the 129-byte header of `state` (its colorMethod as it stands).
void encodeHeader(const FractalState& state, std::vector<uint8_t>& out);
// Appends the picture data: greedy runs of at most 63 equal bytes, going on from one plane into
// the next, ending with the row; a lone byte below C0h stands for itself.
void encodePicture(const PlanarPicture& picture, std::vector<uint8_t>& out);
std::vector<uint8_t> encodeScreenFile(const FractalState& state, const PlanarPicture& picture);

}  // namespace ixoral::screen_file
