// A live zoom whose pictures come slower than the display: while the next picture is computed
// the last complete one is shown zoomed on to the view the zoom has come to, the status tells the
// complete pictures a second, and where the button is let go the view is computed exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exploring_session.h"

namespace ixoral {
namespace {

using explore::Button;
using explore::MouseInput;

class ExploreMotion : public testing::ExploringSession {};

TEST_F(ExploreMotion, TheLastPictureFollowsTheZoomUntilTheNextAndTheStoppedViewIsExact) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-2.25").line("1.25").line("2.5");
    hm.type("y");
    choose("Floating point").line("60").choose(0);
    host.stride = std::chrono::milliseconds(500);
    std::vector<explore::LiveExplorer::Motion> motions;
    std::vector<std::string> statuses;
    then([&] {
        hm.onPump = [&](headless::HeadlessMachine&) {
            if (const auto motion = explorer.motion(host.now())) {
                motions.push_back(*motion);
            }
        };
    });
    mouse({{MouseInput::Kind::Press, Button::Left, 400, 100}});
    std::vector<double> sides;
    host.onShow = [&] {
        sides.push_back(app.state.imagSide);
        statuses.push_back(explorer.status());
    };
    host.onWait = [&] {
        if (host.shown.size() == 4) {
            explorer.mouse({MouseInput::Kind::Release, Button::Left, 400, 100});
        }
    };
    then([&] {
        // The view the zoom had come to at the release, computed: one picture more, and the
        // zoom is one picture of the history.
        EXPECT_EQ(host.shown.size(), 5u);
        EXPECT_EQ(explorer.history().size(), 2u);
        EXPECT_FALSE(explorer.motion(host.now()));
        EXPECT_EQ(explorer.status().find("exact frames/s"), std::string::npos);
    });
    hm.escape();
    ASSERT_TRUE(run());

    // Each picture computed while the one before was shown zoomed on about the pointer: the
    // pointer's pixel stays, the rest spreads from it; never shrunk on a zoom in.
    ASSERT_FALSE(motions.empty());
    for (const explore::LiveExplorer::Motion& motion : motions) {
        EXPECT_GE(motion.scale, 1.0);
        EXPECT_NEAR(motion.left + 400 * motion.scale, 400.0, 1e-9);
        EXPECT_NEAR(motion.top + 100 * motion.scale, 100.0, 1e-9);
    }
    // About 0.5 s of the clock from one picture to the next: 1.9 complete pictures a second.
    ASSERT_EQ(statuses.size(), 5u);
    EXPECT_NE(statuses[3].find("  1.9 exact frames/s"), std::string::npos) << statuses[3];
    // The last view half as large again as the one before: the clock moved on 0.5 s.
    EXPECT_NEAR(sides[3] / sides[4], std::exp2(0.5 + 1.0 / 60), 0.01);
}

}  // namespace
}  // namespace ixoral
