// The floating-point rows in vector lanes against the extended-precision steps of one pixel:
// every stored value must be the same bit for bit. Random regions at every scale, and rows
// built around the values where rounding is hardest: ties at the 64-bit and the 53-bit place,
// values next to powers of two, orbits that come back to a boundary, tiny and huge magnitudes.
//
// IXORAL_FLOAT_LANES_REGIONS=n checks n random regions instead of the few of the normal run
// (each region is two rows of 640 pixels; some thousands of them make millions of pixels).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "iterate/pixel_rows.h"
#include "iterate/row_batches.h"
#include "support/same_results.h"

namespace ixoral {
namespace {

using testing::sameOrbit;

std::string describe(const FloatRow& row) {
    char text[256];
    std::snprintf(text, sizeof text, "c %a %a z0 %a %a step %a limit %d %s %s", row.paramReal,
                  row.paramImag, row.zReal, row.zImag, row.columnStep, row.maxIterations,
                  row.sweepsParameter ? "sweeping c" : "sweeping z0",
                  row.cycles == Cycles::Detect ? "periods" : "plain");
    return text;
}

// The row through the lanes (with period detection and without; where the processor has them,
// also with every step emulated) against plain iteration of one pixel at a time. Returns the
// number of pixels that differ (reported by the first).
int differences(FloatRow row, size_t columns) {
    std::vector<FloatOrbit> plain(columns), lanes(columns);
    row.cycles = Cycles::Iterate;
    const double endPlain = iterateFloatRow(row, plain, Simd::Scalar);
    int differ = 0;
    const bool emulated = row_batches::floatLanesChosen() && row.maxIterations > 0;
    for (const int pass : {0, 1, 2}) {
        row.cycles = pass == 1 ? Cycles::Detect : Cycles::Iterate;
        if (pass == 2 && !emulated) {
            break;
        }
        const double endLanes =
            pass == 2 ? row_batches::floatRowAvx2(row, lanes, row_batches::Steps::EmulateAll)
                      : iterateFloatRow(row, lanes, Simd::Best);
        EXPECT_EQ(std::bit_cast<uint64_t>(endPlain), std::bit_cast<uint64_t>(endLanes))
            << describe(row);
        for (size_t x = 0; x < columns; ++x) {
            if (!sameOrbit(plain[x], lanes[x])) {
                if (differ == 0) {
                    ADD_FAILURE() << describe(row) << (pass == 2 ? " emulated" : "") << ": column "
                                  << x << " gives " << lanes[x].iterCount << " " << lanes[x].zReal
                                  << " " << lanes[x].zImag << " " << lanes[x].modulusSq << ", not "
                                  << plain[x].iterCount << " " << plain[x].zReal << " "
                                  << plain[x].zImag << " " << plain[x].modulusSq;
                }
                ++differ;
            }
        }
    }
    return differ;
}

FloatRow quadraticRow(bool sweepsParameter, double pr, double pi, double zr, double zi, double step,
                      int16_t limit) {
    return FloatRow{FloatMap::Quadratic, limit,         pr, pi, zr, zi, step,
                    sweepsParameter,     Cycles::Detect};
}

int regionCount() {
    const char* text = std::getenv("IXORAL_FLOAT_LANES_REGIONS");
    return text != nullptr ? std::atoi(text) : 48;
}

// Regions of 640 x 480 pixels at sides from 4 down to 4e-13, around points of the boundary of
// the Mandelbrot set (where orbits are long and come near every value), of the Mandelbrot set and
// of Julia sets of parameters near the boundary; two random rows of each.
TEST(FloatLanes, RandomRegionsAtEveryScaleGiveThePlainResults) {
    const double boundary[][2] = {{-0.7454, 0.1130}, {-0.75, 0.0},      {0.25, 0.0},
                                  {-1.25, 0.0},      {-0.1011, 0.9563}, {-1.7687, 0.0017},
                                  {0.2819, 0.5301},  {-0.5626, 0.6427}, {-2.0, 0.0},
                                  {-0.1226, 0.7449}, {0.3750, 0.2166},  {-1.4011, 0.0}};
    std::mt19937_64 random(18);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int differ = 0;
    const int regions = regionCount();
    for (int region = 0; region < regions && differ == 0; ++region) {
        const auto& point = boundary[random() % std::size(boundary)];
        const double side = 4.0 * std::pow(10.0, -13.0 * unit(random));
        const double step = side / 640.0;
        const double left = point[0] + side * (unit(random) - 0.5) - 320 * step;
        const bool julia = random() % 3 == 0;
        const int16_t limit =
            static_cast<int16_t>(julia ? 50 + random() % 1000 : 50 + random() % 3000);
        for (int r = 0; r < 2; ++r) {
            const double rowValue = point[1] + side * (unit(random) - 0.5);
            const FloatRow row =
                julia ? quadraticRow(false, point[0], point[1], -2.0 + 4.0 * unit(random) - 1.0,
                                     rowValue * 1.5, step * 1000.0 * unit(random) + step, limit)
                      : quadraticRow(true, left, rowValue, 0.0, 0.0, step, limit);
            differ += differences(row, 640);
        }
    }
    EXPECT_EQ(differ, 0);
}

// Rows whose first pixels sit on the values where rounding is hardest, the next ones a few units
// in the last place apart, so that the orbits run through ties and powers of two at the start.
TEST(FloatLanes, HardRoundingCasesGiveThePlainResults) {
    const double ulp1 = 0x1p-52;
    struct Start {
        double x, y;
    };
    const Start starts[] = {
        {1.0 + 0x1p-32, 0.25},                  // x^2 = 1 + 2^-31 + 2^-64: a tie at 64 bits
        {1.0 + 0x1p-27, 1.0 + 0x1p-26},         // x y: a tie at 53 bits
        {1.0 + 0x1p-27, 1.0 + 0x1p-26 + ulp1},  // x y rounded twice
        {std::sqrt(2.0), 0.0078125},            // x^2 next to 2
        {1.0 - 0x1p-53, 1.0 - 0x1p-53},         // just below a power of two
        {0.5, 0.5 + 0x1p-53},                   // just above one
        {2.0, 0.0},                             // on the escape radius
        {-0x1p-26, 0x1p-26},                    // a square at 2^-52
        {0x1p-200, 0x1p-199},                   // at the smallest magnitudes of the lanes
        {0x1.fffffffffffffp-201, 0.5},          // just below them
        {1e-150, 1e-150},                       // tiny
        {1e-300, -1e-300},                      // tinier than the squares can be
        {0x1p400, 0.5},                         // huge
        {1e200, 1e200},                         // overflowing squares
        // Under ci = 1: 2t + ci = 1 + 2^-12 + 2^-53 + 2^-64, a tie at 64 bits and then at 53
        {0x1p-13 + 0x1p-54 + 0x1p-65, 1.0},
        // Under ci = 2 - 2^-52: 2t = 2^-11 ci, 11 binades below ci, and a sum of 65 bits
        {0x1p-11 - 0x1p-64, 1.0},
        // Under ci = 2^-7 - 2^-60: 2t = 2^11 ci, the same sum the other way round
        {8.0 - 0x1p-50, 1.0},
    };
    // cr + x^2 = 1 - 2^-54 + 2^-64 + 2^-76: its nearest double is 1, the extended sum lies in the
    // binade below; x' = that - y^2 shows its last bits.
    int differ = 0;
    for (const int16_t limit : {1, 2, 5}) {
        differ += differences(quadraticRow(false, 1.0 - 0x1p-53, 0.5, 0x1p-27 * (1.0 + 0x1p-11),
                                           1.0 - 0x1p-53, 0.0, limit),
                              8);
    }
    const double params[][2] = {{-2.0, 0.0},
                                {0.25, 0.0},
                                {-0.75, 0x1p-40},
                                {0.0, 0.0},
                                {-1.0, 1e-300},
                                {0x1p-200, -1.0},
                                {0x1p-200, 1.0},
                                {0x1p-200, 2.0 - 0x1p-52},
                                {0x1p-200, 0x1p-7 - 0x1p-60}};
    for (const Start& z : starts) {
        for (const auto& c : params) {
            for (const double step : {0.0, ulp1, 3 * ulp1, -0x1p-40, 0x1p-20}) {
                differ += differences(quadraticRow(false, c[0], c[1], z.x, z.y, step, 400), 24);
                differ += differences(quadraticRow(true, z.x, z.y, c[0], c[1], step, 400), 24);
            }
        }
    }
    // The parameter plane near -2 + 0i, 1/4 + 0i (a cusp: slowly converging orbits) and the real
    // axis, at a few units in the last place per pixel.
    const double points[][2] = {
        {-2.0, 0.0}, {0.25, 0.0}, {0.25, 0x1p-30}, {-0.75, 0.0}, {-1.25, 0x1p-45}};
    for (const auto& p : points) {
        for (const double step : {ulp1, -ulp1 / 4, 0x1p-30}) {
            differ +=
                differences(quadraticRow(true, p[0] - 32 * step, p[1], 0.0, 0.0, step, 3000), 64);
        }
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace ixoral
