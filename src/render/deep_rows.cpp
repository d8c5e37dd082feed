#include "render/deep_rows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "deep/brute_force.h"
#include "deep/exact.h"
#include "deep/picture_starts.h"
#include "deep/reference.h"
#include "deep/tiles.h"
#include "model/fractal_kind.h"

namespace ixoral {

namespace {

using RowsDone = std::function<void(int rows)>;

// The bits beyond the reference's precision a pixel left in doubt is computed again with.
constexpr mpfr_prec_t kRecomputeBits = 32;

// Every pixel of the W x H grid into out (row by row), in the deep arithmetic's tiles over the
// pool, taken in order: rowsDone(n) once the first n rows are all there. With `cancel` set the
// remaining tiles are skipped.
void tilesInOrder(int width, int height, std::span<deep::DeepPixel> out, WorkerPool& pool,
                  const std::atomic<bool>* cancel, const RowsDone& rowsDone,
                  const deep::PixelFn& pixelFn) {
    constexpr int kSide = deep::kTileSide;
    const int across = (width + kSide - 1) / kSide;
    const int down = (height + kSide - 1) / kSide;
    const int32_t tiles = across * down;
    // Each slot holds one tile; this thread copies tiles out in order, so that an item computed
    // twice (its worker descheduled) never writes into the picture from two threads.
    constexpr size_t kTilePixels = static_cast<size_t>(kSide) * kSide;
    std::vector<deep::DeepPixel> slots(kTilePixels *
                                       static_cast<size_t>(WorkerPool::slotsFor(tiles)));
    const auto cancelled = [cancel] {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    };
    const auto bounds = [&](int32_t tile, int& x0, int& y0, int& x1, int& y1) {
        x0 = tile % across * kSide;
        y0 = tile / across * kSide;
        x1 = std::min(width, x0 + kSide);
        y1 = std::min(height, y0 + kSide);
    };
    WorkerPool::Run run(pool, 0, tiles, tiles, [&](int32_t tile, int32_t slot) {
        if (cancelled()) {
            return;
        }
        int x0, y0, x1, y1;
        bounds(tile, x0, y0, x1, y1);
        deep::DeepPixel* into = slots.data() + kTilePixels * static_cast<size_t>(slot);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                pixelFn(x, y, into[(y - y0) * kSide + (x - x0)]);
            }
        }
    });
    for (int32_t tile = 0; tile < tiles; ++tile) {
        const int32_t slot = run.await(tile);
        if (cancelled()) {
            run.release();
            return;
        }
        int x0, y0, x1, y1;
        bounds(tile, x0, y0, x1, y1);
        const deep::DeepPixel* from = slots.data() + kTilePixels * static_cast<size_t>(slot);
        for (int y = y0; y < y1; ++y) {
            std::copy_n(from + (y - y0) * kSide, x1 - x0,
                        out.begin() + static_cast<ptrdiff_t>(y) * width + x0);
        }
        run.release();
        if (x1 == width && rowsDone) {
            rowsDone(y1);
        }
    }
}

// Each pixel as the whole grid settles it: in the reference's own type, a pixel left in doubt
// again in long double and then in double-double differences (for the doubles), and one still in
// doubt by brute force.
template <class T>
void followRows(const DeepView& view, int width, int height, int firstRow, int rows,
                std::span<deep::DeepPixel> out, WorkerPool& pool, const deep::Reference& reference,
                const deep::ReferenceOrbits<T>& orbits, const std::atomic<bool>* cancel,
                const RowsDone& rowsDone) {
    const deep::PictureStarts<T> starts =
        deep::picturesStarts(view, width, height, reference, orbits);
    std::optional<deep::PictureStarts<long double>> finer;
    std::optional<deep::PictureStarts<deep::DoubleDouble>> finest;
    if constexpr (std::is_same_v<T, double>) {
        if (reference.finer != nullptr) {
            finer = deep::picturesStarts(view, width, height, reference, *reference.finer);
        }
        if (reference.finest != nullptr) {
            finest = deep::picturesStarts(view, width, height, reference, *reference.finest);
        }
    }
    const mpfr_prec_t precision = reference.precision() + kRecomputeBits;
    tilesInOrder(width, rows, out, pool, cancel, rowsDone,
                 [&](int x, int row, deep::DeepPixel& pixel) {
                     const int y = firstRow + row;
                     pixel = deep::followPixel(starts.plan, starts(x, y));
                     if (pixel.count == deep::kUncertain && finer) {
                         pixel = deep::followPixel(finer->plan, (*finer)(x, y));
                     }
                     if (pixel.count == deep::kUncertain && finest) {
                         pixel = deep::followPixel(finest->plan, (*finest)(x, y));
                     }
                     if (pixel.count == deep::kUncertain) {
                         pixel = deep::bruteForcePixel(view, width, height, x, y, precision);
                     }
                 });
}

}  // namespace

void computeDeepRows(const DeepView& view, int width, int height, int firstRow, int rows,
                     std::span<deep::DeepPixel> out, WorkerPool& pool,
                     const deep::Reference& reference, const std::atomic<bool>* cancel,
                     const RowsDone& rowsDone) {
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
