/*
 * Compares two FractalStates with one non-fatal check per field, so a single run reports every
 * mismatch; integers go through plain equality and doubles through their 64-bit patterns.
 */
#include "same_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace ixoral::testing {

namespace {

uint64_t bits(double v) {
    return std::bit_cast<uint64_t>(v);
}

}  // namespace

void expectSameState(const FractalState& got, const FractalState& want) {
    EXPECT_EQ(got.fractalType, want.fractalType);
    EXPECT_EQ(got.maxIterations, want.maxIterations);
    // Compared as passed in; a caller whose colour method lives in the settings must fill it in
    // beforehand.
    EXPECT_EQ(got.colorMethod, want.colorMethod);
    EXPECT_EQ(bits(got.realStart), bits(want.realStart));
    EXPECT_EQ(bits(got.imagStart), bits(want.imagStart));
    EXPECT_EQ(bits(got.imagSide), bits(want.imagSide));
    EXPECT_EQ(bits(got.realStep), bits(want.realStep));
    EXPECT_EQ(bits(got.imagStep), bits(want.imagStep));
    EXPECT_EQ(bits(got.paramReal), bits(want.paramReal));
    EXPECT_EQ(bits(got.paramImag), bits(want.paramImag));
    EXPECT_EQ(got.resumeRow, want.resumeRow);
    EXPECT_EQ(got.customRegion, want.customRegion);
    EXPECT_EQ(got.palette, want.palette);
    EXPECT_EQ(got.colorBounds, want.colorBounds);
}

}  // namespace ixoral::testing
