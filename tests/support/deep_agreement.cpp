/*
 * Checks the deep-zoom renderer against brute force on a block in the middle of the picture. The
 * whole picture is computed the fast way, then the block's pixels twice more by brute force at two
 * precisions. Where those two agree on the count, the pixel is decided and the fast count is held
 * against it. The mismatches end up in a grid whose largest connected patch is reported, so
 * clustered errors stand out from scattered ones.
 */
#include "deep_agreement.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "deep/brute_force.h"
#include "deep/exact.h"
#include "deep/tiles.h"

namespace ixoral::deep_check {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The largest 4-connected patch of true cells.
int largestPatch(const std::vector<bool>& cells, int side) {
    std::vector<bool> seen(cells.size());
    int largest = 0;
    std::vector<int> stack;
    for (int start = 0; start < side * side; ++start) {
        if (!cells[start] || seen[start]) {
            continue;
        }
        int size = 0;
        stack.push_back(start);
        // Marked when pushed, not when popped, so a cell reached from two neighbours is stacked
        // and counted once.
        seen[start] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++size;
            const int x = at % side;
            const int y = at / side;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next) {
                // With side 4, the left neighbour of (0, 1) gives n = 3, the end of the row above;
                // the range tests must therefore come before cells[n] is read.
                const int n = ny * side + nx;
                if (nx >= 0 && ny >= 0 && nx < side && ny < side && cells[n] && !seen[n]) {
                    seen[n] = true;
                    stack.push_back(n);
                }
            }
        }
        largest = std::max(largest, size);
    }
    return largest;
}

}  // namespace

Agreement compareBlock(const DeepView& view, int width, int height, int block, WorkerPool& pool) {
    Agreement result;
    std::vector<deep::DeepPixel> picture(static_cast<size_t>(width) * height);
    auto start = std::chrono::steady_clock::now();
    deep::computePixels(view, width, height, picture, pool);
    result.deepSeconds = secondsSince(start);

    // Width 640 and block 64 give x0 = 288. The block must fit inside the picture, or the lookups
    // below leave it.
    const int x0 = width / 2 - block / 2;
    const int y0 = height / 2 - block / 2;
    const mpfr_prec_t bits = deep::pixelBits(view, width, height);
    std::vector<deep::DeepPixel> low(static_cast<size_t>(block) * block);
    std::vector<deep::DeepPixel> high(low.size());
    start = std::chrono::steady_clock::now();
    deep::computeTiles(block, block, low, pool, nullptr, [&](int x, int y, deep::DeepPixel& p) {
        p = deep::bruteForcePixel(view, width, height, x0 + x, y0 + y, bits + 64);
    });
    deep::computeTiles(block, block, high, pool, nullptr, [&](int x, int y, deep::DeepPixel& p) {
        p = deep::bruteForcePixel(view, width, height, x0 + x, y0 + y, bits + 128);
    });
    // Covers both brute-force passes together.
    result.bruteSeconds = secondsSince(start);

    std::vector<bool> wrong(low.size());
    for (int y = 0; y < block; ++y) {
        for (int x = 0; x < block; ++x) {
            const size_t i = static_cast<size_t>(y) * block + x;
            // Undecided pixels stay false in the grid, so they can split a patch.
            if (low[i].count != high[i].count) {
                ++result.undecided;
                continue;
            }
            // The first decided pixel sets the minimum, so this must run before decided is raised.
            if (result.decided == 0 || low[i].count < result.fewest) {
                result.fewest = low[i].count;
            }
            result.most = std::max(result.most, low[i].count);
            ++result.decided;
            const deep::DeepPixel& fast =
                picture[static_cast<size_t>(y0 + y) * width + static_cast<size_t>(x0 + x)];
            if (fast.count != low[i].count) {
                ++result.wrong;
                wrong[i] = true;
            }
        }
    }
    result.largestPatch = largestPatch(wrong, block);
    return result;
}

}  // namespace ixoral::deep_check
