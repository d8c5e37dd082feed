// F12 on the headless machine: the display as it is at that moment, written as a 640 x 480 PNG
// under the first free name, and the program going on as if nothing had happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/image/png_image.h"
#include "frontend/image/screenshot.h"
#include "platform/machine/scanout.h"
#include "program_session.h"

namespace ixoral {
namespace {

using platform::RgbImage;
using testing::ProgramSession;

// What the display showed when the screenshot was taken.
struct Seen {
    RgbImage frame;  // 640 x 350, through the palette in force
};

RgbImage readBack(const std::filesystem::path& path) {
    RgbImage image;
    EXPECT_EQ(image::readPng(path.string(), image), "");
    return image;
}

// Output row j of the 4:3 image covers source rows [j * 350 / 480, (j + 1) * 350 / 480). Where
// those rows agree in column x, the screenshot must show exactly their colour. Returns how many
// pixels were compared.
int expectUniformRowsMatch(const RgbImage& shot, const RgbImage& frame) {
    int compared = 0;
    for (int j = 0; j < 480; ++j) {
        const int first = j * 350 / 480;
        const int last = ((j + 1) * 350 - 1) / 480;
        for (int x = 0; x < 640; ++x) {
            const platform::Rgb color = frame.at(x, first);
            bool uniform = true;
            for (int y = first + 1; y <= last; ++y) {
                uniform = uniform && frame.at(x, y) == color;
            }
            if (uniform) {
                ++compared;
                if (!(shot.at(x, j) == color)) {
                    ADD_FAILURE() << "pixel " << x << ", " << j;
                    return compared;
                }
            }
        }
    }
    return compared;
}

class Screenshot : public ProgramSession {
  protected:
    // A screenshot here, and a look at the display at the same moment.
    void shoot(Seen& seen) {
        hm.screenshot(directory());
        then([this, &seen] { seen.frame = platform::scanOut(hm.machine(), true); });
    }
};

TEST_F(Screenshot, MainMenuAndFinishedPictureAreSavedAsTheyAreShown) {
    Seen menu;
    Seen picture;
    std::array<int, 16> palette{};
    int cornerIndex = -1;
    shoot(menu);
    choose("Plot a Julia Set").choose("Type in coordinates");
    line("-0.75").line("0.1");
    hm.type("y");
    choose("Floating point");
    line("30");
    choose("Binary Decomposition");
    shoot(picture);
    then([&] {
        cornerIndex = hm.pixel(0, 0);
        for (int i = 0; i < 16; ++i) {
            palette[i] = hm.paletteRegister(i);
        }
    });
    hm.escape();  // the finished picture
    ASSERT_TRUE(run());
    // The program went on: F12 gave it no key.
    EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY") << screen();

    const auto& shots = hm.screenshots();
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& shot : shots) {
        EXPECT_TRUE(shot.taken()) << shot.error;
    }
    EXPECT_EQ(shots[0].path.filename(), "ixoral-0001.png");
    EXPECT_EQ(shots[1].path.filename(), "ixoral-0002.png");

    const RgbImage menuShot = readBack(shots[0].path);
    ASSERT_EQ(menuShot.width, 640);
    ASSERT_EQ(menuShot.height, 480);
    EXPECT_GT(expectUniformRowsMatch(menuShot, menu.frame), 200000);
    // The text screen: black around the frame, the frame and the texts in light grey.
    EXPECT_EQ(menuShot.at(2, 2), (platform::Rgb{0, 0, 0}));
    int grey = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            grey += menuShot.at(x, y) == platform::egaColor(7) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 1000);

    const RgbImage pictureShot = readBack(shots[1].path);
    ASSERT_EQ(pictureShot.width, 640);
    ASSERT_EQ(pictureShot.height, 480);
    EXPECT_GT(expectUniformRowsMatch(pictureShot, picture.frame), 200000);
    // The corner pixel through the palette register of its colour index.
    ASSERT_GE(cornerIndex, 0);
    EXPECT_EQ(pictureShot.at(0, 0), platform::egaColor(static_cast<uint8_t>(palette[cornerIndex])));
}

TEST_F(Screenshot, TakesTheFirstFreeNumber) {
    for (const char* taken : {"ixoral-0001.png", "ixoral-0002.png", "ixoral-0004.png"}) {
        std::ofstream(directory() / taken) << "x";
    }
    hm.screenshot(directory());
    ASSERT_TRUE(run());
    ASSERT_EQ(hm.screenshots().size(), 1u);
    EXPECT_EQ(hm.screenshots()[0].path, directory() / "ixoral-0003.png");
    EXPECT_EQ(testing::readBytes(directory() / "ixoral-0001.png").size(), 1u);
    EXPECT_EQ(image::screenshotName(12345), "ixoral-12345.png");
}

TEST_F(Screenshot, FailureIsReportedAndTheProgramGoesOn) {
    const std::filesystem::path missing = directory() / "no-such-folder";
    hm.screenshot(missing);
    choose("Plot a Julia Set");  // the program still takes its keys
    ASSERT_TRUE(run());
    ASSERT_EQ(hm.screenshots().size(), 1u);
    const image::Screenshot& shot = hm.screenshots()[0];
    EXPECT_FALSE(shot.taken());
    EXPECT_TRUE(shot.path.empty());
    EXPECT_NE(shot.error.find("no-such-folder"), std::string::npos) << shot.error;
    EXPECT_EQ(hm.textAt(6, 32, 16), "PLOT A JULIA SET") << screen();
}

}  // namespace
}  // namespace ixoral
