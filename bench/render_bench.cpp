// Whole pictures through the renderers, on one thread and on all cores. Each reports the
// picture's pixel-iterations per second: the sum of the iteration counts of its pixels, as plain
// iteration would count them, divided by the time of the whole render; and the processor time of
// the whole process (every thread) per picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "iterate/fixed_point.h"
#include "iterate/pixel_rows.h"
#include "iterate/region_steps.h"
#include "process_cpu.h"
#include "program/app.h"
#include "support/picture_setup.h"

namespace ixoral {
namespace {

using testing::Arithmetic;

struct Picture {
    testing::RenderCase c;
    int16_t rows;  // rows computed: 175 for a mirrored standard view
};

// A Mandelbrot picture with the overview maps' colouring.
testing::RenderCase overviewOf(double realStart, double imagStart, double imagSide,
                               int16_t maxIterations) {
    testing::RenderCase c;
    c.fractalType = kind::kMandelbrot;
    c.realStart = realStart;
    c.imagStart = imagStart;
    c.imagSide = imagSide;
    c.maxIterations = maxIterations;
    c.customRegion = 1;
    c.overviewBounds = true;
    return c;
}

testing::RenderCase juliaView() {
    testing::RenderCase c;
    c.fractalType = kind::kJulia;
    c.realStart = -2.0;
    c.imagStart = 1.5;
    c.imagSide = 3.0;
    c.paramReal = -0.75;
    c.paramImag = 0.1;
    c.maxIterations = 1000;
    return c;
}

const Picture kOverview{overviewOf(-2.25, 1.25, 2.5, 500), 350};
// The overview at higher limits: the lakes cost nearly all of the time.
const Picture kOverview5000{overviewOf(-2.25, 1.25, 2.5, 5000), 350};
const Picture kOverview32767{overviewOf(-2.25, 1.25, 2.5, 32767), 350};
// One iteration per pixel: what the program's thread costs per picture (colour, plot, fill,
// backup).
const Picture kCommitOnly{overviewOf(-2.25, 1.25, 2.5, 1), 350};
// Seahorse valley near -0.7454 + 0.1130i: nearly every pixel lies close to the boundary and
// escapes late, so the picture costs the iteration routines far more than the commit.
const Picture kBoundaryZoom{overviewOf(-0.752, 0.118, 0.01, 2000), 350};
const Picture kJuliaView{juliaView(), 175};

// The iteration counts of the computed rows, by plain iteration in floating point (the counts
// of the other arithmetics differ by a few pixels at most).
double pixelIterations(const Picture& picture) {
    const testing::RenderCase& p = picture.c;
    const RegionSteps steps = computeSteps(p.fractalType, p.imagSide);
    std::array<FloatOrbit, 640> row{};
    double sum = 0.0;
    double rowValue = p.imagStart;
    for (int y = 0; y < picture.rows; ++y) {
        FloatRow r;
        r.maxIterations = p.maxIterations;
        r.columnStep = steps.realStep;
        r.cycles = Cycles::Iterate;
        if (p.fractalType == kind::kJulia) {
            r.paramReal = p.paramReal;
            r.paramImag = p.paramImag;
            r.zReal = p.realStart;
            r.zImag = rowValue;
        } else {
            r.sweepsParameter = true;
            r.paramReal = p.realStart;
            r.paramImag = rowValue;
        }
        iterateFloatRow(r, row);
        for (const FloatOrbit& o : row) {
            sum += std::min(o.iterCount, p.maxIterations);
        }
        rowValue = walkSub(rowValue, steps.imagStep);
    }
    return sum;
}

void renderPicture(benchmark::State& state, const Picture& p, Arithmetic a) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    app.workers.setThreadCount(static_cast<unsigned>(state.range(0)));
    app.state.palette = defaultPalette;
    enterGraphicsMode(app.screen, app.state.palette, 1);
    testing::RenderCase c = p.c;
    c.arithmetic = a;
    const double cpuBefore = bench::processCpuMs();
    for (auto _ : state) {
        testing::preparePicture(app, c);
        benchmark::DoNotOptimize(testing::renderCase(app, c.fractalType));
    }
    state.counters["cpu_ms"] =
        (bench::processCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["threads"] = app.workers.threadCount();
    state.counters["threads_used"] = app.workers.lastRunThreads();
    const double sum = pixelIterations(p);
    state.counters["pixel_iterations"] = sum;
    state.counters["pixel_iterations/s"] =
        benchmark::Counter(sum, benchmark::Counter::kIsIterationInvariantRate);
}

// One thread and all cores. On a shared machine other loads only ever slow a render down, so with
// --benchmark_repetitions the fastest repetition ("min") is the one to compare.
void threadArgs(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK_CAPTURE(renderPicture, commit_only_float, kCommitOnly, Arithmetic::Float)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, overview_float, kOverview, Arithmetic::Float)->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, overview_float_5000, kOverview5000, Arithmetic::Float)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, overview_float_32767, kOverview32767, Arithmetic::Float)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, overview_int32, kOverview, Arithmetic::Int32)->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, overview_int16, kOverview, Arithmetic::Int16)->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, boundary_float_2000, kBoundaryZoom, Arithmetic::Float)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, boundary_int32_2000, kBoundaryZoom, Arithmetic::Int32)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, julia_float_1000, kJuliaView, Arithmetic::Float)
    ->Apply(threadArgs);
BENCHMARK_CAPTURE(renderPicture, julia_int32_1000, kJuliaView, Arithmetic::Int32)
    ->Apply(threadArgs);

}  // namespace
}  // namespace ixoral
