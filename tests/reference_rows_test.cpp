// The kernels and colouring routines against the independently computed reference pictures:
// every pixel of each picture, computed row by row as the renderers walk it.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "iterate/coloring.h"
#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "model/fractal_kind.h"
#include "model/routine_selection.h"
#include "support/reference_picture.h"

namespace ixoral {
namespace {

// Recomputes each reference picture from the state stored with it and counts the pixels that
// differ. computePicture derives the steps, takes the routines a reader would choose, iterates one
// row at a time in floating or fixed point, and colours the row from left to right. The order
// matters because one set of render values is carried through all pixels.
constexpr int kColumns = 640;
constexpr int kRows = 350;

// The picture of `state` as the renderers compute it, with the routines the reader chooses.
std::vector<uint8_t> computePicture(const FractalState& state, bool useFloat, bool is386) {
    const int16_t type = state.fractalType;
    const RegionSteps steps = computeSteps(type, state.imagSide);
    // The steps must equal the stored ones exactly, as a tiny difference would grow over the rows
    // and columns. EXPECT is used since ASSERT cannot return from a function with a result.
    EXPECT_EQ(steps.imagStep, state.imagStep);
    EXPECT_EQ(steps.realStep, state.realStep);
    const auto choice = routinesForReader(type, state.colorMethod, useFloat, is386);
    // Outside the parameter planes, the standard region is computed only for its upper 175 rows;
    // the lower half is the same picture turned by 180 degrees.
    const bool mirror = !isParameterPlane(type) && state.customRegion == 0;
    const int rows = mirror ? kRows / 2 : kRows;
    const bool sweeps = isParameterPlane(type);
    const int32_t startZRe = type == kind::kDragonland ? fixed::kHalf : 0;
    const double startZReFloat = type == kind::kDragonland ? 0.5 : 0.0;
    // Declared outside the loops on purpose: a value that a pixel does not write keeps what an
    // earlier pixel left.
    RenderValues values;
    std::vector<uint8_t> picture(kColumns * kRows, 15);
    std::array<PixelValues, kColumns> fixedOut;
    std::array<FloatOrbit, kColumns> floatOut;
    const int32_t dIm = fixed::fix(steps.imagStep);
    int32_t rowFixed = fixed::fix(state.imagStart);
    double rowValue = firstRowValue(state.imagStart, 0, steps.imagStep);
    for (int y = 0; y < rows; ++y) {
        if (useFloat) {
            FloatRow row;
            row.map = type <= kind::kJulia ? FloatMap::Quadratic : FloatMap::Dragon;
            row.maxIterations = state.maxIterations;
            // In a parameter plane the pixel's position is the parameter and z starts at a
            // constant; otherwise the parameter is constant and the position is the starting z.
            row.paramReal = sweeps ? state.realStart : state.paramReal;
            row.paramImag = sweeps ? rowValue : state.paramImag;
            row.zReal = sweeps ? startZReFloat : state.realStart;
            row.zImag = sweeps ? 0.0 : rowValue;
            row.columnStep = steps.realStep;
            row.sweepsParameter = sweeps;
            iterateFloatRow(row, floatOut);
            // Each row's value comes from the previous row's, so rounding accumulates as the walk
            // goes on; computing it afresh from the row number could differ in the last bits.
            rowValue = walkSub(rowValue, steps.imagStep);
        } else {
            FixedRow row;
            // Read only on the fixed-point path, where the choice must hold a kernel.
            row.kernel = *choice->kernel;
            row.maxIterations = state.maxIterations;
            const int32_t re0 = fixed::fix(state.realStart);
            // The inputs are the parameter's real and imaginary parts, then those of the starting
            // z.
            row.first = sweeps ? KernelInputs{re0, rowFixed, startZRe, 0}
                               : KernelInputs{fixed::fix(state.paramReal),
                                              fixed::fix(state.paramImag), re0, rowFixed};
            row.columnStep = fixed::fix(steps.realStep);
            row.sweepsParameter = sweeps;
            iterateFixedRow(row, fixedOut);
            rowFixed = fixed::sub(rowFixed, dIm);
        }
        for (int x = 0; x < kColumns; ++x) {
            if (useFloat) {
                values.zReal = floatOut[x].zReal;
                values.zImag = floatOut[x].zImag;
                values.modulusSq = floatOut[x].modulusSq;
                values.iterCount = floatOut[x].iterCount;
            } else {
                applyPixelValues(fixedOut[x], values);
            }
            const PixelColor color =
                colorOf(choice->colorFn, values, state.maxIterations, state.colorBounds);
            EXPECT_TRUE(color.isIndex());
            // The mask keeps the index within the 16 colours; a colour that is no index has
            // already failed the check above and is stored as 0.
            const uint8_t c = static_cast<uint8_t>(color.indexOr(0) & 15);
            picture[y * kColumns + x] = c;
            if (mirror) {
                // Pixel (0, 0) also fills (639, 349), and row 174 fills row 175, so the two halves
                // meet without a gap or an overlap.
                picture[(kRows - 1 - y) * kColumns + (kColumns - 1 - x)] = c;
            }
        }
    }
    return picture;
}

// Returns a count so that a failure shows one number instead of two vectors of 224000 pixels.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// The two flags select three arithmetics: useFloat is floating point, is386 without it 32-bit
// integers, and neither 16-bit integers.
struct ReferenceCase {
    const char* file;
    bool useFloat;
    bool is386;
};

class ReferenceRows : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceRows, EveryPixelMatches) {
    const ReferenceCase& c = GetParam();
    const std::optional<testing::ReferencePicture> ref = testing::loadReferencePicture(c.file);
    ASSERT_TRUE(ref) << c.file << " is missing";
    // computePicture always computes the whole picture from row 0, so only a finished picture can
    // be compared with it.
    ASSERT_EQ(ref->state.resumeRow, 0);
    EXPECT_EQ(differingPixels(computePicture(ref->state, c.useFloat, c.is386), ref->pixels), 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ReferenceRows,
                         ::testing::Values(ReferenceCase{"mandel_map_float.kxt", true, true},
                                           ReferenceCase{"mandel_map_int32.kxt", false, true},
                                           ReferenceCase{"mandel_map_int16.kxt", false, false},
                                           ReferenceCase{"dragland_map_float.kxt", true, true},
                                           ReferenceCase{"dragland_map_int32.kxt", false, true},
                                           ReferenceCase{"dragland_map_int16.kxt", false, false},
                                           ReferenceCase{"julia_float.kxt", true, true},
                                           ReferenceCase{"julia_int32.kxt", false, true},
                                           ReferenceCase{"julia_int16.kxt", false, false},
                                           ReferenceCase{"julia_bin_float.kxt", true, true},
                                           ReferenceCase{"rabbit_float.kxt", true, true},
                                           ReferenceCase{"rabbit_bin_int32.kxt", false, true},
                                           ReferenceCase{"rabbit_bin_int16.kxt", false, false},
                                           ReferenceCase{"dragon_float.kxt", true, true},
                                           ReferenceCase{"dragon_int32.kxt", false, true},
                                           ReferenceCase{"dragon_int16.kxt", false, false}),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension is cut: julia_float.kxt becomes
                             // julia_float.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace ixoral
