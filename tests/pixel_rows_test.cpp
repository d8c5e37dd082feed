// The row batches against the routines of one pixel: vector lanes, lockstep and period detection
// must give every stored value exactly as plain one-pixel iteration does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/row_batches.h"
#include "support/same_results.h"

namespace ixoral {
namespace {

using testing::sameOrbit;
using testing::sameResult;

// Fixed-point inputs below are fractions of this unit. Each multiplies before it divides, so kOne
// * 9 / 10 keeps its precision where kOne * (9 / 10) would be 0.
constexpr int32_t kOne = fixed::kOne;

// The paths of a floating-point row besides the routines of one pixel: the fastest this
// processor has (Simd::Best), and the x87 steps in lockstep, which processors without AVX2 and
// FMA take for every row (and IXORAL_FLOAT_PATH=x87 chooses). A row without passes takes
// neither.
enum class FloatPath { Best, Lockstep };

// The row by `path` into `out`, which first holds values no path leaves, so that a pixel the
// path does not write fails.
double floatRowBy(FloatPath path, const FloatRow& row, std::span<FloatOrbit> out) {
    // The tests pass the same buffer for both paths, one after the other. Without the fill, a
    // pixel that the second path skipped would still hold the first path's correct result and
    // pass.
    std::fill(out.begin(), out.end(), FloatOrbit{-0.0, -0.0, -0.0, -1});
    // With a limit of 0 or below, both values of `path` end in the same iterateFloatRow call, so
    // the lockstep routine is only ever entered with at least one pass to do.
    if (path == FloatPath::Lockstep && row.maxIterations > 0) {
        return row_batches::floatRowLockstep(row, out);
    }
    return iterateFloatRow(row, out, Simd::Best);
}

// A row of the picture of each routine, crossing the inside of its set.
struct FixedCase {
    Kernel kernel;
    // True when the columns step the real part of the parameter, false when they step the real
    // part of the start value. The other three inputs are the same in the whole row.
    bool sweepsParameter;
    // The inputs of column 0, in the order parameter real, parameter imaginary, start real, start
    // imaginary.
    KernelInputs first;
    // Fixed-point distance between two columns, so column x has the swept input plus x * step.
    int32_t step;
};

// `rowImag` goes into the imaginary part of whatever the columns sweep: the parameter for the sets
// swept by parameter, the start value for the others. It is doubled for the Dragonland sweep and
// halved for the dragon, as their column steps are also wider and narrower. With rowImag = kOne /
// 10 the Dragonland row lies at 0.2 and the dragon row at 0.05.
std::vector<FixedCase> fixedCases(int32_t rowImag) {
    // The cases scale this in integers, rounding down: dRe * 5 / 6 is 87381, dRe * 3 / 2 is 157287
    // and dRe / 2 is 52429.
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

// One plain scalar row is the reference for two runs of the lanes, the first with period detection
// and the second without. Both have to agree with it in every column, for each kernel, row and
// limit.
TEST(FixedRows, LanesAndPeriodsGiveThePlainResults) {
    for (int32_t rowImag : {0, kOne / 10, kOne / 3, -kOne * 2 / 3}) {
        for (const FixedCase& c : fixedCases(rowImag)) {
            // The limits 15 to 17 and 31 to 33 put the last pass just before, at and just after a
            // multiple of 16. The smallest ones end a pixel almost at once, and 150 and 1000 give
            // orbits inside the set time to repeat.
            for (int16_t limit : {1, 2, 3, 6, 15, 16, 17, 31, 32, 33, 150, 1000}) {
                FixedRow row{c.kernel, limit, c.first, c.step, c.sweepsParameter, Cycles::Iterate};
                std::vector<PixelValues> plain(640), fast(640);
                iterateFixedRow(row, plain, Simd::Scalar);
                // The row is changed in place, so the reference has to be computed before this
                // line while the row still says Iterate.
                row.cycles = Cycles::Detect;
                iterateFixedRow(row, fast, Simd::Best);
                for (size_t x = 0; x < plain.size(); ++x) {
                    // ASSERT ends the test at the first pixel that differs. The loops cover 432
                    // rows of 640 pixels, and a broken kernel would otherwise flood the log.
                    ASSERT_TRUE(sameResult(plain[x], fast[x]))
                        << "kernel " << static_cast<int>(c.kernel) << " row " << rowImag
                        << " limit " << limit << " column " << x;
                }
                // Period detection may cut a repeating orbit short. Turning it off makes the lanes
                // carry such pixels through to the limit, which checks their arithmetic on its
                // own.
                row.cycles = Cycles::Iterate;
                iterateFixedRow(row, fast, Simd::Best);
                for (size_t x = 0; x < plain.size(); ++x) {
                    ASSERT_TRUE(sameResult(plain[x], fast[x])) << "plain lanes, column " << x;
                }
            }
        }
    }
}

// Checks the edges of a row's size and limit: limits of 0 and below, a row of three pixels, an
// empty row and a row of 1300.
TEST(FixedRows, RowLengthsAndLimitsFromDamagedFiles) {
    for (const FixedCase& c : fixedCases(kOne / 7)) {
        // The limit is a signed 16-bit number, so a file can bring a negative one. Scalar and
        // lanes both run with Detect here, so this compares the two with each other and not with
        // plain iteration.
        for (int16_t limit : {0, -1, -300}) {
            FixedRow row{c.kernel, limit, c.first, c.step, c.sweepsParameter, Cycles::Detect};
            std::vector<PixelValues> scalar(40), lanes(40);
            iterateFixedRow(row, scalar, Simd::Scalar);
            iterateFixedRow(row, lanes, Simd::Best);
            for (size_t x = 0; x < scalar.size(); ++x) {
                ASSERT_TRUE(sameResult(scalar[x], lanes[x]))
                    << "kernel " << static_cast<int>(c.kernel) << " limit " << limit;
            }
        }
        FixedRow row{c.kernel, 100, c.first, c.step, c.sweepsParameter, Cycles::Detect};
        // Three pixels cannot fill a vector of four or more lanes, so the reference is built from
        // separate rows of one pixel.
        std::vector<PixelValues> three(3);
        iterateFixedRow(row, three, Simd::Best);
        for (size_t x = 0; x < three.size(); ++x) {
            // The pixel on its own, from its own inputs.
            FixedRow pixel = row;
            (c.sweepsParameter ? pixel.first.paramRealFixed : pixel.first.zRealFixed) +=
                static_cast<int32_t>(x) * c.step;
            // The start has already been moved by x steps, so column 0 of this one-pixel row is
            // column x of the row above: for x = 2 its swept input is first + 2 * step.
            pixel.cycles = Cycles::Iterate;
            PixelValues alone;
            iterateFixedRow(pixel, std::span(&alone, 1), Simd::Scalar);
            EXPECT_TRUE(sameResult(three[x], alone));
        }
        // An empty row has no results to compare; the call only has to return.
        iterateFixedRow(row, std::span<PixelValues>{}, Simd::Best);
        // Rows longer than the batches' working chunks.
        std::vector<PixelValues> longScalar(1300), longLanes(1300);
        // At a third of the step, 1300 columns span about 433 of the normal ones, so the long row
        // stays within the stretch that 640 columns cover above. Limit and cycles are still 100
        // and Detect for both runs.
        row.columnStep = c.step / 3;
        iterateFixedRow(row, longScalar, Simd::Scalar);
        iterateFixedRow(row, longLanes, Simd::Best);
        for (size_t x = 0; x < longScalar.size(); ++x) {
            ASSERT_TRUE(sameResult(longScalar[x], longLanes[x])) << "long row, column " << x;
        }
    }
}

TEST(FloatRows, LockstepAndPeriodsGiveThePlainResultsBitForBit) {
    // `start` takes the place of whichever real input the columns sweep: `pr` when sweepsParameter
    // is set, `zr` when it is not. The value the table gives for the replaced one is never read.
    struct Case {
        FloatMap map;
        bool sweepsParameter;
        double pr, pi, zr, zi, start, step;
    };
    // About 0.00625, so 640 columns cover 4.0 and the Julia row from -2.0 ends just short of 2.0.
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
                // Only the reference runs without detection. Both fast paths are then held against
                // that one plain row.
                row.cycles = Cycles::Detect;
                for (const FloatPath path : {FloatPath::Best, FloatPath::Lockstep}) {
                    const double endFast = floatRowBy(path, row, fast);
                    // Comparing the bits tells -0.0 from 0.0, which == on doubles would treat as
                    // equal.
                    EXPECT_EQ(std::bit_cast<uint64_t>(endPlain), std::bit_cast<uint64_t>(endFast));
                    for (size_t x = 0; x < plain.size(); ++x) {
                        ASSERT_TRUE(sameOrbit(plain[x], fast[x]))
                            << "map " << static_cast<int>(c.map) << " row " << rowValue << " limit "
                            << limit << " column " << x << " path " << static_cast<int>(path);
                    }
                }
            }
        }
    }
}

// A poster's rows are longer than the chunks the lanes take at a time, and each chunk runs both
// stages again: rows of three chunks and a part, crossing the inside of each set at a sixth of
// the screen's column step, with and without period detection.
TEST(FloatRows, RowsLongerThanAChunkGiveThePlainResults) {
    const double realStep = 3.0 / 350.0 * 0.729166666 / 6;
    // The 77 extra columns make the last chunk a partial one, so a path also has to stop in the
    // middle of a chunk.
    const size_t columns = 3 * row_batches::kChunk + 77;
    // The limit of 0 is filled in by the loops below, as is `cycles`, which the table leaves out.
    // The third row lies 2^-20, about 0.00000095, off the real axis.
    const FloatRow rows[] = {
        {FloatMap::Quadratic, 0, -2.25, 0.1, 0.0, 0.0, realStep * 5 / 6, true},
        {FloatMap::Quadratic, 0, -0.75, 0.1, -2.0, 0.35, realStep, false},
        {FloatMap::Quadratic, 0, -2.25, 0x1p-20, 0.0, 0.0, realStep * 5 / 6, true},
        {FloatMap::Dragon, 0, -2.0, 0.2, 0.5, 0.0, realStep * 1.5, true},
        {FloatMap::Dragon, 0, 2.9, 0.4, -0.4, 0.05, 1.6 * 1.8 / 1024 / 6, false},
    };
    std::vector<FloatOrbit> plain(columns), fast(columns);
    // Taken by value, because the table is const and each pass sets the limit and the cycles of
    // its own copy.
    for (FloatRow row : rows) {
        for (const int16_t limit : {17, 300}) {
            row.maxIterations = limit;
            row.cycles = Cycles::Iterate;
            const double endPlain = iterateFloatRow(row, plain, Simd::Scalar);
            for (const Cycles cycles : {Cycles::Detect, Cycles::Iterate}) {
                row.cycles = cycles;
                for (const FloatPath path : {FloatPath::Best, FloatPath::Lockstep}) {
                    const double endFast = floatRowBy(path, row, fast);
                    EXPECT_EQ(std::bit_cast<uint64_t>(endPlain), std::bit_cast<uint64_t>(endFast));
                    for (size_t x = 0; x < columns; ++x) {
                        ASSERT_TRUE(sameOrbit(plain[x], fast[x]))
                            << "map " << static_cast<int>(row.map) << " from " << row.paramReal
                            << " limit " << limit << " column " << x << " path "
                            << static_cast<int>(path);
                    }
                }
            }
        }
    }
}

// Inputs only a file can bring: coordinates at the ends of the fixed-point range (where the
// products wrap) and limits of 0, below 0 and at 32767. The lanes give what one pixel at a time
// gives; with short rows and limits up to 300, so does plain iteration without period detection.
// Each routine sweeps what its renderers sweep: the parameter of the Mandelbrot set and
// Dragonland, the start value of the Julia set and the dragon, either for the 16-bit routines.
TEST(FixedRows, ExtremeInputsAndLimitsGiveThePlainResults) {
    struct Routine {
        Kernel kernel;
        // Values of sweepsParameter to try; only the 16-bit routines have both.
        std::vector<bool> sweeps;
    };
    const Routine routines[] = {
        {Kernel::Mandelbrot32, {true}},   {Kernel::JuliaNormal32, {false}},
        {Kernel::JuliaBinary32, {false}}, {Kernel::Dragonland32, {true}},
        {Kernel::Dragon32, {false}},      {Kernel::Quadratic16, {false, true}},
        {Kernel::Dragon16, {false, true}}};
    const KernelInputs inputs[] = {
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, -1, 0, INT32_MAX},
        {0, 0, 0, 0},
        {kOne / 4, 0, fixed::kHalf, 0},
    };
    for (const auto& [kernel, sweepsOf] : routines) {
        for (const KernelInputs& first : inputs) {
            // Step 0 gives every column the same inputs. Two steps of INT32_MIN add up to 0 modulo
            // 2^32, so the swept input alternates between two values. From a start of 0,
            // 0x12345679 is still in range at column 7 (2137939279) and passes INT32_MAX at column
            // 8.
            for (const int32_t step : {0, 1, INT32_MIN, 0x12345679}) {
                for (const int16_t limit : {int16_t{-32768}, int16_t{-1}, int16_t{0}, int16_t{1},
                                            int16_t{300}, int16_t{32767}}) {
                    for (const bool sweeps : sweepsOf) {
                        FixedRow row{kernel, limit, first, step, sweeps, Cycles::Detect};
                        std::vector<PixelValues> scalar(20), lanes(20);
                        iterateFixedRow(row, scalar, Simd::Scalar);
                        iterateFixedRow(row, lanes, Simd::Best);
                        // Without detection a pixel that stays inside would take all 32767 passes,
                        // so the plain run is kept to limits of 0 to 300. For other limits `plain`
                        // is empty and the call below gets a row of no pixels. Unlike in the
                        // floating-point test further down, negative limits do not count as cheap
                        // here.
                        const bool cheap = limit >= 0 && limit <= 300;
                        std::vector<PixelValues> plain(cheap ? 20 : 0);
                        // Set only after the scalar and lane runs, which both need Detect.
                        row.cycles = Cycles::Iterate;
                        iterateFixedRow(row, plain, Simd::Scalar);
                        for (size_t x = 0; x < scalar.size(); ++x) {
                            ASSERT_TRUE(sameResult(scalar[x], lanes[x]))
                                << "kernel " << static_cast<int>(kernel) << " limit " << limit
                                << " step " << step << " column " << x;
                            // `!cheap` has to come first: it keeps plain[x] from being evaluated
                            // when the vector is empty.
                            ASSERT_TRUE(!cheap || sameResult(plain[x], lanes[x]))
                                << "kernel " << static_cast<int>(kernel) << " limit " << limit
                                << " step " << step << " column " << x;
                        }
                    }
                }
            }
        }
    }
}

// Scalar with detection is the reference for both paths at every limit, and plain iteration is a
// second one where it is cheap.
TEST(FloatRows, NonNumbersInfinitiesAndExtremeLimitsGiveThePlainResults) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // 1e300 overflows to infinity when squared and -1e-300 underflows to 0. 5e-324 is the smallest
    // positive double, a subnormal, which a path that flushes subnormals would turn into 0.
    const double values[] = {kNaN, kInf, -kInf, 1e300, -1e-300, 5e-324, -0.0, 128.0};
    for (const FloatMap map : {FloatMap::Quadratic, FloatMap::Dragon}) {
        for (const double value : values) {
            for (const double step : {0.0, kNaN, kInf, 1e-300, -1e300}) {
                for (const int16_t limit :
                     {int16_t{-32768}, int16_t{0}, int16_t{1}, int16_t{300}, int16_t{32767}}) {
                    for (const bool sweeps : {false, true}) {
                        FloatRow row{map, limit, value,  -value,        value,
                                     0.5, step,  sweeps, Cycles::Detect};
                        std::vector<FloatOrbit> scalar(20), lanes(20), plain(20);
                        const double endScalar = iterateFloatRow(row, scalar, Simd::Scalar);
                        // Negative limits count as cheap here, so only 32767 goes without the
                        // plain run.
                        const bool cheap = limit <= 300;
                        if (cheap) {
                            row.cycles = Cycles::Iterate;
                            iterateFloatRow(row, plain, Simd::Scalar);
                            // Back to Detect for the paths below, which would otherwise run
                            // without detection at every cheap limit and leave it untested there.
                            row.cycles = Cycles::Detect;
                        }
                        for (const FloatPath path : {FloatPath::Best, FloatPath::Lockstep}) {
                            const double endLanes = floatRowBy(path, row, lanes);
                            // A NaN never equals itself, so == on the doubles would fail even for
                            // identical results. The bits also have to agree in the sign and
                            // payload of a NaN.
                            EXPECT_EQ(std::bit_cast<uint64_t>(endScalar),
                                      std::bit_cast<uint64_t>(endLanes));
                            for (size_t x = 0; x < scalar.size(); ++x) {
                                ASSERT_TRUE(sameOrbit(scalar[x], lanes[x]))
                                    << "map " << static_cast<int>(map) << " value " << value
                                    << " step " << step << " limit " << limit << " column " << x
                                    << " path " << static_cast<int>(path);
                                // When the plain run was skipped, `plain` still has its 20 initial
                                // orbits, which are no results, so `!cheap` passes the check
                                // without looking at them.
                                ASSERT_TRUE(!cheap || sameOrbit(plain[x], lanes[x]))
                                    << "map " << static_cast<int>(map) << " value " << value
                                    << " step " << step << " limit " << limit << " column " << x
                                    << " path " << static_cast<int>(path);
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ixoral
