/*
 * Reads and writes the record that carries a deep view behind the picture data. decodeDeepAddition
 * works from the outside in: magic, fixed part, version, length, checksum, then the fields, so
 * nothing is taken from the body before its checksum has matched. After the magic, the first check
 * that fails decides the problem text, and only a record that passes them all yields a view.
 * readDeepAddition adds the comparison with the header. encodeDeepAddition writes the same fields
 * in the same order, so a layout change has to be made on both sides.
 */
#include "screen_file/deep_addition.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "deep/exact.h"
#include "deep/view_record.h"

namespace ixoral::screen_file {

namespace {

constexpr size_t kMagicBytes = kDeepMagic.size();
// The bytes the checksum covers begin with the version.
constexpr size_t kVersionAt = kMagicBytes;
constexpr size_t kLengthAt = kVersionAt + 1;
constexpr size_t kBodyAt = kLengthAt + 4;
constexpr size_t kChecksumBytes = 4;
// Five empty decimals still take their 2-byte lengths, which makes 2 + 8 + 5 * 2 = 20 bytes.
constexpr size_t kShortestBody = 2 + 8 + kDeepDecimals * 2;

// Lowest byte first: 0x0102 in 2 bytes gives 02 01. Bits above the requested bytes are dropped.
void putLe(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

uint64_t getLe(std::span<const uint8_t> bytes) {
    uint64_t value = 0;
    // Starts at the last, highest byte: 34 12 gives 0x12, then 0x1234. The test comes before the
    // decrement, so the unsigned index ends the loop at zero.
    for (size_t i = bytes.size(); i-- > 0;) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Reads the body front to back; every read checks that its bytes are there.
class BodyReader {
  public:
    explicit BodyReader(std::span<const uint8_t> body) : rest_(body) {}

    std::optional<uint64_t> number(size_t bytes) {
        if (rest_.size() < bytes) {
            return std::nullopt;
        }
        const uint64_t value = getLe(rest_.first(bytes));
        rest_ = rest_.subspan(bytes);
        return value;
    }
    std::optional<std::string> text() {
        // The length is consumed even when the text after it is short, so reading has to end at
        // the first failure.
        const std::optional<uint64_t> length = number(2);
        if (!length || rest_.size() < *length) {
            return std::nullopt;
        }
        const auto n = static_cast<size_t>(*length);
        std::string value(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(n));
        rest_ = rest_.subspan(n);
        return value;
    }
    bool done() const { return rest_.empty(); }

  private:
    std::span<const uint8_t> rest_;
};

DeepAddition damaged(std::string problem) {
    DeepAddition addition;
    addition.status = AdditionStatus::Damaged;
    addition.problem = std::move(problem);
    return addition;
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes) {
    // Entry n is the result of shifting byte n through eight steps, lowest bit first. The table is
    // built once, on the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < t.size(); ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    // The register starts and ends inverted: empty input gives 0, and the ASCII digits 123456789
    // give 0xCBF43926.
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) {
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

DeepAddition decodeDeepAddition(std::span<const uint8_t> bytes, int16_t fractalType) {
    if (bytes.size() < kMagicBytes ||
        !std::equal(kDeepMagic.begin(), kDeepMagic.end(), bytes.begin())) {
        return {};
    }
    if (bytes.size() < kBodyAt) {
        return damaged("the deep view is cut short");
    }
    if (bytes[kVersionAt] != kDeepVersion) {
        return damaged("the deep view is of version " + std::to_string(bytes[kVersionAt]) +
                       ", which this Ixoral does not read");
    }
    const uint64_t length = getLe(bytes.subspan(kLengthAt, 4));
    if (length < kShortestBody || length > kLongestBody) {
        return damaged("the deep view has a body of " + std::to_string(length) + " bytes");
    }
    const auto bodyLength = static_cast<size_t>(length);
    // Neither side can wrap: the size is at least kBodyAt by now and bodyLength at most
    // kLongestBody.
    if (bytes.size() - kBodyAt < bodyLength + kChecksumBytes) {
        return damaged("the deep view is cut short");
    }
    const std::span<const uint8_t> covered = bytes.subspan(kVersionAt, 1 + 4 + bodyLength);
    const uint64_t stored = getLe(bytes.subspan(kBodyAt + bodyLength, kChecksumBytes));
    if (stored != crc32(covered)) {
        return damaged("the deep view's checksum does not match");
    }

    BodyReader body(bytes.subspan(kBodyAt, bodyLength));
    DeepView view;
    // Both reads are dereferenced without a test because the length check guarantees at least
    // kShortestBody bytes. The casts bring back the sign: FF FF becomes -1.
    const auto code = static_cast<int16_t>(*body.number(2));
    view.maxIterations = static_cast<int64_t>(*body.number(8));
    std::array<std::string*, kDeepDecimals> decimals = {&view.centreRe, &view.centreIm, &view.side,
                                                        &view.paramRe, &view.paramIm};
    for (std::string* decimal : decimals) {
        std::optional<std::string> text = body.text();
        if (!text) {
            return damaged("the deep view's numbers are cut short");
        }
        *decimal = std::move(*text);
    }
    // The text lengths have to use up the body exactly; a matching checksum alone does not make it
    // acceptable.
    if (!body.done()) {
        return damaged("the deep view has bytes after its numbers");
    }
    const std::optional<FractalKind> kind = computedKind(code);
    if (!kind) {
        return damaged("the deep view is of kind " + std::to_string(code) +
                       ", which is not computed");
    }
    if (code != fractalType) {
        return damaged("the deep view is of kind " + std::to_string(code) +
                       ", the picture of kind " + std::to_string(fractalType));
    }
    view.kind = *kind;
    if (view.maxIterations < 1 || view.maxIterations > deep::kMostIterations) {
        return damaged("the deep view's iteration limit " + std::to_string(view.maxIterations) +
                       " is outside 1.." + std::to_string(deep::kMostIterations));
    }
    for (const std::string* decimal : decimals) {
        if (!isDecimal(*decimal)) {
            return damaged("the deep view holds a number that is no decimal");
        }
    }
    if (!isPositiveDecimal(view.side)) {
        return damaged("the deep view's side is not above zero");
    }
    DeepAddition addition;
    addition.status = AdditionStatus::Read;
    addition.view = std::move(view);
    return addition;
}

DeepAddition readDeepAddition(std::span<const uint8_t> bytes, const FractalState& header) {
    DeepAddition addition = decodeDeepAddition(bytes, header.fractalType);
    // Without a view, the result is None or already Damaged and passes through with its own
    // problem text.
    if (addition.view && !describes(*addition.view, header)) {
        return damaged("the deep view does not fit the picture's header");
    }
    return addition;
}

void encodeDeepAddition(const DeepView& view, std::vector<uint8_t>& out) {
    out.insert(out.end(), kDeepMagic.begin(), kDeepMagic.end());
    // Positions are kept as indices because out may already hold earlier bytes and can reallocate
    // as it grows.
    const size_t covered = out.size();
    out.push_back(kDeepVersion);
    const size_t lengthAt = out.size();
    putLe(out, 0, 4);
    const size_t bodyAt = out.size();
    putLe(out, static_cast<uint16_t>(storedCode(view.kind)), 2);
    putLe(out, static_cast<uint64_t>(view.maxIterations), 8);
    for (const std::string* decimal :
         {&view.centreRe, &view.centreIm, &view.side, &view.paramRe, &view.paramIm}) {
        // Cutting at kLongestDecimal keeps the body within kLongestBody, the limit the decoder
        // enforces.
        const size_t n = std::min(decimal->size(), kLongestDecimal);
        putLe(out, n, 2);
        out.insert(out.end(), decimal->begin(), decimal->begin() + static_cast<std::ptrdiff_t>(n));
    }
    const size_t bodyLength = out.size() - bodyAt;
    // The length was written as zero until the body size was known. It is filled in before the
    // checksum, which covers it.
    for (size_t i = 0; i < 4; ++i) {
        out[lengthAt + i] = static_cast<uint8_t>(bodyLength >> (8 * i));
    }
    putLe(out, crc32(std::span(out).subspan(covered)), 4);
}

}  // namespace ixoral::screen_file
