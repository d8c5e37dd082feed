// The deep addition after a screen file's picture: read back as written, ignored by the plain
// decoder, and every kind of damage read as damage with the plain picture kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "deep/exact.h"
#include "model/decimal_text.h"
#include "render/deep_picture.h"
#include "screen_file/deep_addition.h"
#include "screen_file/screen_file_bytes.h"
#include "screen_file/screen_file_codec.h"
#include "support/temporary_folder.h"

namespace ixoral::screen_file {
namespace {

using Bytes = std::vector<uint8_t>;

DeepView seahorse() {
    DeepView view;
    view.kind = FractalKind::Mandelbrot;
    view.centreRe = "-0.743643887037158704752191506114774";
    view.centreIm = "0.131825904205311970493132056385139";
    view.side = "1.5e-30";
    view.paramRe = "0";
    view.paramIm = "0";
    view.maxIterations = 2'000'000;
    return view;
}

Bytes additionOf(const DeepView& view) {
    Bytes bytes;
    encodeDeepAddition(view, bytes);
    return bytes;
}

// A picture with no two equal neighbouring bytes and every byte at C0h or above: the longest
// picture data there is, 640 bytes a row.
std::unique_ptr<PlanarPicture> longestPicture() {
    auto picture = std::make_unique<PlanarPicture>();
    for (size_t i = 0; i < PlanarPicture::kBytes; ++i) {
        picture->bytes[i] = static_cast<uint8_t>(0xC0 | (i % 2));
    }
    return picture;
}

// The record of a picture of the view, as the writer has it.
FractalState recordOf(const DeepView& view) {
    FractalState state;
    setRecordOf(view, state);
    return state;
}

TEST(DeepAddition, ReadsBackWhatWasWrittenAfterAnyPicture) {
    const DeepView view = seahorse();
    FractalState state = recordOf(view);
    for (const bool longest : {false, true}) {
        auto picture = longest ? longestPicture() : std::make_unique<PlanarPicture>();
        const Bytes file = encodeScreenFile(state, *picture, &view);
        FractalState read;
        auto decoded = std::make_unique<PlanarPicture>();
        DeepAddition addition;
        ASSERT_EQ(decodeScreenFile(file, read, *decoded, &addition), HeaderStatus::Complete);
        EXPECT_EQ(addition.status, AdditionStatus::Read) << addition.problem;
        EXPECT_EQ(addition.view, view);
        EXPECT_TRUE(*decoded == *picture);
    }
    // A view that does not fit its header is no view of the picture.
    state.imagSide *= 2;
    const Bytes moved = encodeScreenFile(state, PlanarPicture{}, &view);
    FractalState read;
    auto decoded = std::make_unique<PlanarPicture>();
    DeepAddition addition;
    decodeScreenFile(moved, read, *decoded, &addition);
    EXPECT_EQ(addition.status, AdditionStatus::Damaged);
    EXPECT_FALSE(addition.view);
}

TEST(DeepAddition, PlainReadersStopBeforeIt) {
    FractalState state;
    state.fractalType = kind::kMandelbrot;
    state.maxIterations = 32767;
    const auto picture = longestPicture();
    const DeepView view = seahorse();
    const Bytes plain = encodeScreenFile(state, *picture);
    const Bytes deep = encodeScreenFile(state, *picture, &view);
    ASSERT_EQ(Bytes(deep.begin(), deep.begin() + static_cast<std::ptrdiff_t>(plain.size())), plain);
    // The decoder of the planes takes exactly the plain file's bytes.
    auto decoded = std::make_unique<PlanarPicture>();
    EXPECT_EQ(decodePicture(std::span(deep).subspan(kHeaderBytes), *decoded),
              plain.size() - kHeaderBytes);
    // A file of the longest picture and addition is read whole through the file layer.
    testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "deep.kxt").string();
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(deep.data(), 1, deep.size(), out);
        std::fclose(out);
    }
    platform::FileSystem files;
    const std::optional<Bytes> read = readScreenFileBytes(files, path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, deep);
}

TEST(DeepAddition, BytesWithoutTheMagicAreNoAddition) {
    for (const Bytes& after : {Bytes{}, Bytes{'K', 'X', 'D'}, Bytes{0x1A, 0x1A, 0x1A, 0x1A, 1},
                               Bytes{'K', 'X', 'D', 'W', 1, 0, 0, 0, 0}}) {
        const DeepAddition addition = decodeDeepAddition(after, kind::kMandelbrot);
        EXPECT_EQ(addition.status, AdditionStatus::None) << after.size();
        EXPECT_FALSE(addition.view);
    }
}

// Offsets in the addition: magic 0, version 4, length 5, body 9 (kind, limit, the decimals),
// checksum after the body.
constexpr size_t kVersionAt = 4;
constexpr size_t kBodyAt = 9;

TEST(DeepAddition, EveryCutAndEveryChangedByteIsDamage) {
    const Bytes whole = additionOf(seahorse());
    for (size_t size = kDeepMagic.size(); size < whole.size(); ++size) {
        const DeepAddition addition =
            decodeDeepAddition(std::span(whole).first(size), kind::kMandelbrot);
        EXPECT_EQ(addition.status, AdditionStatus::Damaged) << size;
        EXPECT_FALSE(addition.view);
        EXPECT_FALSE(addition.problem.empty());
    }
    for (size_t at = kVersionAt; at < whole.size(); ++at) {
        Bytes changed = whole;
        changed[at] ^= 0x10;
        EXPECT_EQ(decodeDeepAddition(changed, kind::kMandelbrot).status, AdditionStatus::Damaged)
            << at;
    }
    // Bytes after the checksum are not looked at.
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_EQ(decodeDeepAddition(longer, kind::kMandelbrot).status, AdditionStatus::Read);
}

// Views the writer would code faithfully, checksum and all, that no picture can have.
TEST(DeepAddition, ImpossibleViewsAreDamage) {
    struct Case {
        const char* what;
        void (*change)(DeepView&);
    };
    const Case cases[] = {
        {"another kind", [](DeepView& v) { v.kind = FractalKind::Julia; }},
        {"limit 0", [](DeepView& v) { v.maxIterations = 0; }},
        {"negative limit", [](DeepView& v) { v.maxIterations = -5; }},
        {"limit too high", [](DeepView& v) { v.maxIterations = deep::kMostIterations + 1; }},
        {"side 0", [](DeepView& v) { v.side = "0.000e5"; }},
        {"negative side", [](DeepView& v) { v.side = "-1e-30"; }},
        {"empty number", [](DeepView& v) { v.centreIm = ""; }},
        {"no decimal", [](DeepView& v) { v.centreRe = "0x1p-3"; }},
        {"blank", [](DeepView& v) { v.paramIm = " 1"; }},
    };
    for (const Case& c : cases) {
        DeepView view = seahorse();
        c.change(view);
        const DeepAddition addition = decodeDeepAddition(additionOf(view), kind::kMandelbrot);
        EXPECT_EQ(addition.status, AdditionStatus::Damaged) << c.what;
        EXPECT_FALSE(addition.view) << c.what;
    }
    Bytes newer = additionOf(seahorse());
    newer[kVersionAt] = 2;
    EXPECT_NE(decodeDeepAddition(newer, kind::kMandelbrot).problem.find("version 2"),
              std::string::npos);
    static_assert(kBodyAt == kVersionAt + 5);
}

TEST(DecimalText, AcceptsExactlyPlainDecimals) {
    for (const char* good : {"0", "-0", "+1", "1.", ".5", "-0.75", "1e-300", "2.5E+0012",
                             "123456789012345678901234567890.0000000000000000000001"}) {
        EXPECT_TRUE(isDecimal(good)) << good;
    }
    for (const char* bad : {"", "-", ".", "+-1", "1..2", "1.2.3", "e5", "1e", "1e+", "1e12345",
                            "1 ", "nan", "inf", "0x10", "1,5", "--1"}) {
        EXPECT_FALSE(isDecimal(bad)) << bad;
    }
    EXPECT_TRUE(isDecimal(std::string(kLongestDecimal, '7')));
    EXPECT_FALSE(isDecimal(std::string(kLongestDecimal + 1, '7')));
    EXPECT_TRUE(isPositiveDecimal("1e-30"));
    EXPECT_TRUE(isPositiveDecimal("+0.001"));
    EXPECT_FALSE(isPositiveDecimal("0.0e9"));
    EXPECT_FALSE(isPositiveDecimal("-2"));
}

}  // namespace
}  // namespace ixoral::screen_file
