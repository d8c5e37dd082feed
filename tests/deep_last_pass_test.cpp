// The deep arithmetic's last pass, each pixel on its own in fixed point: the counts, signs and
// moduli of brute force in MPFR at the same precision, for the four kinds, by the escape circle
// and past the reach of its numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "deep/brute_force.h"
#include "deep/exact.h"
#include "deep/last_pass.h"
#include "support/deep_locations.h"

namespace ixoral {
namespace {

using deep::DeepPixel;
using deep_check::Seed;

constexpr int kWidth = 20;
constexpr int kHeight = 12;

// Every third pixel of the view against brute force at the view's precision plus 32 bits, as the
// renderer asks, where brute force of the same point 64 bits finer agrees on the count, the sign
// and the modulus to 10^-9: the same count and sign, and the modulus to 10^-6 (the moduli carry
// the rounding of the steps, a little differently in the two arithmetics). Most pixels are such.
void expectBruteForce(const DeepView& view) {
    const mpfr_prec_t bits = deep::pixelBits(view, kWidth, kHeight) + 32;
    int settled = 0;
    int compared = 0;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) {
            ++compared;
            deep::Real re(bits);
            deep::Real im(bits);
            deep::pixelPoint(view, kWidth, kHeight, x, y, re, im);
            const DeepPixel brute = deep::bruteForcePoint(view, re, im, bits);
            const DeepPixel finer = deep::bruteForcePoint(view, re, im, bits + 64);
            if (brute.count != finer.count || brute.imagNegative != finer.imagNegative ||
                std::fabs(brute.modulusSq - finer.modulusSq) > 1e-9 * finer.modulusSq) {
                continue;
            }
            ++settled;
            const DeepPixel got = deep::lastPassPixel(view, kWidth, kHeight, x, y, bits);
            EXPECT_EQ(got.count, brute.count) << "pixel " << x << ", " << y;
            EXPECT_EQ(got.imagNegative, brute.imagNegative) << "pixel " << x << ", " << y;
            EXPECT_NEAR(got.modulusSq, brute.modulusSq, 1e-6 * brute.modulusSq)
                << "pixel " << x << ", " << y;
        }
    }
    EXPECT_GE(2 * settled, compared);
}

TEST(DeepLastPass, EqualsBruteForceOverKindsAndDepths) {
    struct Case {
        Seed seed;
        int sideExponent;
        int64_t limit;
    };
    const Case cases[] = {
        {Seed::MisiurewiczI, 30, 2000}, {Seed::Seahorse, 14, 20000},
        {Seed::CopyNearI, 300, 3000},   {Seed::JuliaBeta, 100, 3000},
        {Seed::DragonlandI, 30, 2000},  {Seed::DragonBeta, 300, 3000},
        {Seed::JuliaBeta, 30, 0},       {Seed::DragonBeta, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(deep_check::seedName(c.seed)) + " side 1e-" +
                     std::to_string(c.sideExponent) + " limit " + std::to_string(c.limit));
        expectBruteForce(deep_check::makeView(c.seed, c.sideExponent, c.limit));
    }
}

// Starts on the circle |z| = 2 and within 1e-20 of it on both sides, where the test in doubles
// cannot decide: the first escape test is the exact one.
TEST(DeepLastPass, EqualsBruteForceByTheCircle) {
    for (const Seed seed : {Seed::JuliaBeta, Seed::DragonBeta}) {
        SCOPED_TRACE(deep_check::seedName(seed));
        DeepView view = deep_check::makeView(seed, 30, 500);
        const char* const root = "-1.4142135623730950488016887242096980785696718753769";
        const std::pair<const char*, const char*> centres[] = {
            {"2", "0"}, {"0", "2"}, {root, root}};
        for (const auto& [re, im] : centres) {
            view.centreRe = re;
            view.centreIm = im;
            view.side = "1e-20";
            expectBruteForce(view);
        }
    }
}

// A parameter beyond 16 in a coordinate: brute force itself.
TEST(DeepLastPass, FarParametersAreBruteForce) {
    DeepView view = deep_check::makeView(Seed::JuliaBeta, 30, 50);
    view.paramRe = "-20";
    view.centreRe = "0.01";
    view.centreIm = "0";
    view.side = "1e-25";
    const mpfr_prec_t bits = deep::pixelBits(view, kWidth, kHeight) + 32;
    for (const int x : {0, 7, 19}) {
        EXPECT_EQ(deep::lastPassPixel(view, kWidth, kHeight, x, 5, bits),
                  deep::bruteForcePixel(view, kWidth, kHeight, x, 5, bits));
    }
}

}  // namespace
}  // namespace ixoral
