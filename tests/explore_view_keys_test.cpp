// The window keys on a finished picture beyond the program's: the limit doubled and halved, the
// automatic limit of deep views, the view copied as text and a view pasted; and the rule of the
// automatic limit and the exact view's description on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exploring_session.h"
#include "frontend/explore/auto_limit.h"
#include "frontend/explore/exact_view.h"
#include "support/render_command.h"

namespace ixoral {
namespace {

using testing::ExploringSession;

// A view near a Misiurewicz point, at a side a double cannot place.
const std::vector<std::string> kDeepView = {
    "--kind", "mandelbrot", "--centre", "-0.1010963638456221", "0.9562865108091415", "--side",
    "1e-15",  "--iters",    "300"};

class ViewKeys : public ExploringSession {
  protected:
    void render(std::vector<std::string> args, const std::string& name) {
        args.insert(args.end(), {"-o", name});
        std::string messages;
        ASSERT_EQ(testing::renderCommand(args, &messages), 0) << messages;
    }
    // Something done to the explorer at the next key wait.
    ViewKeys& atWait(std::function<void()> action) {
        hm.stage([action](platform::Keyboard&) { action(); });
        return *this;
    }
};

// Twice the limit, then half of it again, each the picture ixoral-render makes with that limit;
// past what the record holds the picture goes on deep.
TEST_F(ViewKeys, TheLimitKeysComputeThePictureAgainWithTwiceAndHalfTheLimit) {
    // About the tip of the antenna of the set, where nearly every point escapes soon.
    const std::vector<std::string> region = {"--kind", "mandelbrot", "--region",
                                             "-2.1",   "0.05",       "0.1"};
    std::vector<std::string> args = region;
    args.insert(args.end(), {"--iters", "20000"});
    render(args, "picture.kxt");
    atWait([&] { explorer.limitKey(1); });
    DeepView deep;
    atWait([&] {
        ASSERT_TRUE(app.deepView);
        deep = *app.deepView;
    });
    saveAs("doubled.kxt");
    hm.escape();  // the DISPLAY menu's picture, and back to it
    choose("Redisplay graphics screen");
    atWait([&] { explorer.limitKey(-1); });
    atWait([&] { explorer.limitKey(-1); });
    saveAs("halved.kxt");
    ASSERT_TRUE(run("picture.kxt"));

    ASSERT_TRUE(app.deepView == std::nullopt);
    EXPECT_EQ(app.state.maxIterations, 10000);
    args = region;
    args.insert(args.end(), {"--iters", "10000"});
    render(args, "expected.kxt");
    EXPECT_TRUE(file("halved.kxt") == file("expected.kxt"));
    const std::vector<uint8_t> doubled = file("doubled.kxt");
    EXPECT_EQ(testing::headerOf(doubled).maxIterations, INT16_MAX);  // the record's most
    EXPECT_EQ(deep.maxIterations, 40000);
    render({"--kind", "mandelbrot", "--arith", "deep", "--centre", deep.centreRe, deep.centreIm,
            "--side", deep.side, "--iters", "40000"},
           "deep.kxt");
    EXPECT_TRUE(doubled == file("deep.kxt"));
}

// The limit of a deep view too low for it rises by itself, and the status says it is automatic;
// switched off, the next view keeps the limit it is given.
TEST_F(ViewKeys, TheAutomaticLimitRisesOnADeepViewWhosePixelsReachIt) {
    // Beside a small copy of the set on the real axis: with 100 iterations its edge is cut off.
    render({"--kind", "mandelbrot", "--centre", "-1.7490036", "0", "--side", "1e-14", "--iters",
            "100"},
           "low.kxt");
    std::string arrived;
    atWait([&] { arrived = explorer.status(); });
    wheel(320, 175, 1);
    std::string status;
    int64_t raised = 0;
    atWait([&] {
        status = explorer.status();
        raised = app.deepView ? app.deepView->maxIterations : 0;
        explorer.automaticLimitKey();
    });
    wheel(320, 175, 1);
    ASSERT_TRUE(run("low.kxt"));
    EXPECT_EQ(raised, 200);
    EXPECT_NE(status.find("limit " + std::to_string(raised) + " (automatic)"), std::string::npos)
        << status;
    // A deep picture loaded in a program whose numeric type is Integer: deep, no note of integer
    // steps.
    EXPECT_NE(arrived.find("deep (double)"), std::string::npos) << arrived;
    EXPECT_EQ(arrived.find("integer steps"), std::string::npos) << arrived;
    ASSERT_TRUE(app.deepView);
    EXPECT_EQ(app.deepView->maxIterations, raised);
    EXPECT_EQ(explorer.status().find("(automatic)"), std::string::npos) << explorer.status();
}

// The rule on small grids: a row of pixels at the limit with late escapes beside them cuts off;
// early escapes beside them, pixels at the limit alone, or too few beside late ones do not.
TEST(AutomaticLimit, ManyPixelsAtTheLimitBesideLateEscapesCutOff) {
    constexpr int kSide = 32;
    const auto grid = [](int64_t top, int64_t bottom, int bottomRows) {
        std::vector<int64_t> counts(kSide * kSide, top);
        std::fill(counts.end() - bottomRows * kSide, counts.end(), bottom);
        return counts;
    };
    struct Case {
        std::vector<int64_t> counts;
        bool cutsOff;
    };
    const std::vector<Case> cases = {
        {grid(100, 80, 16), true},    // half inside, half escaping in the last quarter
        {grid(100, 74, 16), false},   // escaping before the last quarter
        {grid(100, 100, 16), false},  // all inside
        {grid(3, 80, 16), false},     // late escapes beside quick ones
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(explore::limitCutsOff(cases[i].counts, kSide, kSide, 100), cases[i].cutsOff)
            << "case " << i;
    }
    // Three pixels at the limit beside late ones in 1024: fewer than one in 256.
    std::vector<int64_t> few(kSide * kSide, 5);
    for (int x = 0; x < 3; ++x) {
        few[x] = 100;
        few[kSide + x] = 90;
    }
    EXPECT_FALSE(explore::limitCutsOff(few, kSide, kSide, 100));
    few[3] = 100;
    few[kSide + 3] = 90;
    EXPECT_TRUE(explore::limitCutsOff(few, kSide, kSide, 100));
    EXPECT_FALSE(explore::limitCutsOff(few, kSide, kSide - 1, 100));  // the wrong size
}

// A deep view copied, the picture zoomed elsewhere, and the text pasted: the same file again.
// Garbage pasted is said and changes nothing.
TEST_F(ViewKeys, ACopiedDeepViewPastedGivesTheSameFileAndGarbageChangesNothing) {
    render(kDeepView, "deep.kxt");
    std::string text;
    atWait([&] { text = explorer.copyView().value_or(""); });
    wheel(100, 100, 2);
    size_t entries = 0;
    DeepView before;
    atWait([&] {
        entries = explorer.history().size();
        before = *app.deepView;
        for (const char* garbage : {"", "hello", "--centre 1 --side 2", "--centre 1 2 --side -1",
                                    "--centre 1 2 --side 1e-999999", "--centre \x01\xff 2 --side 1",
                                    "--centre 0 0 --side 1 --iters 0", "--centre 1e9 0 --side 1",
                                    "--centre 0 0 --side 1e9999", "--centre 0 0 --side 1e-9999",
                                    "--centre 0 0 --side 1 --iters 99999999999999999999",
                                    "--centre 0 0 --side 1 --param 1 2", "--centre= 0 0 --side"}) {
            explorer.pasteView(garbage);
        }
    });
    atWait([&] {
        EXPECT_EQ(explorer.history().size(), entries);
        EXPECT_EQ(*app.deepView, before);
        EXPECT_EQ(host.notices.size(), 13u);
        for (const std::string& notice : host.notices) {
            EXPECT_EQ(notice.rfind("no view pasted: ", 0), 0u) << notice;
        }
        EXPECT_NE(explorer.status().find("no view pasted"), std::string::npos);
        explorer.pasteView(text);
    });
    saveAs("pasted.kxt");
    ASSERT_TRUE(run("deep.kxt"));
    EXPECT_EQ(text, "--centre -0.1010963638456221 0.9562865108091415 --side 1e-15 --iters 300");
    EXPECT_TRUE(file("pasted.kxt") == file("deep.kxt"));
}

// A picture in doubles is copied with the fewest digits that give its region again.
TEST_F(ViewKeys, AFloatingPointViewIsCopiedShortAndPastedBackToTheSameFile) {
    choose("Explore the Mandelbrot Set").choose("Type in coordinates");
    line("-0.8").line("0.3").line("0.6");
    hm.type("y");
    choose("Floating point").line("100").choose(0);
    std::string text;
    atWait([&] { text = explorer.copyView().value_or(""); });
    saveAs("first.kxt");
    choose("Redisplay graphics screen");
    wheel(100, 100, 2);
    atWait([&] { explorer.pasteView(text); });
    saveAs("pasted.kxt");
    ASSERT_TRUE(run());
    EXPECT_EQ(text, "--centre -0.4000000003657143 4e-18 --side 0.6 --iters 100");
    EXPECT_TRUE(file("pasted.kxt") == file("first.kxt"));
}

TEST(ExactView, TheCentreIsToldToTheDigitsOfItsStepAndNeverToHundredsForALargeValue) {
    DeepView view;
    view.kind = FractalKind::Mandelbrot;
    view.centreRe = "-0.74364388703715870475219150611477433";
    view.centreIm = "0.131825904205311970493132056385139";
    view.side = "1e-30";
    EXPECT_EQ(explore::describeExactly(view),
              "centre -0.743643887037158704752191506114774 +0.131825904205311970493132056385139i  "
              "side 1e-30  x2.5e+30");
    view.centreRe = "1.5e300";
    view.centreIm = "-2";
    view.side = "1e290";
    EXPECT_EQ(explore::describeExactly(view),
              "centre 1.5000000000000e+300 +0i  side 1e+290  x2.5e-290");
}

}  // namespace
}  // namespace ixoral
