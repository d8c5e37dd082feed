// Flight files read and written, the views they hold against the renderers' regions, and the
// path between two views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "deep/exact.h"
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

// A key is the key before it with the fields of its own line replaced, so a field written once
// holds until a later line changes it. Nothing flows backwards: an arith given on the last line
// leaves the earlier keys at the default.
TEST(FlightFile, KeysCarryTheFieldsOfTheLineBefore) {
    const ParsedFlight parsed = parseFlight(kFlight);
    // The streamed message is evaluated only when the assertion fails, so std::get for the error
    // cannot throw on a good parse.
    ASSERT_TRUE(std::holds_alternative<Flight>(parsed)) << std::get<FlightError>(parsed).reason;
    const Flight& flight = std::get<Flight>(parsed);
    ASSERT_EQ(flight.keys.size(), 3U);
    EXPECT_EQ(flight.seconds(), 10.0);
    // The first view is the overview; the decimals are kept as written.
    EXPECT_EQ(flight.keys[0].view, overviewOf(FractalKind::Mandelbrot));
    EXPECT_EQ(flight.keys[1].view, (FlightView{"-0.7454", "+0.113", "0.002"}));
    // The last line gives a side but no centre, so both centre decimals come from the key at 4.5,
    // down to the plus sign in +0.113. FlightView holds text, and this comparison is of strings,
    // not of numbers.
    EXPECT_EQ(flight.keys[2].view, (FlightView{"-0.7454", "+0.113", "2e-5"}));
    EXPECT_EQ(flight.keys[2].maxIterations, 500);
    EXPECT_EQ(flight.keys[2].coloring, "method2");
    EXPECT_EQ(flight.keys[1].palette, startPalette());
    EXPECT_EQ(flight.keys[2].palette[15], 9);
    EXPECT_EQ(flight.keys[1].arith, "float");
    EXPECT_EQ(flight.keys[2].arith, "int32");
    EXPECT_EQ(flight.keys[2].line, 5);
    // The boundaries were given at 0 and survive to the last key because the colouring stays
    // method2 throughout.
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
    // Changing the colouring drops the boundaries that would otherwise be carried from the line
    // before. Going on to method2 must not bring back those of method3 either.
    EXPECT_FALSE(flight.keys[1].bounds.has_value());
    EXPECT_FALSE(flight.keys[2].bounds.has_value());  // method2's own are all 0
}

TEST(FlightFile, BadInputIsRefusedWithItsLineAndReason) {
    const std::string head = "ixoral-flight 1\nat 0 kind julia param -0.75 0.1\n";
    const struct {
        std::string text;
        int line;
        // A part of the message, looked up with find, so the wording around it can change without
        // touching the table.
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
    // Each view spells 0.5, -1 and 0.25 in another way: with a bare point, a plus sign, leading
    // zeros, or an exponent in either case. For the side, 25e-2, 0.025e1 and +.25 are all 0.25.
    // The regions are compared for exact equality, so a spelling that led to a different rounding
    // would fail.
    for (const FlightView& view :
         {FlightView{".5", "-1.", "25e-2"}, FlightView{"+0.50", "-1.0E0", "0.025e1"},
          FlightView{"5E-1", "-000001", "+.25"}}) {
        const Region region = regionOfView(FractalKind::Julia, view);
        EXPECT_EQ(region.realStart, plain.realStart) << view.centreReal;
        EXPECT_EQ(region.imagStart, plain.imagStart) << view.centreImag;
        EXPECT_EQ(region.imagSide, plain.imagSide) << view.side;
    }
    // The imaginary start lies half a side above the centre: -1 + 0.25 / 2 = -0.875.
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
    // Region to view to region must return the very same doubles, with no tolerance. The view
    // stores a centre while the region stores a start, so the decimals need enough digits for the
    // half side to be taken off again without moving the last bit, even when the side is 1.7e-12
    // next to a start of -0.74.
    for (const auto& c : cases) {
        const FlightView view = viewOfRegion(c.kind, c.region);
        const Region back = regionOfView(c.kind, view);
        EXPECT_EQ(back.realStart, c.region.realStart) << view.centreReal;
        EXPECT_EQ(back.imagStart, c.region.imagStart) << view.centreImag;
        EXPECT_EQ(back.imagSide, c.region.imagSide) << view.side;
    }
}

// A view's numbers, as doubles or as long doubles (to compare them with the ends).
long double number(const std::string& text) {
    return std::strtold(text.c_str(), nullptr);
}
double sideOf(const FlightView& view) {
    return std::strtod(view.side.c_str(), nullptr);
}
// The decimal a + b, exactly (to 1024 bits).
std::string offsetBy(const std::string& a, const std::string& b) {
    // 1024 bits are about 308 decimal digits, so adding 3e-95 to a number near -1.75 keeps both
    // parts. In a double the small one would vanish.
    deep::Real x(1024);
    deep::Real y(1024);
    deep::parseNumber(x, a);
    deep::parseNumber(y, b);
    mpfr_add(x.get(), x.get(), y.get(), MPFR_RNDN);
    std::vector<char> text(400);
    // One digit, 300 decimals, a sign and an exponent come to fewer than 400 characters, so the
    // text fits its buffer.
    mpfr_snprintf(text.data(), text.size(), "%.300Re", x.get());
    return text.data();
}

TEST(FlightPath, EndsAtTheViewsAndZoomsExponentially) {
    const FlightView wide{"-0.75", "0", "2.5"};
    const FlightView deep{"-0.7454", "0.113", "2.5e-6"};
    EXPECT_EQ(pathView(wide, deep, 0.0), wide);
    EXPECT_EQ(pathView(wide, deep, 1.0), deep);
    const FlightView nearEnd = pathView(wide, deep, 1.0 - 1e-9);
    EXPECT_NEAR(static_cast<double>(number(nearEnd.centreReal)), -0.7454, 1e-12);
    EXPECT_NEAR(static_cast<double>(number(nearEnd.centreImag)), 0.113, 1e-12);
    // The side is compared as a ratio, because an absolute tolerance would mean little at 2.5e-6.
    // A straight zoom by 1e6 has ln(1e6) x 1e-9, about 1.4e-8, left to go here, well inside 1e-6.
    EXPECT_NEAR(sideOf(nearEnd) / 2.5e-6, 1.0, 1e-6);
    // Into the depth the side shrinks by the same factor in every tenth of the way, once the
    // pan is done; it never grows.
    double before = 2.5;
    for (int i = 1; i <= 10; ++i) {
        const double side = sideOf(pathView(wide, deep, i / 10.0));
        EXPECT_LT(side, before) << i;
        before = side;
    }
    // Each quotient is the factor over one tenth of the way. They are compared with each other and
    // not with a fixed number, since the pan takes up part of the path; 2% allows for what is left
    // of it.
    const double ratio67 = sideOf(pathView(wide, deep, 0.7)) / sideOf(pathView(wide, deep, 0.6));
    const double ratio89 = sideOf(pathView(wide, deep, 0.9)) / sideOf(pathView(wide, deep, 0.8));
    EXPECT_NEAR(ratio67 / ratio89, 1.0, 0.02);

    // Straight in, the point stays under the same place of the picture: exactly exponential.
    const FlightView half = pathView({"-0.75", "0.1", "1"}, {"-0.75", "0.1", "1e-4"}, 0.5);
    // Half way in the exponent is 1e-4 to the power 0.5 = 0.01. The comparison is of text, so the
    // side must also be written in this short form, without trailing digits.
    EXPECT_EQ(half, (FlightView{"-0.75", "0.1", "0.01"}));

    // A pan far beyond the picture's side zooms out and in again on the way.
    const FlightView across = pathView({"0", "0", "0.01"}, {"1", "0", "0.01"}, 0.5);
    // The pan of 1 is 100 times the side of 0.01, so half way the side must have grown to more
    // than ten times that of either end.
    EXPECT_GT(sideOf(across), 0.1);
    EXPECT_NEAR(static_cast<double>(number(across.centreReal)), 0.5, 1e-12);
}

// Beyond what any hardware number places: the path is the same at every scale, so a pan and
// zoom between two views 1e-95 wide, far from 0, is the path of the same views at scale 1,
// shrunk and moved; and a zoom from the overview to a side of 1e-100 keeps the end's centre in
// the frames near the end, by the same factor from frame to frame.
TEST(FlightPath, PlacesDeepViewsExactly) {
    const std::string re = "-1.7499679398305831825965730311787467221354218362148474720125";
    const std::string im = "0.0000000000000000000024118371098729873428347283423429";
    // (view - end's centre) / unit, to double precision.
    const auto offset = [](const std::string& mine, const std::string& from, const char* unit) {
        // The difference is taken and scaled in 1024 bits and only the quotient becomes a double.
        // Doubles near -1.75 are about 2e-16 apart, so subtracting them would turn an offset of
        // 3e-95 into 0. The second number is reused for the unit, so the subtraction has to come
        // before the unit is parsed.
        deep::Real a(1024);
        deep::Real b(1024);
        EXPECT_TRUE(deep::parseNumber(a, mine)) << mine;
        EXPECT_TRUE(deep::parseNumber(b, from));
        mpfr_sub(a.get(), a.get(), b.get(), MPFR_RNDN);
        EXPECT_TRUE(deep::parseNumber(b, unit));
        mpfr_div(a.get(), a.get(), b.get(), MPFR_RNDN);
        return mpfr_get_d(a.get(), MPFR_RNDN);
    };
    const FlightView unitFrom{"0", "0", "1"};
    const FlightView unitTo{"3", "-2", "0.1"};
    for (const double fraction : {0.1, 0.5, 0.9}) {
        const FlightView unit = pathView(unitFrom, unitTo, fraction);
        // The unit path scaled by 1e-95 and moved to (re, im): the pan of 3 and -2 becomes 3e-95
        // and -2e-95, and the end side of 0.1 becomes 1e-96.
        const FlightView scaled = pathView(
            {re, im, "1e-95"}, {offsetBy(re, "3e-95"), offsetBy(im, "-2e-95"), "1e-96"}, fraction);
        EXPECT_NEAR(offset(scaled.centreReal, re, "1e-95"),
                    std::strtod(unit.centreReal.c_str(), nullptr), 1e-12)
            << fraction << " " << scaled.centreReal;
        EXPECT_NEAR(offset(scaled.centreImag, im, "1e-95"),
                    std::strtod(unit.centreImag.c_str(), nullptr), 1e-12)
            << fraction << " " << scaled.centreImag;
        EXPECT_NEAR(sideOf(scaled) / 1e-95 / sideOf(unit), 1.0, 1e-12) << fraction;
    }

    const FlightView wide{"-0.75", "0", "2.5"};
    const FlightView deep{re, im, "1e-100"};
    double before = 0.0;
    for (const double fraction : {0.97, 0.98, 0.99}) {
        const FlightView view = pathView(wide, deep, fraction);
        const double side = sideOf(view);
        EXPECT_LT(side, 1e-80) << fraction;
        EXPECT_GT(side, 1e-100) << fraction;
        // 0 marks the first fraction, which has no frame before it to compare with.
        if (before != 0.0) {
            // The whole zoom is by 2.5 / 1e-100 = 2.5e100, so a hundredth of the way shrinks the
            // side by about 10.1. The tolerance is 5% of that.
            EXPECT_NEAR(before / side, std::pow(2.5e100, 0.01), std::pow(2.5e100, 0.01) * 0.05)
                << fraction;
        }
        before = side;
        // The unit is the side of this very view, so a result below 0.5 means that the end's
        // centre lies less than half a side from the middle of the frame.
        EXPECT_LT(std::fabs(offset(view.centreReal, re, view.side.c_str())), 0.5) << fraction;
        EXPECT_LT(std::fabs(offset(view.centreImag, im, view.side.c_str())), 0.5) << fraction;
    }
}

TEST(FlightPath, TheFlightIsAtEachKeyExactlyAtItsTime) {
    const ParsedFlight parsed = parseFlight(kFlight);
    const Flight& flight = std::get<Flight>(parsed);
    for (const FlightKey& key : flight.keys) {
        EXPECT_EQ(viewAt(flight, key.seconds), key.view);
        // Comparing addresses shows that keyAt returns a reference to the key inside the flight
        // and not to a copy, so the flight must outlive it.
        EXPECT_EQ(&keyAt(flight, key.seconds), &key);
    }
    // Just before the key at 4.5 the key at 0 is still in force, while the view at 2.0 has already
    // left its start: the view moves between keys, but keyAt changes only when the next key's time
    // is reached.
    EXPECT_EQ(&keyAt(flight, 4.4), &flight.keys[0]);
    EXPECT_NE(viewAt(flight, 2.0), flight.keys[0].view);
}

}  // namespace
}  // namespace ixoral::movie
