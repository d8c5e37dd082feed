// Whole pictures through the row batches: pixel-iterations per second, counted as plain
// iteration would do them (the sum of the picture's iteration counts divided by the time).
//
// Pictures: the Mandelbrot overview (-2.25, 1.25, side 2.5, 500 iterations, method 3 with the
// overview boundaries), a region wholly inside the set at 32767 iterations, and the standard
// Julia view for c = -0.75 + 0.1i at 1000 iterations (the 175 rows a symmetric view computes).
// Each in floating point, 32-bit and 16-bit fixed point; on one thread, and split over rows on
// every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "render/coloring.h"
#include "render/fixed_point.h"
#include "render/pixel_rows.h"
#include "render/region_steps.h"
#include "setup/fractal_state.h"

namespace ixoral {
namespace {

constexpr int kColumns = 640;

enum class Arith { Float, Int32, Int16 };

struct Picture {
    int16_t fractalType;
    double realStart, imagStart, imagSide;
    double paramReal, paramImag;
    int16_t maxIterations;
    int rows;
};

constexpr Picture kOverview{kind::kMandelbrot, -2.25, 1.25, 2.5, 0.0, 0.0, 500, 350};
constexpr Picture kInside{kind::kMandelbrot, -0.1 - 0.01, 0.1 + 0.0075, 0.015, 0.0, 0.0, 32767,
                          350};
constexpr Picture kJulia{kind::kJulia, -2.0, 1.5, 3.0, -0.75, 0.1, 1000, 175};

ColorBounds overviewBounds() {
    ColorBounds b{};
    for (int k = 2; k <= 12; ++k) {
        b[k] = 12;
    }
    b[13] = 16;
    b[14] = 25;
    return b;
}

Kernel kernelOf(const Picture& p, Arith a) {
    if (a == Arith::Int16) {
        return Kernel::Quadratic16;
    }
    return p.fractalType == kind::kMandelbrot ? Kernel::Mandelbrot32 : Kernel::JuliaNormal32;
}

// Rows y = first, first + stride, ... of the picture; returns the plain pass count of those rows
// and folds the colours into `checksum`.
struct RowResult {
    uint64_t passes = 0;
    uint64_t checksum = 0;
};

RowResult computeRows(const Picture& p, Arith a, Simd simd, Cycles cycles, int first,
                      int stride, bool withColors) {
    const RegionSteps steps = computeSteps(p.fractalType, p.imagSide);
    const bool sweeps = p.fractalType == kind::kMandelbrot;
    const ColorBounds bounds = overviewBounds();
    const ColorFn fn = sweeps ? ColorFn::Method3
                              : (a == Arith::Float ? ColorFn::InteriorFloat : ColorFn::InteriorInt);
    std::array<KernelResult, kColumns> fixedOut;
    std::array<FloatOrbit, kColumns> floatOut;
    RenderValues values;
    RowResult result;
    const int32_t dIm = fixed::fix(steps.imagStep);
    for (int y = first; y < p.rows; y += stride) {
        if (a == Arith::Float) {
            const double rowValue = firstRowValue(p.imagStart, static_cast<int16_t>(y),
                                                  steps.imagStep);
            FloatRow row;
            row.map = FloatMap::Quadratic;
            row.maxIterations = p.maxIterations;
            row.paramReal = sweeps ? p.realStart : p.paramReal;
            row.paramImag = sweeps ? rowValue : p.paramImag;
            row.zReal = sweeps ? 0.0 : p.realStart;
            row.zImag = sweeps ? 0.0 : rowValue;
            row.columnStep = steps.realStep;
            row.sweepsParameter = sweeps;
            row.cycles = cycles;
            iterateFloatRow(row, floatOut, simd);
        } else {
            const int32_t rowFixed = fixed::sub(fixed::fix(p.imagStart), fixed::mulLow(y, dIm));
            const int32_t re0 = fixed::fix(p.realStart);
            FixedRow row;
            row.kernel = kernelOf(p, a);
            row.maxIterations = p.maxIterations;
            row.first = sweeps ? KernelInputs{re0, rowFixed, 0, 0}
                               : KernelInputs{fixed::fix(p.paramReal), fixed::fix(p.paramImag),
                                              re0, rowFixed};
            row.columnStep = fixed::fix(steps.realStep);
            row.sweepsParameter = sweeps;
            row.cycles = cycles;
            iterateFixedRow(row, fixedOut, simd);
        }
        if (!withColors) {
            benchmark::DoNotOptimize(fixedOut.data());
            benchmark::DoNotOptimize(floatOut.data());
            continue;
        }
        for (int x = 0; x < kColumns; ++x) {
            if (a == Arith::Float) {
                values.iterCount = floatOut[x].iterCount;
                values.modulusSq = floatOut[x].modulusSq;
                values.zImag = floatOut[x].zImag;
            } else {
                applyKernelResult(fixedOut[x], values);
            }
            result.passes += static_cast<uint64_t>(std::min(values.iterCount, p.maxIterations));
            result.checksum = result.checksum * 31 +
                              static_cast<uint64_t>(*colorIndexFor(fn, values, p.maxIterations,
                                                                   bounds));
        }
    }
    return result;
}

uint64_t plainPasses(const Picture& p, Arith a) {
    return computeRows(p, a, Simd::Best, Cycles::Detect, 0, 1, true).passes;
}

void runPicture(benchmark::State& state, const Picture& p, Arith a, Simd simd, Cycles cycles,
                bool allCores) {
    const uint64_t passes = plainPasses(p, a);
    const int threads = allCores ? static_cast<int>(std::thread::hardware_concurrency()) : 1;
    for (auto _ : state) {
        if (threads == 1) {
            benchmark::DoNotOptimize(computeRows(p, a, simd, cycles, 0, 1, false));
            continue;
        }
        std::vector<std::thread> pool;
        std::vector<RowResult> results(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] { results[t] = computeRows(p, a, simd, cycles, t, threads, false); });
        }
        for (std::thread& th : pool) {
            th.join();
        }
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["iter/s"] = benchmark::Counter(static_cast<double>(passes),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = threads;
}

void registerAll() {
    struct Named {
        const char* name;
        const Picture* picture;
    };
    const Named pictures[] = {{"overview", &kOverview}, {"inside", &kInside}, {"julia", &kJulia}};
    const std::pair<const char*, Arith> ariths[] = {
        {"float", Arith::Float}, {"int32", Arith::Int32}, {"int16", Arith::Int16}};
    for (const Named& n : pictures) {
        for (const auto& [aname, a] : ariths) {
            for (bool all : {false, true}) {
                for (Cycles c : {Cycles::Detect, Cycles::Iterate}) {
                    for (Simd s : {Simd::Best, Simd::Scalar}) {
                        if (n.picture == &kInside && c == Cycles::Iterate && all == false &&
                            a == Arith::Float && s == Simd::Scalar) {
                            // The slowest combination; still shown, once.
                        }
                        std::string name = std::string(n.name) + "/" + aname +
                                           (all ? "/all_cores" : "/one_thread") +
                                           (c == Cycles::Detect ? "/cycles" : "/plain") +
                                           (s == Simd::Best ? "/simd" : "/scalar");
                        const Picture* p = n.picture;
                        benchmark::RegisterBenchmark(
                            name.c_str(),
                            [p, a, s, c, all](benchmark::State& st) {
                                runPicture(st, *p, a, s, c, all);
                            })
                            ->Unit(benchmark::kMillisecond)
                            ->UseRealTime();
                    }
                }
            }
        }
    }
}

const int kRegistered = (registerAll(), 0);

}  // namespace
}  // namespace ixoral
