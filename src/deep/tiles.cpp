/*
 * Computes a picture in tiles of 16 x 16 pixels on the worker pool and assembles it on the calling
 * thread. Workers fill slots of a shared buffer, while the calling thread awaits the tiles in
 * order, copies each slot into out, releases it and reports finished rows. Only the calling thread
 * copies into out.
 */
#include "deep/tiles.h"

#include <algorithm>
#include <vector>

namespace ixoral::deep {

void computeTiles(int width, int height, std::span<DeepPixel> out, WorkerPool& pool,
                  const std::atomic<bool>* cancel, const PixelFn& pixelFn,
                  const RowsDone& rowsDone) {
    const int across = (width + kTileSide - 1) / kTileSide;
    const int down = (height + kTileSide - 1) / kTileSide;
    const int32_t tiles = across * down;
    // Each slot holds one tile; the program's thread copies tiles out in order, so that an item
    // computed twice (its worker descheduled) never writes into the picture from two threads.
    constexpr size_t kTilePixels = static_cast<size_t>(kTileSide) * kTileSide;
    // Declared before run, hence destroyed after it: the worker lambda writes here by reference.
    std::vector<DeepPixel> slots(kTilePixels * static_cast<size_t>(WorkerPool::slotsFor(tiles)));
    const auto cancelled = [cancel] {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    };
    const auto bounds = [&](int32_t tile, int& x0, int& y0, int& x1, int& y1) {
        x0 = tile % across * kTileSide;
        y0 = tile / across * kTileSide;
        x1 = std::min(width, x0 + kTileSide);
        y1 = std::min(height, y0 + kTileSide);
    };
    WorkerPool::Run run(pool, 0, tiles, tiles, [&](int32_t tile, int32_t slot) {
        if (cancelled()) {
            return;
        }
        int x0, y0, x1, y1;
        bounds(tile, x0, y0, x1, y1);
        DeepPixel* into = slots.data() + kTilePixels * static_cast<size_t>(slot);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // The stride stays kTileSide even in a tile clipped at the right edge; the copy
                // below counts on it.
                pixelFn(x, y, into[(y - y0) * kTileSide + (x - x0)]);
            }
        }
    });
    for (int32_t tile = 0; tile < tiles; ++tile) {
        const int32_t slot = run.await(tile);
        // A tile its worker skipped leaves old data in the slot; this second test keeps that out
        // of the picture, provided the flag stays set once raised.
        if (!cancelled()) {
            int x0, y0, x1, y1;
            bounds(tile, x0, y0, x1, y1);
            const DeepPixel* from = slots.data() + kTilePixels * static_cast<size_t>(slot);
            for (int y = y0; y < y1; ++y) {
                std::copy_n(from + (y - y0) * kTileSide, x1 - x0,
                            out.begin() + static_cast<ptrdiff_t>(y) * width + x0);
            }
        }
        run.release();
        // True at the last tile of a row of tiles: at 640 x 350, tile 39 reports 16 rows and tile
        // 879 reports 350, not 352.
        if (rowsDone && !cancelled() && (tile + 1) % across == 0) {
            rowsDone(std::min(height, (tile / across + 1) * kTileSide));
        }
    }
}

}  // namespace ixoral::deep
