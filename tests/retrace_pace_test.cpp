// The real-time retrace on a simulated clock: the palette loads that follow a mode set cost no
// time, and the colour animation keeps its pace of one frame per register load.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/ega_screen.h"
#include "platform/ega/retrace_clock.h"
#include "program_session.h"
#include "tools/color_animation.h"

namespace ixoral {
namespace {

using namespace std::chrono_literals;
using Clock = platform::RetraceTime::Clock;

// Time passes only where the retrace sleeps and where a key test costs its 10 us, as the window
// has it.
class SimulatedTime final : public platform::RetraceTime {
  public:
    Clock::time_point now() override { return now_; }
    void sleepUntil(Clock::time_point until) override {
        ++sleeps;
        now_ = std::max(now_, until);
    }
    void keyTest() { now_ += 10us; }
    int sleeps = 0;

  private:
    Clock::time_point now_{std::chrono::hours(1)};
};

constexpr std::chrono::nanoseconds kFrame{
    static_cast<int64_t>(1e9 / platform::RealTimeRetrace::kRefreshHz)};

struct SimulatedRetrace {
    SimulatedTime time;
    platform::RealTimeRetrace retrace{time};
};

class RetracePace : private SimulatedRetrace, public testing::ProgramSession {
  protected:
    RetracePace() : ProgramSession(retrace) {}

    SimulatedTime& clock() { return time; }
    platform::RetraceClock& retraceClock() { return retrace; }
};

// The loads of one register after another: free from a mode set until the display is shown,
// then one frame each, to the end of the next retrace.
TEST_F(RetracePace, LoadsWaitForARetraceOnlyWhileTheDisplayIsShown) {
    enterTextMode(app.screen);
    for (int16_t i = 0; i < 16; ++i) {
        setPaletteRegister(app.screen, i, 63 - i);
    }
    EXPECT_EQ(clock().sleeps, 0);
    app.machine.ega().displayShown();
    const Clock::time_point shown = clock().now();
    for (int16_t i = 0; i < 4; ++i) {
        setPaletteRegister(app.screen, i, i);
    }
    const auto waited = clock().now() - shown;
    EXPECT_GT(waited, 3 * kFrame);
    EXPECT_LE(waited, 4 * kFrame);
    enterGraphicsMode(app.screen, app.state.palette, 1);
    EXPECT_EQ(clock().now() - shown, waited);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(hm.paletteRegister(i), defaultPalette[static_cast<size_t>(i)]) << i;
    }
}

// At delay 0 a frame of the animation is one key test and n register loads: 3 frames with three
// registers (20 frames a second), 14 with fourteen (60 / 14 = 4.3 a second).
TEST_F(RetracePace, AnimationAtFullSpeedTakesOneDisplayFramePerRegister) {
    enterGraphicsMode(app.screen, app.state.palette, 1);
    for (int16_t color = 0; color < 16; ++color) {
        setDrawColor(app.screen, color);
        fillRect(app.screen, static_cast<int16_t>(color * 40), 0,
                 static_cast<int16_t>(color * 40 + 39), 349);
    }
    backupScreenRect(app.screen, 0, 0, 639, 349);
    for (const int16_t n : {int16_t{3}, int16_t{14}}) {
        std::vector<Clock::time_point> frames;
        hm.onKeyTest = [&](headless::HeadlessMachine& m) {
            clock().keyTest();
            frames.push_back(clock().now());
            if (frames.size() == 8) {
                m.machine().keyboard().pushByte(platform::kEscape);
            }
        };
        hm.enter();
        animateColors(app, n);
        hm.onKeyTest = nullptr;
        ASSERT_EQ(frames.size(), 8u);
        // The first frame starts wherever the Enter left the display's frame.
        for (size_t f = 2; f < frames.size(); ++f) {
            const auto took = frames[f] - frames[f - 1];
            EXPECT_LE(std::chrono::abs(took - n * (1s / 60.0)), 1us) << "n " << n << " frame " << f;
        }
    }
}

// From the start to the MAIN MENU, from the last Enter of a typed picture to the finished
// picture, and from the Enter of a saved screen's name to the picture, no retrace is waited
// for; the colour animation then waits for one.
TEST_F(RetracePace, ModeSetsAndTheirPaletteLoadsCostNoTime) {
    then([&] { EXPECT_EQ(clock().sleeps, 0) << "start-up"; });
    choose(1).choose(1);  // " Explore the Mandelbrot Set ", " Type in coordinates "
    line("-2.25").line("1.25").line("2.5");
    hm.type("y");
    choose(1);  // " Floating point "
    line("40");
    choose(0);  // method 1: the picture
    then([&] {
        EXPECT_EQ(clock().sleeps, 0) << "new picture";
        EXPECT_EQ(app.state.resumeRow, 0);
    });
    hm.escape();
    choose(0);  // DISPLAY: " Save graphics screen to disk "
    line("saved.kxt");
    hm.enter();
    choose(9);  // " Main Menu "
    choose(0).choose(0);
    line("saved.kxt");
    then([&] {
        EXPECT_EQ(clock().sleeps, 0) << "saved screen";
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(hm.paletteRegister(i), app.state.palette[static_cast<size_t>(i)]) << i;
        }
    });
    hm.escape();
    choose(3);        // DISPLAY: " Animate colors on graphics screen "
    int frames = -1;  // counted from the Enter that starts the animation
    hm.stage([&](platform::Keyboard& keyboard) {
        frames = 0;
        keyboard.pushByte(platform::kEnter);
    });
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        if (frames >= 0 && ++frames == 3) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    then([&] { EXPECT_GT(clock().sleeps, 0) << "animation"; });
    ASSERT_TRUE(run()) << screen();
}

}  // namespace
}  // namespace ixoral
