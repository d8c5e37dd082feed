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

#include "model/deep_view.h"
#include "model/fractal_state.h"
#include "screen_file/deep_addition.h"
#include "screen_file/screen_file_header.h"

namespace ixoral::screen_file {

inline constexpr size_t kHeaderBytes = sizeof(Header);
// The longest picture data the decoder can take in: every byte of every row with a count byte.
// Bytes after it are never looked at.
inline constexpr size_t kMaxPictureBytes = size_t{kRows} * kRowBytes * 2;
inline constexpr size_t kMaxFileBytes = kHeaderBytes + kMaxPictureBytes;
// What a reader takes in: the longest picture data and the longest deep addition after it.
inline constexpr size_t kMaxReadBytes = kMaxFileBytes + kLongestAddition;

// Where the decoded picture goes: the 320 bytes of each row in file order (the 80 bytes of
// plane 0, then planes 1, 2 and 3), row by row from the top. The part of a run that carries past
// the fourth plane of its row is not among them.
class PictureSink {
  public:
    virtual void storeRow(int row, std::span<const uint8_t, kRowBytes> bytes) = 0;
    // Rows `row` to `row` + `count` − 1 with all their bytes `value`: a uniform row, and every
    // row past the end of the data. The same as storing each of them.
    virtual void fillRows(int row, int count, uint8_t value);

  protected:
    ~PictureSink() = default;
};

// The picture as the file holds it: 350 rows of four planes × 80 bytes, each row in file order
// (plane 0 first); pixel x of a row is bit 7 − (x mod 8) of byte x >> 3 of each plane, and its
// colour index has the bit of plane p as bit p.
struct PlanarPicture final : PictureSink {
    static constexpr size_t kBytes = size_t{kRows} * kRowBytes;

    void storeRow(int row, std::span<const uint8_t, kRowBytes> bytes) override;
    void fillRows(int row, int count, uint8_t value) override;

    // The 320 bytes of a row in file order.
    const uint8_t* row(int y) const { return bytes.data() + static_cast<size_t>(y) * kRowBytes; }
    uint8_t* row(int y) { return bytes.data() + static_cast<size_t>(y) * kRowBytes; }
    // The 80 bytes of one plane of a row.
    const uint8_t* rowBytes(int plane, int y) const { return row(y) + plane * kPlaneRowBytes; }
    uint8_t* rowBytes(int plane, int y) { return row(y) + plane * kPlaneRowBytes; }
    // The colour index 0..15 of pixel x (0..639) of row y (0..349).
    uint8_t colorAt(int x, int y) const;
    // All 640 × 350 colour indices, row by row from the top, each row from the left.
    std::vector<uint8_t> colorIndices() const;

    bool operator==(const PlanarPicture& other) const;

    // The rows one after the other, and room after the last for the decoder to store a run that
    // carries past its end and for the coder to read eight bytes from any byte of the picture on.
    alignas(uint64_t) std::array<uint8_t, kBytes + kMaxRun + 1> bytes{};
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
// How many rows from the top the picture data holds whole: the rows after them need bytes past
// its end, and show colour 15 where they do. kRows when nothing is missing.
int wholeRows(std::span<const uint8_t> data);
// The bytes of a file after its picture data, which took `taken` bytes after the header (as
// decodePicture answers): empty when the data ran past the end of the file.
std::span<const uint8_t> bytesAfterPicture(std::span<const uint8_t> file, size_t taken);
// A whole file: the header, and the picture when the header is complete; and with `addition`,
// what follows the picture (a deep view, or none).
HeaderStatus decodeScreenFile(std::span<const uint8_t> bytes, FractalState& state,
                              PictureSink& sink, DeepAddition* addition = nullptr);

// Appends the 129-byte header of `state` (its colorMethod as it stands).
void encodeHeader(const FractalState& state, std::vector<uint8_t>& out);
// Appends the picture data: greedy runs of at most 63 equal bytes, going on from one plane into
// the next, ending with the row; a lone byte below C0h stands for itself.
void encodePicture(const PlanarPicture& picture, std::vector<uint8_t>& out);
// The header, the picture and, for a picture computed in deep arithmetic, its deep view.
std::vector<uint8_t> encodeScreenFile(const FractalState& state, const PlanarPicture& picture,
                                      const DeepView* deep = nullptr);

}  // namespace ixoral::screen_file
