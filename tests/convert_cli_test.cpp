// The converter: screen files read by the program's reader become PNGs in their own palette;
// files it cannot read are named with the reason while the others are converted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/cli/convert_cli.h"
#include "frontend/image/png_image.h"
#include "platform/machine/scanout.h"
#include "program_session.h"
#include "support/png_pixel_aspect.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

using platform::RgbImage;
using testing::ProgramSession;

// Runs the converter inside the test process and keeps what it prints. The tests hand it bare
// names such as map.kxt but write and read the files under directory(), so directory() has to be
// the working directory while a test runs.
class Converter : public ProgramSession {
  protected:
    // Empties both streams first, so the checks after a call see the messages of that run alone.
    // The result is the exit status: 0 when the command succeeded, 1 when some files could not be
    // read, 2 when the command itself is refused.
    int convert(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::runConverter("ixoral-png", args, out, err);
    }
    // An ofstream creates no folders, so a name such as a/x.kxt needs its folder made beforehand.
    // Binary mode keeps the bytes as given.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream file(directory() / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The first `count` bytes of a reference picture.
    std::vector<uint8_t> cut(const std::string& reference, size_t count) {
        std::vector<uint8_t> bytes = testing::referencePicture(reference);
        // The minimum matters because resize would pad a shorter picture with zero bytes up to the
        // count, and the file would no longer be a cut one.
        bytes.resize(std::min(bytes.size(), count));
        return bytes;
    }
    // readPng returns an empty string on success and otherwise the reason, which the failed check
    // then prints. EXPECT is used because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns an image.
    RgbImage png(const std::string& name) {
        RgbImage image;
        EXPECT_EQ(image::readPng((directory() / name).string(), image), "");
        return image;
    }

    // Both hold the output of the latest convert call only; a test that needs the text beyond the
    // next call must copy it.
    std::ostringstream out;
    std::ostringstream err;
};

// The expected colour takes two lookups: the pixel gives an index, the picture's palette turns it
// into an EGA colour number, and egaColor makes RGB of that. With the palette listed in
// FolderOutputAndInfo, index 6 becomes EGA colour 20 and index 15 becomes 63.
platform::Rgb colorOf(const testing::ReferencePicture& picture, int x, int y) {
    return platform::egaColor(static_cast<uint8_t>(picture.state.palette[picture.pixel(x, y)]));
}

// The overview map has a palette of its own, so every colour index is checked through it.
TEST_F(Converter, RawPngHasThePictureColorIndicesThroughItsPalette) {
    writeFile("map.kxt", testing::referencePicture("mandel_map_float.kxt"));
    ASSERT_EQ(convert({"--raw", "map.kxt"}), 0) << err.str();
    const auto picture = testing::loadReferencePicture("mandel_map_float.kxt");
    ASSERT_TRUE(picture);
    const RgbImage image = png("map.png");
    // The size is asserted before the loops because they address each of the 640 x 350 pixels.
    // Inside them ASSERT stops at the first wrong pixel, where EXPECT could report up to 224000.
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(image.at(x, y), colorOf(*picture, x, y)) << x << ", " << y;
        }
    }
    EXPECT_NE(out.str().find("map.kxt -> map.png"), std::string::npos) << out.str();
    // The screen's pixels are 35:48 of the 4:3 display, and the file says so.
    EXPECT_EQ(testing::pngPixelAspect((directory() / "map.png").string()),
              (image::PixelAspect{35, 48}));
}

// Without --raw the 350 picture rows are stretched to 480, so an output row can straddle two
// picture rows. Where those differ the test makes no claim about the result; where they agree the
// output must have exactly their colour.
TEST_F(Converter, FourThirdsPngMatchesWhereTheCoveredRowsAgree) {
    writeFile("julia.kxt", testing::referencePicture("julia_bin_float.kxt"));
    ASSERT_EQ(convert({"julia.kxt", "-o", "wide.png"}), 0) << err.str();
    const auto picture = testing::loadReferencePicture("julia_bin_float.kxt");
    ASSERT_TRUE(picture);
    const RgbImage image = png("wide.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    int compared = 0;
    for (int j = 0; j < 480; ++j) {
        // Output row j covers the picture from j * 350 / 480 up to, but not including, (j + 1) *
        // 350 / 480. Row 1 spans 0.73 to 1.46 and so touches rows 0 and 1.
        const int first = j * 350 / 480;
        // The -1 keeps the end exclusive. For j = 479 it gives 167999 / 480 = 349, the last
        // picture row; without it the result would be 350, one past the picture.
        const int last = ((j + 1) * 350 - 1) / 480;
        for (int x = 0; x < 640; ++x) {
            bool uniform = true;
            // When first equals last the loop does not run and the pixel counts as uniform.
            for (int y = first + 1; y <= last; ++y) {
                uniform = uniform && picture->pixel(x, y) == picture->pixel(x, first);
            }
            if (uniform) {
                ++compared;
                ASSERT_EQ(image.at(x, j), colorOf(*picture, x, first)) << x << ", " << j;
            }
        }
    }
    // Guards against a comparison that skips nearly everything. 140 of the 480 output rows lie
    // within one picture row, which gives 140 * 640 = 89600 pixels for certain, so passing 100000
    // also takes pixels whose two rows agree.
    EXPECT_GT(compared, 100000);
}

TEST_F(Converter, UnreadableFilesAreNamedWhileTheOthersAreConverted) {
    writeFile("good.kxt", testing::referencePicture("dragon_float.kxt"));
    writeFile("foreign.kxt", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
    // 33 bytes end inside the 129-byte header, so nothing can be converted.
    writeFile("short.kxt", cut("dragon_float.kxt", 33));
    // Exactly the header and no picture data: the file is still readable, and all 350 rows count
    // as missing.
    writeFile("header.kxt", cut("dragon_float.kxt", 129));
    writeFile("partial.kxt", cut("dragon_float.kxt", 2000));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // converter has to recognise the file type instead of waiting.
    ASSERT_EQ(::mkfifo("fifo.kxt", 0600), 0);
    // Readable files stand both before and after the unreadable ones, which shows that a failure
    // does not end the run, though the status is still 1. The --raw at the end applies to the
    // files named before it and keeps the PNGs at 640 x 350, so the pixel checks below can use
    // picture coordinates directly.
    EXPECT_EQ(convert({"good.kxt", "foreign.kxt", "short.kxt", "missing.kxt", "header.kxt",
                       "partial.kxt", "fifo.kxt", "--raw"}),
              1);
    const std::string messages = err.str();
    EXPECT_NE(messages.find("ixoral-png: foreign.kxt: not an Ixoral screen file"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("ixoral-png: short.kxt: the header is cut short (33 of 129 bytes)"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("ixoral-png: missing.kxt: cannot open: No such file or directory"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("ixoral-png: fifo.kxt: cannot open: a FIFO, not a plain file"),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("good.kxt"), std::string::npos) << messages;
    EXPECT_FALSE(exists("foreign.png"));
    EXPECT_FALSE(exists("short.png"));
    // A file cut inside its picture data is converted, with a warning that names the rows
    // missing; a whole file has none.
    EXPECT_NE(messages.find("ixoral-png: header.kxt: warning: the picture data is cut short: "
                            "rows 0 to 349 are missing and show colour 15\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("ixoral-png: partial.kxt: warning: the picture data is cut short: "
                            "rows "),
              std::string::npos)
        << messages;
    EXPECT_EQ(messages.find("good.kxt"), std::string::npos) << messages;

    // Read as the program reads them: where the data stops, the rows show colour 15.
    const auto picture = testing::loadReferencePicture("dragon_float.kxt");
    ASSERT_TRUE(picture);
    // Colour 15 is looked up in the whole picture's palette, which also serves for the cut files
    // because they begin with the same header.
    const platform::Rgb white =
        platform::egaColor(static_cast<uint8_t>(picture->state.palette[15]));
    EXPECT_EQ(png("good.png").at(320, 175), colorOf(*picture, 320, 175));
    const RgbImage headerOnly = png("header.png");
    // Samples 50 rows, moving the column along with the row: y = 49 looks at column 637, and y =
    // 56 wraps round to 728 - 640 = 88.
    for (int y = 0; y < 350; y += 7) {
        ASSERT_EQ(headerOnly.at((y * 13) % 640, y), white) << y;
    }
    const RgbImage partial = png("partial.png");
    // The first pixel comes from the 2000 - 129 = 1871 bytes of data that remain, the last one
    // lies beyond them.
    EXPECT_EQ(partial.at(0, 0), colorOf(*picture, 0, 0));
    EXPECT_EQ(partial.at(639, 349), white);
}

// Two inputs whose PNGs would have one name are refused before anything is written, and so is
// a PNG that would replace an input of the command, its own included.
TEST_F(Converter, NoPngTakesTheNameOfAnotherOrOfAnInput) {
    std::filesystem::create_directories(directory() / "a");
    std::filesystem::create_directories(directory() / "b");
    writeFile("a/x.kxt", testing::referencePicture("julia_float.kxt"));
    writeFile("b/x.kxt", testing::referencePicture("dragon_float.kxt"));
    // With -d only the file name counts, so the folders a and b that tell the inputs apart are
    // lost and both map to out/x.png.
    EXPECT_EQ(convert({"-d", "out", "a/x.kxt", "b/x.kxt"}), 2);
    EXPECT_NE(err.str().find("a/x.kxt and b/x.kxt would both be written to out/x.png"),
              std::string::npos)
        << err.str();
    // The refusal comes before even the output folder is created.
    EXPECT_FALSE(exists("out"));

    // A file named .png would be its own PNG, and another input's PNG may be it through a hard
    // link: refused before anything is written, naming the file for what it is.
    writeFile("y.png", testing::referencePicture("julia_float.kxt"));
    // y.png and z.png are now two names of one file. Writing z.png, the PNG of z.kxt, would
    // overwrite the input y.png, which comparing names alone would not show.
    std::filesystem::create_hard_link(directory() / "y.png", directory() / "z.png");
    writeFile("w.kxt", testing::referencePicture("dragon_float.kxt"));
    writeFile("z.kxt", testing::referencePicture("dragon_float.kxt"));
    const std::vector<uint8_t> before = file("y.png");
    // Each message is the whole error output, not a part of it. The hint about -o and -d appears
    // only in the cases where the command gave neither option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"w.kxt", "y.png"},
         "ixoral-png: y.png: its PNG y.png would replace the file itself (name the PNG with -o, "
         "or a folder with -d)\n"},
        {{"w.kxt", "y.png", "-d", "."},
         "ixoral-png: y.png: its PNG ./y.png would replace the file itself\n"},
        {{"w.kxt", "z.kxt", "y.png"},
         "ixoral-png: z.kxt: its PNG z.png would replace the input y.png (name the PNG with -o, "
         "or a folder with -d)\n"},
        {{"w.kxt", "-o", "w.kxt"},
         "ixoral-png: w.kxt: its PNG w.kxt would replace the file itself\n"},
        // The input written over is the fault, not the two PNGs of one name.
        {{"y.png", "y.kxt"},
         "ixoral-png: y.png: its PNG y.png would replace the file itself (name the PNG with -o, "
         "or a folder with -d)\n"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(convert(args), 2) << message;
        EXPECT_EQ(err.str(), message);
    }
    // The bytes must be untouched under either name, and w.png must be absent although w.kxt comes
    // first in several cases: the whole command is checked before its first file is converted.
    EXPECT_EQ(file("y.png"), before);
    EXPECT_FALSE(exists("w.png"));
}

TEST_F(Converter, FolderOutputAndInfo) {
    writeFile("a.kxt", testing::referencePicture("mandel_stop100_int32.kxt"));
    // The input's extension need not be .kxt; whatever it is, .png takes its place, so b.map
    // becomes b.png.
    writeFile("b.map", testing::referencePicture("julia_int16.kxt"));
    // The folder pictures does not exist yet, so the converter has to create it.
    ASSERT_EQ(convert({"a.kxt", "b.map", "-d", "pictures"}), 0) << err.str();
    EXPECT_EQ(png("pictures/a.png").height, 480);
    EXPECT_EQ(png("pictures/b.png").height, 480);

    ASSERT_EQ(convert({"--info", "a.kxt", "b.map"}), 0) << err.str();
    const std::string info = out.str();
    // Each line is searched for anywhere in the text, so their order is not tested. The newline at
    // the end makes the value complete: "300\n" does not match 3000. A resume row of 0 stands for
    // a finished picture, while 100 means that rows from 100 on are missing.
    for (const char* line :
         {"a.kxt:\n", "  kind:          1 (Mandelbrot set)\n",
          "  region:        real -2.25, imaginary 1.25, side 2.5\n", "  iterations:    300\n",
          "  colouring:     5 (method 3: colours 1-3 repeat, boundaries for 4-14)\n",
          "  resume row:    100 (interrupted: rows 100 to 349 not computed)\n",
          "  palette:       0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63\n",
          "  boundaries:    0 12 12 12 12 12 12 12 12 12 12 12 16 25\n", "b.map:\n",
          "  kind:          2 (Julia set)\n", "  parameter:     real -0.75, imaginary 0.1\n",
          "  colouring:     3 (normal: inside by the squared modulus)\n",
          "  resume row:    0 (complete)\n"}) {
        EXPECT_NE(info.find(line), std::string::npos) << line << "in\n" << info;
    }
    // --info must write no picture; a.png is the name a plain conversion would have used.
    EXPECT_FALSE(exists("a.png"));
}

// A thumbnail: the longer side as asked, the shorter in the picture's shape (the file tells the
// pixels' shape where rounding or --raw leaves them not square); at the picture's own width it
// is the ordinary image, pixel for pixel.
TEST_F(Converter, SizeScalesTheLongerSide) {
    writeFile("julia.kxt", testing::referencePicture("julia_bin_float.kxt"));
    struct Case {
        std::vector<std::string> options;
        int width;
        int height;
        std::optional<image::PixelAspect> pixel;  // recorded where not square
    };
    // The pixel shape is 4 * height : 3 * width, reduced. A raw width of 100 gives 100 * 350 / 640
    // = 54.7, rounded to 55 rows, and so 220:300 = 11:15; a 1 x 1 image gives 4:3. WIDTHxHEIGHT is
    // taken as it stands, with or without --raw.
    for (const Case& c : {Case{{"--size", "128"}, 128, 96, std::nullopt},
                          Case{{"--size", "100", "--raw"}, 100, 55, image::PixelAspect{11, 15}},
                          Case{{"--size", "1"}, 1, 1, image::PixelAspect{4, 3}},
                          Case{{"--size", "1024"}, 1024, 768, std::nullopt},
                          Case{{"--size", "640x350"}, 640, 350, image::PixelAspect{35, 48}},
                          Case{{"--size", "800x600", "--raw"}, 800, 600, std::nullopt}}) {
        std::vector<std::string> args = c.options;
        // All cases write to small.png, so each run after the first also replaces an existing PNG
        // that is no input.
        args.insert(args.end(), {"julia.kxt", "-o", "small.png"});
        ASSERT_EQ(convert(args), 0) << err.str();
        const RgbImage image = png("small.png");
        EXPECT_EQ(image.width, c.width) << c.options[1];
        EXPECT_EQ(image.height, c.height) << c.options[1];
        EXPECT_EQ(testing::pngPixelAspect((directory() / "small.png").string()), c.pixel)
            << c.options[1];
    }
    // 640 is the picture's own width, so --size must change nothing in either mode, whether the
    // image is 480 rows high or, with --raw, 350.
    for (const bool raw : {false, true}) {
        std::vector<std::string> plain = {"julia.kxt", "-o", "plain.png"};
        std::vector<std::string> sized = {"julia.kxt", "-o", "sized.png", "--size", "640"};
        if (raw) {
            plain.push_back("--raw");
            sized.push_back("--raw");
        }
        ASSERT_EQ(convert(plain), 0) << err.str();
        ASSERT_EQ(convert(sized), 0) << err.str();
        EXPECT_EQ(png("sized.png").pixels, png("plain.png").pixels) << raw;
    }
}

TEST_F(Converter, BadArgumentsGiveTheReasonAndStatusTwo) {
    writeFile("a.kxt", testing::referencePicture("julia_float.kxt"));
    // Each entry is the start of the expected message, so some are cut short. 0 and 4097 lie just
    // outside the range 1..4096. After --size, -5 is read as a bad value but --raw as an option,
    // which leaves the size missing.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no screen file given"},
        {{"a.kxt", "a.kxt", "-o", "x.png"}, "-o names one output file"},
        {{"a.kxt", "-o", "x.png", "-d", "dir"}, "-o and -d exclude each other"},
        {{"a.kxt", "--sizes", "9"}, "unknown option '--sizes'"},
        {{"a.kxt", "--size"}, "--size: missing SIZE"},
        {{"a.kxt", "--size", "0"}, "--size: '0' is not N or WIDTHxHEIGHT with sides 1..4096"},
        {{"a.kxt", "--size", "4097"}, "--size: '4097' is not"},
        {{"a.kxt", "--size", "12px"}, "--size: '12px' is not"},
        {{"a.kxt", "--size", "64x0"}, "--size: '64x0' is not"},
        {{"a.kxt", "--size", "-5"}, "--size: '-5' is not"},
        {{"a.kxt", "--size", "--raw"}, "--size: missing SIZE (--raw is an option, not a value)"},
        {{"--info", "a.kxt", "--size", "9"}, "--info only describes the files"},
        {{"a.kxt", "-o"}, "-o: missing OUT.png"},
        {{"--info", "a.kxt", "--raw"}, "--info only describes the files"},
        {{"a.kxt", "--raw", "--raw"}, "--raw: given twice"},
    };
    for (const auto& [args, message] : cases) {
        EXPECT_EQ(convert(args), 2) << message;
        EXPECT_TRUE(err.str().starts_with("ixoral-png: " + message)) << err.str();
        // Mistakes in the arguments end with the pointer to --help; the refusals in
        // NoPngTakesTheNameOfAnotherOrOfAnInput do not.
        EXPECT_TRUE(err.str().ends_with("\nTry 'ixoral-png --help'.\n")) << err.str();
    }
    EXPECT_FALSE(exists("x.png"));
    EXPECT_FALSE(exists("a.png"));
    // Help that was asked for is no error: status 0, and the text goes to the normal output.
    ASSERT_EQ(convert({"--help"}), 0);
    EXPECT_NE(out.str().find("--raw"), std::string::npos);
}

}  // namespace
}  // namespace ixoral
