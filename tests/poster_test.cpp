// Posters: a picture computed again at any size. At 640 x 350 it is the screen's picture pixel
// for pixel; at other sizes it keeps the screen's region, colours and point symmetry; it is
// streamed into a PNG file, averaged in linear light with several samples a pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/cli/poster_batch.h"
#include "frontend/cli/progress_bar.h"
#include "frontend/cli/render_cli.h"
#include "frontend/headless/headless_machine.h"
#include "frontend/image/png_image.h"
#include "frontend/poster/background_poster.h"
#include "frontend/poster/poster_render.h"
#include "program/program.h"
#include "program_session.h"
#include "screen_file/screen_file.h"
#include "screen_file_fixture.h"
#include "support/png_pixel_aspect.h"
#include "support/render_command.h"

namespace ixoral {
namespace {

using cli::Arithmetic;

// Returns the command's exit status. The tests below expect 0 for success, 1 for a file that
// cannot be opened or computed again, and 2 for refused arguments, regions or parameters.
int render(std::vector<std::string> args, std::string* messages = nullptr) {
    return testing::renderCommand(std::move(args), messages);
}

// The colour indices of a screen file's picture as the program's reader puts them on the screen.
std::vector<uint8_t> screenIndices(const std::string& path) {
    // The file goes through the program's own loader, so the result does not depend on the poster
    // code it is compared with. The machine has to outlive the App built on it.
    headless::HeadlessMachine hm;
    App app(hm.machine());
    startUp(app);
    enterGraphicsMode(app.screen, app.state.palette, 1);
    // A failed load is recorded but does not stop the function. It still returns 640 * 350 =
    // 224000 indices, so callers can index the result.
    EXPECT_EQ(loadScreenFile(app.screen, app.machine.files(), app.state, app.settings, path),
              LoadResult::Read)
        << path;
    std::vector<uint8_t> indices;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            indices.push_back(static_cast<uint8_t>(hm.pixel(x, y)));
        }
    }
    return indices;
}

std::optional<poster::PosterPicture> pictureFrom(const std::string& path, Arithmetic arithmetic) {
    cli::RenderRequest request;
    request.arithmetic = arithmetic;
    // The optional has to hold a request before `from` can be set through it.
    request.poster = cli::PosterRequest{};
    request.poster->from = path;
    const poster::PictureOrRefusal result = cli::posterPictureOf(request);
    // A refusal fails the test here and comes back as an empty optional, so callers assert that
    // there is a picture before they use it.
    EXPECT_TRUE(result.picture.has_value()) << result.refusal;
    return result.picture;
}

// The rows of a poster as the stream hands them on, one after the other.
std::vector<uint8_t> posterRows(const poster::PosterPicture& picture, int32_t width, int32_t height,
                                int samples = 1) {
    // Three workers compute the rows, while the check on `expected` demands that they arrive as 0,
    // 1, 2 and so on. With one sample a pixel is one colour index, with more it is three bytes of
    // red, green and blue.
    WorkerPool pool;
    pool.setThreadCount(3);
    poster::PosterRun run;
    run.size = {width, height};
    run.samples = samples;
    std::vector<uint8_t> bytes;
    int32_t expected = 0;
    EXPECT_TRUE(
        poster::streamPoster(picture, run, pool, [&](int32_t y, std::span<const uint8_t> row) {
            EXPECT_EQ(y, expected++);
            bytes.insert(bytes.end(), row.begin(), row.end());
            return true;
        }));
    return bytes;
}

// Vectors of different length never count as equal: the count then starts at the longer length.
// Sizes 10 and 8 with the same first 8 bytes give 10, not 0.
size_t differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

// The tests give bare file names to the command and find the files again under directory(), so the
// session has to keep that directory as the current one.
class Poster : public testing::ProgramSession {};

// `arithmetic` has to be the one the screen picture was computed with, since another one rounds
// differently and could change pixels.
struct ScreenCase {
    const char* name;
    Arithmetic arithmetic;
    // The picture as ixoral-render computes it: arguments before "-o"; none for a reference.
    std::vector<std::string> render;
};

std::string reference(const std::string& name) {
    return std::string(IXORAL_REFERENCE_PICTURES) + "/" + name;
}

// At the screen's size a poster is the screen's picture, pixel for pixel: every reference file
// and zoomed pictures with their own regions, in every kind and arithmetic.
TEST_F(Poster, AtTheScreenSizeGivesTheScreenPicture) {
    const std::vector<ScreenCase> cases = {
        {"mandel_map_float.kxt", Arithmetic::Float, {}},
        {"mandel_map_int32.kxt", Arithmetic::Int32, {}},
        {"mandel_map_int16.kxt", Arithmetic::Int16, {}},
        {"dragland_map_float.kxt", Arithmetic::Float, {}},
        {"dragland_map_int32.kxt", Arithmetic::Int32, {}},
        {"dragland_map_int16.kxt", Arithmetic::Int16, {}},
        {"julia_float.kxt", Arithmetic::Float, {}},
        {"julia_int32.kxt", Arithmetic::Int32, {}},
        {"julia_int16.kxt", Arithmetic::Int16, {}},
        {"julia_bin_float.kxt", Arithmetic::Float, {}},
        {"rabbit_float.kxt", Arithmetic::Float, {}},
        {"rabbit_bin_int32.kxt", Arithmetic::Int32, {}},
        {"rabbit_bin_int16.kxt", Arithmetic::Int16, {}},
        {"dragon_float.kxt", Arithmetic::Float, {}},
        {"dragon_int32.kxt", Arithmetic::Int32, {}},
        {"dragon_int16.kxt", Arithmetic::Int16, {}},
        {"mandel_completed_int32.kxt", Arithmetic::Int32, {}},
        {"zoom_method2_int16.kxt",
         Arithmetic::Int16,
         {"--kind", "mandelbrot", "--arith", "int16",      "--region", "-0.8",     "0.3",
          "0.6",    "--iters",    "250",     "--coloring", "method2",  "--bounds", "5",
          "10",     "15",         "20",      "25",         "30",       "35",       "40",
          "50",     "60",         "80",      "100",        "150"}},
        {"dragonland_zoom_float.kxt",
         Arithmetic::Float,
         {"--kind", "dragonland", "--arith", "float", "--region", "2.8", "0.9", "0.7", "--iters",
          "150"}},
        {"julia_zoom_int32.kxt",
         Arithmetic::Int32,
         {"--kind", "julia", "--arith", "int32", "--param", "-0.122", "0.745", "--region", "-0.6",
          "0.6", "0.9", "--iters", "300", "--coloring", "binary"}},
        {"julia_zoom_float.kxt",
         Arithmetic::Float,
         {"--kind", "julia", "--arith", "float", "--param", "-0.75", "0.1", "--region", "-1.0",
          "0.5", "1.0", "--iters", "300"}},
        // A deep picture, computed from the exact view its file holds.
        {"deep_zoom.kxt",
         Arithmetic::Float,
         {"--kind", "mandelbrot", "--centre", "-0.1010963638456221", "0.9562865108091415", "--side",
          "1e-15", "--iters", "300"}},
        {"dragon_zoom_int16.kxt",
         Arithmetic::Int16,
         {"--kind", "dragon", "--arith", "int16", "--param", "2.9", "0.4", "--region", "0.1", "0.4",
          "0.5", "--iters", "400"}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = reference(c.name);
        if (!c.render.empty()) {
            // Cases with arguments have no reference file. Their screen file is first rendered
            // into the session's directory.
            path = (directory() / c.name).string();
            std::vector<std::string> args = c.render;
            args.insert(args.end(), {"-o", path});
            std::string messages;
            ASSERT_EQ(render(args, &messages), 0) << messages;
        }
        const std::optional<poster::PosterPicture> picture = pictureFrom(path, c.arithmetic);
        ASSERT_TRUE(picture.has_value());
        // Both sides start from the same file, but one computes the picture again from the values
        // in it and the other reads the stored pixels.
        EXPECT_EQ(differences(posterRows(*picture, 640, 350), screenIndices(path)), 0u);
    }
}

// The picture stopped after row 99 is computed whole: the rows the file never got are those of
// the picture completed from it.
TEST_F(Poster, OfAnInterruptedPictureIsThePictureComplete) {
    const std::optional<poster::PosterPicture> picture =
        pictureFrom(reference("mandel_stop100_int32.kxt"), Arithmetic::Int32);
    ASSERT_TRUE(picture.has_value());
    // Both files are int32 pictures, so the comparison can ask for no difference at all, the first
    // 100 rows included.
    EXPECT_EQ(differences(posterRows(*picture, 640, 350),
                          screenIndices(reference("mandel_completed_int32.kxt"))),
              0u);
}

// The standard view keeps its point symmetry at any size, also with a middle row of its own.
TEST_F(Poster, StandardViewIsPointSymmetricAtAnySize) {
    for (const char* name : {"julia_int16.kxt", "dragon_float.kxt"}) {
        SCOPED_TRACE(name);
        // The arithmetic is taken from the file name: a name without "int16" counts as floating
        // point, so a new int32 file in this list would need a case of its own.
        const Arithmetic arithmetic = std::string(name).find("int16") != std::string::npos
                                          ? Arithmetic::Int16
                                          : Arithmetic::Float;
        const std::optional<poster::PosterPicture> picture =
            pictureFrom(reference(name), arithmetic);
        ASSERT_TRUE(picture.has_value());
        // Both sides are odd, so row 113 and column 150 are their own mirror images. Pixel (0, 0)
        // pairs with (300, 226).
        const int32_t w = 301;
        const int32_t h = 227;
        const std::vector<uint8_t> rows = posterRows(*picture, w, h);
        // Has to stop the test on a wrong size, because the loops below index by w and h.
        ASSERT_EQ(rows.size(), static_cast<size_t>(w * h));
        size_t asymmetric = 0;
        std::set<uint8_t> colors;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                colors.insert(rows[static_cast<size_t>(y * w + x)]);
                asymmetric += rows[static_cast<size_t>(y * w + x)] !=
                                      rows[static_cast<size_t>((h - 1 - y) * w + (w - 1 - x))]
                                  ? 1
                                  : 0;
            }
        }
        EXPECT_EQ(asymmetric, 0u);
        // A picture of a single colour would be symmetric too, so at least two colours are asked
        // for.
        EXPECT_GE(colors.size(), 2u);
    }
}

// Finds an exact match, not the closest colour: one that is not in the palette gives 0xFF. If two
// entries hold the same colour, the lower index is returned.
uint8_t nearestIndex(const std::array<platform::Rgb, 16>& palette, platform::Rgb c) {
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == c) {
            return static_cast<uint8_t>(i);
        }
    }
    return 0xFF;
}

// The overview map as a 2560 x 1920 PNG: its size, only the file's colours, and the map itself
// where the poster's pixels lie over the screen's.
TEST_F(Poster, OfTheOverviewMapIsTheMapLarge) {
    const std::string map = reference("mandel_map_float.kxt");
    std::string messages;
    ASSERT_EQ(render({"--from", map, "--size", "2560x1920", "--png", "map.png"}, &messages), 0)
        << messages;
    EXPECT_NE(messages.find("map.png: 2560 x 1920 pixels in "), std::string::npos) << messages;
    platform::RgbImage image;
    ASSERT_EQ(image::readPng((directory() / "map.png").string(), image), "");
    ASSERT_EQ(image.width, 2560);
    ASSERT_EQ(image.height, 1920);

    const std::optional<poster::PosterPicture> picture = pictureFrom(map, Arithmetic::Float);
    ASSERT_TRUE(picture.has_value());
    const std::array<platform::Rgb, 16> palette = poster::paletteColors(*picture);
    const std::vector<uint8_t> screen = screenIndices(map);
    // `foreign` counts poster pixels whose colour is not in the palette, as mixed colours would
    // be. `agreeing` counts screen pixels that have the same index on the poster.
    size_t foreign = 0;
    size_t agreeing = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            foreign += nearestIndex(palette, image.at(x, y)) == 0xFF ? 1 : 0;
        }
    }
    // The centre of each screen pixel on the poster: 4 poster columns and 1920 / 350 rows a
    // screen pixel.
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Multiplying before dividing keeps the row exact to the last step: y 0 gives 1920 /
            // 700 = 2 and y 349 gives 699 * 1920 / 700 = 1917, inside the 1920 rows. Columns run
            // from 2 to 2558.
            const platform::Rgb c = image.at(x * 4 + 2, (2 * y + 1) * 1920 / 700);
            agreeing += nearestIndex(palette, c) == screen[static_cast<size_t>(y * 640 + x)];
        }
    }
    EXPECT_EQ(foreign, 0u);
    // The poster's sample points do not fall exactly on the screen's, so pixels on colour borders
    // may differ. More than 201600 of the 224000 have to agree.
    EXPECT_GT(agreeing, 640u * 350 * 9 / 10);
}

double linear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
// The inverse of linear(), rounded to the nearest byte. Black and white in equal parts are 0.5 in
// linear light and come out as 188, where averaging the bytes would give about 128.
uint8_t encoded(double l) {
    const double v = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(v * 255.0));
}

// Two samples a side on half the screen's size walk the screen's own grid: each pixel is the
// average in linear light of the four screen pixels under it.
TEST_F(Poster, SamplesAreAveragedInLinearLight) {
    const std::optional<poster::PosterPicture> picture =
        pictureFrom(reference("julia_float.kxt"), Arithmetic::Float);
    ASSERT_TRUE(picture.has_value());
    const std::array<platform::Rgb, 16> palette = poster::paletteColors(*picture);
    // The same picture once as one index a pixel at the screen's size and once as RGB at half that
    // size with 2 x 2 samples a pixel.
    const std::vector<uint8_t> screen = posterRows(*picture, 640, 350);
    const std::vector<uint8_t> rgb = posterRows(*picture, 320, 175, 2);
    ASSERT_EQ(rgb.size(), 320u * 175 * 3);
    int worst = 0;
    bool mixed = false;
    for (int y = 0; y < 175; ++y) {
        for (int x = 0; x < 320; ++x) {
            std::array<double, 3> sum{};
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    // Poster pixel (x, y) covers screen columns 2x and 2x + 1 and rows 2y and 2y +
                    // 1. The last one, (319, 174), covers columns 638 and 639 of rows 348 and 349.
                    const platform::Rgb c =
                        palette[screen[static_cast<size_t>((2 * y + j) * 640 + 2 * x + i)]];
                    sum[0] += linear(c.r);
                    sum[1] += linear(c.g);
                    sum[2] += linear(c.b);
                }
            }
            for (size_t k = 0; k < 3; ++k) {
                const uint8_t want = encoded(sum[k] / 4);
                const uint8_t got = rgb[static_cast<size_t>(y * 320 + x) * 3 + k];
                // Both bytes are promoted to int before the subtraction, so a result below zero
                // does not wrap.
                worst = std::max(worst, std::abs(want - got));
                // The palette's channels are the EGA levels 0, 85, 170 and 255. A value that is no
                // multiple of 85 can therefore only come from mixing different colours.
                mixed = mixed || (want % 85 != 0);
            }
        }
    }
    // A difference of 1 is allowed for rounding. Averaging the bytes without the curve would miss
    // by far more, as 128 against 188 shows.
    EXPECT_LE(worst, 1);
    EXPECT_TRUE(mixed);  // some pixels do mix colours
}

// Pictures streamed one after the other, several in flight at once (here far more rows ahead
// than a picture has), are each the poster of its own, in order; a stop ends the stream.
TEST_F(Poster, PicturesInOneStreamAreEachTheirOwnPoster) {
    const std::optional<poster::PosterPicture> julia =
        pictureFrom(reference("julia_float.kxt"), Arithmetic::Float);
    const std::optional<poster::PosterPicture> dragon =
        pictureFrom(reference("dragon_int32.kxt"), Arithmetic::Int32);
    ASSERT_TRUE(julia && dragon);
    std::vector<poster::PosterPicture> pictures;
    for (int i = 0; i < 7; ++i) {
        // Julia and dragon pictures alternate, one in floating point and one in int32, so rows or
        // settings carried over from a neighbour would show.
        poster::PosterPicture picture = i % 2 == 0 ? *julia : *dragon;
        // The region shown is written into the picture first, because customRegion 1 makes the
        // picture's own region count. Dividing the side by 1 to 7 then gives each picture its own
        // zoom.
        picture.region = poster::shownRegion(picture);
        picture.region.imagSide /= 1 + i;
        picture.customRegion = 1;
        pictures.push_back(picture);
    }
    for (const int samples : {1, 2}) {
        WorkerPool pool;
        pool.setThreadCount(4);
        poster::PosterRun run;
        run.size = {48, 20};
        run.samples = samples;
        std::vector<std::vector<uint8_t>> streamed(pictures.size());
        int32_t asked = 0;
        int32_t expected = 0;
        EXPECT_TRUE(poster::streamPictures(
            static_cast<int32_t>(pictures.size()),
            [&](int32_t i) {
                // Pictures have to be asked for in order and once each, even though several are
                // computed at the same time.
                EXPECT_EQ(i, asked++);
                return pictures[static_cast<size_t>(i)];
            },
            run, pool,
            [&](int32_t i, int32_t y, std::span<const uint8_t> row) {
                // Rows are numbered through the whole stream at 20 a picture: row 5 of picture 2
                // has to arrive as number 45.
                EXPECT_EQ(i * 20 + y, expected++);
                streamed[static_cast<size_t>(i)].insert(streamed[static_cast<size_t>(i)].end(),
                                                        row.begin(), row.end());
                return true;
            }));
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Each picture is computed again alone, on a pool of its own, and has to match byte
            // for byte.
            EXPECT_EQ(streamed[i], posterRows(pictures[i], 48, 20, samples)) << i;
        }
        int32_t rows = 0;
        // The row function returns false at its 30th call, in the middle of the second picture.
        // The stream then has to return false and hand on no further row, although more may
        // already be computed.
        EXPECT_FALSE(poster::streamPictures(
            7, [&](int32_t i) { return pictures[static_cast<size_t>(i)]; }, run, pool,
            [&](int32_t, int32_t, std::span<const uint8_t>) { return ++rows < 30; }));
        EXPECT_EQ(rows, 30);
    }
}

// Integer computation says where its steps are finer than 8.24 fixed point tells apart, on the
// screen as on a poster; floating point computes such a picture without a word.
TEST_F(Poster, FixedPointFloorIsReported) {
    // The side 0.00001 over 350 rows gives steps of about 2.9e-8, below 2^-24, which is about
    // 6.0e-8.
    const std::vector<std::string> zoom = {"--kind",  "mandelbrot", "--region",
                                           "-0.7454", "0.1130",     "0.00001"};
    struct Case {
        std::vector<std::string> extra;
        bool warns;
    };
    // Both integer arithmetics, on the screen and as a poster, have to warn. The same region in
    // floating point must not.
    const std::vector<Case> cases = {
        {{"--arith", "int32", "-o", "screen.kxt"}, true},
        {{"--arith", "int16", "--size", "640x480", "--png", "p.png"}, true},
        {{"--arith", "float", "-o", "screen.kxt"}, false},
        {{"--arith", "float", "--size", "64x48", "--png", "p.png"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = zoom;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        std::string messages;
        // The warning does not make the command fail: the picture is written and the status stays
        // 0.
        ASSERT_EQ(render(args, &messages), 0) << messages;
        EXPECT_EQ(messages.find("below 2^-24") != std::string::npos, c.warns) << messages;
        EXPECT_EQ(messages.find("--arith float") != std::string::npos, c.warns) << messages;
    }
    // A coarse region in fixed point has no floor to report.
    std::string messages;
    ASSERT_EQ(
        render({"--map", "mandelbrot", "--arith", "int32", "--size", "64x48", "--png", "map.png"},
               &messages),
        0);
    EXPECT_EQ(messages.find("below 2^-24"), std::string::npos) << messages;
}

// A poster covers the screen's region, shown at 4:3: a size of another shape has pixels that
// are not square, and the file says how wide they are for their height, indexed or not.
TEST_F(Poster, PngRecordsThePixelShapeOfOtherSizesThanFourThirds) {
    struct Case {
        const char* size;
        const char* samples;
        std::optional<image::PixelAspect> pixel;
    };
    // A pixel's width for its height is 4/3 * height / width of the poster. 640 x 350 gives 1400 /
    // 1920 = 35/48 and 64 x 64 gives 4/3. At 64 x 48 pixels are square and no shape is expected in
    // the file. One sample makes an indexed PNG and two make an RGB one.
    for (const Case& c : {Case{"640x350", "1", image::PixelAspect{35, 48}},
                          Case{"640x350", "2", image::PixelAspect{35, 48}},
                          Case{"64x64", "1", image::PixelAspect{4, 3}},
                          Case{"64x48", "1", std::nullopt}, Case{"64x48", "2", std::nullopt}}) {
        std::string messages;
        ASSERT_EQ(render({"--map", "mandelbrot", "--arith", "int32", "--size", c.size, "--samples",
                          c.samples, "--png", "p.png"},
                         &messages),
                  0)
            << messages;
        EXPECT_EQ(testing::pngPixelAspect((directory() / "p.png").string()), c.pixel)
            << c.size << ", " << c.samples << " samples";
    }
}

TEST_F(Poster, PicturesThatCannotBeComputedAgainAreRefused) {
    FractalState mirrored;
    mirrored.fractalType = kind::kMirrored;
    mirrored.imagSide = 2.5;
    testing::writeScreenFile("mirrored.kxt", mirrored);
    // Differs from the mirrored picture only in its kind, so the kind alone decides which message
    // appears.
    FractalState unknown = mirrored;
    unknown.fractalType = 7;
    testing::writeScreenFile("unknown.kxt", unknown);
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{{"mirrored.kxt", "mirrored.kxt: a mirrored picture"},
                                           {"unknown.kxt", "kind 7 is no computed picture"},
                                           {"missing.kxt", "cannot open missing.kxt"}}) {
        std::string messages;
        // Status 1 marks a file that cannot become a poster. No output file may be left behind,
        // not even an empty one.
        EXPECT_EQ(render({"--from", c.file, "--size", "64x48", "--png", "out.png"}, &messages), 1);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_FALSE(exists("out.png"));
    }
}

// Whatever a file's header holds, its poster is computed without fault in every arithmetic (as
// the window's posters of a loaded picture are); ixoral-render refuses a file whose region or
// parameter makes no picture with the reason, and computes the others.
TEST_F(Poster, OfADamagedFileIsComputedWhateverItHolds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        int16_t kind;
        int16_t maxIterations;
        int16_t colorMethod;
        Region region;
        int16_t customRegion;
        double paramImag;
        const char* refusal;  // nullptr: computed
    };
    // With customRegion 0 a Julia or dragon picture shows its standard view, so a region that is
    // not a number does no harm there. Dragonland is refused for its side although its flag is 0.
    // The corner made of the largest finite values is computed, because only values that are not
    // finite are refused.
    const std::vector<Case> cases = {
        {kind::kMandelbrot,
         -5,
         2,
         {nan, nan, nan},
         1,
         0.1,
         "the corner of its region is not a finite number"},
        {kind::kJulia, 32767, 9, {huge, -huge, huge}, 1, 0.1, nullptr},
        {kind::kJulia, 0, 3, {nan, nan, 0.0}, 0, 0.1, nullptr},  // the standard view
        {kind::kDragonland,
         0,
         5,
         {1e300, 1e-300, -4.0},
         0,
         0.1,
         "the side -4 of its region is not greater than 0"},
        {kind::kDragon,
         -32768,
         0,
         {-huge, nan, 1e-320},
         0,
         nan,
         "its parameter is not a finite number"},
        {kind::kDragon,
         7,
         0,
         {0.0, 0.0, 1e-320},
         1,
         0.1,
         "the side 1e-320 of its region is too small"},
    };
    for (const Case& c : cases) {
        FractalState state;
        state.fractalType = c.kind;
        state.maxIterations = c.maxIterations;
        state.colorMethod = c.colorMethod;
        state.realStart = c.region.realStart;
        state.imagStart = c.region.imagStart;
        state.imagSide = c.region.imagSide;
        state.paramReal = 2.9;
        state.paramImag = c.paramImag;
        state.customRegion = c.customRegion;
        // The bounds are neither sorted nor distinct and some are negative, and the palette holds
        // -1 and 999, which are no EGA colours. Neither may disturb the computation.
        state.colorBounds = {0, -3, 5, 32767, -32768, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
        state.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, -1, 999};
        testing::writeScreenFile("damaged.kxt", state);
        for (const Arithmetic arithmetic :
             {Arithmetic::Float, Arithmetic::Int32, Arithmetic::Int16}) {
            SCOPED_TRACE(std::to_string(c.kind) + " " +
                         std::to_string(static_cast<int>(arithmetic)));
            // This path does not apply the command's refusals, so a picture is expected for each
            // case, also for those the command turns down below.
            const std::optional<poster::PosterPicture> picture =
                pictureFrom("damaged.kxt", arithmetic);
            ASSERT_TRUE(picture.has_value());
            // Two samples a side give RGB rows: 33 * 17 * 3 = 1683 bytes, whatever the colours
            // are.
            EXPECT_EQ(posterRows(*picture, 33, 17, 2).size(), size_t{33} * 17 * 3);
        }
        std::string messages;
        const int status = render(
            {"--from", "damaged.kxt", "--size", "33x17", "--samples", "2", "--png", "damaged.png"},
            &messages);
        if (c.refusal == nullptr) {
            EXPECT_EQ(status, 0) << messages;
            EXPECT_TRUE(exists("damaged.png"));
        } else {
            EXPECT_EQ(status, 2);
            // The message has to begin with the program and the file name, followed directly by
            // the reason.
            EXPECT_TRUE(
                messages.starts_with(std::string("ixoral-render: damaged.kxt: ") + c.refusal))
                << messages;
            // One line break means that the reason is the whole output, with no second message
            // after it.
            EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
            EXPECT_FALSE(exists("damaged.png"));
        }
        // Removed so that a poster from this case cannot satisfy or break the check for the file
        // in the next one. Without a file this does nothing.
        std::filesystem::remove("damaged.png");
    }
}

TEST_F(Poster, BadArgumentsAreRefusedWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The files named after --from are never written here. Status 2 with a message about the
    // option shows that the arguments are judged before a file is opened.
    const std::vector<Case> cases = {
        {{"--map", "mandelbrot", "--size", "64x48", "-o", "x.kxt", "--png", "x.png"},
         "-o: a screen file holds the 640 x 350 screen"},
        {{"--map", "mandelbrot", "--size", "64x48"}, "--png OUT.png is needed for a poster"},
        {{"--map", "mandelbrot", "--size", "0x48", "--png", "x.png"}, "--size: '0x48' is not"},
        {{"--map", "mandelbrot", "--size", "64x", "--png", "x.png"}, "--size: '64x' is not"},
        {{"--map", "mandelbrot", "--size", "65536x2", "--png", "x.png"},
         "is not N or WIDTHxHEIGHT with sides 1..65535"},
        {{"--map", "mandelbrot", "--samples", "9", "--png", "x.png"},
         "--samples: 9 is outside 1..8"},
        {{"--from", "a.kxt", "--kind", "julia", "--png", "x.png"},
         "--kind cannot be used with --from"},
        {{"--from", "a.kxt", "--iters", "20", "--png", "x.png"},
         "--iters cannot be used with --from"},
    };
    for (const Case& c : cases) {
        std::string messages;
        EXPECT_EQ(render(c.args, &messages), 2) << c.message;
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

// The window's posters: computed on a thread of their own into the next free name, with their
// progress on the way; one at a time.
TEST_F(Poster, InTheBackgroundIsWrittenUnderTheNextFreeName) {
    const std::optional<poster::PosterPicture> picture =
        pictureFrom(reference("julia_float.kxt"), Arithmetic::Float);
    ASSERT_TRUE(picture.has_value());
    // Only the name matters: it is taken, whatever the file holds, so the poster has to go to
    // 0002.
    testing::writeScreenFile("ixoral-poster-0001.png", FractalState{});  // a name taken
    poster::BackgroundPoster background;
    EXPECT_EQ(background.poll().state, poster::BackgroundPoster::Report::State::Idle);
    const poster::BackgroundPoster::Started started =
        background.start(*picture, {400, 300}, directory());
    ASSERT_EQ(started.error, "");
    EXPECT_EQ(started.path.filename(), "ixoral-poster-0002.png");
    // A second start while the first poster is being computed has to return an error and leave the
    // first one alone.
    EXPECT_NE(background.start(*picture, {40, 30}, directory()).error.find("still computing"),
              std::string::npos);
    poster::BackgroundPoster::Report report;
    // Asks until the poster is no longer running. The row count may never pass the height, and the
    // short sleep leaves the processor to the worker threads.
    do {
        report = background.poll();
        EXPECT_LE(report.rowsDone, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (report.state == poster::BackgroundPoster::Report::State::Running);
    EXPECT_EQ(report.state, poster::BackgroundPoster::Report::State::Saved) << report.error;
    EXPECT_EQ(report.rowsDone, 300);
    // The result is reported once: the poll after the one that said Saved is Idle again.
    EXPECT_EQ(background.poll().state, poster::BackgroundPoster::Report::State::Idle);
    platform::RgbImage image;
    ASSERT_EQ(image::readPng(started.path.string(), image), "");
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
}

// While a poster is computed its name does not exist; leaving the program then stops it and
// leaves nothing behind.
TEST_F(Poster, InTheBackgroundStopsWithTheProgram) {
    const std::optional<poster::PosterPicture> picture =
        pictureFrom(reference("mandel_map_float.kxt"), Arithmetic::Float);
    ASSERT_TRUE(picture.has_value());
    {
        // The inner block ends the object's life before the directory is checked, as leaving the
        // program would.
        poster::BackgroundPoster background;
        const poster::BackgroundPoster::Started started =
            background.start(*picture, {8000, 6000}, directory());
        ASSERT_EQ(started.error, "");
        // Waits for the first finished row, so that the poster is stopped in the middle of its
        // work. 8000 x 6000 is 48 million pixels, far from done at that point.
        while (background.poll().rowsDone == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(std::filesystem::exists(started.path));
    }
    // Has to stand after the block, when the destructor has run. An empty directory means that no
    // partly written file is left under another name either.
    EXPECT_TRUE(std::filesystem::is_empty(directory()));
}

TEST(PosterSize, ComesFromTheEnvironmentOrIsTheDefault) {
    struct Case {
        const char* text;
        std::optional<poster::PosterSize> size;
    };
    // An unset variable gives the default. A single number such as "1920" is refused here,
    // although the command's --size takes one. 65535 is the largest side, and text before or after
    // the size is not accepted.
    const std::vector<Case> cases = {
        {nullptr, poster::PosterSize{3840, 2880}},
        {"", poster::PosterSize{3840, 2880}},
        {"1920x1440", poster::PosterSize{1920, 1440}},
        {"1x65535", poster::PosterSize{1, 65535}},
        {"1920", std::nullopt},
        {"0x10", std::nullopt},
        {"10x", std::nullopt},
        {"65536x10", std::nullopt},
        {"10x10x10", std::nullopt},
        {" 10x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
        std::string error;
        const std::optional<poster::PosterSize> size = poster::posterSizeFrom(c.text, error);
        // Stops the test if one of the two is empty, so that both can be read safely below.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (size) {
            EXPECT_EQ(size->width, c.size->width);
            EXPECT_EQ(size->height, c.size->height);
        } else {
            EXPECT_NE(error.find("IXORAL_POSTER_SIZE must be WIDTHxHEIGHT"), std::string::npos);
        }
    }
}

// The bar is drawn on a terminal only, and cleared at the end.
TEST(PosterProgress, DrawsOnATerminalOnly) {
    std::ostringstream quiet;
    cli::ProgressBar off(quiet, false);
    off.update(5, 10);
    off.finish();
    EXPECT_EQ(quiet.str(), "");
    std::ostringstream shown;
    cli::ProgressBar on(shown, true);
    // 10 of 40 rows are 25 %. The bar writes to the stream given to it, so a string stream can
    // stand in for the terminal.
    on.update(10, 40);
    EXPECT_NE(shown.str().find("10/40 rows, 25 %"), std::string::npos) << shown.str();
    EXPECT_NE(shown.str().find(" left"), std::string::npos) << shown.str();
    on.finish();
    // These are four characters: carriage return, escape, '[' and 'K'. They move to the start of
    // the line and erase it, so no part of the bar stays on the terminal.
    EXPECT_EQ(shown.str().substr(shown.str().size() - 4), "\r\033[K");
    // A movie's bar counts frames, with their rate.
    std::ostringstream frames;
    cli::ProgressBar movie(frames, true, "frames");
    // Lets some time pass before the first update, so that there is a measurable time to work out
    // the frames per second from.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    movie.update(3, 12);
    EXPECT_NE(frames.str().find("3/12 frames, 25 %, "), std::string::npos) << frames.str();
    EXPECT_NE(frames.str().find(" frames/s, "), std::string::npos) << frames.str();
    EXPECT_NE(frames.str().find(" left"), std::string::npos) << frames.str();
}

}  // namespace
}  // namespace ixoral
