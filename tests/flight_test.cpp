// Flight files read and written, the views they hold against the renderers' regions, and the
// path between two views.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "frontend/movie/flight.h"
#include "frontend/movie/flight_path.h"
#include "frontend/movie/flight_view.h"
#include "model/fractal_kind.h"

namespace ixoral::movie {
namespace {

constexpr std::string_view kFlight = R"(# a zoom into seahorse valley
ixoral-flight 1
at 0 kind mandelbrot iters 500 coloring method2 bounds 0 1 2 3 4 5 6 7 8 9 10 11 12
at 4.5 centre -0.7454 +0.113 side 0.002   # deeper
at 10 side 2e-5 palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 9 arith int32
)";

TEST(FlightFile, KeysCarryTheFieldsOfTheLineBefore) {
    const ParsedFlight parsed = parseFlight(kFlight);
    ASSERT_TRUE(std::holds_alternative<Flight>(parsed)) << std::get<FlightError>(parsed).reason;
    const Flight& flight = std::get<Flight>(parsed);
    ASSERT_EQ(flight.keys.size(), 3U);
    EXPECT_EQ(flight.seconds(), 10.0);
    // The first view is the overview; the decimals are kept as written.
    EXPECT_EQ(flight.keys[0].view, overviewOf(FractalKind::Mandelbrot));
    EXPECT_EQ(flight.keys[1].view, (FlightView{"-0.7454", "+0.113", "0.002"}));
    EXPECT_EQ(flight.keys[2].view, (FlightView{"-0.7454", "+0.113", "2e-5"}));
    EXPECT_EQ(flight.keys[2].maxIterations, 500);
    EXPECT_EQ(flight.keys[2].coloring, "method2");
    EXPECT_EQ(flight.keys[1].palette, startPalette());
    EXPECT_EQ(flight.keys[2].palette[15], 9);
    EXPECT_EQ(flight.keys[1].arith, "float");
    EXPECT_EQ(flight.keys[2].arith, "int32");
    EXPECT_EQ(flight.keys[2].line, 5);
    EXPECT_TRUE(flight.keys[2].bounds.has_value());

    // Written out and read again, nothing changes but the lines.
    const ParsedFlight again = parseFlight(formatFlight(flight));
    ASSERT_TRUE(std::holds_alternative<Flight>(again));
    for (size_t i = 0; i < flight.keys.size(); ++i) {
        FlightKey expected = flight.keys[i];
        expected.line = static_cast<int>(i) + 2;
        EXPECT_EQ(std::get<Flight>(again).keys[i], expected) << formatKey(flight.keys[i]);
    }
}

TEST(FlightFile, BoundariesGoWithTheColouringsThatHaveThem) {
    const ParsedFlight parsed = parseFlight(
        "ixoral-flight 1\nat 0 kind mandelbrot coloring method3 bounds 0 0 1 2 3 4 5 6 7 8 9 10 "
        "11\n"
        "at 1 coloring method1\nat 2 coloring method2\n");
    ASSERT_TRUE(std::holds_alternative<Flight>(parsed)) << std::get<FlightError>(parsed).reason;
    const Flight& flight = std::get<Flight>(parsed);
    EXPECT_EQ(flight.keys[0].bounds->back(), 11);
    EXPECT_FALSE(flight.keys[1].bounds.has_value());
    EXPECT_FALSE(flight.keys[2].bounds.has_value());  // method2's own are all 0
}

TEST(FlightFile, BadInputIsRefusedWithItsLineAndReason) {
    const std::string head = "ixoral-flight 1\nat 0 kind julia param -0.75 0.1\n";
    const struct {
        std::string text;
        int line;
        std::string reason;
    } cases[] = {
        {"", 1, "starts with the line"},
        {"ixoral-flight 2\n", 1, "starts with the line"},
        {"ixoral-flight 1\nat 0 kind julia\n", 3, "two views at least"},
        {"ixoral-flight 1\nat 1 kind julia\nat 2\n", 2, "first view is at 0"},
        {"ixoral-flight 1\nat 0 side 1\nat 2\n", 2, "needs its kind"},
        {head + "at 0\n", 3, "not after the view before"},
        {head + "at 1 side 0\n", 3, "not above 0"},
        {head + "at 1 side -2\n", 3, "not above 0"},
        {head + "at 1 side 2e6\n", 3, "outside 1e-290..1e6"},
        {head + "at 1 side 1e-300\n", 3, "outside 1e-290..1e6"},
        {head + "at 1 centre -3e6 0\n", 3, "farther out than 1e6"},
        {head + "at 1 centre 1\n", 3, "a value is missing"},
        {head + "at 1 centre 1 0x10\n", 3, "not a decimal number"},
        {head + "at 1 centre 1e999 0\n", 3, "out of range"},
        {head + "at 1 side 1 side 2\n", 3, "given twice"},
        {head + "at 1 kind dragon\n", 3, "one kind"},
        {head + "at 1 kind fern\n", 3, "unknown value 'fern'"},
        {head + "at 1 iters 0\n", 3, "1..32767"},
        {head + "at 1 iters 40000\n", 3, "1..32767"},
        {head + "at 1 palette 1 2 3\n", 3, "a value is missing"},
        {head + "at 1 palette 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 64\n", 3, "0..63"},
        {head + "at 1 zoom 2\n", 3, "unknown field 'zoom'"},
        {head + "\n# fine\nview 1\n", 5, "starts with \"at SECONDS\""},
        {head + "at nan\n", 3, "not a decimal number"},
    };
    for (const auto& c : cases) {
        const ParsedFlight parsed = parseFlight(c.text);
        ASSERT_TRUE(std::holds_alternative<FlightError>(parsed)) << c.text;
        const FlightError& error = std::get<FlightError>(parsed);
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.reason;
    }
}

TEST(FlightView, EveryDecimalAFlightTakesPlacesItsView) {
    // The centre the region is placed from is the decimals' value however they are written.
    const Region plain = regionOfView(FractalKind::Julia, {"0.5", "-1", "0.25"});
    for (const FlightView& view :
         {FlightView{".5", "-1.", "25e-2"}, FlightView{"+0.50", "-1.0E0", "0.025e1"},
          FlightView{"5E-1", "-000001", "+.25"}}) {
        const Region region = regionOfView(FractalKind::Julia, view);
        EXPECT_EQ(region.realStart, plain.realStart) << view.centreReal;
        EXPECT_EQ(region.imagStart, plain.imagStart) << view.centreImag;
        EXPECT_EQ(region.imagSide, plain.imagSide) << view.side;
    }
    EXPECT_NEAR(plain.imagStart, -1 + 0.125, 1e-15);
}

TEST(FlightView, RegionsOfPicturesComeBackExactly) {
    const struct {
        FractalKind kind;
        Region region;
    } cases[] = {
        {FractalKind::Mandelbrot, mandelbrotMapView},
        {FractalKind::Dragonland, dragonlandMapView},
        {FractalKind::Julia, *describe(FractalKind::Julia).standardView},
        {FractalKind::Dragon, *describe(FractalKind::Dragon).standardView},
        {FractalKind::Mandelbrot, {-0.7454, 0.113, 0.002}},
        {FractalKind::Mandelbrot, {-0.743643887037151, 0.131825904205330, 1.7e-12}},
        {FractalKind::Mandelbrot, {1e-9, -3e-9, 4e-9}},
        {FractalKind::Dragon, {2.9, 0.4, 1e-6}},
    };
    for (const auto& c : cases) {
        const FlightView view = viewOfRegion(c.kind, c.region);
        const Region back = regionOfView(c.kind, view);
        EXPECT_EQ(back.realStart, c.region.realStart) << view.centreReal;
        EXPECT_EQ(back.imagStart, c.region.imagStart) << view.centreImag;
        EXPECT_EQ(back.imagSide, c.region.imagSide) << view.side;
    }
}

TEST(FlightPath, EndsAtTheViewsAndZoomsExponentially) {
    const ViewPoint wide{-0.75L, 0.0L, 2.5};
    const ViewPoint deep{-0.7454L, 0.113L, 2.5e-6};
    const ViewPoint start = pathPoint(wide, deep, 0.0);
    EXPECT_EQ(start.centreReal, wide.centreReal);
    EXPECT_EQ(start.side, wide.side);
    const ViewPoint end = pathPoint(wide, deep, 1.0);
    EXPECT_NEAR(static_cast<double>(end.centreReal), -0.7454, 1e-12);
    EXPECT_NEAR(static_cast<double>(end.centreImag), 0.113, 1e-12);
    EXPECT_NEAR(end.side / deep.side, 1.0, 1e-9);
    // Into the depth the side shrinks by the same factor in every tenth of the way, once the
    // pan is done; it never grows.
    double before = wide.side;
    for (int i = 1; i <= 10; ++i) {
        const double side = pathPoint(wide, deep, i / 10.0).side;
        EXPECT_LT(side, before) << i;
        before = side;
    }
    const double ratio67 = pathPoint(wide, deep, 0.7).side / pathPoint(wide, deep, 0.6).side;
    const double ratio89 = pathPoint(wide, deep, 0.9).side / pathPoint(wide, deep, 0.8).side;
    EXPECT_NEAR(ratio67 / ratio89, 1.0, 0.02);

    // Straight in, the point stays under the same place of the picture: exactly exponential.
    const ViewPoint in{-0.75L, 0.1L, 1e-4};
    const ViewPoint half = pathPoint({-0.75L, 0.1L, 1.0}, in, 0.5);
    EXPECT_NEAR(half.side, 1e-2, 1e-15);
    EXPECT_EQ(half.centreReal, -0.75L);

    // A pan far beyond the picture's side zooms out and in again on the way.
    const ViewPoint a{0.0L, 0.0L, 0.01};
    const ViewPoint b{1.0L, 0.0L, 0.01};
    EXPECT_GT(pathPoint(a, b, 0.5).side, 0.1);
    EXPECT_NEAR(static_cast<double>(pathPoint(a, b, 0.5).centreReal), 0.5, 1e-12);
}

TEST(FlightPath, TheFlightIsAtEachKeyExactlyAtItsTime) {
    const ParsedFlight parsed = parseFlight(kFlight);
    const Flight& flight = std::get<Flight>(parsed);
    for (const FlightKey& key : flight.keys) {
        EXPECT_EQ(viewAt(flight, key.seconds), key.view);
        EXPECT_EQ(&keyAt(flight, key.seconds), &key);
    }
    EXPECT_EQ(&keyAt(flight, 4.4), &flight.keys[0]);
    EXPECT_NE(viewAt(flight, 2.0), flight.keys[0].view);
}

}  // namespace
}  // namespace ixoral::movie
