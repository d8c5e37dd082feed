// The explorer under a stream of gestures: what the mouse asks while a view is computed goes into
// the one view wanted next and the view under way is abandoned, a burst of notches is one entry of
// the history, the status always tells the picture shown, going back never loses a picture, and
// the views zoomed from an overview map stay readable at any depth.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/ega_screen.h"
#include "exploring_session.h"
#include "frontend/explore/view_region.h"
#include "render/render_picture.h"

namespace ixoral {
namespace {

using explore::Button;
using explore::MouseInput;
using testing::ExploringSession;
using testing::headerOf;

MouseInput notch(int x, int y, int notches) {
    return {MouseInput::Kind::Wheel, Button::Left, x, y, notches};
}

bool computing(const platform::Machine& machine) {
    return std::holds_alternative<platform::Computing>(machine.activity());
}

// A file put in the working folder, to be loaded as the program's screen file.
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(name.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// The picture a fresh render of the record and settings gives.
platform::RgbImage freshPicture(const FractalState& state, const RunSettings& settings) {
    headless::HeadlessMachine fresh;
    App other(fresh.machine());
    other.state = state;
    other.state.resumeRow = 0;
    other.settings = settings;
    enterGraphicsMode(other.screen, other.state.palette, 0);
    EXPECT_EQ(renderPicture(other.renderContext, other.state.fractalType), RenderResult::Finished);
    return platform::scanOut(fresh.machine(), false);
}

class Bursts : public ExploringSession {
  public:
    void mandelbrot(const char* numeric = "Floating point", const char* iterations = "60") {
        choose("Explore the Mandelbrot Set").choose("Type in coordinates");
        line("-2.25").line("1.25").line("2.5");
        hm.type("y");
        choose(numeric);
        line(iterations);
        choose("Method 1: Colors 1 - 14 repeat, changing at each iteration count");
    }
    // At every picture shown the status tells that picture's view.
    void statusFollowsEachPicture() {
        host.onShow = [this] {
            const std::string view = explore::describeView(app.state);
            EXPECT_NE(explorer.status().find(view), std::string::npos)
                << explorer.status() << " for " << view;
        };
    }
};

TEST_F(Bursts, NotchesDuringAViewMergeIntoOneViewAndOneEntryWhereTheBurstEnded) {
    mandelbrot();
    statusFollowsEachPicture();
    FractalState start;
    then([&] { start = app.state; });
    // 20 notches in and 20 out, all but the first while the first one's view is computed.
    int renders = 0;
    int rowsAfterLast = -1;
    bool wasComputing = false;
    then([&] {
        hm.onPump = [&](headless::HeadlessMachine& m) {
            const bool now = computing(m.machine());
            if (now && !wasComputing) {
                ++renders;
                if (renders == 1) {
                    for (int i = 1; i < 40; ++i) {
                        explorer.mouse(notch(200, 120, i < 20 ? 1 : -1));
                    }
                    rowsAfterLast = 0;
                }
            }
            if (now && rowsAfterLast >= 0) {
                rowsAfterLast = std::get<platform::Computing>(m.machine().activity()).row;
            }
            wasComputing = now;
        };
    });
    wheel(200, 120, 1);
    then([&] {
        hm.onPump = nullptr;
        EXPECT_EQ(renders, 2);  // the first abandoned, then the view the burst asked for
        EXPECT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(rowsAfterLast, 350);
        EXPECT_EQ(explorer.history().size(), 2u);
        // The view of the 40 notches one after the other.
        FractalState expected = start;
        for (int i = 0; i < 40; ++i) {
            expected = explore::viewOf(
                expected, explore::zoomedRegion(expected, 200, 120, i < 20 ? 2.0 : 0.5));
        }
        EXPECT_EQ(app.state.realStart, expected.realStart);
        EXPECT_EQ(app.state.imagStart, expected.imagStart);
        EXPECT_EQ(app.state.imagSide, expected.imagSide);
        EXPECT_EQ(app.state.resumeRow, 0);
    });
    // Notches one at a time, each after the last was shown, are one burst too.
    wheel(300, 100, 1);
    wheel(300, 100, 1);
    then([&] {
        EXPECT_EQ(explorer.history().size(), 2u);
        EXPECT_NE(explorer.status().find("2 of 2"), std::string::npos) << explorer.status();
    });
    hm.escape();
    ASSERT_TRUE(run());
}

TEST_F(Bursts, AMoveDuringAViewAbandonsItAndEveryStepShowsItsOwnStatus) {
    mandelbrot();
    statusFollowsEachPicture();
    // Each step of the move arrives while the step before is computed.
    int step = 0;
    bool wasComputing = false;
    then([&] {
        hm.onPump = [&](headless::HeadlessMachine& m) {
            const bool now = computing(m.machine());
            if (now && !wasComputing && step < 20) {
                ++step;
                explorer.mouse({MouseInput::Kind::Move, Button::Left, 300 + 3 * step, 100});
                if (step == 20) {
                    explorer.mouse({MouseInput::Kind::Release, Button::Middle, 360, 100});
                }
            }
            wasComputing = now;
        };
    });
    mouse({{MouseInput::Kind::Press, Button::Middle, 300, 100},
           {MouseInput::Kind::Move, Button::Left, 301, 100}});
    then([&] {
        EXPECT_EQ(step, 20);
        EXPECT_EQ(host.shown.size(), 1u);  // every view but the last was no longer wanted
        EXPECT_EQ(explorer.history().size(), 2u);
        EXPECT_NEAR(app.state.realStart, -2.25 - 60 * app.state.realStep, 1e-12);
        EXPECT_EQ(app.state.resumeRow, 0);
    });
    hm.escape();
    ASSERT_TRUE(run());
}

TEST_F(Bursts, BackFromAnInterruptedPictureAndForwardAgainGivesItBackToComplete) {
    mandelbrot();
    // Esc while the next view is computed leaves it interrupted, in the DISPLAY menu.
    then([&] {
        hm.onPump = [&](headless::HeadlessMachine& m) {
            if (computing(m.machine()) &&
                std::get<platform::Computing>(m.machine().activity()).row == 120) {
                m.machine().keyboard().pushByte(platform::kEscape);
            }
        };
    });
    wheel(320, 175, 1);
    then([&] {
        hm.onPump = nullptr;
        EXPECT_EQ(app.state.resumeRow, 120);
    });
    choose("Save graphics screen to disk").line("before.kxt");
    hm.enter();
    choose("Redisplay graphics screen");
    historyKey(-1);
    then([&] {
        EXPECT_EQ(app.state.imagSide, 2.5);
        EXPECT_NE(explorer.status().find("1 of 2"), std::string::npos) << explorer.status();
    });
    historyKey(1);
    then([&] { EXPECT_NE(explorer.status().find("2 of 2"), std::string::npos); });
    saveAs("after.kxt");
    choose("Complete graphics screen").choose("Floating point");
    then([&] { EXPECT_EQ(app.state.resumeRow, 0); });
    saveAs("completed.kxt");
    ASSERT_TRUE(run());

    EXPECT_TRUE(file("after.kxt") == file("before.kxt"));
    const FractalState completed = headerOf(file("completed.kxt"));
    EXPECT_EQ(completed.imagSide, 1.25);
    EXPECT_EQ(completed.resumeRow, 0);
}

TEST_F(Bursts, ZoomingOutStopsWhereNothingMoreOfTheSetIsLeftAndSaysSo) {
    mandelbrot("Integer");
    wheel(320, 175, -10);
    then([&] {
        // Twice out, to a side of 10; the third notch would show nothing more.
        EXPECT_EQ(app.state.imagSide, 10.0);
        ASSERT_FALSE(host.notices.empty());
        EXPECT_NE(host.notices.back().find("nothing more of the set"), std::string::npos);
        EXPECT_NE(explorer.status().find("side 10  x0.25"), std::string::npos) << explorer.status();
        EXPECT_NE(explorer.status().find("| zoomed out as far"), std::string::npos);
    });
    // The note goes with the picture it was about.
    wheel(320, 175, 1);
    then([&] { EXPECT_EQ(explorer.status().find("zoomed out"), std::string::npos); });
    hm.escape();
    ASSERT_TRUE(run());
}

TEST_F(Bursts, TheStatusOfAJuliaSetTellsItsParameterAndAHugeCentreInFewDigits) {
    choose("Plot a Julia Set").choose("Type in coordinates");
    line("-0.75").line("0.1");
    hm.type("y");
    choose("Floating point").line("60").choose("Normal");
    then([&] {
        EXPECT_NE(explorer.status().find("centre 0.000 +0.000i  side 3  x1  c -0.75 +0.1i"),
                  std::string::npos)
            << explorer.status();
        FractalState far = app.state;
        far.realStart = 1.0e308;
        far.imagStart = -1.0e300;
        EXPECT_LT(explore::describeView(far).size(), 100u) << explore::describeView(far);
        // A record no renderer left (no side, no steps, no number) still reads.
        far.imagSide = far.realStep = far.imagStep = 0.0;
        far.imagStart = std::numeric_limits<double>::quiet_NaN();
        EXPECT_LT(explore::describeView(far).size(), 100u) << explore::describeView(far);
    });
    hm.escape();
    ASSERT_TRUE(run());
}

// The pixel nearest the centre where three colours or more meet: the edge of the set, where a
// user points to zoom further.
std::pair<int, int> edgeNearCentre(const platform::RgbImage& picture) {
    const auto colour = [&picture](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * platform::kFrameWidth + x) * 3;
        return std::array<uint8_t, 3>{picture.pixels[at], picture.pixels[at + 1],
                                      picture.pixels[at + 2]};
    };
    std::pair<int, int> best{320, 175};
    int bestDistance = -1;
    for (int y = 20; y < 330; ++y) {
        for (int x = 20; x < 620; ++x) {
            std::set<std::array<uint8_t, 3>> around;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    around.insert(colour(x + dx, y + dy));
                }
            }
            const int distance = (x - 320) * (x - 320) + (y - 175) * (y - 175);
            if (around.size() >= 3 && (bestDistance < 0 || distance < bestDistance)) {
                best = {x, y};
                bestDistance = distance;
            }
        }
    }
    return best;
}

size_t coloursOf(const platform::RgbImage& picture) {
    std::set<std::array<uint8_t, 3>> colours;
    for (size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
        colours.insert({picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]});
    }
    return colours.size();
}

TEST_F(Bursts, NotchesIntoTheOverviewMapGiveAReadablePicture) {
    writeFile("mandelbr.map", testing::referencePicture("mandel_map_int32.kxt"));
    // Into seahorse valley, 20 notches deep, each at the edge of the set nearest the centre.
    then([&] { host.shown.push_back(platform::scanOut(app.machine, false)); });
    for (int i = 0; i < 20; ++i) {
        hm.stage([&](platform::Keyboard&) {
            const auto [x, y] =
                host.shown.size() == 1 ? std::pair{289, 157} : edgeNearCentre(host.shown.back());
            explorer.mouse(notch(x, y, 1));
        });
    }
    then([&] {
        ASSERT_EQ(host.shown.size(), 21u);
        EXPECT_LT(app.state.imagSide, 2.5e-6);
        EXPECT_GE(coloursOf(host.shown.back()), 8u) << explorer.status();
        EXPECT_NE(explorer.status().find("method 1, limit"), std::string::npos)
            << explorer.status();
        EXPECT_TRUE(host.shown.back().pixels == freshPicture(app.state, app.settings).pixels);
    });
    hm.escape();
    ASSERT_TRUE(run("mandelbr.map"));
}

}  // namespace
}  // namespace ixoral
