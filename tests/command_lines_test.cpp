// The command lines of the three programs as a user types them: what each refuses, in one line
// with the way to the help, status 2 and no file written; --version and --option=VALUE; the
// warnings for what a user almost surely did not mean; and each help against its man page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/cli/convert_cli.h"
#include "frontend/cli/program_command_line.h"
#include "frontend/cli/render_cli.h"
#include "frontend/image/png_image.h"
#include "program_session.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

namespace fs = std::filesystem;

// Runs the command lines of the three programs inside the test process and checks exit status,
// output, error text and the files left behind. runTool sends an argument list, without the
// program's name, to the entry point of one tool and gathers the results in a Ran. The fixture
// first puts a picture, a.kxt, in the session's folder, and the tests name files relative to it.
// The last test needs no picture: it parses the --help text and the man page source into two sets
// of option names and compares them.
enum class Tool : uint8_t { Program, Converter, Renderer };

// The name serves as prefix of the messages, as start of the version line and as base name of the
// man page. runTool passes the same names as literals, so a renamed tool has to change in both
// places.
std::string nameOf(Tool tool) {
    switch (tool) {
        case Tool::Program:
            return "ixoral";
        case Tool::Converter:
            return "ixoral-png";
        case Tool::Renderer:
            return "ixoral-render";
    }
    return "";
}

struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};

Ran runTool(Tool tool, const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    Ran ran;
    switch (tool) {
        case Tool::Program:
            // -1 stands for a command line that sets no exit status. It differs from the 0 and 2
            // that the tests expect, so such a case cannot pass by accident.
            ran.status = cli::readProgramCommandLine(args, out, err).exitStatus.value_or(-1);
            break;
        case Tool::Converter:
            ran.status = cli::runConverter("ixoral-png", args, out, err);
            break;
        case Tool::Renderer:
            ran.status = cli::runRenderer("ixoral-render", args, out, err);
            break;
    }
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

// Paths are relative to the folder and kept in a set, so two listings compare equal whatever order
// the iterator takes. Names are compared, not contents.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        names.insert(entry.path().lexically_relative(folder).string());
    }
    return names;
}

class CommandLines : public testing::ProgramSession {
  protected:
    CommandLines() {
        const std::vector<uint8_t> bytes = testing::referencePicture("julia_float.kxt");
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // whole picture is on disk before a test body starts.
        std::ofstream("a.kxt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(CommandLines, RefusalsAreOneLineWithTheWayToTheHelpAndWriteNothing) {
    struct Case {
        Tool tool;
        std::vector<std::string> args;
        std::string reason;  // the whole first line after "PROGRAM: "
    };
    const std::vector<std::string> dragon = {"--kind", "dragon",  "--param", "3",
                                             "0",      "--iters", "5"};
    // Appends to a copy, so the rows stay independent. The base already holds --iters 5, which is
    // why adding --iters=6 is refused as given twice.
    const auto withDragon = [&](std::vector<std::string> more) {
        std::vector<std::string> args = dragon;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::vector<Case> cases = {
        // A forgotten value is not taken from the option after it.
        {Tool::Renderer, withDragon({"--arith", "int16", "-o", "--threads"}),
         "-o: missing OUT.kxt (--threads is an option, not a value)"},
        {Tool::Renderer,
         {"--kind", "julia", "--param", "0.1", "-o", "x.kxt"},
         "--param: 2 values REAL IMAG are needed, 1 given (-o is an option, not a value)"},
        {Tool::Renderer, withDragon({"-o", "x.kxt", "--png"}), "--png: missing OUT.png"},
        {Tool::Converter,
         {"-o", "--raw", "a.kxt"},
         "-o: missing OUT.png (--raw is an option, not a value)"},
        {Tool::Converter, {"a.kxt", "-d", "--"}, "-d: missing DIR (-- is an option, not a value)"},
        // Sides that make no picture, negative numbers still being values.
        {Tool::Renderer,
         {"--kind", "mandelbrot", "--region", "-2", "1", "0", "-o", "x.kxt"},
         "--region: the side '0' is not greater than 0"},
        {Tool::Renderer,
         {"--kind", "mandelbrot", "--region", "-2", "1", "-0.5", "-o", "x.kxt"},
         "--region: the side '-0.5' is not greater than 0"},
        {Tool::Renderer,
         {"--kind", "julia", "--param", "0", "0", "--region", "-2", "1", "1e-320", "-o", "x.kxt"},
         "--region: the side '1e-320' is too small: the steps between its pixels would be below "
         "the smallest normal double"},
        {Tool::Renderer,
         {"--kind", "mandelbrot", "--region", "-2", "1", "inf", "-o", "x.kxt"},
         "--region: 'inf' is not a number"},
        {Tool::Renderer,
         {"--kind", "mandelbrot", "--region", "nan", "1", "1", "-o", "x.kxt"},
         "--region: 'nan' is not a number"},
        // --option=VALUE: the value as given, nothing for an option without one.
        {Tool::Renderer,
         {"--kind=mandel", "-o", "x.kxt"},
         "--kind: unknown value 'mandel' (one of mandelbrot, julia, dragonland, dragon)"},
        {Tool::Renderer,
         {"--kind", "mandelbrot", "--standard-view=yes", "-o", "x.kxt"},
         "--standard-view: takes no value"},
        {Tool::Renderer, withDragon({"--png=", "-o", "x.kxt"}), "--png: an empty value"},
        {Tool::Renderer, withDragon({"--zoom=2", "-o", "x.kxt"}), "unknown option '--zoom'"},
        {Tool::Renderer, withDragon({"--iters=6", "-o", "x.kxt"}), "--iters: given twice"},
        {Tool::Renderer, withDragon({"x.kxt"}), "unexpected argument 'x.kxt'"},
        {Tool::Converter, {"a.kxt", "--info=yes"}, "--info: takes no value"},
        {Tool::Converter,
         {"a.kxt", "--size=0"},
         "--size: '0' is not N or WIDTHxHEIGHT with sides 1..4096"},
        {Tool::Program, {"--picture-folder=yes"}, "--picture-folder: takes no value"},
        {Tool::Program, {"--window"}, "unknown option '--window'"},
        {Tool::Program, {"--version=2"}, "--version: takes no value"},
    };
    // Taken after the fixture has written a.kxt and compared once after all the rows, so a file
    // left by a refused command, such as x.kxt, shows up as an extra name.
    const std::set<std::string> before = filesIn(directory());
    for (const Case& c : cases) {
        const std::string name = nameOf(c.tool);
        const Ran ran = runTool(c.tool, c.args);
        EXPECT_EQ(ran.status, 2) << c.reason;
        // Compares the whole error text, so a second complaint or a missing hint fails as well as
        // a wrong reason.
        EXPECT_EQ(ran.err, name + ": " + c.reason + "\nTry '" + name + " --help'.\n");
        EXPECT_EQ(ran.out, "");
    }
    EXPECT_EQ(filesIn(directory()), before);
}

// Whether `out` is the one line "NAME MAJOR.MINOR".
bool isVersionLine(std::string_view out, const std::string& name) {
    if (!out.starts_with(name + " ") || !out.ends_with("\n")) {
        return false;
    }
    // Cuts off the name, the space and the line end: "ixoral 1.2\n" has 11 characters, and 11 - 6
    // - 2 = 3 leaves "1.2". The check above makes sure that there are at least these two
    // characters beyond the name, so the subtraction cannot wrap.
    const std::string_view number = out.substr(name.size() + 1, out.size() - name.size() - 2);
    const size_t dot = number.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The split is at the first dot, so "1.2.3" fails: its second part, "2.3", is not all digits.
    // A line end inside the text fails in the same way.
    return dot != std::string_view::npos && digits(number.substr(0, dot)) &&
           digits(number.substr(dot + 1));
}

TEST_F(CommandLines, VersionOfEachProgram) {
    for (const Tool tool : {Tool::Program, Tool::Converter, Tool::Renderer}) {
        const Ran ran = runTool(tool, {"--version"});
        EXPECT_EQ(ran.status, 0);
        EXPECT_TRUE(isVersionLine(ran.out, nameOf(tool))) << ran.out;
        EXPECT_EQ(ran.err, "");
    }
}

// --option=VALUE is the option and its value; without --arith a picture is computed in double
// precision, as with --arith float.
TEST_F(CommandLines, AttachedValuesAndTheDefaultArithmetic) {
    ASSERT_EQ(runTool(Tool::Renderer, {"--kind", "julia", "--param", "0.3", "0.1", "--iters", "40",
                                       "--arith", "float", "-o", "spaced.kxt"})
                  .status,
              0);
    // With --param=0.3 the first value is attached and the second follows as an argument of its
    // own. --arith is left out here, so equal files prove both the spelling and the default.
    ASSERT_EQ(runTool(Tool::Renderer,
                      {"--kind=julia", "--param=0.3", "0.1", "--iters=40", "-o", "attached.kxt"})
                  .status,
              0);
    EXPECT_EQ(file("attached.kxt"), file("spaced.kxt"));

    const Ran converted = runTool(Tool::Converter, {"--size=20x10", "a.kxt", "-o", "a.png"});
    ASSERT_EQ(converted.status, 0) << converted.err;
    platform::RgbImage image;
    ASSERT_EQ(image::readPng("a.png", image), "");
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 10);
}

// --size N is the longer side of the picture as the display shows it (4:3), or of the screen's
// own pixels with --raw; WxH is the size itself, in both tools.
TEST_F(CommandLines, SizeIsTheLongerSideOrWidthAndHeight) {
    struct Case {
        Tool tool;
        std::vector<std::string> args;
        int width;
        int height;
    };
    // A single 64 gives 64 * 3 / 4 = 48 rows at 4:3, but with --raw 64 * 350 / 640 = 35. At size 1
    // the shorter side would be 0.75 and must still come out as 1. A full WIDTHxHEIGHT ignores the
    // proportions.
    const std::vector<Case> cases = {
        {Tool::Converter, {"a.kxt", "--size", "64"}, 64, 48},
        {Tool::Converter, {"a.kxt", "--size", "64", "--raw"}, 64, 35},
        {Tool::Converter, {"a.kxt", "--size", "30x7", "--raw"}, 30, 7},
        {Tool::Renderer, {"--from", "a.kxt", "--size", "64"}, 64, 48},
        {Tool::Renderer, {"--from", "a.kxt", "--size", "1"}, 1, 1},
        {Tool::Renderer, {"--from", "a.kxt", "--size", "30x7"}, 30, 7},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The tools name their PNG output differently. The rows share one file name, so a later
        // row also needs the tool to replace the earlier picture.
        args.insert(args.end(), {c.tool == Tool::Converter ? "-o" : "--png", "sized.png"});
        const Ran ran = runTool(c.tool, args);
        ASSERT_EQ(ran.status, 0) << ran.err;
        platform::RgbImage image;
        ASSERT_EQ(image::readPng("sized.png", image), "");
        EXPECT_EQ(image.width, c.width) << args[2];
        EXPECT_EQ(image.height, c.height) << args[2];
    }
}

// Method 2 or 3 with every boundary 0 colours all of the outside alike: computed, with a word.
TEST_F(CommandLines, EveryBoundaryZeroIsWarnedOf) {
    const std::string warning =
        "with every boundary 0 colours all points outside the set alike; --bounds B2 .. B14 "
        "sets the boundaries\n";
    // Thirteen values for B2 to B14. Element 0 is B2, so some[3] sets B5, and one boundary that is
    // not 0 is enough to silence the warning.
    const std::vector<std::string> zeros(13, "0");
    std::vector<std::string> some = zeros;
    some[3] = "9";
    struct Case {
        std::string coloring;
        std::vector<std::string> bounds;
        bool warned;
    };
    for (const Case& c : std::vector<Case>{{"method2", {}, true},
                                           {"method3", zeros, true},
                                           {"method3", some, false},
                                           {"method1", {}, false}}) {
        std::vector<std::string> args = {"--kind",     "mandelbrot", "--iters", "20",
                                         "--coloring", c.coloring,   "-o",      "x.kxt"};
        // An empty list leaves --bounds out altogether. Method 2 must then warn just as if zeros
        // had been typed, while method 1, which uses no boundaries, must not.
        if (!c.bounds.empty()) {
            args.push_back("--bounds");
            args.insert(args.end(), c.bounds.begin(), c.bounds.end());
        }
        const Ran ran = runTool(Tool::Renderer, args);
        // The warning does not stop the work: the status is 0 with and without it.
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(
            ran.err.starts_with("ixoral-render: warning: --coloring " + c.coloring + " " + warning),
            c.warned)
            << ran.err;
    }
}

// Whether `word` is an option's name: "-x", "--name" (letters and dashes) or "--" alone.
bool isOptionWord(std::string_view word) {
    if (word == "--") {
        return true;
    }
    // The length is checked before word[dashes] is read, so "-" and "" are turned down without
    // reading past the end. The first character after the dashes must be a letter, which keeps out
    // "-2" and "---x".
    const size_t dashes = word.starts_with("--") ? 2 : word.starts_with("-") ? 1 : 0;
    if (dashes == 0 || word.size() == dashes || word[dashes] < 'a' || word[dashes] > 'z') {
        return false;
    }
    return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(dashes), word.end(),
                       [](char c) { return c == '-' || (c >= 'a' && c <= 'z'); });
}

// The options a --help lists: "  -h, --help  this text" gives -h and --help.
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -")) {
            continue;
        }
        std::string_view rest = std::string_view(line).substr(2);
        const std::string_view first = rest.substr(0, rest.find_first_of(", "));
        rest.remove_prefix(first.size());
        if (!isOptionWord(first) && first != "-") {
            continue;
        }
        std::string_view second;
        // For ", --help  text" the space is found at 8, and 8 - 2 = 6 characters from position 2
        // give "--help". Without a space the length is huge and substr stops at the end of the
        // line.
        if (rest.starts_with(", --")) {
            second = rest.substr(2, rest.find(' ', 2) - 2);
            if (isOptionWord(second)) {
                rest.remove_prefix(2 + second.size());
            } else {
                second = {};
            }
        }
        // After the names there must be a space or nothing. If a comma is left because no long
        // option followed it, the line is not taken as an option entry. The names are copied, as
        // the views point into line, which the next getline overwrites.
        if (rest.empty() || rest.front() == ' ') {
            options.insert(std::string(first));
            if (!second.empty()) {
                options.insert(std::string(second));
            }
        }
    }
    return options;
}

// The options a man page describes: the words of each .TP item's tag that begin with "\-".
std::set<std::string> manPageOptions(const fs::path& path) {
    std::ifstream in(path);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the page cannot
    // be opened, the set stays empty and the caller's comparison fails too.
    EXPECT_TRUE(in) << path;
    std::set<std::string> options;
    bool tag = false;
    for (std::string line; std::getline(in, line);) {
        if (tag) {
            // "\-" is how the page source writes a minus. Dropping the backslash turns "\-\-help"
            // into "--help", and the search goes on from the dash that is left.
            for (size_t at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
                line.erase(at, 1);
            }
            size_t start = 0;
            // Splits at spaces and quotes, so a tag line like .BR \-h ", " \-\-help yields -h and
            // --help. Two separators in a row give an empty word, which isOptionWord turns down.
            // At the last word end is line.size(), and start then passes it and ends the loop.
            while (start <= line.size()) {
                const size_t end = std::min(line.find_first_of(" \"", start), line.size());
                const std::string_view word = std::string_view(line).substr(start, end - start);
                if (isOptionWord(word)) {
                    options.insert(std::string(word));
                }
                start = end + 1;
            }
        }
        // Set after the line has been handled, so it marks the next line, the tag that belongs to
        // this .TP.
        tag = line == ".TP";
    }
    return options;
}

TEST_F(CommandLines, EachHelpListsTheOptionsOfItsManPage) {
    const fs::path pages = IXORAL_MAN_PAGES;
    for (const Tool tool : {Tool::Program, Tool::Converter, Tool::Renderer}) {
        const std::string name = nameOf(tool);
        const Ran help = runTool(tool, {"--help"});
        ASSERT_EQ(help.status, 0);
        const std::set<std::string> listed = helpOptions(help.out);
        // Guards the comparison below: two empty sets would be equal, so this shows that the help
        // text was really parsed.
        EXPECT_TRUE(listed.contains("--version")) << name;
        // Equality works both ways: an option missing from the help fails, and so does one missing
        // from the page.
        EXPECT_EQ(listed, manPageOptions(pages / (name + ".1"))) << name;
    }
}

}  // namespace
}  // namespace ixoral
