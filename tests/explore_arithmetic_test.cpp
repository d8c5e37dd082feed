// The arithmetic of the window's live zoom: the picture's own while it resolves the view, then
// the next finer one, never a coarser one; the hand-over from floating point to deep unseen;
// a held flight from a floating-point picture to a side of 1e-30 ends in the picture
// ixoral-render computes of its exact view.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "deep/exact.h"
#include "deep/view_points.h"
#include "draw/ega_screen.h"
#include "exploring_session.h"
#include "frontend/explore/view_arithmetic.h"
#include "frontend/explore/view_region.h"
#include "iterate/region_steps.h"
#include "render/deep_picture.h"
#include "render/render_picture.h"
#include "support/render_command.h"

namespace ixoral {
namespace {

using explore::Arithmetic;
using explore::Button;
using explore::MouseInput;
using testing::ExploringSession;

std::string shortestText(double value) {
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

class ExploreArithmetic : public ExploringSession {
  protected:
    // ixoral-render's picture as `name`.
    void render(std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), {"-o", name});
        std::string messages;
        ASSERT_EQ(testing::renderCommand(args, &messages), 0) << messages;
    }
    // The status of the picture wait, kept at each wait.
    void watchStatus(std::vector<std::string>& statuses) {
        hm.onPump = [this, &statuses](headless::HeadlessMachine&) {
            if (explorer.atPicture() &&
                (statuses.empty() || statuses.back() != explorer.status())) {
                statuses.push_back(explorer.status());
            }
        };
    }
};

// A picture in fixed point whose steps are already below 2^-24 goes on in floating point, and
// the status says so before and after.
TEST_F(ExploreArithmetic, AnIntegerPictureZoomedPastItsStepsGoesOnInFloatingPoint) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-0.7436").line("0.1318").line("0.00002");
    hm.type("y");
    choose("Integer").line("50").choose(0);
    std::vector<std::string> statuses;
    then([&] { watchStatus(statuses); });
    wheel(320, 175, 1);
    saveAs("zoomed.kxt");
    ASSERT_TRUE(run());
    EXPECT_TRUE(app.settings.useFloat);
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_NE(statuses.front().find("Integer"), std::string::npos) << statuses.front();
    EXPECT_NE(statuses.back().find("Floating point"), std::string::npos) << statuses.back();

    const FractalState zoomed = testing::headerOf(file("zoomed.kxt"));
    EXPECT_EQ(zoomed.imagSide, 0.00001);
    render({"--kind", "mandelbrot", "--arith", "float", "--region", shortestText(zoomed.realStart),
            shortestText(zoomed.imagStart), shortestText(zoomed.imagSide), "--iters", "50"},
           "float.kxt");
    EXPECT_TRUE(file("zoomed.kxt") == file("float.kxt"));
}

// The numeric type is no part of a screen file, but a parameter plane's record tells it: a
// floating-point file given on the command line of a program set to Integer zooms in floating
// point, and an integer one in Integer.
class FileArithmetic : public ExploreArithmetic,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(FileArithmetic, AFileZoomsInTheArithmeticItsRecordTells) {
    const char* arith = GetParam();
    render({"--kind", "mandelbrot", "--arith", arith, "--region", "-0.8", "0.3", "0.6", "--iters",
            "100"},
           "picture.kxt");
    wheel(200, 100, 1);
    saveAs("zoomed.kxt");
    ASSERT_FALSE(app.settings.useFloat);
    ASSERT_TRUE(run("picture.kxt"));
    const FractalState zoomed = testing::headerOf(file("zoomed.kxt"));
    render({"--kind", "mandelbrot", "--arith", arith, "--region", shortestText(zoomed.realStart),
            shortestText(zoomed.imagStart), shortestText(zoomed.imagSide), "--iters", "100"},
           "expected.kxt");
    EXPECT_TRUE(file("zoomed.kxt") == file("expected.kxt"));
}

INSTANTIATE_TEST_SUITE_P(FloatAndInteger, FileArithmetic, ::testing::Values("float", "int32"));

// Just before the hand-over the view is computed both ways; the pictures agree on nearly every
// pixel. The hand-over lies where the steps between pixels come to two units in the last place
// of the largest coordinate: finer, the doubles of the points are no longer evenly spaced.
TEST(ExploreHandOver, FloatingPointAndDeepAgreeJustBeforeTheSwitch) {
    struct Case {
        int16_t fractalType;
        double centreRe;
        double centreIm;
        int16_t limit;
    };
    for (const Case& c : {Case{kind::kMandelbrot, -0.7436438870371587, 0.1318259042053119, 2000},
                          Case{kind::kMandelbrot, -0.1010963638456221, 0.9562865108091415, 500},
                          Case{kind::kMandelbrot, -1.768778833, -0.001738996, 1000}}) {
        SCOPED_TRACE(c.centreRe);
        FractalState view;
        view.fractalType = c.fractalType;
        view.maxIterations = c.limit;
        const auto at = [&](double side) {
            const RegionSteps steps = computeSteps(c.fractalType, side);
            return explore::viewOf(view, Region{c.centreRe - 320 * steps.realStep,
                                                c.centreIm + 175 * steps.imagStep, side});
        };
        // The switch, found by halving the interval between a side that resolves and one that
        // does not.
        double coarse = 1e-10;
        double fine = 1e-17;
        ASSERT_EQ(explore::resolvingArithmetic(at(coarse)), Arithmetic::Float);
        ASSERT_EQ(explore::resolvingArithmetic(at(fine)), Arithmetic::Deep);
        for (int i = 0; i < 60; ++i) {
            const double middle = std::sqrt(coarse * fine);
            (explore::resolvingArithmetic(at(middle)) == Arithmetic::Deep ? fine : coarse) = middle;
        }
        const double centre = std::max(std::fabs(c.centreRe), std::fabs(c.centreIm));
        // The step between rows (or columns, where they are closer) is two units in the last
        // place of the largest coordinate there.
        const double step =
            coarse / 350 * std::min(deep::columnRatio(*computedKind(c.fractalType)), 1.0);
        EXPECT_NEAR(step / std::ldexp(1.0, std::ilogb(centre + coarse) - 51), 1.0, 0.05);

        std::vector<std::vector<uint8_t>> pictures;
        for (const bool deep : {false, true}) {
            headless::HeadlessMachine machine;
            App app(machine.machine());
            app.state = at(coarse);
            app.settings.useFloat = true;
            app.settings.colorFn = ColorFn::Method1;
            chooseNewPictureRoutines(app.settings, c.fractalType);
            app.state.customRegion = 1;
            if (deep) {
                app.deepView = deep::deepViewOf(app.state);
                setRecordOf(*app.deepView, app.state);
            }
            enterGraphicsMode(app.screen, app.state.palette, 0);
            ASSERT_EQ(renderPicture(app.renderContext, c.fractalType), RenderResult::Finished);
            ASSERT_EQ(deepViewOf(app.renderContext) != nullptr, deep);
            pictures.push_back(platform::scanOut(machine.machine(), false).pixels);
        }
        size_t same = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 3) {
            same += pictures[0][i] == pictures[1][i] && pictures[0][i + 1] == pictures[1][i + 1] &&
                    pictures[0][i + 2] == pictures[1][i + 2];
        }
        EXPECT_GE(same * 3, pictures[0].size() * 99 / 100);
    }
}

// The left button held on a floating-point picture: the flight passes the hand-over and goes on
// to a side of 1e-30 in deep arithmetic; the picture saved there is ixoral-render's of the exact
// view its file holds, and the status named the arithmetic before and after.
TEST_F(ExploreArithmetic, AHeldFlightGoesOnDeepToTheFileIxoralRenderMakesOfItsView) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-0.10109636384562").line("0.95628651080914").line("0.0000000001");
    hm.type("y");
    choose("Floating point").line("300").choose(0);
    std::vector<std::string> statuses;
    then([&] { watchStatus(statuses); });
    host.stride = std::chrono::seconds(1);  // twice as deep from each picture to the next
    mouse({{MouseInput::Kind::Press, Button::Left, 320, 175}});
    host.onShow = [&] {
        if (app.state.imagSide < 1e-30) {
            explorer.mouse({MouseInput::Kind::Release, Button::Left, 320, 175});
        }
    };
    saveAs("flight.kxt");
    ASSERT_TRUE(run());
    ASSERT_TRUE(app.deepView);
    const DeepView view = *app.deepView;
    EXPECT_LT(std::stod(view.side), 1e-30);
    EXPECT_GT(std::stod(view.side), 1e-31);
    render({"--kind", "mandelbrot", "--centre", view.centreRe, view.centreIm, "--side", view.side,
            "--iters", "300"},
           "expected.kxt");
    EXPECT_TRUE(file("flight.kxt") == file("expected.kxt"));

    ASSERT_GE(statuses.size(), 2u);
    EXPECT_NE(statuses.front().find("Floating point"), std::string::npos) << statuses.front();
    EXPECT_NE(statuses.back().find("deep (double)"), std::string::npos) << statuses.back();
}

// A Julia set zoomed by the wheel past the hand-over and then moved with the middle button: the
// deep view keeps its parameter, and the file is ixoral-render's of its exact view.
TEST_F(ExploreArithmetic, AJuliaSetGoesOnDeepWithItsParameterZoomedAndMoved) {
    choose("Plot a Julia Set").choose("Type in coordinates");
    line("-0.75").line("0.1");
    hm.type("y");
    choose("Floating point").line("200").choose("Binary Decomposition");
    wheel(400, 120, 24);
    wheel(400, 120, 24);
    mouse({{MouseInput::Kind::Press, Button::Middle, 300, 100},
           {MouseInput::Kind::Move, Button::Left, 330, 80},
           {MouseInput::Kind::Release, Button::Middle, 330, 80}});
    saveAs("julia.kxt");
    ASSERT_TRUE(run());
    ASSERT_TRUE(app.deepView);
    const DeepView view = *app.deepView;
    EXPECT_EQ(view.kind, FractalKind::Julia);
    EXPECT_EQ(view.paramRe, "-7.5e-01");
    EXPECT_EQ(view.paramIm, "1.000000000000000055511151231257827021181583404541015625e-01");
    EXPECT_NEAR(std::stod(view.side), 3.0 / std::exp2(48), 1e-20);
    render({"--kind", "julia", "--param", view.paramRe, view.paramIm, "--centre", view.centreRe,
            view.centreIm, "--side", view.side, "--iters", std::to_string(view.maxIterations),
            "--coloring", "binary"},
           "expected.kxt");
    EXPECT_TRUE(file("julia.kxt") == file("expected.kxt"));
}

}  // namespace
}  // namespace ixoral
