// Whole pictures through the row batches: pixel-iterations per second, counted as plain
// iteration would do them (the sum of the picture's iteration counts divided by the time).
//
// Pictures: the Mandelbrot overview (-2.25, 1.25, side 2.5, 500 iterations, method 3 with the
// overview boundaries), a region wholly inside the set at 32767 iterations, and the standard
// Julia view for c = -0.75 + 0.1i at 1000 iterations (the 175 rows a symmetric view computes),
// and a zoom on the boundary near -0.752 + 0.118i at 2000 iterations.
// Each in floating point, 32-bit and 16-bit fixed point; on one thread, and split over rows on
// every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "iterate/coloring.h"
#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "model/fractal_kind.h"
#include "process_cpu.h"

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
constexpr Picture kInside{
    kind::kMandelbrot, -0.1 - 0.01, 0.1 + 0.0075, 0.015, 0.0, 0.0, 32767, 350};
constexpr Picture kBoundary{kind::kMandelbrot, -0.752, 0.118, 0.01, 0.0, 0.0, 2000, 350};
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

RowResult computeRows(const Picture& p, Arith a, Simd simd, Cycles cycles, int first, int stride,
                      bool withColors) {
    const RegionSteps steps = computeSteps(p.fractalType, p.imagSide);
    const bool sweeps = p.fractalType == kind::kMandelbrot;
    const ColorBounds bounds = overviewBounds();
    const ColorFn fn = sweeps ? ColorFn::Method3
                              : (a == Arith::Float ? ColorFn::InteriorFloat : ColorFn::InteriorInt);
    std::array<PixelValues, kColumns> fixedOut;
    std::array<FloatOrbit, kColumns> floatOut;
    RenderValues values;
    RowResult result;
    const int32_t dIm = fixed::fix(steps.imagStep);
    for (int y = first; y < p.rows; y += stride) {
        if (a == Arith::Float) {
            const double rowValue =
                firstRowValue(p.imagStart, static_cast<int16_t>(y), steps.imagStep);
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
                               : KernelInputs{fixed::fix(p.paramReal), fixed::fix(p.paramImag), re0,
                                              rowFixed};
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
                applyPixelValues(fixedOut[x], values);
            }
            result.passes += static_cast<uint64_t>(std::min(values.iterCount, p.maxIterations));
            result.checksum =
                result.checksum * 31 +
                static_cast<uint64_t>(colorOf(fn, values, p.maxIterations, bounds).indexOr(0));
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
    const double cpuBefore = bench::processCpuMs();
    if (threads == 1) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(computeRows(p, a, simd, cycles, 0, 1, false));
        }
    } else {
        // Threads that live through the whole benchmark: every picture starts and ends at a
        // barrier, and thread t computes the rows t, t + threads, ...
        std::barrier sync(threads);
        bool done = false;
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (;;) {
                    sync.arrive_and_wait();
                    if (done) {
                        return;
                    }
                    benchmark::DoNotOptimize(computeRows(p, a, simd, cycles, t, threads, false));
                    sync.arrive_and_wait();
                }
            });
        }
        for (auto _ : state) {
            sync.arrive_and_wait();
            benchmark::DoNotOptimize(computeRows(p, a, simd, cycles, 0, threads, false));
            sync.arrive_and_wait();
        }
        done = true;
        sync.arrive_and_wait();
        for (std::thread& th : pool) {
            th.join();
        }
    }
    state.counters["iter/s"] = benchmark::Counter(static_cast<double>(passes),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    // The whole process: with all cores, rows striped over threads that wait at barriers.
    state.counters["cpu_ms"] =
        (bench::processCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
}

struct Variant {
    const char* picture;
    const Picture* p;
    Arith arith;
    bool allCores;
    Cycles cycles;
    Simd simd;
};

void registerAll() {
    const std::pair<const char*, Arith> ariths[] = {
        {"float", Arith::Float}, {"int32", Arith::Int32}, {"int16", Arith::Int16}};
    std::vector<Variant> variants;
    for (const auto& [name, a] : ariths) {
        // The overview: every path, so the gain of each part shows.
        for (Cycles c : {Cycles::Detect, Cycles::Iterate}) {
            for (Simd s : {Simd::Best, Simd::Scalar}) {
                variants.push_back({"overview", &kOverview, a, false, c, s});
            }
            variants.push_back({"overview", &kOverview, a, true, c, Simd::Best});
        }
        // The inside region at 32767 iterations and the Julia view: as the renderers run them,
        // and with plain iteration for the comparison.
        for (const auto& [pname, p] :
             {std::pair{"inside", &kInside}, {"julia", &kJulia}, {"boundary", &kBoundary}}) {
            for (Cycles c : {Cycles::Detect, Cycles::Iterate}) {
                variants.push_back({pname, p, a, false, c, Simd::Best});
                variants.push_back({pname, p, a, true, c, Simd::Best});
            }
        }
    }
    for (const Variant& v : variants) {
        const std::string name = std::string(v.picture) + "/" +
                                 (v.arith == Arith::Float   ? "float"
                                  : v.arith == Arith::Int32 ? "int32"
                                                            : "int16") +
                                 (v.allCores ? "/all_cores" : "/one_thread") +
                                 (v.cycles == Cycles::Detect ? "/periods" : "/plain") +
                                 (v.simd == Simd::Best ? "" : "/scalar");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [v](benchmark::State& st) {
                                         runPicture(st, *v.p, v.arith, v.simd, v.cycles,
                                                    v.allCores);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

const int kRegistered = (registerAll(), 0);

}  // namespace
}  // namespace ixoral
