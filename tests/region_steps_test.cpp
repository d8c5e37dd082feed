// The row and column steps of a region.
#include <gtest/gtest.h>

#include <cmath>

#include "iterate/fixed_point.h"
#include "iterate/region_steps.h"
#include "model/fractal_kind.h"

namespace ixoral {
namespace {

using fixed::fix;

// Checks computeSteps against the same formulas written out here, mostly in long double and
// rounded to double once at the end, so that exact equality can be demanded.
TEST(RegionSteps, RealStepComesFromTheUnroundedQuotient) {
    const RegionSteps julia = computeSteps(kind::kJulia, 3.0);
    EXPECT_EQ(julia.imagStep, static_cast<double>(3.0L / 350.0L));
    EXPECT_EQ(julia.realStep, static_cast<double>(3.0L / 350.0L * pixelAspect));
    EXPECT_NEAR(julia.realStep, 0.0062499999943, 1e-13);
    // Both values fit a scale of 2^24 rounded to nearest: 3/350 gives 143804.7 and 0.00625 gives
    // 104857.6.
    EXPECT_EQ(fix(julia.imagStep), 143805);
    EXPECT_EQ(fix(julia.realStep), 104858);
    for (int16_t type : {kind::kMandelbrot, kind::kDragonland}) {
        EXPECT_EQ(computeSteps(type, 3.0).realStep, julia.realStep);
    }
}

TEST(RegionSteps, DragonTakesNinePercentWiderColumns) {
    const RegionSteps dragon = computeSteps(kind::kDragon, 1.6);
    EXPECT_EQ(dragon.realStep, static_cast<double>(static_cast<long double>(1.6) * 1.8 / 1024.0L));
    EXPECT_NEAR(dragon.realStep, 0.0028125, 1e-18);
    EXPECT_EQ(dragon.imagStep, 1.6 / 350.0);
    // Any input is defined.
    const RegionSteps odd = computeSteps(kind::kDragon, std::nan(""));
    // NaN never equals itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(odd.realStep));
}

}  // namespace
}  // namespace ixoral
