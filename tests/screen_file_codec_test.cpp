// The screen file codec over bytes, without a machine: the header cut at any field, the picture
// rules at the end of the data and at the end of a row, the plane layout of the colour indices,
// and the round trip of the coder.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "files/screen_file_codec.h"
#include "program_session.h"
#include "support/reference_picture.h"

namespace ixoral::screen_file {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes headerOf(const FractalState& state) {
    Bytes bytes;
    encodeHeader(state, bytes);
    return bytes;
}

// Every store the decoder makes, in order.
struct Store {
    int row, plane, column, count;
    uint8_t value;
    bool operator==(const Store&) const = default;
};
struct RecordingSink final : PictureSink {
    void store(int row, int plane, int column, int count, uint8_t value) override {
        stores.push_back({row, plane, column, count, value});
    }
    std::vector<Store> stores;
};

TEST(ScreenFileCodec, HeaderCutAtAnyFieldKeepsTheFieldsBeforeTheCut) {
    FractalState file{};
    file.fractalType = 3;
    file.maxIterations = -7;
    file.colorMethod = 2;
    file.realStart = 1.5;
    file.imagSide = 3.5;
    file.realStep = 4.5;
    file.resumeRow = 12;
    file.palette[15] = 99;
    file.colorBounds[14] = -5;
    const Bytes full = headerOf(file);
    ASSERT_EQ(full.size(), kHeaderBytes);

    FractalState before{};
    before.realStep = -1.0;
    before.resumeRow = 1;
    before.palette[15] = 1;
    struct Case {
        size_t size;
        HeaderStatus status;
        bool typeRead, sideRead, stepRead, resumeRead, paletteRead;
    };
    const Case cases[] = {
        {0, HeaderStatus::NoSignature, false, false, false, false, false},
        {2, HeaderStatus::NoSignature, false, false, false, false, false},
        {3, HeaderStatus::CutShort, false, false, false, false, false},
        {4, HeaderStatus::CutShort, false, false, false, false, false},
        {33, HeaderStatus::CutShort, true, true, false, false, false},
        {68, HeaderStatus::CutShort, true, true, true, true, false},
        {128, HeaderStatus::CutShort, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        FractalState state = before;
        EXPECT_EQ(decodeHeader(std::span(full).first(c.size), state), c.status);
        EXPECT_EQ(state.fractalType, c.typeRead ? 3 : 0);
        EXPECT_EQ(state.imagSide, c.sideRead ? 3.5 : 0.0);
        EXPECT_EQ(state.realStep, c.stepRead ? 4.5 : -1.0);
        EXPECT_EQ(state.resumeRow, c.resumeRead ? 12 : 1);
        EXPECT_EQ(state.palette[15], c.paletteRead ? 99 : 1);
        EXPECT_EQ(state.colorBounds[14], 0);
    }
    Bytes wrong = full;
    wrong[2] = 'S';
    FractalState state = before;
    EXPECT_EQ(decodeHeader(wrong, state), HeaderStatus::NoSignature);
    EXPECT_EQ(state.fractalType, 0);

    RecordingSink sink;
    EXPECT_EQ(decodeScreenFile(std::span(full).first(128), state, sink), HeaderStatus::CutShort);
    EXPECT_TRUE(sink.stores.empty());
    EXPECT_EQ(decodeScreenFile(full, state, sink), HeaderStatus::Complete);
    EXPECT_EQ(state.colorBounds[14], -5);
    EXPECT_FALSE(sink.stores.empty());
}

TEST(ScreenFileCodec, RunsArriveOnePerPlaneAndNothingPastTheRow) {
    // Row 0: 75 bytes 00h, 10 bytes 55h across planes 0 and 1, a count byte C0h that stores
    // nothing, 230 bytes 11h, then a run of 7 bytes AAh of which 2 fall past the row. Row 1: 01h,
    // then the end of the data, read as runs of 63 bytes FFh.
    const Bytes data = {0xFF, 0x00, 0xCC, 0x00, 0xCA, 0x55, 0xC0, 0x77, 0xFF, 0x11,
                        0xFF, 0x11, 0xFF, 0x11, 0xE9, 0x11, 0xC7, 0xAA, 0x01};
    RecordingSink sink;
    // Every row after row 0 takes six runs of two bytes.
    EXPECT_EQ(decodePicture(data, sink), data.size() + 349 * 12);
    ASSERT_GE(sink.stores.size(), 13u);
    EXPECT_EQ(std::vector<Store>(sink.stores.begin(), sink.stores.begin() + 13),
              (std::vector<Store>{{0, 0, 0, 63, 0x00},
                                  {0, 0, 63, 12, 0x00},
                                  {0, 0, 75, 5, 0x55},
                                  {0, 1, 0, 5, 0x55},
                                  {0, 1, 5, 63, 0x11},
                                  {0, 1, 68, 12, 0x11},
                                  {0, 2, 0, 51, 0x11},
                                  {0, 2, 51, 29, 0x11},
                                  {0, 3, 0, 34, 0x11},
                                  {0, 3, 34, 41, 0x11},
                                  {0, 3, 75, 5, 0xAA},
                                  {1, 0, 0, 1, 0x01},
                                  {1, 0, 1, 63, 0xFF}}));
    EXPECT_EQ(sink.stores.back(), (Store{349, 3, 75, 5, 0xFF}));
}

TEST(ScreenFileCodec, NothingAfterTheLastRowIsRead) {
    auto picture = std::make_unique<PlanarPicture>();
    Bytes data;
    encodePicture(*picture, data);
    ASSERT_EQ(data.size(), 350u * 12);
    const size_t coded = data.size();
    data.insert(data.end(), {0xC5, 0x01, 0x02});
    EXPECT_EQ(decodePicture(data, *picture), coded);
    EXPECT_EQ(picture->colorAt(639, 349), 0);
    // No data at all: every row white.
    EXPECT_EQ(decodePicture({}, *picture), 350u * 12);
    const std::vector<uint8_t> colors = picture->colorIndices();
    EXPECT_EQ(std::count(colors.begin(), colors.end(), 15), 640 * 350);
}

TEST(ScreenFileCodec, ColourIndicesTakeBitPOfTheirByteFromPlaneP) {
    auto picture = std::make_unique<PlanarPicture>();
    picture->rowBytes(0, 7)[2] = 0x80;  // pixel 16 of row 7: colour 1
    picture->rowBytes(2, 7)[2] = 0x81;  // pixels 16 and 23: colour 4 more
    picture->rowBytes(3, 349)[79] = 0x01;
    EXPECT_EQ(picture->colorAt(16, 7), 5);
    EXPECT_EQ(picture->colorAt(23, 7), 4);
    EXPECT_EQ(picture->colorAt(17, 7), 0);
    EXPECT_EQ(picture->colorAt(639, 349), 8);
    const std::vector<uint8_t> colors = picture->colorIndices();
    ASSERT_EQ(colors.size(), 640u * 350);
    EXPECT_EQ(colors[7 * 640 + 16], 5);
    EXPECT_EQ(colors[349 * 640 + 639], 8);
}

// Independently made files decode to the colour indices a separate reader sees, and code back to
// their own bytes.
TEST(ScreenFileCodec, ReferencePicturesDecodeAndCodeBackByteForByte) {
    const std::vector<std::string> names = testing::referencePictureNames();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Bytes bytes = testing::referencePicture(name);
        const auto reference = testing::loadReferencePicture(name);
        ASSERT_TRUE(reference);
        FractalState state;
        auto picture = std::make_unique<PlanarPicture>();
        ASSERT_EQ(decodeScreenFile(bytes, state, *picture), HeaderStatus::Complete);
        EXPECT_TRUE(picture->colorIndices() == reference->pixels);
        EXPECT_EQ(state.palette, reference->state.palette);
        EXPECT_TRUE(encodeScreenFile(state, *picture) == bytes);
    }
}

}  // namespace
}  // namespace ixoral::screen_file
