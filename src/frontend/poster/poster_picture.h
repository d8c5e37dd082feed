// A picture computed again at any size: what defines it (kind, region, parameter, limit,
// colouring, palette and arithmetic), and its colour indices on a grid of any size, walked by
// the renderers' own rules scaled to that size. On the 640 x 350 grid every index is the one the
// renderer puts on the screen; a Julia set or dragon in its standard view keeps the renderers'
// point symmetry on every grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/color_ahead.h"
#include "iterate/fixed_kernels.h"
#include "iterate/float_iteration.h"
#include "model/deep_view.h"
#include "model/fractal_kind.h"
#include "model/run_settings.h"

namespace ixoral::platform {
class Machine;
}

namespace ixoral::poster {

struct PosterPicture {
    int16_t fractalType = storedCode(FractalKind::Mandelbrot);
    // The region as the record holds it; a Julia set or dragon with customRegion 0 is shown in
    // its standard view whatever the region says.
    Region region;
    int16_t customRegion = 1;
    double paramReal = 0.0;
    double paramImag = 0.0;
    Coloring coloring;
    bool useFloat = true;
    // The iteration routine of integer computation.
    Kernel kernel = Kernel::None;
    // The 16 palette register values (6-bit EGA colours).
    std::array<uint8_t, 16> palette{};
    // A picture computed in deep arithmetic: its exact view, whose limit the colouring takes.
    std::optional<DeepView> deep;
    // A grid of square pixels (a movie's frames): its rows span the side, its columns are as
    // far apart, centred on the view's centre, the point of pixel (320, 175) of the screen's
    // picture; otherwise the grid covers the screen's region, shown at the display's 4:3.
    bool squarePixels = false;
};

// The picture in the record and the settings (colorFn, useFloat, the kind's slot), shown in
// `palette`; or why it cannot be computed again: a mirrored picture or a kind that is not
// computed. With `deep`, the exact view of a picture computed in deep arithmetic (when it
// describes the record).
struct PictureOrRefusal {
    std::optional<PosterPicture> picture;
    std::string refusal;
    // What is to be said before a picture is computed (a screen file's damaged deep view).
    std::string warning;
};
PictureOrRefusal pictureOf(const FractalState& state, const RunSettings& settings,
                           const std::array<uint8_t, 16>& palette, const DeepView* deep = nullptr);

// The region the picture shows: a standard view's, else the record's.
Region shownRegion(const PosterPicture& picture);

// The palette registers as the adapter shows them at this moment.
std::array<uint8_t, 16> paletteRegisters(const platform::Machine& machine);

// The steps of a grid of `columns` x `rows` over the picture's region: the renderers' steps of
// the 640 x 350 screen, scaled by 640 / columns and 350 / rows.
struct GridSteps {
    double realStep = 0.0;
    double imagStep = 0.0;
};
GridSteps gridSteps(const PosterPicture& picture, int32_t columns, int32_t rows);

// The smallest step that 8.24 fixed point tells apart from its neighbour: one unit, 2^-24.
inline constexpr double kFixedUnit = 1.0 / 16777216.0;
// True when integer computation cannot tell the grid's neighbouring points apart on an axis
// (its step is below one unit): the picture comes out flat or blocky.
bool belowFixedFloor(const PosterPicture& picture, int32_t columns, int32_t rows);

// The colour indices of a picture on one grid. Rows can be computed on any thread at once.
class PosterGrid {
  public:
    PosterGrid(const PosterPicture& picture, int32_t columns, int32_t rows);

    int32_t columns() const { return columns_; }
    int32_t rows() const { return rows_; }

    // The colour indices (0..15) of grid row y, `columns()` of them.
    void indexRow(int32_t y, std::span<uint8_t> out) const;

  private:
    void computeRow(int32_t y, std::span<uint8_t> out) const;
    void floatRow(int32_t y, std::span<uint8_t> out) const;
    void fixedRow(int32_t y, std::span<uint8_t> out) const;

    PosterPicture picture_;
    int32_t columns_;
    int32_t rows_;
    // The rows computed; the others are the point images of these (standard views).
    int32_t computedRows_;
    double realStart_ = 0.0;
    double realStep_ = 0.0;
    // Floating point: the row values, walked from the top by one subtraction each.
    std::vector<double> floatRows_;
    // Fixed point: the start of every row, the top row's value and the steps.
    int32_t rowStartFixed_ = 0;
    int32_t topFixed_ = 0;
    int32_t dRe_ = 0;
    int32_t dIm_ = 0;
    KernelInputs fixedParam_;
};

}  // namespace ixoral::poster
