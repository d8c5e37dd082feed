// The coordinate walk of a grid, and the colour of each of its points.
#include "frontend/poster/poster_picture.h"

#include <algorithm>
#include <cmath>

#include "engine/render_loop.h"
#include "iterate/coloring.h"
#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "model/routine_selection.h"
#include "platform/machine/machine.h"
#include "render/deep_picture.h"
#include "render/standard_view.h"

namespace ixoral::poster {

namespace {

const KindDescription& descriptionOf(const PosterPicture& picture) {
    return describe(*computedKind(picture.fractalType));
}

bool standardView(const PosterPicture& picture) {
    return descriptionOf(picture).standardView && picture.customRegion == 0;
}

// The region the renderer computes: a standard view replaces the record's region.
Region regionOf(const PosterPicture& picture) {
    if (!standardView(picture)) {
        return picture.region;
    }
    return *descriptionOf(picture).standardView;
}

bool sweepsParameter(const PosterPicture& picture) {
    switch (descriptionOf(picture).plane) {
        case Plane::Parameter:
            return true;
        case Plane::Start:
            break;
    }
    return false;
}

// What a pixel is drawn in: the routine's index as Set/Reset keeps it (its low four bits), or
// with no routine the colour 15 that every picture starts from.
uint8_t drawnIndex(const Coloring& coloring, RenderValues& values) {
    const PixelColor color =
        colorOf(coloring.colorFn, values, coloring.maxIterations, coloring.bounds);
    return static_cast<uint8_t>(static_cast<uint16_t>(color.indexOr(15)) & 0x0F);
}

}  // namespace

PictureOrRefusal pictureOf(const FractalState& state, const RunSettings& settings,
                           const std::array<uint8_t, 16>& palette, const DeepView* deep) {
    PictureOrRefusal result;
    const int16_t type = state.fractalType;
    if (type == kind::kMirrored) {
        result.refusal =
            "a mirrored picture cannot be computed again: its region does not describe it";
        return result;
    }
    if (type == kind::kNone) {
        result.refusal = "there is no picture yet";
        return result;
    }
    if (!computedKind(type)) {
        std::string computed;
        for (const KindDescription& description : kKinds) {
            computed += computed.empty() ? "" : ", ";
            computed += std::to_string(storedCode(description.kind)) + " ";
            computed += description.name;
        }
        result.refusal =
            "kind " + std::to_string(type) + " is no computed picture (" + computed + ")";
        return result;
    }
    PosterPicture picture;
    picture.fractalType = type;
    picture.region = Region{state.realStart, state.imagStart, state.imagSide};
    picture.customRegion = state.customRegion;
    picture.paramReal = state.paramReal;
    picture.paramImag = state.paramImag;
    picture.coloring = Coloring{settings.colorFn, state.maxIterations, state.colorBounds};
    picture.useFloat = settings.useFloat;
    if (!picture.useFloat) {
        RunSettings copy = settings;
        const Kernel* slot = kernelSlot(copy, type);
        picture.kernel = slot != nullptr ? *slot : Kernel::None;
    }
    picture.palette = palette;
    if (deep != nullptr && describes(*deep, state)) {
        picture.deep = *deep;
        picture.useFloat = true;
    }
    result.picture = picture;
    return result;
}

Region shownRegion(const PosterPicture& picture) {
    return regionOf(picture);
}

std::array<uint8_t, 16> paletteRegisters(const platform::Machine& machine) {
    std::array<uint8_t, 16> palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        palette[i] = machine.ega().paletteRegister(static_cast<int>(i));
    }
    return palette;
}

GridSteps gridSteps(const PosterPicture& picture, int32_t columns, int32_t rows) {
    const Region region = regionOf(picture);
    GridSteps steps;
    if (picture.squarePixels) {
        steps.imagStep = static_cast<double>(static_cast<long double>(region.imagSide) / rows);
        steps.realStep = steps.imagStep;
        return steps;
    }
    const RegionSteps screen = computeSteps(picture.fractalType, region.imagSide);
    // On the 640 x 350 grid both are the renderers' steps exactly.
    steps.realStep =
        static_cast<double>(static_cast<long double>(screen.realStep) * kPictureColumns / columns);
    steps.imagStep = static_cast<double>(static_cast<long double>(region.imagSide) / rows);
    return steps;
}

bool belowFixedFloor(const PosterPicture& picture, int32_t columns, int32_t rows) {
    const GridSteps steps = gridSteps(picture, columns, rows);
    return std::fabs(steps.realStep) < kFixedUnit || std::fabs(steps.imagStep) < kFixedUnit;
}

PosterGrid::PosterGrid(const PosterPicture& picture, int32_t columns, int32_t rows)
    : picture_(picture), columns_(columns), rows_(rows) {
    // A standard view computes the upper half; the middle row of an odd count is computed whole.
    computedRows_ = standardView(picture) ? (rows + 1) / 2 : rows;
    const Region region = regionOf(picture);
    const GridSteps steps = gridSteps(picture, columns, rows);
    realStart_ = region.realStart;
    if (picture.squarePixels) {
        // The centre, pixel (320, 175) of the screen's picture, with the columns on each side.
        const long double centre =
            region.realStart +
            static_cast<long double>(computeSteps(picture.fractalType, region.imagSide).realStep) *
                (kPictureColumns / 2);
        realStart_ =
            static_cast<double>(centre - static_cast<long double>(steps.realStep) * columns / 2.0L);
    }
    realStep_ = steps.realStep;
    if (picture.useFloat) {
        floatRows_.resize(static_cast<size_t>(std::max(computedRows_, 1)));
        floatRows_[0] = region.imagStart;
        for (size_t i = 1; i < floatRows_.size(); ++i) {
            floatRows_[i] = walkSub(floatRows_[i - 1], steps.imagStep);
        }
    } else {
        dRe_ = fixed::fix(steps.realStep);
        dIm_ = fixed::fix(steps.imagStep);
        rowStartFixed_ = fixed::fix(realStart_);
        topFixed_ = fixed::fix(region.imagStart);
        fixedParam_.paramRealFixed = fixed::fix(picture.paramReal);
        fixedParam_.paramImagFixed = fixed::fix(picture.paramImag);
    }
}

void PosterGrid::indexRow(int32_t y, std::span<uint8_t> out) const {
    if (y < computedRows_) {
        computeRow(y, out);
        if (computedRows_ < rows_ && y == rows_ - 1 - y) {
            // The middle row of an odd count is its own image: its right half mirrors the left.
            std::copy(out.begin(), out.begin() + static_cast<ptrdiff_t>(out.size() / 2),
                      out.rbegin());
        }
        return;
    }
    // The point image: pixel (x, y) is pixel (columns - 1 - x, rows - 1 - y).
    computeRow(rows_ - 1 - y, out);
    std::reverse(out.begin(), out.end());
}

void PosterGrid::computeRow(int32_t y, std::span<uint8_t> out) const {
    if (picture_.useFloat) {
        floatRow(y, out);
    } else {
        fixedRow(y, out);
    }
}

// A grid row is iterated a chunk of columns at a time, so that a row of any width needs the
// same small memory; each chunk starts where the walk of the one before ended.
constexpr size_t kChunkColumns = 2048;

void PosterGrid::floatRow(int32_t y, std::span<uint8_t> out) const {
    FloatRow row;
    row.map = descriptionOf(picture_).floatMap;
    row.maxIterations = picture_.coloring.maxIterations;
    row.columnStep = realStep_;
    row.sweepsParameter = sweepsParameter(picture_);
    const double rowValue = floatRows_[static_cast<size_t>(y)];
    if (row.sweepsParameter) {
        row.paramImag = rowValue;
        row.zReal = descriptionOf(picture_).startReal;
    } else {
        row.paramReal = picture_.paramReal;
        row.paramImag = picture_.paramImag;
        row.zImag = rowValue;
    }
    double& swept = row.sweepsParameter ? row.paramReal : row.zReal;
    swept = realStart_;
    std::array<FloatOrbit, kChunkColumns> orbits;
    RenderValues values;
    for (size_t at = 0; at < out.size(); at += kChunkColumns) {
        const size_t n = std::min(kChunkColumns, out.size() - at);
        swept = iterateFloatRow(row, std::span(orbits.data(), n));
        for (size_t x = 0; x < n; ++x) {
            const FloatOrbit& orbit = orbits[x];
            values.iterCount = orbit.iterCount;
            values.zReal = orbit.zReal;
            values.zImag = orbit.zImag;
            values.modulusSq = orbit.modulusSq;
            out[at + x] = drawnIndex(picture_.coloring, values);
        }
    }
}

void PosterGrid::fixedRow(int32_t y, std::span<uint8_t> out) const {
    FixedRow row;
    row.kernel = picture_.kernel;
    row.maxIterations = picture_.coloring.maxIterations;
    row.columnStep = dRe_;
    row.sweepsParameter = sweepsParameter(picture_);
    // The top value less y steps, modulo 2^32: the renderers' walk of repeated subtraction.
    const int32_t rowValue = fixed::sub(topFixed_, fixed::mulLow(y, dIm_));
    if (row.sweepsParameter) {
        row.first.paramImagFixed = rowValue;
        row.first.zRealFixed = fixed::fix(descriptionOf(picture_).startReal);
    } else {
        row.first = fixedParam_;
        row.first.zImagFixed = rowValue;
    }
    int32_t& swept = row.sweepsParameter ? row.first.paramRealFixed : row.first.zRealFixed;
    std::array<PixelValues, kChunkColumns> results;
    // The renderer loads the start value before each pixel; a routine's result overrides what
    // it writes, and what no routine writes stays from the pixel before.
    RenderValues values;
    int32_t column = rowStartFixed_;
    for (size_t at = 0; at < out.size(); at += kChunkColumns) {
        const size_t n = std::min(kChunkColumns, out.size() - at);
        swept = column;
        iterateFixedRow(row, std::span(results.data(), n));
        for (size_t x = 0; x < n; ++x) {
            values.zRealFixed = row.sweepsParameter ? row.first.zRealFixed : column;
            values.zImagFixed = row.sweepsParameter ? row.first.zImagFixed : rowValue;
            applyPixelValues(results[x], values);
            out[at + x] = drawnIndex(picture_.coloring, values);
            column = fixed::add(column, dRe_);
        }
    }
}

}  // namespace ixoral::poster
