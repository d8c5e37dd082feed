// The row batches against the routines of one pixel: vector lanes and period detection must
// give every stored value exactly as plain one-pixel iteration does.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "render/fixed_point.h"
#include "render/pixel_rows.h"

namespace ixoral {
namespace {

constexpr int32_t kOne = fixed::kOne;

bool sameResult(const KernelResult& a, const KernelResult& b) {
    return a.writes == b.writes && a.iterCount == b.iterCount &&
           a.modulusSqFixed == b.modulusSqFixed && a.zRealFixed == b.zRealFixed &&
           a.zImagFixed == b.zImagFixed;
}

bool sameOrbit(const FloatOrbit& a, const FloatOrbit& b) {
    return a.iterCount == b.iterCount &&
           std::bit_cast<uint64_t>(a.zReal) == std::bit_cast<uint64_t>(b.zReal) &&
           std::bit_cast<uint64_t>(a.zImag) == std::bit_cast<uint64_t>(b.zImag) &&
           std::bit_cast<uint64_t>(a.modulusSq) == std::bit_cast<uint64_t>(b.modulusSq);
}

// A row of the picture of each routine, crossing the inside of its set.
struct FixedCase {
    Kernel kernel;
    bool sweepsParameter;
    KernelInputs first;
    int32_t step;
};

std::vector<FixedCase> fixedCases(int32_t rowImag) {
    const int32_t dRe = 104858;  // the column step of a side of 3.0
    return {
        {Kernel::Mandelbrot32, true, {-2 * kOne, rowImag, 0, 0}, dRe * 5 / 6},
        {Kernel::Quadratic16, true, {-2 * kOne, rowImag, 0, 0}, dRe * 5 / 6},
        {Kernel::JuliaNormal32, false, {-kOne * 3 / 4, kOne / 10, -2 * kOne, rowImag}, dRe},
        {Kernel::JuliaBinary32, false, {-kOne / 8, kOne * 3 / 4, -2 * kOne, rowImag}, dRe},
        {Kernel::Quadratic16, false, {-kOne / 8, kOne * 3 / 4, -2 * kOne, rowImag}, dRe},
        {Kernel::Dragonland32, true, {-2 * kOne, 2 * rowImag, fixed::kHalf, 0}, dRe * 3 / 2},
        {Kernel::Dragon16, true, {-2 * kOne, 2 * rowImag, fixed::kHalf, 0}, dRe * 3 / 2},
        {Kernel::Dragon32,
         false,
         {2 * kOne + kOne * 9 / 10, kOne * 4 / 10, -kOne / 2, rowImag / 2},
         dRe / 2},
        {Kernel::Dragon16,
         false,
         {2 * kOne + kOne * 9 / 10, kOne * 4 / 10, -kOne / 2, rowImag / 2},
         dRe / 2},
    };
}

TEST(FixedRows, LanesAndPeriodsGiveThePlainResults) {
    for (int32_t rowImag : {0, kOne / 10, kOne / 3, -kOne * 2 / 3}) {
        for (const FixedCase& c : fixedCases(rowImag)) {
            for (int16_t limit : {1, 2, 3, 6, 15, 16, 17, 31, 32, 33, 150, 1000}) {
                FixedRow row{c.kernel, limit, c.first, c.step, c.sweepsParameter, Cycles::Iterate};
                std::vector<KernelResult> plain(640), fast(640);
                iterateFixedRow(row, plain, Simd::Scalar);
                row.cycles = Cycles::Detect;
                iterateFixedRow(row, fast, Simd::Best);
                for (size_t x = 0; x < plain.size(); ++x) {
                    ASSERT_TRUE(sameResult(plain[x], fast[x]))
                        << "kernel " << static_cast<int>(c.kernel) << " row " << rowImag
                        << " limit " << limit << " column " << x;
                }
                row.cycles = Cycles::Iterate;
                iterateFixedRow(row, fast, Simd::Best);
                for (size_t x = 0; x < plain.size(); ++x) {
                    ASSERT_TRUE(sameResult(plain[x], fast[x])) << "plain lanes, column " << x;
                }
            }
        }
    }
}

TEST(FixedRows, RowLengthsAndLimitsFromDamagedFiles) {
    for (const FixedCase& c : fixedCases(kOne / 7)) {
        for (int16_t limit : {0, -1, -300}) {
            FixedRow row{c.kernel, limit, c.first, c.step, c.sweepsParameter, Cycles::Detect};
            std::vector<KernelResult> scalar(40), lanes(40);
            iterateFixedRow(row, scalar, Simd::Scalar);
            iterateFixedRow(row, lanes, Simd::Best);
            for (size_t x = 0; x < scalar.size(); ++x) {
                ASSERT_TRUE(sameResult(scalar[x], lanes[x]))
                    << "kernel " << static_cast<int>(c.kernel) << " limit " << limit;
            }
        }
        FixedRow row{c.kernel, 100, c.first, c.step, c.sweepsParameter, Cycles::Detect};
        std::vector<KernelResult> three(3);
        iterateFixedRow(row, three, Simd::Best);
        for (size_t x = 0; x < three.size(); ++x) {
            KernelInputs in = c.first;
            (c.sweepsParameter ? in.paramRealFixed : in.zRealFixed) +=
                static_cast<int32_t>(x) * c.step;
            EXPECT_TRUE(sameResult(three[x], runKernel(c.kernel, in, 100, Cycles::Iterate)));
        }
        iterateFixedRow(row, std::span<KernelResult>{}, Simd::Best);
        // Rows longer than the batches' working chunks.
        std::vector<KernelResult> longScalar(1300), longLanes(1300);
        row.columnStep = c.step / 3;
        iterateFixedRow(row, longScalar, Simd::Scalar);
        iterateFixedRow(row, longLanes, Simd::Best);
        for (size_t x = 0; x < longScalar.size(); ++x) {
            ASSERT_TRUE(sameResult(longScalar[x], longLanes[x])) << "long row, column " << x;
        }
    }
}

TEST(FloatRows, LockstepAndPeriodsGiveThePlainResultsBitForBit) {
    struct Case {
        FloatMap map;
        bool sweepsParameter;
        double pr, pi, zr, zi, start, step;
    };
    const double realStep = 3.0 / 350.0 * 0.729166666;
    for (double rowValue : {0.0, 0.1, 0.35, -0.6}) {
        const Case cases[] = {
            {FloatMap::Quadratic, true, 0.0, rowValue, 0.0, 0.0, -2.25, realStep * 5 / 6},
            {FloatMap::Quadratic, false, -0.75, 0.1, 0.0, rowValue, -2.0, realStep},
            {FloatMap::Dragon, true, 0.0, 2 * rowValue, 0.5, 0.0, -2.0, realStep * 1.5},
            {FloatMap::Dragon, false, 2.9, 0.4, 0.0, rowValue / 2, -0.4, 1.6 * 1.8 / 1024},
        };
        for (const Case& c : cases) {
            for (int16_t limit : {1, 2, 5, 16, 17, 33, 300}) {
                FloatRow row{c.map,
                             limit,
                             c.sweepsParameter ? c.start : c.pr,
                             c.pi,
                             c.sweepsParameter ? c.zr : c.start,
                             c.zi,
                             c.step,
                             c.sweepsParameter,
                             Cycles::Iterate};
                std::vector<FloatOrbit> plain(640), fast(640);
                const double endPlain = iterateFloatRow(row, plain, Simd::Scalar);
                row.cycles = Cycles::Detect;
                const double endFast = iterateFloatRow(row, fast, Simd::Best);
                EXPECT_EQ(std::bit_cast<uint64_t>(endPlain), std::bit_cast<uint64_t>(endFast));
                for (size_t x = 0; x < plain.size(); ++x) {
                    ASSERT_TRUE(sameOrbit(plain[x], fast[x]))
                        << "map " << static_cast<int>(c.map) << " row " << rowValue << " limit "
                        << limit << " column " << x;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ixoral
