// The batch renderer makes the very file that the program saves after computing the same
// picture through its menus, and refuses arguments that no menu could have given.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/cli/render_cli.h"
#include "frontend/image/png_image.h"
#include "program_session.h"
#include "screen_file_fixture.h"
#include "support/render_command.h"

namespace ixoral {
namespace {

using testing::headerDouble;
using testing::ProgramSession;
using testing::referencePicture;

// Returns the exit status that the tests compare: 0 after a finished picture, 1 when the output
// cannot be created, 2 for refused arguments.
int render(std::vector<std::string> args, std::string* messages = nullptr) {
    return testing::renderCommand(std::move(args), messages);
}

// One picture, described once and used twice: as answers to the menus and as command line options.
// The coordinates and the limit stay text so that both routes parse the same characters.
// Mandelbrot and dragonland need three values (a region), julia and dragon two (the parameter).
struct MenuCase {
    const char* kind;
    // Also picks the processor of the session: int16 runs on an 8086, the other two on a 386.
    const char* arith;
    std::vector<std::string> values;  // typed coordinates: the region or the parameter
    const char* iterations;
    const char* coloring;  // nullptr: the dragon, which has no colouring question
    // Boundaries 2..14 set in the editor (methods 2 and 3).
    std::vector<int> bounds;
};

// A kind that is not listed falls through to 4, the dragon's item, so a misspelt kind would
// compute a dragon instead of failing here.
int mainMenuItem(const std::string& kind) {
    return kind == "mandelbrot" ? 1 : kind == "julia" ? 2 : kind == "dragonland" ? 3 : 4;
}

// The item depends on which colouring menu the kind brings up: method1 to method3 belong to
// mandelbrot and dragonland, normal and binary to julia. That is why method1 and normal can both
// be item 0.
int coloringItem(const std::string& coloring) {
    for (const auto& [name, item] : std::vector<std::pair<std::string, int>>{
             {"method1", 0}, {"method2", 1}, {"method3", 2}, {"normal", 0}, {"binary", 1}}) {
        if (name == coloring) {
            return item;
        }
    }
    // Reached only by a name that the table lacks; a new colouring needs its entry above before a
    // case can use it.
    return -1;
}

// The base session plays the menus while GetParam() supplies the picture, so one test body covers
// every row of the table below.
class BatchThroughMenus : public ProgramSession, public ::testing::WithParamInterface<MenuCase> {
  protected:
    // The processor has to be settled here, before the session exists. Both integer arithmetics
    // are chosen by the same menu item, so the processor model is what sets int16 apart from int32
    // in this test. The conversion to std::string makes the comparison one of text and not of
    // pointers.
    BatchThroughMenus()
        : ProgramSession(std::string(GetParam().arith) == "int16" ? platform::CpuModel::I8086
                                                                  : platform::CpuModel::I386) {}

    // The boundary editor: from its first boundary on, each value by Shift+Up tens and Up
    // ones, then Right to the next; Enter at the end.
    void editBounds(const std::vector<int>& bounds, bool method3) {
        // Both values are captured by copy, so the staged keys do not depend on the caller's
        // vector still being there when the program gets to the editor.
        hm.stage([bounds, method3](platform::Keyboard& keyboard) {
            // bounds[0] is boundary 2. With method 3 the editor starts at boundary 4, which is
            // bounds[2], so the two leading entries must be skipped or each value would land two
            // boundaries too far right.
            for (size_t i = method3 ? 2 : 0; i < bounds.size(); ++i) {
                // The editor opens with zeros, so the key presses add up to the value itself: 35
                // takes three Shift+Up and five Up. A value above the iteration limit would be cut
                // to the limit and no longer match the command line.
                for (int n = 0; n < bounds[i] / 10; ++n) {
                    keyboard.pushExtended(platform::scan::kUp, platform::shift::kLeft);
                }
                for (int n = 0; n < bounds[i] % 10; ++n) {
                    keyboard.pushExtended(platform::scan::kUp);
                }
                // After boundary 14 this wraps round to the first one, which changes no value, so
                // the last boundary needs no special case.
                keyboard.pushExtended(platform::scan::kRight);
            }
            keyboard.pushByte(platform::kEnter);
        });
    }
};

// The keys are queued in the order in which the program asks its questions, and run() then plays
// the whole session. Only after the saved file is known to exist does the batch renderer get the
// same picture, so a failure in the menus is not mistaken for a difference in the files.
TEST_P(BatchThroughMenus, WritesTheFileTheMenusSave) {
    const MenuCase& c = GetParam();
    const std::string kind = c.kind;
    // These kinds sweep the parameter, so their typed values are a region; for julia and dragon
    // the values are the parameter itself. The same flag later picks --region or --param.
    const bool parameterPlane = kind == "mandelbrot" || kind == "dragonland";
    choose(mainMenuItem(kind)).choose(1);  // " Type in coordinates "
    for (const std::string& value : c.values) {
        line(value);
    }
    hm.type("y");
    // Item 0 is integer arithmetic, whose width follows from the processor chosen in the
    // constructor; item 1 is floating point.
    choose(std::string(c.arith) == "float" ? 1 : 0);
    line(c.iterations);
    if (c.coloring != nullptr) {
        choose(coloringItem(c.coloring));
    }
    // Keys for the editor may be queued only when it opens, that is for methods 2 and 3. In any
    // other case they would be taken as answers to later questions.
    if (!c.bounds.empty()) {
        editBounds(c.bounds, std::string(c.coloring) == "method3");
    }
    hm.escape();  // the finished picture
    choose("Save graphics screen to disk");
    line("menus.kxt");
    hm.enter();
    ASSERT_TRUE(run());
    // Stops here with the screen's text as the message, which shows where the menu session got
    // stuck.
    ASSERT_TRUE(exists("menus.kxt")) << screen();

    std::vector<std::string> args = {"--kind",  c.kind,       "--arith", c.arith,
                                     "--iters", c.iterations, "-o",      "batch.kxt"};
    args.insert(args.end(), parameterPlane ? "--region" : "--param");
    args.insert(args.end(), c.values.begin(), c.values.end());
    if (c.coloring != nullptr) {
        args.insert(args.end(), {"--coloring", c.coloring});
    }
    if (!c.bounds.empty()) {
        args.emplace_back("--bounds");
        // All 13 values are passed, also with method 3, whose boundaries 2 and 3 do not exist:
        // zeros are accepted in those two places, while another value there is refused.
        for (int b : c.bounds) {
            args.push_back(std::to_string(b));
        }
    }
    std::string messages;
    ASSERT_EQ(render(args, &messages), 0) << messages;
    // Comparing inside EXPECT_TRUE makes a failure report only that the files differ, without
    // printing their bytes.
    EXPECT_TRUE(file("batch.kxt") == file("menus.kxt"));
}

// Small limits keep the pictures cheap; every kind in every arithmetic, every colouring.
INSTANTIATE_TEST_SUITE_P(
    KindsAndArithmetic, BatchThroughMenus,
    ::testing::Values(MenuCase{"mandelbrot", "float", {"-2", "1.2", "2.4"}, "30", "method1", {}},
                      MenuCase{"mandelbrot",
                               "int32",
                               {"-1.5", ".5", "1"},
                               "40",
                               "method2",
                               {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 25, 30, 35}},
                      MenuCase{"mandelbrot",
                               "int16",
                               {"-0.8", "0.3", "0.6"},
                               "25",
                               "method3",
                               {0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 16, 20}},
                      MenuCase{"julia", "float", {"-0.75", "0.1"}, "30", "binary", {}},
                      MenuCase{"julia", "int32", {"-0.122", "0.745"}, "30", "normal", {}},
                      MenuCase{"julia", "int16", {"0.285", "0.01"}, "24", "binary", {}},
                      MenuCase{"dragonland",
                               "float",
                               {"-2", "2.25", "4.5"},
                               "30",
                               "method3",
                               {0, 0, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18}},
                      MenuCase{"dragonland", "int32", {"0.5", "1", "2"}, "30", "method1", {}},
                      MenuCase{"dragonland",
                               "int16",
                               {"-1", "2", "4"},
                               "20",
                               "method2",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                      MenuCase{"dragon", "float", {"2.9", "0.4"}, "40", nullptr, {}},
                      MenuCase{"dragon", "int32", {"2.9", "0.4"}, "30", nullptr, {}},
                      MenuCase{"dragon", "int16", {"3", "-.5"}, "30", nullptr, {}}));

class BatchRender : public ProgramSession {};

// The shortest text that reads back as the same double.
std::string exactText(double value) {
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so 64 are enough. to_chars writes no terminating zero, hence the string is built from the
    // returned end.
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// A region of a Julia set comes only from the DISPLAY menu's zoom.
TEST_F(BatchRender, RegionOfAJuliaSetIsTheZoomedPicture) {
    // The first picture, in floating point with normal colouring, only serves to reach the zoom.
    // The second one, coloured by binary decomposition, is the one saved and compared, so the
    // options below must follow the second set of answers.
    choose(2).choose(1);
    line("-0.75").line("0.1");
    hm.type("y");
    choose(1);
    line("20");
    choose("Normal");
    hm.escape();  // the finished picture
    choose("Zoom in with box");
    hm.escape();  // the box where it starts
    choose(1);
    line("20");
    choose("Binary Decomposition");
    hm.escape();  // the zoomed picture
    choose(0);
    line("zoomed.kxt");
    hm.enter();
    ASSERT_TRUE(run());
    const std::vector<uint8_t> zoomed = file("zoomed.kxt");
    // The length is checked before byte 67 and the doubles of the header are read, so a short or
    // missing file ends the test here.
    ASSERT_GT(zoomed.size(), 129u) << screen();
    ASSERT_EQ(zoomed[67], 1);  // customRegion

    std::string messages;
    // The region is taken from the header of the saved file: three doubles, 8 bytes apart, at
    // offsets 9, 17 and 25. They must survive the trip through text bit for bit, because the
    // comparison covers the header too.
    ASSERT_EQ(render({"--kind", "julia", "--arith", "float", "--param", "-0.75", "0.1", "--iters",
                      "20", "--coloring", "binary", "--region", exactText(headerDouble(zoomed, 9)),
                      exactText(headerDouble(zoomed, 17)), exactText(headerDouble(zoomed, 25)),
                      "-o", "batch.kxt"},
                     &messages),
              0)
        << messages;
    EXPECT_TRUE(file("batch.kxt") == zoomed);
}

// Compares with stored pictures instead of the program's own menus, so an error shared by the
// menus and the batch renderer would still show.
TEST_F(BatchRender, MatchesTheIndependentReferencePictures) {
    std::string messages;
    ASSERT_EQ(
        render({"--map", "mandelbrot", "--arith", "float", "-o", "map.kxt", "--png", "map.png"},
               &messages),
        0)
        << messages;
    EXPECT_TRUE(file("map.kxt") == referencePicture("mandel_map_float.kxt"));
    platform::RgbImage image;
    // readPng returns a message, empty on success. The local variable does not hide the namespace
    // of the same name, because a name before :: is looked up only among namespaces, types and
    // templates.
    ASSERT_EQ(image::readPng((directory() / "map.png").string(), image), "");
    EXPECT_EQ(image.width, 640);
    // The PNG has 480 rows although the picture has 350: the report below counts 224000 pixels,
    // which is 640 times 350.
    EXPECT_EQ(image.height, 480);
    // The time, the threads, the processor time and the speed on standard error.
    EXPECT_NE(messages.find("ixoral-render: map.kxt: 224000 pixels in "), std::string::npos)
        << messages;
    EXPECT_NE(messages.find(" ms of processor time); "), std::string::npos) << messages;
    EXPECT_NE(messages.find(" iterations computed, "), std::string::npos) << messages;
    EXPECT_NE(messages.find(" by plain iteration, "), std::string::npos) << messages;
    EXPECT_NE(messages.find(" million/s\n"), std::string::npos) << messages;

    ASSERT_EQ(render({"--kind", "julia", "--arith", "float", "--param", "-0.75", "0.1", "--iters",
                      "200", "--coloring", "normal", "--threads", "1", "-o", "julia.kxt"},
                     &messages),
              0);
    EXPECT_TRUE(file("julia.kxt") == referencePicture("julia_float.kxt"));
    // With --threads 1 the report must use the singular.
    EXPECT_NE(messages.find(" ms (1 thread, "), std::string::npos) << messages;
}

// The two counts of the report: the passes the routines ran, and those of plain iteration.
struct ReportedIterations {
    uint64_t computed = 0;
    uint64_t plain = 0;
};

// Reads the counts back out of the report's wording, so a change to that wording has to be made
// here as well. A phrase that is not found gives 0, which the tests rule out by asking for counts
// above 0.
ReportedIterations reportedIterations(const std::string& messages) {
    ReportedIterations counts;
    const auto numberBefore = [&messages](const std::string& what) -> uint64_t {
        const size_t end = messages.find(what);
        if (end == std::string::npos) {
            return 0;
        }
        // In "... 4500 iterations computed" the phrase begins at the space after 4500, so the
        // search for the previous space starts one character earlier and stops just before the 4.
        // If there is no such space, npos + 1 is 0 and the number starts the text.
        const size_t start = messages.rfind(' ', end - 1) + 1;
        return std::stoull(messages.substr(start, end - start));
    };
    counts.computed = numberBefore(" iterations computed");
    counts.plain = numberBefore(" by plain iteration");
    return counts;
}

// Every routine counts its passes, binary decomposition included: inside the set every pixel
// runs to the limit by plain iteration, and period detection runs far fewer passes; outside,
// where every point escapes within a few passes, the two agree.
TEST_F(BatchRender, CountsThePassesOfEveryRoutine) {
    // The corner -0.2 + 0.1i lies 0.224 from the origin, and a parameter within 0.25 of it belongs
    // to the set.
    const std::vector<std::string> insideMandelbrot = {"--kind", "mandelbrot", "--region",
                                                       "-0.2",   "0.1",        "0.2"};
    // With this parameter, of modulus 0.141, a point within 0.2 of the origin stays there, since
    // 0.04 + 0.141 is below 0.2. The region's corner is only 0.071 away.
    const std::vector<std::string> insideJulia = {"--kind",   "julia", "--param", "-0.1", "0.1",
                                                  "--region", "-0.05", "0.05",    "0.1"};
    struct Case {
        std::vector<std::string> picture;
        std::string arith;
        std::vector<std::string> coloring;
    };
    // An empty colouring leaves the option out, so the mandelbrot rows run with the default.
    const std::vector<Case> cases = {
        {insideMandelbrot, "int32", {}},
        {insideMandelbrot, "int16", {}},
        {insideMandelbrot, "float", {}},
        {insideJulia, "int32", {"--coloring", "normal"}},
        {insideJulia, "int32", {"--coloring", "binary"}},
        {insideJulia, "int16", {"--coloring", "binary"}},
        {insideJulia, "float", {"--coloring", "binary"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.picture;
        args.insert(args.end(), {"--arith", c.arith, "--iters", "200", "-o", "inside.kxt"});
        args.insert(args.end(), c.coloring.begin(), c.coloring.end());
        std::string messages;
        ASSERT_EQ(render(args, &messages), 0) << messages;
        const ReportedIterations counts = reportedIterations(messages);
        // The product is 44,800,000, which fits in 32 bits. It is exact because no pixel escapes
        // before the limit of 200.
        EXPECT_EQ(counts.plain, 224000u * 200u) << messages;
        EXPECT_GT(counts.computed, 0u) << messages;
        EXPECT_LT(counts.computed, counts.plain / 2) << messages;
    }
    std::string messages;
    // The real part starts at 2.5, and a parameter of modulus above 2 lies outside the set, so no
    // orbit is left for period detection to shorten.
    ASSERT_EQ(render({"--kind", "mandelbrot", "--arith", "int32", "--region", "2.5", "2.0", "0.5",
                      "--iters", "200", "-o", "outside.kxt"},
                     &messages),
              0);
    const ReportedIterations counts = reportedIterations(messages);
    // Both counts are 0 when the report lacks them, and the equality below would then hold for
    // nothing.
    EXPECT_GT(counts.plain, 0u) << messages;
    EXPECT_EQ(counts.computed, counts.plain) << messages;
}

// Each row is added to a base that already names an arithmetic and an output, so the expected
// reason comes from the row itself. EXPECT lets the remaining rows run after a failure.
TEST_F(BatchRender, BadArgumentsGiveTheReasonAndStatusTwo) {
    const std::vector<std::string> base = {"--arith", "float", "-o", "x.kxt"};
    // The boundaries are numbered from B2, so in the row with the limit of 10 the eleventh value,
    // 11, is reported as B12.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--kind", "mandelbrot", "--zoom"}, "unknown option '--zoom'"},
        {{"--kind", "mandelbrot", "--iters"}, "--iters: missing N"},
        {{"--kind", "julia", "--param", "0.1"}, "--param: 2 values REAL IMAG are needed, 1 given"},
        {{"--kind", "mandelbrot", "--region", "-2", "1e", "2"}, "--region: '1e' is not a number"},
        {{"--kind", "julia", "--param", "+-1", "0"}, "--param: '+-1' is not a number"},
        {{"--kind", "julia", "--param", "1e34", "0"}, "--param: '1e34' is too large"},
        {{"--kind", "mandelbrot", "--iters", "0"}, "--iters: 0 is outside 1..32767"},
        {{"--kind", "mandelbrot", "--iters", "32768"}, "--iters: 32768 is outside 1..32767"},
        {{"--kind", "mandelbrot", "--iters", "12x"}, "--iters: '12x' is not a whole number"},
        {{"--kind", "mandel"}, "--kind: unknown value 'mandel'"},
        {{"--kind", "julia", "--param", "0", "0", "--coloring", "method1"},
         "--coloring: method1 is not a colouring of julia"},
        {{"--kind", "mandelbrot", "--coloring", "binary"},
         "--coloring: binary is not a colouring of mandelbrot"},
        {{"--kind", "dragon", "--param", "3", "0", "--coloring", "binary"},
         "--coloring: binary is not a colouring of dragon"},
        {{"--kind", "mandelbrot", "--coloring", "method2", "--bounds", "1", "2"},
         "--bounds: 13 values B2 .. B14 are needed, 2 given"},
        {{"--kind", "mandelbrot", "--iters", "10", "--coloring", "method2", "--bounds",
          "1",      "2",          "3",       "4",  "5",          "6",       "7",
          "8",      "9",          "10",      "11", "1",          "1"},
         "--bounds: B12 = 11 is outside 0..10"},
        {{"--kind", "mandelbrot", "--coloring", "method3", "--bounds", "5", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "0", "0"},
         "--bounds: method3 repeats colours 1 to 3 and has no boundary 2"},
        {{"--kind", "mandelbrot", "--bounds", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
          "0", "0"},
         "--bounds: only method2 and method3 use colour boundaries"},
        {{"--kind", "mandelbrot", "--param", "0", "0"}, "--param: mandelbrot sweeps its parameter"},
        {{"--kind", "dragon"}, "--param REAL IMAG is needed for dragon"},
        {{"--kind", "julia", "--param", "0", "0", "--region", "0", "0", "1", "--standard-view"},
         "--region and --standard-view exclude each other"},
        {{"--map", "dragonland", "--iters", "20"}, "--iters cannot be used with --map"},
        {{"--map", "julia"}, "--map: unknown value 'julia'"},
        {{"--map", "mandelbrot", "--kind", "mandelbrot"}, "give either --kind or --map, not both"},
        {{"--map", "mandelbrot", "--region", "0", "0", "1"}, "--region cannot be used with --map"},
        {{}, "--kind, --map or --from is needed"},
        {{"--kind", "mandelbrot", "--threads", "0"}, "--threads: 0 is outside 1..1024"},
        {{"--kind", "mandelbrot", "--iters", "5", "--iters", "6"}, "--iters: given twice"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> all = base;
        all.insert(all.end(), args.begin(), args.end());
        std::string messages;
        EXPECT_EQ(render(all, &messages), 2) << message;
        // Only the start and the end are fixed, which leaves room for further words after the
        // expected reason.
        EXPECT_TRUE(messages.starts_with("ixoral-render: " + message)) << messages;
        EXPECT_TRUE(messages.ends_with("\nTry 'ixoral-render --help'.\n")) << messages;
    }
    std::string messages;
    // The base contains -o, so its absence has to be tried apart from the table.
    EXPECT_EQ(render({"--kind", "mandelbrot", "--arith", "float"}, &messages), 2);
    EXPECT_NE(messages.find("-o OUT.kxt is needed"), std::string::npos) << messages;
    EXPECT_FALSE(exists("x.kxt"));
}

// -o and --png naming one file (also through another spelling or a link) would leave only the
// PNG: refused before the work, nothing written.
TEST_F(BatchRender, OutputsThatAreOneFileAreRefusedBeforeTheWork) {
    // The link dangles, since same.kxt does not exist in any of the three runs. The check
    // therefore has to recognise one file by its path, without either output being there.
    std::filesystem::create_symlink("same.kxt", "link.png");
    for (const char* png : {"same.kxt", "./same.kxt", "link.png"}) {
        SCOPED_TRACE(png);
        std::string messages;
        EXPECT_EQ(render({"--kind", "dragon", "--arith", "int16", "--param", "3", "0", "--iters",
                          "5", "-o", "same.kxt", "--png", png},
                         &messages),
                  2);
        EXPECT_NE(messages.find("name one file: one would replace the other"), std::string::npos)
            << messages;
        EXPECT_FALSE(std::filesystem::exists("same.kxt"));
    }
}

TEST_F(BatchRender, FileThatCannotBeWrittenGivesStatusOne) {
    std::string messages;
    // The arguments themselves are valid and only the directory is missing, so the status is 1 and
    // not 2.
    EXPECT_EQ(render({"--kind", "dragon", "--arith", "int16", "--param", "3", "0", "--iters", "5",
                      "-o", "missing/x.kxt"},
                     &messages),
              1);
    EXPECT_NE(
        messages.find("ixoral-render: cannot create missing/x.kxt: No such file or directory"),
        std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("pixels in"), std::string::npos) << messages;  // before the work
}

}  // namespace
}  // namespace ixoral
