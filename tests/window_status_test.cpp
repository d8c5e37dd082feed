// What the window tells in its title, and where the picture lies in it.
#include <gtest/gtest.h>

#include "frontend/window/view_geometry.h"
#include "frontend/window/window_status.h"

namespace ixoral::window {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(WindowStatus, TellsWhatTheProgramDoesWithAPostedMessageBesideIt) {
    WindowStatus status;
    const WindowStatus::Clock::time_point t0{};
    EXPECT_EQ(status.text(platform::Activity{}, t0), "");
    EXPECT_EQ(status.text(platform::MenuWait{9, 20, 30, 5, 0}, t0), "");
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0), "Esc: continue");
    // The row is told at most every 250 ms.
    EXPECT_EQ(status.text(platform::Computing{12, 350}, t0), "computing row 12 of 350");
    EXPECT_EQ(status.text(platform::Computing{40, 350}, t0 + milliseconds(100)),
              "computing row 12 of 350");
    EXPECT_EQ(status.text(platform::Computing{90, 350}, t0 + milliseconds(260)),
              "computing row 90 of 350");
    // A posted message stands beside it until its time is up; alone where nothing else is told.
    status.post("saved /home/u/ixoral-0003.png", seconds(4), t0 + seconds(1));
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(2)),
              "Esc: continue  | saved /home/u/ixoral-0003.png");
    EXPECT_EQ(status.text(platform::MenuWait{}, t0 + seconds(2)), "saved /home/u/ixoral-0003.png");
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(5)), "Esc: continue");
    // At a finished picture the explorer's line stands for the wait and the progress of its own
    // pictures; a message still shows beside it.
    status.showPicture("Esc: continue  centre -0.5 +0.0i  side 2.5  x1  1 of 1");
    EXPECT_EQ(status.text(platform::Computing{3, 350}, t0 + seconds(6)),
              "Esc: continue  centre -0.5 +0.0i  side 2.5  x1  1 of 1");
    status.post("poster ixoral-poster-0001.png: 3 %", seconds(4), t0 + seconds(6));
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(7)),
              "Esc: continue  centre -0.5 +0.0i  side 2.5  x1  1 of 1  | poster "
              "ixoral-poster-0001.png: 3 %");
    status.showPicture("");
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(11)), "Esc: continue");
    // A flight being recorded is told ahead of it all, a message included.
    status.showRecording("REC 0:07 (Shift+F11 stops)");
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(12)),
              "REC 0:07 (Shift+F11 stops)  Esc: continue");
    EXPECT_EQ(status.text(platform::MenuWait{9, 20, 30, 5, 0}, t0 + seconds(12)),
              "REC 0:07 (Shift+F11 stops)");
    status.post("saved ixoral-0004.png", seconds(4), t0 + seconds(12));
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(13)),
              "REC 0:07 (Shift+F11 stops)  Esc: continue  | saved ixoral-0004.png");
    status.showRecording("");
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(17)), "Esc: continue");
    EXPECT_EQ(WindowStatus::title(""), "Ixoral");
    EXPECT_EQ(WindowStatus::title("Esc: continue"), "Ixoral - Esc: continue");
}

TEST(WindowStatus, TooFineIntegerStepsAreToldBesideThePictureUntilItsWaitEnds) {
    WindowStatus status;
    const WindowStatus::Clock::time_point t0{};
    const std::string note = "  | integer steps too fine: floating point resolves this region";
    EXPECT_EQ(status.text(platform::Computing{1, 350, true}, t0), "computing row 1 of 350" + note);
    // However long the picture takes, and through the wait on it.
    EXPECT_EQ(status.text(platform::Computing{300, 350, true}, t0 + seconds(9)),
              "computing row 300 of 350" + note);
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(20)), "Esc: continue" + note);
    // The menu after the wait has nothing of it, nor has a picture of coarser steps.
    EXPECT_EQ(status.text(platform::MenuWait{}, t0 + seconds(21)), "");
    EXPECT_EQ(status.text(platform::Computing{1, 350, true}, t0 + seconds(22)),
              "computing row 1 of 350" + note);
    EXPECT_EQ(status.text(platform::Computing{1, 350, false}, t0 + seconds(23)),
              "computing row 1 of 350");
    // A picture done between two looks at the text is told all the same.
    status.observe(platform::Computing{350, 350, true}, t0 + seconds(24));
    EXPECT_EQ(status.text(platform::EscapeWait{}, t0 + seconds(25)), "Esc: continue" + note);
}

TEST(ViewGeometry, FourByThreeAsLargeAsFitsAndPointerPositionsBack) {
    EXPECT_EQ(fitFourByThree(960, 720), (Area{0, 0, 960, 720}));
    EXPECT_EQ(fitFourByThree(1400, 1100), (Area{0, 25, 1400, 1050}));
    EXPECT_EQ(fitFourByThree(1920, 1080), (Area{240, 0, 1440, 1080}));
    EXPECT_EQ(fitFourByThree(0, 600), Area{});

    struct Case {
        int x, y, windowWidth, windowHeight;
        Area output;
        std::optional<Pixel> expected;
    };
    const Case cases[] = {
        {0, 0, 960, 720, {0, 0, 960, 720}, Pixel{0, 0}},
        {959, 719, 960, 720, {0, 0, 960, 720}, Pixel{639, 349}},
        {480, 360, 960, 720, {0, 0, 960, 720}, Pixel{320, 175}},
        // Full screen on a 1920 x 1080 display: the bars on the sides are no pixel.
        {239, 540, 1920, 1080, {0, 0, 1920, 1080}, std::nullopt},
        {240, 540, 1920, 1080, {0, 0, 1920, 1080}, Pixel{0, 175}},
        {1680, 540, 1920, 1080, {0, 0, 1920, 1080}, std::nullopt},
        // A high-density display: the output has twice the window's pixels.
        {240, 180, 480, 360, {0, 0, 960, 720}, Pixel{320, 175}},
        {-1, 10, 960, 720, {0, 0, 960, 720}, std::nullopt},
        {10, 10, 0, 0, {0, 0, 960, 720}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.windowWidth);
        EXPECT_EQ(screenPixelAt(c.x, c.y, c.windowWidth, c.windowHeight, c.output), c.expected);
    }
}

}  // namespace
}  // namespace ixoral::window
