// PNG files of the display: what is written reads back unchanged, the 4:3 stretch averages the
// rows it covers, and failures are reported without leaving files behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frontend/headless/headless_machine.h"
#include "frontend/image/png_image.h"
#include "model/fractal_state.h"
#include "support/png_pixel_aspect.h"
#include "support/temporary_folder.h"

namespace ixoral::image {
namespace {

namespace fs = std::filesystem;
using platform::RgbImage;

class PngImage : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    size_t filesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    testing::TemporaryFolder folder_{"ixoral-png"};
    const fs::path dir_ = folder_.path();
};

RgbImage pattern(int width, int height) {
    RgbImage image(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<uint8_t>(i * 37 ^ i >> 9);
    }
    return image;
}

// A 640 x 350 frame, black except row `row`, which has the grey level `level`.
RgbImage oneBrightRow(int row, uint8_t level) {
    RgbImage image(640, 350);
    for (int x = 0; x < 640; ++x) {
        image.set(x, row, {level, level, level});
    }
    return image;
}

TEST_F(PngImage, WrittenImageReadsBackUnchanged) {
    const RgbImage image = pattern(640, 350);
    ASSERT_EQ(writePng(image, path("frame.png")), "");
    RgbImage back;
    ASSERT_EQ(readPng(path("frame.png"), back), "");
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 350);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(filesInDir(), 1u);  // no temporary file is left beside it

    // Writing again replaces the file.
    const RgbImage other = pattern(17, 3);
    ASSERT_EQ(writePng(other, path("frame.png")), "");
    ASSERT_EQ(readPng(path("frame.png"), back), "");
    EXPECT_EQ(back.pixels, other.pixels);
}

TEST_F(PngImage, FailuresAreReportedAndLeaveNoFile) {
    const RgbImage image = pattern(8, 8);
    EXPECT_NE(writePng(image, path("missing/frame.png")), "");
    EXPECT_NE(writePng(RgbImage(), path("empty.png")), "");
    RgbImage malformed(8, 8);
    malformed.pixels.pop_back();
    EXPECT_NE(writePng(malformed, path("short.png")), "");
    fs::create_directory(path("folder"));
    EXPECT_NE(writePng(image, path("folder")), "");
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(filesInDir(), 1u);  // the folder alone

    std::ofstream(path("text.png")) << "not a picture";
    RgbImage back;
    EXPECT_NE(readPng(path("text.png"), back), "");
    EXPECT_NE(readPng(path("absent.png"), back), "");
    EXPECT_EQ(back.width, 0);
}

// A picture of the 4:3 display at any size: the screen's own pixels are the renderers' row step
// to column step, 4:3 sizes have square ones, and the shape is in lowest terms.
TEST(DisplayPixelAspect, IsTheShareOfTheFourThirdsDisplayEachPixelCovers) {
    struct Case {
        int width;
        int height;
        PixelAspect pixel;
    };
    for (const Case& c : {Case{640, 350, {35, 48}}, Case{640, 480, {1, 1}},
                          Case{3840, 2880, {1, 1}}, Case{100, 55, {11, 15}}, Case{64, 64, {4, 3}},
                          Case{65535, 1, {4, 196605}}, Case{0, 350, {1, 1}}}) {
        EXPECT_EQ(displayPixelAspect(c.width, c.height), c.pixel) << c.width << " x " << c.height;
    }
    EXPECT_NEAR(35.0 / 48.0, pixelAspect, 1e-9);
}

TEST(FourThirds, EachRowIsTheAreaAverageOfTheRowsItCovers) {
    // Output row j covers input rows j * 350 / 480 .. (j + 1) * 350 / 480.
    struct Case {
        int brightRow;
        int outRow;
        uint8_t expected;
    };
    for (const Case c :
         {Case{0, 0, 255}, Case{0, 1, 95}, Case{0, 2, 0}, Case{1, 1, 160}, Case{1, 2, 189},
          Case{1, 3, 0}, Case{349, 479, 255}, Case{349, 478, 95}, Case{349, 477, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.brightRow << " -> " << c.outRow);
        const RgbImage out = stretchToFourThirds(oneBrightRow(c.brightRow, 255));
        ASSERT_EQ(out.width, 640);
        ASSERT_EQ(out.height, 480);
        EXPECT_EQ(out.at(0, c.outRow), (platform::Rgb{c.expected, c.expected, c.expected}));
        EXPECT_EQ(out.at(639, c.outRow), out.at(0, c.outRow));
    }
}

TEST(FourThirds, KeepsUniformAreasAndTheTotalBrightness) {
    RgbImage uniform(640, 350);
    std::fill(uniform.pixels.begin(), uniform.pixels.end(), 0xAA);
    const RgbImage out = stretchToFourThirds(uniform);
    EXPECT_TRUE(
        std::all_of(out.pixels.begin(), out.pixels.end(), [](uint8_t v) { return v == 0xAA; }));

    // Every input row's light is spread over the output, 480/350 of it, up to rounding.
    const RgbImage in = pattern(640, 350);
    const RgbImage stretched = stretchToFourThirds(in);
    double inSum = 0;
    double outSum = 0;
    for (const uint8_t v : in.pixels) {
        inSum += v;
    }
    for (const uint8_t v : stretched.pixels) {
        outSum += v;
    }
    EXPECT_NEAR(outSum / inSum, 480.0 / 350.0, 0.002);
}

// Across and down alike, each new pixel averages the area it covers: two pixels into one is
// their mean, three into two weighs the middle one half each way, one into three repeats it.
TEST(ResizeImage, EachPixelIsTheAreaAverageOfThePixelsItCovers) {
    const auto row = [](std::vector<uint8_t> values) {
        RgbImage image(static_cast<int>(values.size()), 1);
        for (size_t x = 0; x < values.size(); ++x) {
            image.set(static_cast<int>(x), 0, {values[x], values[x], values[x]});
        }
        return image;
    };
    const auto transposed = [](const RgbImage& image) {
        RgbImage out(image.height, image.width);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                out.set(y, x, image.at(x, y));
            }
        }
        return out;
    };
    struct Case {
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    for (const Case& c :
         {Case{{0, 200}, {100}}, Case{{0, 90, 180}, {30, 150}}, Case{{60}, {60, 60, 60}},
          Case{{10, 20, 30}, {10, 20, 30}}, Case{{0, 255}, {0, 128, 255}}}) {
        const RgbImage expected = row(c.out);
        const int n = expected.width;
        EXPECT_EQ(resizeImage(row(c.in), n, 1).pixels, expected.pixels) << n;
        EXPECT_EQ(resizeImage(transposed(row(c.in)), 1, n).pixels, transposed(expected).pixels)
            << n;
    }
    // The colour channels stay apart.
    RgbImage two(2, 1);
    two.set(0, 0, {255, 0, 10});
    two.set(1, 0, {0, 255, 30});
    EXPECT_EQ(resizeImage(two, 1, 1).at(0, 0), (platform::Rgb{128, 128, 20}));
}

TEST_F(PngImage, DisplayIsSavedRawOrAtFourThirds) {
    headless::HeadlessMachine hm;
    hm.machine().bios().setMode(0x03);
    hm.machine().bios().writeString(12, 30, 0x1F, "Ixoral");
    const RgbImage frame = platform::scanOut(hm.machine(), true);

    RgbImage back;
    ASSERT_EQ(saveDisplayPng(hm.machine(), path("raw.png"), true), "");
    ASSERT_EQ(readPng(path("raw.png"), back), "");
    EXPECT_EQ(back.pixels, frame.pixels);
    EXPECT_EQ(testing::pngPixelAspect(path("raw.png")), (PixelAspect{35, 48}));

    ASSERT_EQ(hm.savePng(path("shown.png")), "");
    ASSERT_EQ(readPng(path("shown.png"), back), "");
    EXPECT_EQ(back.height, 480);
    EXPECT_EQ(back.pixels, stretchToFourThirds(frame).pixels);
    EXPECT_EQ(testing::pngPixelAspect(path("shown.png")), std::nullopt);  // square pixels

    EXPECT_NE(hm.savePng(path("missing/shown.png")), "");
}

}  // namespace
}  // namespace ixoral::image
