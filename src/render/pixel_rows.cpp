// The row batches: the choice between vector and one-pixel code.
#include "render/pixel_rows.h"

#include "render/fixed_point.h"

namespace ixoral {
namespace {

void fixedRowScalar(const FixedRow& row, std::span<KernelResult> out) {
    KernelInputs in = row.first;
    // A reference into the local copy, so stepping it changes the input that runKernel reads next
    // while the caller's row keeps its start values.
    int32_t& swept = row.sweepsParameter ? in.paramRealFixed : in.zRealFixed;
    for (KernelResult& result : out) {
        result = runKernel(row.kernel, in, row.maxIterations, row.cycles);
        swept = fixed::add(swept, row.columnStep);
    }
}

// Steps the swept coordinate by repeated walkAdd from pixel to pixel; a product of index and step
// could round differently. The value returned is the column one step past the last pixel, or the
// start column for an empty span.
double floatRowScalar(const FloatRow& row, std::span<FloatOrbit> out) {
    double column = row.sweepsParameter ? row.paramReal : row.zReal;
    for (FloatOrbit& result : out) {
        const double pr = row.sweepsParameter ? column : row.paramReal;
        const double zr = row.sweepsParameter ? row.zReal : column;
        result =
            iterateFloat(row.map, pr, row.paramImag, zr, row.zImag, row.maxIterations, row.cycles);
        column = walkAdd(column, row.columnStep);
    }
    return column;
}

}  // namespace

void iterateFixedRow(const FixedRow& row, std::span<KernelResult> out, Simd simd) {
    (void)simd;
    fixedRowScalar(row, out);
}

double iterateFloatRow(const FloatRow& row, std::span<FloatOrbit> out, Simd simd) {
    (void)simd;
    return floatRowScalar(row, out);
}

}  // namespace ixoral
