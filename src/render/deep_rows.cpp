#include "render/deep_rows.h"

#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "deep/exact.h"
#include "deep/last_pass.h"
#include "deep/picture_starts.h"
#include "deep/reference.h"
#include "deep/tiles.h"
#include "model/fractal_kind.h"

namespace ixoral {

namespace {

// The bits beyond the reference's precision a pixel left in doubt is computed again with.
constexpr mpfr_prec_t kRecomputeBits = 32;

// Each pixel as the whole grid settles it: in the reference's own type, a pixel left in doubt
// again in long double and then in double-double differences (for the doubles), and one still in
// doubt on its own, as brute force.
template <class T>
void followRows(const DeepView& view, int width, int height, int firstRow, int rows,
                std::span<deep::DeepPixel> out, WorkerPool& pool, const deep::Reference& reference,
                const deep::ReferenceOrbits<T>& orbits, const std::atomic<bool>* cancel,
                const deep::RowsDone& rowsDone) {
    const deep::PictureStarts<T> starts =
        deep::picturesStarts(view, width, height, reference, orbits);
    std::optional<deep::PictureStarts<long double>> finer;
    if constexpr (std::is_same_v<T, double>) {
        if (reference.finer != nullptr) {
            finer = deep::picturesStarts(view, width, height, reference, *reference.finer);
        }
    }
    // Formed (and the double-double skips built) by the first pixel the long doubles leave in
    // doubt.
    std::optional<deep::PictureStarts<deep::DoubleDouble>> finest;
    std::once_flag finestFormed;
    const mpfr_prec_t precision = reference.precision() + kRecomputeBits;
    deep::computeTiles(
        width, rows, out, pool, cancel,
        [&](int x, int row, deep::DeepPixel& pixel) {
            const int y = firstRow + row;
            pixel = deep::followPixel(starts.plan, starts(x, y));
            if (pixel.count == deep::kUncertain && finer) {
                pixel = deep::followPixel(finer->plan, (*finer)(x, y));
            }
            if (pixel.count == deep::kUncertain && finer && reference.finest != nullptr) {
                std::call_once(finestFormed, [&] {
                    finest =
                        deep::picturesStarts(view, width, height, reference, *reference.finest);
                });
                pixel = deep::followPixel(finest->plan, (*finest)(x, y));
            }
            if (pixel.count == deep::kUncertain) {
                pixel = deep::lastPassPixel(view, width, height, x, y, precision);
            }
        },
        rowsDone);
}

}  // namespace

void computeDeepRows(const DeepView& view, int width, int height, int firstRow, int rows,
                     std::span<deep::DeepPixel> out, WorkerPool& pool,
                     const deep::Reference& reference, const std::atomic<bool>* cancel,
                     const deep::RowsDone& rowsDone) {
    deep::checkView(view, width, height);
    if (firstRow < 0 || rows < 0 || firstRow + rows > height) {
        throw std::invalid_argument("rows outside the picture");
    }
    if (!deep::serves(reference, view, width, height)) {
        throw std::invalid_argument("the reference does not serve the view");
    }
    if (out.size() < static_cast<size_t>(width) * static_cast<size_t>(rows)) {
        throw std::invalid_argument("fewer pixels than the rows have");
    }
    if (rows == 0) {
        return;
    }
    if (const auto* orbits = std::get_if<deep::ReferenceOrbits<double>>(&reference.orbits)) {
        followRows(view, width, height, firstRow, rows, out, pool, reference, *orbits, cancel,
                   rowsDone);
    } else if (const auto* wide =
                   std::get_if<deep::ReferenceOrbits<long double>>(&reference.orbits)) {
        followRows(view, width, height, firstRow, rows, out, pool, reference, *wide, cancel,
                   rowsDone);
    } else if (const auto* wider =
                   std::get_if<deep::ReferenceOrbits<deep::Wide>>(&reference.orbits)) {
        followRows(view, width, height, firstRow, rows, out, pool, reference, *wider, cancel,
                   rowsDone);
    }
}

}  // namespace ixoral
