// Screen files of deep pictures through the program and the tools as a user takes them: made by
// ixoral-render, loaded by the program (from the command line and through the saved-screen
// viewer) and saved again unchanged, zoomed into in deep arithmetic, converted and made into
// posters; a damaged deep view said and the picture taken as a plain one.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "deep/deep_render.h"
#include "frontend/cli/convert_cli.h"
#include "program_session.h"
#include "render/deep_picture.h"
#include "screen_file/screen_file_codec.h"
#include "support/render_command.h"

namespace ixoral {
namespace {

using Bytes = std::vector<uint8_t>;

// A view near a Misiurewicz point, at a side a double cannot place: its structure shows with
// few iterations.
const std::vector<std::string> kDeepView = {
    "--kind", "mandelbrot", "--centre", "-0.1010963638456221", "0.9562865108091415", "--side",
    "1e-15",  "--iters",    "300"};

class DeepFiles : public testing::ProgramSession {
  protected:
    // ixoral-render's picture of `view` as `name`; its messages.
    std::string render(const std::vector<std::string>& view, const std::string& name) {
        std::vector<std::string> args = view;
        args.insert(args.end(), {"-o", name});
        std::string messages;
        EXPECT_EQ(testing::renderCommand(args, &messages), 0) << messages;
        return messages;
    }
    void writeFile(const std::string& name, const Bytes& bytes) {
        std::FILE* out = std::fopen(name.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    // The file without what follows its picture: what a plain screen file of it holds.
    static Bytes plainPart(const Bytes& file) {
        auto picture = std::make_unique<screen_file::PlanarPicture>();
        const size_t taken = screen_file::decodePicture(
            std::span(file).subspan(screen_file::kHeaderBytes), *picture);
        return Bytes(file.begin(),
                     file.begin() + static_cast<std::ptrdiff_t>(screen_file::kHeaderBytes + taken));
    }
    // The picture of a screen file.
    static std::unique_ptr<screen_file::PlanarPicture> planesOf(const Bytes& file) {
        auto picture = std::make_unique<screen_file::PlanarPicture>();
        screen_file::decodePicture(std::span(file).subspan(screen_file::kHeaderBytes), *picture);
        return picture;
    }
    // The shortest text that reads back as the same double.
    static std::string exactText(double value) {
        std::array<char, 64> text{};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
        return std::string(text.data(), end);
    }
    void saveAs(const std::string& name) {
        choose("Save graphics screen to disk");
        line(name);
        hm.enter();  // after "successfully written"
    }
};

TEST_F(DeepFiles, LoadedAndSavedAgainTheFileIsTheSame) {
    const std::string messages = render(kDeepView, "deep.kxt");
    EXPECT_NE(messages.find("deep.kxt: computed in deep"), std::string::npos) << messages;
    const Bytes made = file("deep.kxt");
    ASSERT_GT(made.size(), plainPart(made).size());  // the deep view follows the picture

    // Given on the command line.
    hm.escape();  // the picture shown
    saveAs("again.kxt");
    ASSERT_TRUE(run("deep.kxt"));
    EXPECT_TRUE(file("again.kxt") == made);
    ASSERT_TRUE(app.deepView);
    EXPECT_EQ(app.deepView->side, "1e-15");
    EXPECT_EQ(app.deepView->maxIterations, 300);

    EXPECT_TRUE(describes(*app.deepView, app.state));

    // Through the saved-screen viewer of the MAIN MENU.
    choose("Display a previously saved screen").choose("Load the file and display it");
    line("deep.kxt");
    hm.escape();
    saveAs("viewer.kxt");
    ASSERT_TRUE(run());
    EXPECT_TRUE(file("viewer.kxt") == made);

    // The other kinds, with their parameters and colourings, and a limit above 32767.
    const std::vector<std::vector<std::string>> others = {
        {"--kind", "julia", "--param", "-0.75", "0.1", "--centre", "0.3", "0.2", "--side", "1e-16",
         "--coloring", "binary", "--iters", "200"},
        {"--kind",     "dragonland", "--centre", "2.8",  "0.9", "--side", "1e-15",
         "--coloring", "method3",    "--bounds", "0",    "0",   "5",      "10",
         "15",         "20",         "25",       "30",   "35",  "40",     "45",
         "50",         "55",         "--iters",  "40000"},
        {"--kind", "dragon", "--param", "2.9", "0.4", "--centre", "0.5", "0.1", "--side", "1e-15",
         "--iters", "200"},
    };
    for (const std::vector<std::string>& view : others) {
        SCOPED_TRACE(view[1]);
        const std::string made = view[1] + ".kxt";
        const std::string saved = view[1] + "-again.kxt";
        render(view, made);
        hm.escape();
        saveAs(saved);
        ASSERT_TRUE(run(made));
        ASSERT_TRUE(app.deepView);
        EXPECT_TRUE(file(saved) == file(made));
    }
}

// The start box of the zoom (its corner at pixel 293, 160, 30 rows high) gives the view that
// ixoral-render computes from the exact corner, byte for byte, and not the picture of its
// nearest doubles in floating point.
TEST_F(DeepFiles, TheZoomBoxOnADeepPictureComputesTheBoxDeep) {
    render(kDeepView, "deep.kxt");
    hm.escape();
    choose("Zoom in with box");
    hm.escape();  // the start box at once
    choose("Floating point");
    line("300");
    choose(0);    // method 1
    hm.escape();  // the finished picture
    saveAs("zoom.kxt");
    ASSERT_TRUE(run("deep.kxt"));
    ASSERT_TRUE(app.deepView);
    const DeepView& zoomed = *app.deepView;
    EXPECT_TRUE(describes(zoomed, app.state));

    render({"--kind", "mandelbrot", "--centre", zoomed.centreRe, zoomed.centreIm, "--side",
            zoomed.side, "--iters", "300"},
           "expected.kxt");
    EXPECT_TRUE(file("zoom.kxt") == file("expected.kxt"));

    // The same corner from its decimals, as --region takes them.
    DeepView before;
    before.kind = FractalKind::Mandelbrot;
    before.centreRe = "-0.1010963638456221";
    before.centreIm = "0.9562865108091415";
    before.side = "1e-15";
    before.maxIterations = 300;
    const DeepView corner = zoomedView(before, 293, 160, 30);
    EXPECT_EQ(corner.centreRe, zoomed.centreRe);
    EXPECT_EQ(corner.side, zoomed.side);

    const FractalState& s = app.state;
    render({"--kind", "mandelbrot", "--arith", "float", "--region", exactText(s.realStart),
            exactText(s.imagStart), exactText(s.imagSide), "--iters", "300"},
           "shallow.kxt");
    EXPECT_FALSE(*planesOf(file("zoom.kxt")) == *planesOf(file("shallow.kxt")));
}

// The cross-hair on a deep Mandelbrot picture takes the exact point under it: the Julia set of
// that parameter, in its standard view given as a region, is what ixoral-render computes from
// the same decimals.
TEST_F(DeepFiles, TheCrossHairOnADeepPictureTakesTheExactPoint) {
    render(kDeepView, "deep.kxt");
    hm.escape();
    choose("Get Julia set coordinates with cursor");
    hm.escape();  // the cross-hair where it starts, pixel (325, 175)
    choose("Floating point");
    choose("Normal");
    line("100");
    hm.escape();
    saveAs("julia.kxt");
    ASSERT_TRUE(run("deep.kxt"));
    ASSERT_TRUE(app.deepView);
    const DeepView& picked = *app.deepView;
    EXPECT_EQ(picked.kind, FractalKind::Julia);
    EXPECT_EQ(picked.side, "3");
    EXPECT_EQ(app.state.customRegion, 1);
    // The point lies 5 columns right of the centre, each column 1e-15 / 350 x pixelAspect
    // (the double 0.729166666): -0.1010963638456221 + 1.0416666657142857...e-17, beyond what a
    // double holds.
    EXPECT_EQ(picked.paramRe.substr(0, 34), "-1.0109636384562208958333334285714") << picked.paramRe;

    render({"--kind", "julia", "--param", picked.paramRe, picked.paramIm, "--centre",
            picked.centreRe, picked.centreIm, "--side", "3", "--iters", "100", "--arith", "deep"},
           "expected.kxt");
    EXPECT_TRUE(file("julia.kxt") == file("expected.kxt"));
}

// A deep picture interrupted after row 40, saved, loaded and completed is the picture computed
// in one go.
TEST_F(DeepFiles, AnInterruptedDeepPictureIsCompletedDeep) {
    render(kDeepView, "deep.kxt");
    bool armed = false;
    uint64_t rowTests = 0;
    hm.onKeyTest = [&](headless::HeadlessMachine& m) {
        if (armed && ++rowTests == 41) {
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    hm.escape();
    choose("Zoom in with box");
    hm.escape();
    choose("Floating point");
    line("300");
    hm.stage([&](platform::Keyboard& keyboard) {
        armed = true;  // method 1, then the render
        keyboard.pushByte(platform::kEnter);
    });
    saveAs("part.kxt");
    choose("Main Menu");
    choose("Display a previously saved screen").choose("Load the file and display it");
    line("part.kxt");
    hm.escape();
    choose("Complete graphics screen");
    choose("Integer");  // the numeric type asked as for any picture: it stays deep
    hm.escape();
    saveAs("done.kxt");
    ASSERT_TRUE(run("deep.kxt"));
    hm.onKeyTest = nullptr;
    ASSERT_EQ(file("part.kxt")[65], 41);  // resumeRow
    ASSERT_TRUE(app.deepView);
    render({"--kind", "mandelbrot", "--centre", app.deepView->centreRe, app.deepView->centreIm,
            "--side", app.deepView->side, "--iters", "300"},
           "whole.kxt");
    EXPECT_TRUE(file("done.kxt") == file("whole.kxt"));
}

// Esc typed while the first rows are computed is read after the first row, as every renderer
// reads it: that row is plotted, the rest stay in colour 15, and the picture is one to complete
// from row 1 (not one that counts as finished).
TEST_F(DeepFiles, EscTypedBeforeTheFirstRowIsReadAfterIt) {
    render({"--kind", "mandelbrot", "--centre", "-0.1", "0.1", "--side", "1e-20", "--iters", "100"},
           "inside.kxt");
    bool armed = false;
    hm.onPump = [&](headless::HeadlessMachine& m) {
        if (armed) {
            armed = false;
            m.machine().keyboard().pushByte(platform::kEscape);
        }
    };
    hm.escape();
    choose("Zoom in with box");
    hm.escape();
    choose("Floating point");
    line("32767");
    hm.stage([&](platform::Keyboard& keyboard) {
        armed = true;  // method 1, then the render
        keyboard.pushByte(platform::kEnter);
    });
    then([&] {
        EXPECT_EQ(hm.textAt(6, 37, 7), "DISPLAY");
        EXPECT_EQ(app.state.resumeRow, 1);
        ASSERT_TRUE(app.deepView);
        EXPECT_EQ(app.deepView->maxIterations, 32767);
        EXPECT_NE(hm.pixel(320, 0), 15);
        for (const auto& [x, y] : {std::pair{0, 1}, std::pair{320, 175}, std::pair{639, 349}}) {
            EXPECT_EQ(hm.pixel(x, y), 15);
        }
    });
    ASSERT_TRUE(run("inside.kxt"));
    hm.onPump = nullptr;
}

TEST_F(DeepFiles, ADamagedDeepViewIsSaidAndThePictureIsAPlainOne) {
    render(kDeepView, "deep.kxt");
    Bytes damaged = file("deep.kxt");
    damaged.back() ^= 0x01;  // the checksum
    writeFile("damaged.kxt", damaged);

    then([&] {
        EXPECT_NE(screen().find("The deep view saved in \"damaged.kxt\" is damaged:"),
                  std::string::npos)
            << screen();
        EXPECT_NE(screen().find("checksum"), std::string::npos);
    });
    hm.enter();   // the message
    hm.escape();  // the picture, shown again
    saveAs("plain.kxt");
    ASSERT_TRUE(run("damaged.kxt"));
    EXPECT_FALSE(app.deepView);
    EXPECT_TRUE(file("plain.kxt") == plainPart(damaged));

    // The tools say it and take the picture all the same.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(cli::runConverter("ixoral-png", std::vector<std::string>{"damaged.kxt"}, out, err),
              0);
    EXPECT_NE(err.str().find("damaged.kxt: warning: the deep view's checksum does not match"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(exists("damaged.png"));
    std::string messages;
    EXPECT_EQ(testing::renderCommand({"--from", "damaged.kxt", "--png", "poster.png"}, &messages),
              0);
    EXPECT_NE(messages.find("warning: damaged.kxt: the deep view's checksum does not match"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("poster.png: computed in float arithmetic"), std::string::npos);
}

// The deep options: refused where they make no picture, and the arithmetic chosen by itself
// where the picture needs it.
TEST_F(DeepFiles, TheDeepOptionsAreCheckedAndChooseTheArithmetic) {
    const std::vector<std::string> centre = {"--kind", "mandelbrot", "--centre", "-0.75", "0.1"};
    const auto with = [&centre](std::vector<std::string> more) {
        std::vector<std::string> args = centre;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"-o", "x.kxt"});
        return args;
    };
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {with({}), "--centre needs --side"},
        {with({"--side", "0.0"}), "--side: '0.0' is not a decimal number above 0"},
        {with({"--side", "-1e-20"}), "is not a decimal number above 0"},
        {{"--kind", "mandelbrot", "--centre", "0x1p-3", "0", "--side", "1", "-o", "x.kxt"},
         "--centre: '0x1p-3' is not a decimal number"},
        {with({"--side", "1e-20", "--region", "0", "0", "1"}),
         "--centre and --side exclude --region"},
        {with({"--side", "1e-20", "--arith", "float", "--iters", "40000"}),
         "--iters: 40000 is outside 1..32767 (up to 1000000000 with --arith deep)"},
        {with({"--side", "1e-20", "--iters", "1000000001", "--arith", "deep"}),
         "--iters: 1000000001 is outside 1..1000000000"},
        {{"--map", "mandelbrot", "--arith", "deep", "-o", "x.kxt"},
         "--arith deep cannot be used with --map"},
        {{"--kind", "julia", "--param", "0", "0", "--arith", "deep", "-o", "x.kxt"},
         "--arith deep needs the view"},
        {{"--from", "a.kxt", "--centre", "0", "0", "--side", "1", "--png", "x.png"},
         "--centre cannot be used with --from"},
    };
    for (const auto& [args, message] : refused) {
        std::string messages;
        EXPECT_EQ(testing::renderCommand(args, &messages), 2) << message;
        EXPECT_NE(messages.find(message), std::string::npos) << messages;
    }
    EXPECT_FALSE(exists("x.kxt"));

    struct Chosen {
        std::vector<std::string> args;
        const char* arithmetic;
    };
    const std::vector<Chosen> chosen = {
        {with({"--side", "0.5"}), "float"},
        {with({"--side", "1e-17"}), "deep ("},
        {with({"--side", "0.5", "--iters", "40000"}), "deep ("},
        {with({"--side", "0.5", "--arith", "deep"}), "deep ("},
        {with({"--side", "1e-17", "--arith", "float"}), "float"},
        // A region's decimals beyond a double, and the overview map's region asked deep.
        {{"--kind", "dragonland", "--region", "2.80000000000000000001", "0.9", "1e-18", "-o",
          "x.kxt"},
         "deep ("},
        {{"--kind", "mandelbrot", "--arith", "deep", "--iters", "20", "-o", "x.kxt"}, "deep ("},
    };
    for (const Chosen& c : chosen) {
        std::string messages;
        ASSERT_EQ(testing::renderCommand(c.args, &messages), 0) << messages;
        EXPECT_NE(messages.find("x.kxt: computed in " + std::string(c.arithmetic)),
                  std::string::npos)
            << messages;
        const bool deep = std::string(c.arithmetic) != "float";
        EXPECT_EQ(plainPart(file("x.kxt")).size() < file("x.kxt").size(), deep) << messages;
    }
}

// A poster computes a deep view in bands of rows: each band's own view gives the pixels of
// those rows of the whole grid.
TEST(DeepBands, EachBandIsItsRowsOfTheWholeGrid) {
    DeepView view;
    view.kind = FractalKind::Mandelbrot;
    view.centreRe = "-0.1010963638456221";
    view.centreIm = "0.9562865108091415";
    view.side = "1e-15";
    view.maxIterations = 300;
    constexpr int kWidth = 96;
    constexpr int kHeight = 61;
    WorkerPool pool;
    std::vector<deep::DeepPixel> whole(kWidth * kHeight);
    deep::computePixels(view, kWidth, kHeight, whole, pool);
    EXPECT_EQ(rowsOfView(view, kWidth, kHeight, 0, kHeight), view);
    for (const auto& [first, rows] : {std::pair{0, 20}, std::pair{20, 21}, std::pair{41, 20},
                                      std::pair{60, 1}, std::pair{13, 7}}) {
        std::vector<deep::DeepPixel> band(static_cast<size_t>(kWidth * rows));
        deep::computePixels(rowsOfView(view, kWidth, kHeight, first, rows), kWidth, rows, band,
                            pool);
        size_t differing = 0;
        for (size_t i = 0; i < band.size(); ++i) {
            differing +=
                band[i].count != whole[static_cast<size_t>(first * kWidth) + i].count ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << first << " " << rows;
    }
}

// ixoral-png shows the planes as of any file (the thumbnailer's --size too) and tells the view.
TEST_F(DeepFiles, IxoralPngTakesThePlanesAndTellsTheView) {
    render(kDeepView, "deep.kxt");
    writeFile("plain.kxt", plainPart(file("deep.kxt")));
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"--size", "128"}}) {
        std::ostringstream out;
        std::ostringstream err;
        std::vector<std::string> args = {"deep.kxt", "plain.kxt", "-d", "png"};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(cli::runConverter("ixoral-png", args, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_TRUE(file("png/deep.png") == file("png/plain.png"));
    }
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(
        cli::runConverter("ixoral-png", std::vector<std::string>{"--info", "deep.kxt"}, out, err),
        0);
    EXPECT_NE(out.str().find("deep view:     centre real -0.1010963638456221, imaginary "
                             "0.9562865108091415, side 1e-15\n"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("deep limit:    300\n"), std::string::npos);

    // Deeper than a double's smallest steps: the header's side is 0, the poster is the view's.
    render({"--kind", "mandelbrot", "--centre", "-0.1", "0.1", "--side", "1e-400", "--iters", "20"},
           "deepest.kxt");
    std::string messages;
    EXPECT_EQ(testing::renderCommand(
                  {"--from", "deepest.kxt", "--size", "64x35", "--png", "deepest.png"}, &messages),
              0)
        << messages;
    EXPECT_NE(messages.find("deepest.png: computed in deep"), std::string::npos) << messages;
}

}  // namespace
}  // namespace ixoral
