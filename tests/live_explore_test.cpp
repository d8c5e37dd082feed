// The window's explorer on the real program: the views it computes are the pictures the menus
// make of the same regions with the same answers, its history gives back the pictures as they
// were, the pictures it refuses stay as they are, and during a live zoom only complete pictures
// are ever presented.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "draw/ega_screen.h"
#include "exploring_session.h"
#include "model/fractal_kind.h"
#include "render/render_picture.h"

namespace ixoral {
namespace {

using explore::Button;
using explore::MouseInput;
using testing::ExploringSession;
using testing::headerOf;
using testing::ProgramSession;
using testing::typedDouble;
namespace scan = platform::scan;

// A session of its own, outside the test's fixture.
struct FreshSession : ProgramSession {
    void TestBody() override {}
};
struct FreshExploringSession : ExploringSession {
    void TestBody() override {}
};

// Keys that move the zoom box from its start (293, 160), 30 rows high, to (x, y) and make it
// `height` rows high: up to the corner first, where it has room to grow.
ProgramSession& placeZoomBox(ProgramSession& session, int x, int y, int height) {
    session.hm.stage([x, y, height](platform::Keyboard& keyboard) {
        const auto move = [&keyboard](uint8_t key, int pixels) {
            for (int i = 0; i < pixels / 10; ++i) {
                keyboard.pushExtended(key, platform::shift::kLeft);
            }
            for (int i = 0; i < pixels % 10; ++i) {
                keyboard.pushExtended(key);
            }
        };
        move(scan::kLeft, 292);
        move(scan::kUp, 159);
        for (int h = 30; h < height; ++h) {
            keyboard.pushByte('+');
        }
        move(scan::kRight, x - 1);
        move(scan::kDown, y - 1);
        keyboard.pushByte(platform::kEscape);
    });
    return session;
}

struct WheelCase {
    const char* name;
    const char* flow;  // the MAIN MENU item
    const char* numeric;
    // Typed in: the region of a parameter plane, or the parameter of a Julia set or dragon.
    std::vector<std::string> typed;
    const char* iterations;
    const char* coloring;  // nullptr: none asked (the dragon)
    bool boundaries;       // methods 2 and 3 open the boundary editor (Enter keeps them 0)
    int x;
    int y;
};

// The questions of a new picture after the region or parameter: numeric type, limit, colouring.
void answer(ProgramSession& session, const WheelCase& c) {
    session.choose(c.numeric);
    session.line(c.iterations);
    if (c.coloring != nullptr) {
        session.choose(c.coloring);
    }
    if (c.boundaries) {
        session.hm.enter();
    }
}

void typedPicture(ProgramSession& session, const WheelCase& c,
                  const std::vector<std::string>& typed) {
    session.choose(c.flow).choose("Type in coordinates");
    for (const std::string& value : typed) {
        session.line(value);
    }
    session.hm.type("y");
    answer(session, c);
}

class WheelNotch : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelNotch, SavesTheFileTheMenusMakeOfTheRegionWithTheSameAnswers) {
    const WheelCase& c = GetParam();
    FreshExploringSession wheeled;
    typedPicture(wheeled, c, c.typed);
    FractalState first;
    wheeled.then([&] {
        first = wheeled.app.state;
        EXPECT_EQ(wheeled.explorer.history().size(), 1u);  // the picture as it finished
    });
    wheeled.wheel(c.x, c.y, 1).saveAs("wheel.kxt");
    ASSERT_TRUE(wheeled.run());
    const std::vector<uint8_t> zoomed = wheeled.file("wheel.kxt");
    ASSERT_GT(zoomed.size(), 129u);
    const FractalState header = headerOf(zoomed);
    EXPECT_EQ(header.imagSide, first.imagSide / 2);
    // The point under the pointer stays under it, to a millionth of a pixel.
    EXPECT_NEAR(header.realStart + c.x * header.realStep, first.realStart + c.x * first.realStep,
                1e-6 * header.realStep);
    EXPECT_NEAR(header.imagStart - c.y * header.imagStep, first.imagStart - c.y * first.imagStep,
                1e-6 * header.imagStep);
    EXPECT_EQ(header.customRegion, 1);
    EXPECT_EQ(wheeled.explorer.history().size(), 2u);

    FreshSession menus;
    if (isParameterPlane(header.fractalType)) {
        // The region of the header typed in, digit for digit the same doubles.
        typedPicture(menus, c,
                     {typedDouble(header.realStart), typedDouble(header.imagStart),
                      typedDouble(header.imagSide)});
    } else {
        // A Julia set or dragon takes its region from the zoom box: half the picture's height
        // at half the pointer's position.
        ASSERT_TRUE(c.x % 2 == 0 && c.y % 2 == 0);
        typedPicture(menus, c, c.typed);
        menus.hm.escape();
        menus.choose("Zoom in with box");
        placeZoomBox(menus, c.x / 2, c.y / 2, 175);
        answer(menus, c);
    }
    menus.hm.escape();
    menus.choose("Save graphics screen to disk").line("menus.kxt");
    menus.hm.enter();
    ASSERT_TRUE(menus.run());
    EXPECT_TRUE(menus.file("menus.kxt") == zoomed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Views, WheelNotch,
    ::testing::Values(WheelCase{"mandelbrot_float",
                                "Explore the Mandelbrot Set",
                                "Floating point",
                                {"-2.25", "1.25", "2.5"},
                                "100",
                                "Method 1: Colors 1 - 14 repeat, changing at each iteration count",
                                false,
                                321,
                                97},
                      WheelCase{"mandelbrot_int32",
                                "Explore the Mandelbrot Set",
                                "Integer",
                                {"-2.25", "1.25", "2.5"},
                                "100",
                                "Method 1: Colors 1 - 14 repeat, changing at each iteration count",
                                false,
                                150,
                                263},
                      WheelCase{"julia_float",
                                "Plot a Julia Set",
                                "Floating point",
                                {"-0.75", "0.1"},
                                "200",
                                "Binary Decomposition",
                                false,
                                400,
                                120},
                      WheelCase{"dragonland_float",
                                "Explore Dragonland",
                                "Floating point",
                                {"-2", "2.25", "4.5"},
                                "100",
                                "Method 3: Colors 1 - 3 repeat, set boundaries for colors 4 - 14",
                                true,
                                77,
                                301},
                      WheelCase{"dragon_int32",
                                "Plot a self-squared dragon",
                                "Integer",
                                {"2.9", "0.4"},
                                "150",
                                nullptr,
                                false,
                                300,
                                200}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

class Exploring : public ExploringSession {
  public:
    // A Mandelbrot picture of the overview's region, typed in, in floating point.
    void mandelbrot(const char* iterations = "60") {
        choose("Explore the Mandelbrot Set").choose("Type in coordinates");
        line("-2.25").line("1.25").line("2.5");
        hm.type("y");
        choose("Floating point");
        line(iterations);
        choose("Method 1: Colors 1 - 14 repeat, changing at each iteration count");
    }
    void redisplay() { choose("Redisplay graphics screen"); }
};

MouseInput left(MouseInput::Kind kind, int x, int y) {
    return {kind, Button::Left, x, y};
}

TEST_F(Exploring, HistoryGivesBackEachPictureWithItsPaletteAndDropsWhatLayAheadOfANewOne) {
    mandelbrot();
    wheel(320, 175, 1).saveAs("first.kxt");
    // Register 1 one brighter: the next zoom keeps it.
    choose("Change colors on graphics screen");
    hm.type("+").enter().escape();
    redisplay();
    wheel(100, 100, 1).saveAs("second.kxt");
    redisplay();
    then([&] {
        EXPECT_NE(explorer.status().find("3 of 3"), std::string::npos) << explorer.status();
    });
    historyKey(-1);
    then([&] {
        EXPECT_NE(explorer.status().find("2 of 3"), std::string::npos) << explorer.status();
        EXPECT_EQ(hm.paletteRegister(1), defaultPalette[1]);
    });
    saveAs("back.kxt");
    // In the DISPLAY menu the history key chooses " Redisplay graphics screen " and shows the
    // picture there.
    historyKey(1);
    then([&] {
        EXPECT_EQ(hm.paletteRegister(1), defaultPalette[1] + 1);
        EXPECT_EQ(app.state.palette[1], defaultPalette[1] + 1);
    });
    saveAs("forward.kxt");
    redisplay();
    historyKey(-1);
    wheel(500, 300, -1);
    then([&] {
        EXPECT_EQ(explorer.history().size(), 3u);
        EXPECT_EQ(explorer.history().place(), 3u);
    });
    historyKey(1);
    hm.escape();
    ASSERT_TRUE(run());

    EXPECT_TRUE(file("back.kxt") == file("first.kxt"));
    EXPECT_TRUE(file("forward.kxt") == file("second.kxt"));
    const FractalState first = headerOf(file("first.kxt"));
    const FractalState second = headerOf(file("second.kxt"));
    EXPECT_EQ(first.palette[1], defaultPalette[1]);
    EXPECT_EQ(second.palette[1], defaultPalette[1] + 1);
    EXPECT_EQ(second.imagSide, first.imagSide / 2);
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.back(), "no later picture");
}

TEST_F(Exploring, AMirroredPictureIsNotZoomedAndTheStatusSaysWhy) {
    mandelbrot();
    hm.escape();
    choose("Create mirror images").choose("Mirror top in bottom");
    hm.escape();
    redisplay();
    wheel(320, 175, 1);
    mouse({left(MouseInput::Kind::Press, 100, 100), left(MouseInput::Kind::Move, 200, 200),
           left(MouseInput::Kind::Release, 200, 200)});
    then([&] {
        EXPECT_EQ(app.state.fractalType, kind::kMirrored);
        EXPECT_EQ(app.state.imagSide, 2.5);
        EXPECT_EQ(explorer.history().size(), 1u);
    });
    ASSERT_TRUE(run());
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.front(), "a mirrored picture is not zoomed");
}

TEST_F(Exploring, AnInterruptedPictureIsNotZoomedButEntersTheHistoryAsLoaded) {
    {
        const auto bytes = testing::referencePicture("mandel_stop100_int32.kxt");
        std::FILE* out = std::fopen("stopped.kxt", "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    wheel(320, 175, 1);
    then([&] {
        EXPECT_EQ(app.state.resumeRow, 100);
        EXPECT_EQ(explorer.history().size(), 1u);
    });
    ASSERT_TRUE(run("stopped.kxt"));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].find("interrupted"), std::string::npos);
}

TEST_F(Exploring, ALeftDragZoomsToTheBoxTheZoomBoxWouldHaveThere) {
    mandelbrot();
    hm.stage([&](platform::Keyboard&) {
        explorer.mouse(left(MouseInput::Kind::Press, 100, 80));
        explorer.mouse(left(MouseInput::Kind::Move, 102, 81));
        EXPECT_FALSE(explorer.rubberBand());  // not yet a drag
        explorer.mouse(left(MouseInput::Kind::Move, 300, 200));
    });
    // As high as the pointer is far, as wide as the picture's shape makes that.
    then([&] { EXPECT_EQ(explorer.rubberBand(), (explore::Box{100, 80, 219, 120})); });
    mouse({left(MouseInput::Kind::Release, 300, 200)}).saveAs("drag.kxt");
    ASSERT_TRUE(run());

    FreshSession menus;
    menus.choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    menus.line("-2.25").line("1.25").line("2.5");
    menus.hm.type("y");
    menus.choose("Floating point").line("60").choose(0);
    menus.hm.escape();
    menus.choose("Zoom in with box");
    placeZoomBox(menus, 100, 80, 120);
    menus.choose("Floating point").line("60").choose(0);
    menus.hm.escape();
    menus.choose("Save graphics screen to disk").line("box.kxt");
    menus.hm.enter();
    ASSERT_TRUE(menus.run());
    EXPECT_TRUE(menus.file("box.kxt") == file("drag.kxt"));
}

TEST_F(Exploring, AClickDoesNothingAndAMiddleDragMovesThePictureWithThePointer) {
    mandelbrot();
    mouse({left(MouseInput::Kind::Press, 300, 100), left(MouseInput::Kind::Release, 300, 100)});
    then([&] { EXPECT_EQ(explorer.history().size(), 1u); });
    mouse({{MouseInput::Kind::Press, Button::Middle, 300, 100},
           {MouseInput::Kind::Move, Button::Left, 320, 90}});
    mouse({{MouseInput::Kind::Move, Button::Left, 340, 80},
           {MouseInput::Kind::Release, Button::Middle, 340, 80}});
    then([&] { EXPECT_EQ(explorer.history().size(), 2u); });  // the move as one picture
    saveAs("moved.kxt");
    ASSERT_TRUE(run());
    const FractalState moved = headerOf(file("moved.kxt"));
    EXPECT_EQ(moved.imagSide, 2.5);
    EXPECT_NEAR(moved.realStart, -2.25 - 40 * moved.realStep, 1e-12);
    EXPECT_NEAR(moved.imagStart, 1.25 - 20 * moved.imagStep, 1e-12);

    FreshSession menus;
    menus.choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    menus.line(typedDouble(moved.realStart)).line(typedDouble(moved.imagStart)).line("2.5");
    menus.hm.type("y");
    menus.choose("Floating point").line("60").choose(0);
    menus.hm.escape();
    menus.choose("Save graphics screen to disk").line("typed.kxt");
    menus.hm.enter();
    ASSERT_TRUE(menus.run());
    EXPECT_TRUE(menus.file("typed.kxt") == file("moved.kxt"));
}

// Every frame presented while the left button is held is a complete picture: the one before the
// zoom or the last one the zoom finished, each the picture a fresh render of its region gives.
TEST_F(Exploring, AContinuousZoomPresentsOnlyCompletePictures) {
    mandelbrot("40");
    std::vector<platform::RgbImage> samples;
    std::vector<size_t> shownBefore;  // how many complete pictures were shown before each sample
    hm.onPump = [&](headless::HeadlessMachine& m) {
        if (explorer.atPicture() && !host.held) {
            samples.push_back(platform::scanOut(m.machine(), false));
            shownBefore.push_back(host.shown.size());
        }
    };
    std::vector<std::pair<FractalState, RunSettings>> views;
    std::vector<std::chrono::steady_clock::time_point> shownAt;
    host.onShow = [&] {
        views.emplace_back(app.state, app.settings);
        shownAt.push_back(host.now());
    };
    platform::RgbImage before;
    then([&] { before = platform::scanOut(app.machine, false); });
    mouse({left(MouseInput::Kind::Press, 400, 100)});
    bool steered = false;
    host.onWait = [&] {
        if (host.shown.size() == 4 && !steered) {
            steered = true;
            explorer.mouse({MouseInput::Kind::Move, Button::Left, 200, 250});
        } else if (host.shown.size() == 10) {
            explorer.mouse({MouseInput::Kind::Release, Button::Left, 200, 250});
        }
    };
    then([&] {
        EXPECT_EQ(host.shown.size(), 10u);
        EXPECT_EQ(explorer.history().size(), 2u);  // the zoom as one picture, where it stopped
        EXPECT_FALSE(host.held);
    });
    hm.escape();
    ASSERT_TRUE(run());

    ASSERT_EQ(views.size(), 10u);
    ASSERT_GT(samples.size(), 10u);
    for (size_t i = 0; i < samples.size(); ++i) {
        const platform::RgbImage& complete =
            shownBefore[i] == 0 ? before : host.shown[shownBefore[i] - 1];
        ASSERT_TRUE(samples[i].pixels == complete.pixels) << "sample " << i;
    }
    // Each view deeper than the one before, by as many doublings as seconds of the clock went by
    // between them: the depth doubles each second.
    for (size_t i = 1; i < views.size(); ++i) {
        const double seconds = std::chrono::duration<double>(shownAt[i] - shownAt[i - 1]).count();
        EXPECT_GT(seconds, 0.0) << i;
        EXPECT_NEAR(std::log2(views[i - 1].first.imagSide / views[i].first.imagSide), seconds, 1e-9)
            << i;
    }
    for (const size_t i : {size_t{0}, size_t{5}, size_t{9}}) {
        headless::HeadlessMachine fresh;
        App other(fresh.machine());
        other.state = views[i].first;
        other.state.resumeRow = 0;
        other.settings = views[i].second;
        enterGraphicsMode(other.screen, other.state.palette, 0);
        ASSERT_EQ(renderPicture(other.renderContext, other.state.fractalType),
                  RenderResult::Finished);
        EXPECT_TRUE(platform::scanOut(fresh.machine(), false).pixels == host.shown[i].pixels)
            << "view " << i;
    }
}

}  // namespace
}  // namespace ixoral
