// The row batches: the choice between vector and one-pixel code.
#include "iterate/pixel_rows.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "iterate/fixed_orbit.h"
#include "iterate/fixed_point.h"
#include "iterate/row_batches.h"

namespace ixoral {
namespace {

// Works out one result per pixel of a row by stepping a single coordinate across it.
// iterateFixedRow and iterateFloatRow pick a path from the requested mode, the limit, the kernel
// or map and the processor, then hand it the whole row. The loops here carry the swept coordinate
// from one pixel to the next, so pixels have to be taken in column order. Passes are summed in
// locals and added to the caller's IterationWork once, after the last pixel, if there is one.
void fixedRowScalar(const FixedRow& row, std::span<PixelValues> out) {
    KernelInputs in = row.first;
    int32_t& swept = row.sweepsParameter ? in.paramRealFixed : in.zRealFixed;
    uint64_t stepped = 0;
    uint64_t plain = 0;
    for (PixelValues& result : out) {
        const fixed_orbit::Stop stop =
            fixed_orbit::run(row.kernel, in, row.maxIterations, row.cycles);
        fixed_orbit::storeResult(result,
                                 fixed_orbit::resultFor(row.kernel, stop, row.maxIterations));
        stepped += stop.stepped;
        plain += stop.count;
        swept = fixed::add(swept, row.columnStep);
    }
    if (row.work != nullptr) {
        *row.work += IterationWork{stepped, plain};
    }
}

// The vector lanes report where each pixel stopped; the slot results (and the completion of
// periodic points) follow here, a chunk of the row at a time.
void fixedRowLanes(const FixedRow& row, std::span<PixelValues> out) {
    constexpr size_t kChunk = row_batches::kChunk;
    std::array<row_batches::LaneStop, kChunk> stops;
    FixedRow chunk = row;
    // Refers into the private copy of the row, so advancing it per pixel also leaves chunk.first
    // holding the inputs of the next chunk's first column when fixedRowAvx2 is called again.
    int32_t& swept = chunk.sweepsParameter ? chunk.first.paramRealFixed : chunk.first.zRealFixed;
    uint64_t stepped = 0;
    uint64_t plain = 0;
    for (size_t at = 0; at < out.size(); at += kChunk) {
        // The last chunk may be short: 1500 pixels go as 640, 640 and 220.
        const size_t n = std::min(kChunk, out.size() - at);
        row_batches::fixedRowAvx2(chunk, std::span(stops.data(), n));
        for (size_t i = 0; i < n; ++i) {
            const row_batches::LaneStop& lane = stops[i];
            fixed_orbit::Stop stop{lane.count,
                                   lane.r,
                                   lane.x,
                                   lane.y,
                                   lane.kind == row_batches::LaneStop::Kind::Escaped,
                                   lane.count};
            if (lane.kind == row_batches::LaneStop::Kind::Repeated) {
                // The distance back to the kept iterate is the cycle's length: a repeat at count
                // 40 was compared with the iterate kept at 32, giving 8. This has to come before
                // swept advances, as it needs this pixel's own inputs.
                stop = fixed_orbit::completePeriodicFor(chunk.kernel, chunk.first, stop,
                                                        stop.count - period::keptIndex(stop.count),
                                                        chunk.maxIterations);
            }
            stepped += stop.stepped;
            plain += stop.count;
            fixed_orbit::storeResult(
                out[at + i], fixed_orbit::resultFor(chunk.kernel, stop, chunk.maxIterations));
            swept = fixed::add(swept, chunk.columnStep);
        }
    }
    if (row.work != nullptr) {
        *row.work += IterationWork{stepped, plain};
    }
}

double floatRowScalar(const FloatRow& row, std::span<FloatOrbit> out) {
    double column = row.sweepsParameter ? row.paramReal : row.zReal;
    uint64_t stepped = 0;
    uint64_t plain = 0;
    for (FloatOrbit& result : out) {
        const double pr = row.sweepsParameter ? column : row.paramReal;
        const double zr = row.sweepsParameter ? row.zReal : column;
        uint32_t steps = 0;
        result = iterateFloat(row.map, pr, row.paramImag, zr, row.zImag, row.maxIterations,
                              row.cycles, &steps);
        stepped += steps;
        // Going through uint16_t keeps a negative count from being sign-extended into the 64-bit
        // sum: -1 adds 65535.
        plain += static_cast<uint16_t>(result.iterCount);
        column = walkAdd(column, row.columnStep);
    }
    if (row.work != nullptr) {
        *row.work += IterationWork{stepped, plain};
    }
    // For an empty row this is the starting column unchanged.
    return column;
}

}  // namespace

namespace row_batches {

bool haveAvx2() {
    return __builtin_cpu_supports("avx2") != 0;
}

bool floatLanesChosen() {
    // Decided once, on the first call from whichever thread, so changing the variable later has no
    // effect.
    static const bool chosen = [] {
        const char* path = std::getenv("IXORAL_FLOAT_PATH");
        // The null test comes first because a string_view must not be built from a null pointer;
        // only the exact spelling x87 counts.
        const bool x87 = path != nullptr && std::string_view(path) == "x87";
        return !x87 && haveAvx2() && __builtin_cpu_supports("fma") != 0;
    }();
    return chosen;
}

}  // namespace row_batches

void iterateFixedRow(const FixedRow& row, std::span<PixelValues> out, Simd simd) {
    // A limit without passes leaves nothing to iterate.
    if (simd == Simd::Best && row.kernel != Kernel::None &&
        fixed_orbit::passesFor(row.kernel, row.maxIterations) > 0 && row_batches::haveAvx2()) {
        fixedRowLanes(row, out);
        return;
    }
    fixedRowScalar(row, out);
}

double iterateFloatRow(const FloatRow& row, std::span<FloatOrbit> out, Simd simd) {
    // Both batch paths require at least one pass, so a zero or negative limit goes to the scalar
    // loop.
    if (simd == Simd::Best && row.maxIterations > 0) {
        if (row.map == FloatMap::Quadratic && row_batches::floatLanesChosen()) {
            return row_batches::floatRowAvx2(row, out);
        }
        return row_batches::floatRowLockstep(row, out);
    }
    return floatRowScalar(row, out);
}

}  // namespace ixoral
