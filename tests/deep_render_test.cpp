// The deep arithmetic: escape counts against brute force in MPFR for the four kinds down to
// sides of 1e-300, what the colourings read, the views it takes and refuses, references serving
// views they were not built for, and the exact views of records.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "deep/brute_force.h"
#include "deep/deep_render.h"
#include "deep/exact.h"
#include "deep/picture_starts.h"
#include "deep/reference.h"
#include "deep/reference_builder.h"
#include "deep/view_points.h"
#include "iterate/region_steps.h"
#include "model/fractal_kind.h"
#include "support/deep_locations.h"
#include "support/deep_places.h"

namespace ixoral {
namespace {

using deep::DeepPixel;
using deep_check::Seed;

constexpr int kWidth = 20;
constexpr int kHeight = 12;

std::vector<DeepPixel> deepPicture(const DeepView& view, WorkerPool& pool) {
    std::vector<DeepPixel> pixels(kWidth * kHeight);
    deep::computePixels(view, kWidth, kHeight, pixels, pool);
    return pixels;
}

struct Case {
    Seed seed;
    int sideExponent;
    int64_t limit;
};

// Every pixel of the small picture whose brute-force count is the same at the view's precision
// plus 64 and plus 128 bits has that count, and the colourings' values agree: the sign of the
// last imaginary part and, inside, the band of the squared modulus (the escaped points' moduli
// carry the rounding of their last steps, as in any arithmetic of 53 bits).
TEST(DeepRender, CountsEqualBruteForceOverKindsAndDepths) {
    const Case cases[] = {
        {Seed::MisiurewiczI, 14, 1000},  {Seed::MisiurewiczI, 100, 1000},
        {Seed::MisiurewiczI, 300, 2000}, {Seed::JuliaBeta, 30, 3000},
        {Seed::JuliaBeta, 300, 8000},    {Seed::DragonlandI, 30, 1000},
        {Seed::DragonlandI, 300, 2000},  {Seed::DragonBeta, 100, 3000},
    };
    WorkerPool pool;
    for (const Case& c : cases) {
        const DeepView view = deep_check::makeView(c.seed, c.sideExponent, c.limit);
        SCOPED_TRACE(std::string(deep_check::seedName(c.seed)) + " side 1e-" +
                     std::to_string(c.sideExponent));
        const std::vector<DeepPixel> fast = deepPicture(view, pool);
        const mpfr_prec_t bits = deep::pixelBits(view, kWidth, kHeight);
        int decided = 0;
        int64_t fewest = c.limit;
        int64_t most = 0;
        for (int y = 0; y < kHeight; y += 3) {
            for (int x = 0; x < kWidth; x += 2) {
                const DeepPixel low = deep::bruteForcePixel(view, kWidth, kHeight, x, y, bits + 64);
                const DeepPixel high =
                    deep::bruteForcePixel(view, kWidth, kHeight, x, y, bits + 128);
                if (low.count != high.count) {
                    continue;
                }
                ++decided;
                fewest = std::min(fewest, low.count);
                most = std::max(most, low.count);
                const DeepPixel& got = fast[y * kWidth + x];
                EXPECT_EQ(got.count, low.count) << "pixel " << x << ", " << y;
                EXPECT_EQ(got.imagNegative, low.imagNegative) << "pixel " << x << ", " << y;
                if (low.count == c.limit) {
                    EXPECT_EQ(static_cast<int>(got.modulusSq * 8),
                              static_cast<int>(low.modulusSq * 8));
                }
            }
        }
        EXPECT_GE(decided, 30);
        // The view shows structure: its counts differ.
        EXPECT_LT(fewest, most);
    }
}

// Beside copies of the set: pixels that pass near 0 where the reference does not, rebased;
// pixels inside, at the limit, drawn into cycles; long skips. Period 53, size 2e-39; and period
// 387, size 1e-290, whose pixels return near 0 off the reference's return and whose bound in
// doubles would lie below the normal range.
TEST(DeepRender, CountsEqualBruteForceBesideACopy) {
    struct Copy {
        int place;
        const char* side;
        int64_t limit;
    };
    const Copy copies[] = {{20, "1e-42", 4000}, {146, "1e-290", 50000}};
    WorkerPool pool;
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.side);
        const deep_check::Place place = deep_check::placeNearI(copy.place);
        DeepView view;
        view.kind = FractalKind::Mandelbrot;
        view.centreRe = place.re;
        view.centreIm = place.im;
        view.side = copy.side;
        view.maxIterations = copy.limit;
        const std::vector<DeepPixel> fast = deepPicture(view, pool);
        const mpfr_prec_t bits = deep::pixelBits(view, kWidth, kHeight);
        int inside = 0;
        for (int y = 1; y < kHeight; y += 4) {
            for (int x = 1; x < kWidth; x += 3) {
                const DeepPixel low = deep::bruteForcePixel(view, kWidth, kHeight, x, y, bits + 64);
                EXPECT_EQ(fast[y * kWidth + x].count, low.count) << "pixel " << x << ", " << y;
                inside += low.count == view.maxIterations ? 1 : 0;
            }
        }
        EXPECT_GT(inside, 0);
    }
}

// Pixels of 160 x 90 pictures at limits of 10^5 whose escapes the differences in doubles got wrong:
// chaotic orbits whose rounding, carried over tens of thousands of steps, moved their escape (the
// seahorse valley; the copy near i at 85,35 and 79,33), and orbits that look drawn into a cycle
// and leave it thousands of steps later (the copy at 88,39 and 72,46).
TEST(DeepRender, CountsEqualBruteForceWhereRoundingDecides) {
    struct Chaotic {
        Seed seed;
        int x;
        int y;
    };
    const Chaotic cases[] = {{Seed::Seahorse, 84, 49},
                             {Seed::CopyNearI, 85, 35},
                             {Seed::CopyNearI, 79, 33},
                             {Seed::CopyNearI, 88, 39},
                             {Seed::CopyNearI, 72, 46}};
    constexpr int kWide = 160;
    constexpr int kHigh = 90;
    WorkerPool pool;
    std::vector<DeepPixel> picture(kWide * kHigh);
    Seed computed = Seed::MisiurewiczI;
    for (const Chaotic& c : cases) {
        const DeepView view = deep_check::makeView(c.seed, 14, 100000);
        if (c.seed != computed) {
            deep::computePixels(view, kWide, kHigh, picture, pool);
            computed = c.seed;
        }
        const mpfr_prec_t bits = deep::pixelBits(view, kWide, kHigh);
        const DeepPixel low = deep::bruteForcePixel(view, kWide, kHigh, c.x, c.y, bits + 64);
        const DeepPixel high = deep::bruteForcePixel(view, kWide, kHigh, c.x, c.y, bits + 128);
        ASSERT_EQ(low.count, high.count) << "pixel " << c.x << ", " << c.y;
        EXPECT_EQ(picture[c.y * kWide + c.x].count, low.count) << "pixel " << c.x << ", " << c.y;
    }
}

// The pixels of a 160 x 90 picture of the seahorse valley (limit 10^5) that the long doubles leave
// in doubt, in double-double differences with its skips and with none: each it settles has the
// brute-force count where brute force decides it, the same both ways, and the skips leave no more
// in doubt.
TEST(DeepRender, DoubleDoubleSkipsSettleWhatLongDoubleLeaves) {
    constexpr int kWide = 160;
    constexpr int kHigh = 90;
    const DeepView view = deep_check::makeView(Seed::Seahorse, 14, 100000);
    const auto reference = deep::buildReference(view, kWide, kHigh);
    ASSERT_NE(reference, nullptr);
    const auto& orbits = std::get<deep::ReferenceOrbits<double>>(reference->orbits);
    const auto* finest = reference->finest.get();
    ASSERT_NE(finest, nullptr);
    EXPECT_GT(finest->critical.skips.skips(), 0U);
    deep::ReferenceOrbits<deep::DoubleDouble> plain = *finest;
    plain.critical.skips.clear(0.0);
    const auto starts = deep::picturesStarts(view, kWide, kHigh, *reference, orbits);
    const auto finer = deep::picturesStarts(view, kWide, kHigh, *reference, *reference->finer);
    const auto skipping = deep::picturesStarts(view, kWide, kHigh, *reference, *finest);
    const auto stepping = deep::picturesStarts(view, kWide, kHigh, *reference, plain);
    const mpfr_prec_t bits = deep::pixelBits(view, kWide, kHigh);
    int doubtful = 0;
    int settled = 0;
    int settledStepping = 0;
    for (int y = 0; y < kHigh; ++y) {
        for (int x = 0; x < kWide; ++x) {
            if (deep::followPixel(starts.plan, starts(x, y)).count != deep::kUncertain ||
                deep::followPixel(finer.plan, finer(x, y)).count != deep::kUncertain) {
                continue;
            }
            ++doubtful;
            const DeepPixel skipped = deep::followPixel(skipping.plan, skipping(x, y));
            const DeepPixel stepped = deep::followPixel(stepping.plan, stepping(x, y));
            settledStepping += stepped.count != deep::kUncertain ? 1 : 0;
            if (skipped.count == deep::kUncertain) {
                continue;
            }
            ++settled;
            // Judged where brute force at 64 and at 128 bits more agree (at (122, 33) the first
            // is one step short, as at 32 bits more it is 300 short).
            const DeepPixel low = deep::bruteForcePixel(view, kWide, kHigh, x, y, bits + 64);
            const DeepPixel high = deep::bruteForcePixel(view, kWide, kHigh, x, y, bits + 128);
            if (low.count == high.count && low.imagNegative == high.imagNegative) {
                EXPECT_EQ(skipped.count, low.count) << "pixel " << x << ", " << y;
                EXPECT_EQ(skipped.imagNegative, low.imagNegative) << "pixel " << x << ", " << y;
            }
            if (stepped.count != deep::kUncertain) {
                EXPECT_EQ(skipped.count, stepped.count) << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_GE(doubtful, 10);
    EXPECT_GE(settled, doubtful / 2);
    EXPECT_GE(settled, settledStepping);
}

// The pixel at the reference's own point has a difference of exactly 0, and follows the reference
// as long as it does: only the reference's own rounding bounds how far its iterates lie from the
// exact ones. On the repelling cycle c = i falls on, a rounding grows by 4 sqrt 2 every two steps,
// and the pixel is in doubt long before the limit, in every type: however deep the view, and so
// however small the rounding (2^-16600 at 1e-5000, below a double's range).
TEST(DeepRender, TheReferencesOwnRoundingBoundsItsOwnPixel) {
    const struct {
        int sideExponent;
        int64_t limit;
    } cases[] = {{14, 1000}, {400, 3000}, {5000, 16000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("side 1e-" + std::to_string(c.sideExponent));
        DeepView view = deep_check::makeView(Seed::MisiurewiczI, c.sideExponent, c.limit);
        // Centred on i itself, whose orbit MPFR computes exactly and which never escapes.
        view.centreRe = "0";
        view.centreIm = "1";
        const auto reference = deep::buildReference(view, kWidth, kHeight);
        ASSERT_NE(reference, nullptr);
        std::visit(
            [&](const auto& orbits) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(orbits)>, std::monostate>) {
                    const auto starts =
                        deep::picturesStarts(view, kWidth, kHeight, *reference, orbits);
                    EXPECT_EQ(deep::followPixel(starts.plan, starts(kWidth / 2, kHeight / 2)).count,
                              deep::kUncertain);
                }
            },
            reference->orbits);
    }
}

TEST(DeepRender, LimitsOfNoneAndOneStep) {
    WorkerPool pool;
    for (const Seed seed :
         {Seed::MisiurewiczI, Seed::JuliaBeta, Seed::DragonlandI, Seed::DragonBeta}) {
        for (const int64_t limit : {0, 1}) {
            const DeepView view = deep_check::makeView(seed, 40, limit);
            for (const DeepPixel& pixel : deepPicture(view, pool)) {
                EXPECT_EQ(pixel.count, limit);
            }
        }
    }
}

// A reference built for one view serves views near it: moved by some pixels, and with a lower
// limit; the pixels are those of a reference of their own.
TEST(DeepRender, ReferenceServesNearbyViews) {
    WorkerPool pool;
    const DeepView built = deep_check::makeView(Seed::MisiurewiczI, 60, 2000);
    const auto reference = deep::buildReference(built, kWidth, kHeight);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(deep::serves(*reference, built, kWidth, kHeight));

    DeepView moved = built;
    moved.centreRe = built.centreRe + "3";  // a few steps beyond the last digit of the centre
    moved.centreIm = "1.0000000000000000000000000000000000000000000000000000000000003";
    moved.maxIterations = 1500;
    ASSERT_TRUE(deep::serves(*reference, moved, kWidth, kHeight));
    std::vector<DeepPixel> shared(kWidth * kHeight);
    deep::computePixels(moved, kWidth, kHeight, shared, pool, *reference);
    const std::vector<DeepPixel> own = deepPicture(moved, pool);
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(shared[i].count, own[i].count) << i;
        EXPECT_EQ(shared[i].imagNegative, own[i].imagNegative) << i;
    }

    DeepView higher = built;
    higher.maxIterations = 1000000;
    DeepView deeper = built;
    deeper.side = "1e-90";
    DeepView far = built;
    far.centreIm = "1.1";
    DeepView other = built;
    other.kind = FractalKind::Dragonland;
    for (const DeepView* view : {&deeper, &far, &other}) {
        EXPECT_FALSE(deep::serves(*reference, *view, kWidth, kHeight));
        EXPECT_THROW(deep::computePixels(*view, kWidth, kHeight, shared, pool, *reference),
                     std::invalid_argument);
    }
    // The reference escaped or not: a higher limit needs a longer orbit unless it escaped.
    const DeepView julia = deep_check::makeView(Seed::JuliaBeta, 30, 100);
    const auto juliaReference = deep::buildReference(julia, kWidth, kHeight);
    DeepView juliaHigher = julia;
    juliaHigher.maxIterations = 5000;
    EXPECT_FALSE(deep::serves(*juliaReference, juliaHigher, kWidth, kHeight));
}

// References built beside the caller: the last request wins, the one before keeps serving until
// it is done, and a view that is no picture leaves its reason.
TEST(DeepRender, ReferencesBuiltBesideTheCaller) {
    deep::ReferenceBuilder builder;
    EXPECT_EQ(builder.latest(), nullptr);
    const DeepView first = deep_check::makeView(Seed::MisiurewiczI, 40, 1000);
    builder.request(first, kWidth, kHeight);
    const auto built = builder.wait();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(deep::serves(*built, first, kWidth, kHeight));
    const DeepView second = deep_check::makeView(Seed::JuliaBeta, 40, 1000);
    builder.request(deep_check::makeView(Seed::DragonBeta, 40, 1000000), kWidth, kHeight);
    builder.request(second, kWidth, kHeight);
    const auto next = builder.wait();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(deep::serves(*next, second, kWidth, kHeight));
    DeepView bad = second;
    bad.side = "-1";
    builder.request(bad, kWidth, kHeight);
    std::string error;
    EXPECT_EQ(builder.wait(&error), next);
    EXPECT_NE(error.find("side"), std::string::npos);
}

TEST(DeepRender, CancelledReferenceIsNone) {
    const std::atomic<bool> cancel{true};
    const DeepView view = deep_check::makeView(Seed::MisiurewiczI, 60, 100000);
    EXPECT_EQ(deep::buildReference(view, kWidth, kHeight, &cancel), nullptr);
}

TEST(DeepRender, RefusesWhatIsNoPicture) {
    DeepView good = deep_check::makeView(Seed::MisiurewiczI, 20, 100);
    std::vector<DeepView> bad(7, good);
    bad[0].side = "0";
    bad[1].side = "-1e-20";
    bad[2].centreRe = "1.2.3";
    bad[3].paramIm = "";
    bad[4].kind = static_cast<FractalKind>(9);
    bad[5].centreIm = "inf";
    bad[6].maxIterations = int64_t{1} << 40;
    WorkerPool pool;
    std::vector<DeepPixel> pixels(kWidth * kHeight);
    for (const DeepView& view : bad) {
        EXPECT_THROW(deep::computePixels(view, kWidth, kHeight, pixels, pool),
                     std::invalid_argument);
        EXPECT_THROW(deep::needsDeep(view, kWidth, kHeight), std::invalid_argument);
    }
    FractalState mirrored;
    mirrored.fractalType = kind::kMirrored;
    EXPECT_THROW(deep::deepViewOf(mirrored), std::invalid_argument);
    EXPECT_THROW(deep::computePixels(good, 0, kHeight, pixels, pool), std::invalid_argument);
    std::vector<DeepPixel> few(3);
    EXPECT_THROW(deep::computePixels(good, kWidth, kHeight, few, pool), std::invalid_argument);
}

// The switch lies where the steps come within two units in the last place of the largest
// coordinate; a limit beyond what a record holds needs the deep arithmetic at any depth.
TEST(DeepRender, NeedsDeepWhereDoublesStopPlacingPixels) {
    DeepView view;
    view.kind = FractalKind::Mandelbrot;
    view.centreRe = "-0.743643887037151";
    view.centreIm = "0.131825904205330";
    view.maxIterations = 1000;
    const std::pair<const char*, bool> sides[] = {
        {"2.5", false}, {"1e-12", false}, {"2e-13", false}, {"1e-13", true}, {"3.6e-14", true}};
    for (const auto& [side, deep] : sides) {
        view.side = side;
        EXPECT_EQ(deep::needsDeep(view, 640, 350), deep) << side;
    }
    view.side = "1e-5";
    view.maxIterations = 40000;
    EXPECT_TRUE(deep::needsDeep(view, 640, 350));
    EXPECT_EQ(deep::arithmeticName(view, 640, 350), "deep (double)");
    view.side = "1e-400";
    EXPECT_EQ(deep::arithmeticName(view, 640, 350), "deep (long double)");
}

// A record's region becomes an exact view whose centre is the point of pixel (320, 175), and comes
// back bit for bit.
TEST(DeepRender, RecordRegionsRoundTripExactly) {
    FractalState state;
    state.fractalType = kind::kDragon;
    state.realStart = -0.4;
    state.imagStart = 0.8;
    state.imagSide = 1.6;
    state.paramReal = 2.9;
    state.paramImag = 0.4;
    state.maxIterations = 500;
    for (const int16_t type : {kind::kMandelbrot, kind::kJulia, kind::kDragonland, kind::kDragon}) {
        state.fractalType = type;
        const DeepView view = deep::deepViewOf(state);
        EXPECT_EQ(view.maxIterations, 500);
        const deep::NearestState back = deep::nearestState(view);
        EXPECT_EQ(back.region.realStart, state.realStart);
        EXPECT_EQ(back.region.imagStart, state.imagStart);
        EXPECT_EQ(back.region.imagSide, state.imagSide);
        if (!isParameterPlane(type)) {
            EXPECT_EQ(view.paramRe, "2.899999999999999911182158029987476766109466552734375");
            EXPECT_EQ(back.paramReal, 2.9);
        }
        // The centre is realStart + 320 realStep exactly.
        const RegionSteps steps = computeSteps(type, state.imagSide);
        deep::Real centre(2240);
        deep::Real expected(2240);
        ASSERT_TRUE(deep::parseNumber(centre, view.centreRe));
        mpfr_set_d(expected.get(), steps.realStep, MPFR_RNDN);
        mpfr_mul_si(expected.get(), expected.get(), 320, MPFR_RNDN);
        mpfr_add_d(expected.get(), expected.get(), state.realStart, MPFR_RNDN);
        EXPECT_EQ(mpfr_cmp(centre.get(), expected.get()), 0);
    }
}

}  // namespace
}  // namespace ixoral
