// The deep addition: what a screen file of a picture computed in deep arithmetic holds after
// its picture data, the exact view (kind, centre, side and parameter as decimals) and the real
// iteration limit. The header before it holds the nearest doubles and the planes the picture as
// shown, so every reader that stops after the 350th row reads a normal picture.
//
// Layout, integers little-endian:
//   4 bytes   magic "KXDV"
//   1 byte    version (1)
//   4 bytes   length L of the body, 14 .. kLongestBody
//   L bytes   body: the kind's fractalType (int16), maxIterations (int64), then centreRe, centreIm,
//   side,
//             paramRe, paramIm, each as a 2-byte length and that many ASCII bytes of a decimal
//   4 bytes   CRC-32 (IEEE) of the version, the length and the body
// Bytes after the picture that do not begin with the magic are no addition and are ignored, as
// every reader ignores them; bytes after the checksum are ignored too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/decimal_text.h"
#include "model/deep_view.h"
#include "model/fractal_kind.h"
#include "model/fractal_state.h"

namespace ixoral::screen_file {

inline constexpr std::array<uint8_t, 4> kDeepMagic = {'K', 'X', 'D', 'V'};
inline constexpr uint8_t kDeepVersion = 1;
inline constexpr size_t kDeepDecimals = 5;
inline constexpr size_t kLongestBody = 2 + 8 + kDeepDecimals * (2 + kLongestDecimal);
// The longest addition: magic, version, length, body, checksum.
inline constexpr size_t kLongestAddition = 4 + 1 + 4 + kLongestBody + 4;

enum class AdditionStatus : uint8_t {
    None,     // no addition: a plain screen file
    Read,     // the deep view was read
    Damaged,  // an addition that cannot be read: the picture is a plain one
};

struct DeepAddition {
    AdditionStatus status = AdditionStatus::None;
    std::optional<DeepView> view;  // with Read
    std::string problem;           // with Damaged: what is wrong, for a message
};

// The addition in the bytes that follow the picture data. `fractalType` is the header's: a view
// of another kind is damaged.
DeepAddition decodeDeepAddition(std::span<const uint8_t> bytes, int16_t fractalType);
// The addition after a picture whose header gave `header`: as decodeDeepAddition, and a view
// that does not describe the header (render/deep_picture.h) is damaged too.
DeepAddition readDeepAddition(std::span<const uint8_t> bytes, const FractalState& header);
// Appends the addition of `view` (its decimals at most kLongestDecimal long each).
void encodeDeepAddition(const DeepView& view, std::vector<uint8_t>& out);

// CRC-32 with the polynomial EDB88320h, as zlib and PNG compute it.
uint32_t crc32(std::span<const uint8_t> bytes);

}  // namespace ixoral::screen_file
