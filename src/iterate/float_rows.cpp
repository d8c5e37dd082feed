// The floating-point steps on several pixels of a row in lockstep. One pixel's step is a chain
// of dependent extended-precision operations, each waiting for the one before; interleaving
// the chains of several pixels lets the floating-point unit work on all of them at once. The
// arithmetic of each pixel is exactly that of the one-pixel loop.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

#include "iterate/float_orbit.h"
#include "iterate/period_schedule.h"
#include "iterate/row_batches.h"

namespace ixoral::row_batches {
namespace {

constexpr int kLanes = 8;

template <class Step>
struct Lane {
    Step step{};
    double x = 0.0;
    double y = 0.0;
    double modulusSq = 0.0;
    uint64_t keptX = ~0ull;
    uint64_t keptY = ~0ull;
    // The pass of the row's clock at which the pixel started (its count is the clock minus
    // this), the count of the kept iterate, the count from which the next one is kept, and the
    // pixel (-1: idle).
    uint32_t startPass = 0;
    uint32_t keptCount = 0;
    uint32_t nextKeep = 0;
    int32_t pixel = -1;
};

// Iterates are kept at the first multiple of this on the row's clock at which a lane's count
// has reached its next keep (period::nextFloatKeep), so that the lanes of a row keep theirs
// together rather than each on its own pass.
constexpr uint32_t kKeepClock = 64;

inline uint32_t keepClock(uint32_t startPass, uint32_t count) {
    const uint32_t at = startPass + count;
    return (at + kKeepClock - 1) / kKeepClock * kKeepClock;
}

// The lanes run on one clock: each pass steps every lane. Between passes only the escape test
// and (with period detection) the comparison with the kept iterate run; the passes at which a
// lane meets its limit or keeps an iterate are known in advance, and the loop stops there to
// deal with them. A lane without a pixel holds z = 0 under a zero parameter, which stays 0,
// never escapes and never repeats its kept iterate.
template <class Step, bool kDetect>
double runLockstep(const FloatRow& row, std::span<FloatOrbit> out) {
    const uint32_t passes = float_orbit::passesFor(row.maxIterations);
    const int32_t count = static_cast<int32_t>(out.size());
    double column = row.sweepsParameter ? row.paramReal : row.zReal;
    int32_t next = 0;
    int32_t live = 0;
    uint32_t clock = 0;
    std::array<Lane<Step>, kLanes> lanes{};
    uint64_t stepped = 0;
    uint64_t plain = 0;

    // The next pixel at count 0, its iterate kept; every test of count 0 has passed (the limit
    // is at least one pass, and modulusSq starts at 0).
    // Field by field throughout: copies of whole lanes or results, as the compiler makes them,
    // reload the stack across earlier stores and stall the pipeline.
    auto start = [&](Lane<Step>& lane) {
        if (next < count) {
            lane.step = Step{row.sweepsParameter ? column : row.paramReal, row.paramImag};
            lane.x = row.sweepsParameter ? row.zReal : column;
            lane.y = row.zImag;
            lane.modulusSq = 0.0;
            lane.keptX = std::bit_cast<uint64_t>(lane.x);
            lane.keptY = std::bit_cast<uint64_t>(lane.y);
            lane.startPass = clock;
            lane.keptCount = 0;
            lane.nextKeep = period::nextFloatKeep(0);
            lane.pixel = next++;
            column = walkAdd(column, row.columnStep);
            ++live;
        } else {
            lane.step = Step{0.0, 0.0};
            lane.x = lane.y = lane.modulusSq = 0.0;
            lane.keptX = lane.keptY = ~0ull;
            lane.pixel = -1;
        }
    };
    for (Lane<Step>& lane : lanes) {
        start(lane);
    }
    while (live > 0) {
        uint32_t event = UINT32_MAX;
        for (const Lane<Step>& lane : lanes) {
            if (lane.pixel >= 0) {
                event = std::min(event, lane.startPass + passes);
                if constexpr (kDetect) {
                    event = std::min(event, keepClock(lane.startPass, lane.nextKeep));
                }
            }
        }
        uint32_t stopped = 0;
        do {
#pragma GCC unroll 16
            for (Lane<Step>& lane : lanes) {
                lane.modulusSq = lane.step(lane.x, lane.y);
            }
            ++clock;
#pragma GCC unroll 16
            for (int k = 0; k < kLanes; ++k) {
                const Lane<Step>& lane = lanes[k];
                bool s = float_orbit::escapes(lane.modulusSq);
                if constexpr (kDetect) {
                    s |= ((std::bit_cast<uint64_t>(lane.x) ^ lane.keptX) |
                          (std::bit_cast<uint64_t>(lane.y) ^ lane.keptY)) == 0;
                }
                stopped |= static_cast<uint32_t>(s) << k;
            }
        } while (stopped == 0 && clock != event);
        for (int k = 0; k < kLanes; ++k) {
            Lane<Step>& lane = lanes[k];
            const uint32_t n = clock - lane.startPass;
            if (lane.pixel < 0 ||
                ((stopped >> k & 1) == 0 && n != passes && !(kDetect && n >= lane.nextKeep))) {
                continue;
            }
            // The tests in their order: the limit, the escape, the repeat, then the keep.
            FloatOrbit orbit{lane.x, lane.y, lane.modulusSq, static_cast<int16_t>(n)};
            stepped += n;
            if (n == passes || float_orbit::escapes(lane.modulusSq)) {
                // Stopped by the limit or the escape test.
            } else if (kDetect && std::bit_cast<uint64_t>(lane.x) == lane.keptX &&
                       std::bit_cast<uint64_t>(lane.y) == lane.keptY) {
                stepped +=
                    float_orbit::completePeriodic(lane.step, orbit, n, n - lane.keptCount, passes);
            } else {
                stepped -= n;
                lane.keptX = std::bit_cast<uint64_t>(lane.x);
                lane.keptY = std::bit_cast<uint64_t>(lane.y);
                lane.keptCount = n;
                lane.nextKeep = period::nextFloatKeep(n);
                continue;
            }
            FloatOrbit& to = out[static_cast<size_t>(lane.pixel)];
            to.zReal = orbit.zReal;
            to.zImag = orbit.zImag;
            to.modulusSq = orbit.modulusSq;
            to.iterCount = orbit.iterCount;
            plain += static_cast<uint16_t>(orbit.iterCount);
            --live;
            start(lane);
        }
    }
    if (row.work != nullptr) {
        *row.work += IterationWork{stepped, plain};
    }
    // The walk has passed every pixel of the row.
    return column;
}

template <class Step>
double runLockstepFor(const FloatRow& row, std::span<FloatOrbit> out) {
    if (row.cycles == Cycles::Detect) {
        return runLockstep<Step, true>(row, out);
    }
    return runLockstep<Step, false>(row, out);
}

}  // namespace

double floatRowLockstep(const FloatRow& row, std::span<FloatOrbit> out) {
    // Requires at least one pass per pixel.
    switch (row.map) {
        case FloatMap::Quadratic:
            return runLockstepFor<float_orbit::QuadraticStep>(row, out);
        case FloatMap::Dragon:
            break;
    }
    return runLockstepFor<float_orbit::DragonStep>(row, out);
}

}  // namespace ixoral::row_batches
