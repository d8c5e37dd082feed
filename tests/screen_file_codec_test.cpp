// The screen file codec over bytes, without a machine: the header cut at any field, the picture
// rules at the end of the data and at the end of a row, the plane layout of the colour indices,
// and the round trip of the coder.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "program_session.h"
#include "screen_file/screen_file_codec.h"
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

// Every row the decoder stores, in order.
struct RecordingSink final : PictureSink {
    void storeRow(int row, std::span<const uint8_t, kRowBytes> bytes) override {
        rows.push_back(row);
        last.assign(bytes.begin(), bytes.end());
    }
    std::vector<int> rows;
    Bytes last;
};

// The 320 bytes of a row in file order.
Bytes rowOf(const PlanarPicture& picture, int row) {
    Bytes bytes;
    for (int plane = 0; plane < 4; ++plane) {
        bytes.insert(bytes.end(), picture.rowBytes(plane, row), picture.rowBytes(plane, row) + 80);
    }
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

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
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(decodeScreenFile(full, state, sink), HeaderStatus::Complete);
    EXPECT_EQ(state.colorBounds[14], -5);
    EXPECT_EQ(sink.rows.size(), 350u);
}

TEST(ScreenFileCodec, RunsGoOnAcrossPlanesButNotPastTheRow) {
    // Row 0: 75 bytes 00h, 10 bytes 55h across planes 0 and 1, a count byte C0h that stores
    // nothing, 230 bytes 11h, then a run of 7 bytes AAh of which 2 fall past the row. Row 1: 01h,
    // then the end of the data, read as runs of 63 bytes FFh.
    const Bytes data = {0xFF, 0x00, 0xCC, 0x00, 0xCA, 0x55, 0xC0, 0x77, 0xFF, 0x11,
                        0xFF, 0x11, 0xFF, 0x11, 0xE9, 0x11, 0xC7, 0xAA, 0x01};
    auto picture = std::make_unique<PlanarPicture>();
    // Every row after row 0 takes six runs of two bytes.
    EXPECT_EQ(decodePicture(data, *picture), data.size() + 349 * 12);
    EXPECT_EQ(rowOf(*picture, 0),
              concat({Bytes(75, 0x00), Bytes(10, 0x55), Bytes(230, 0x11), Bytes(5, 0xAA)}));
    EXPECT_EQ(rowOf(*picture, 1), concat({Bytes{0x01}, Bytes(319, 0xFF)}));
    EXPECT_EQ(rowOf(*picture, 349), Bytes(320, 0xFF));

    RecordingSink sink;
    decodePicture(data, sink);
    ASSERT_EQ(sink.rows.size(), 350u);
    EXPECT_EQ(sink.rows.front(), 0);
    EXPECT_EQ(sink.rows.back(), 349);
    EXPECT_EQ(sink.last, Bytes(320, 0xFF));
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

// The rows held whole end where a row's code, or the value byte of its last run, is cut off.
TEST(ScreenFileCodec, WholeRowsEndWhereTheDataIsCut) {
    auto picture = std::make_unique<PlanarPicture>();
    Bytes data;
    encodePicture(*picture, data);  // every row six runs of two bytes
    const Bytes row0 = {0xFF, 0x00, 0xCC, 0x00, 0xCA, 0x55, 0xC0, 0x77, 0xFF,
                        0x11, 0xFF, 0x11, 0xFF, 0x11, 0xE9, 0x11, 0xC7, 0xAA};
    const Bytes cutRow = concat({row0, Bytes(data.begin(), data.begin() + 12)});
    for (const auto& [bytes, rows] :
         std::vector<std::pair<Bytes, int>>{{data, 350},
                                            {Bytes(data.begin(), data.end() - 1), 349},
                                            {Bytes(data.begin(), data.begin() + 12 * 5), 5},
                                            {{}, 0},
                                            {row0, 1},
                                            {Bytes(row0.begin(), row0.end() - 1), 0},
                                            {cutRow, 2}}) {
        EXPECT_EQ(wholeRows(bytes), rows) << bytes.size();
    }
}

TEST(ScreenFileCodec, ColorIndicesTakeBitPOfTheirByteFromPlaneP) {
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
