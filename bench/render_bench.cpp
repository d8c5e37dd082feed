// Whole pictures through the renderers, on one thread and on all cores. Each reports the
// picture's pixel-iterations per second: the sum of the iteration counts of its pixels, as plain
// iteration would count them, divided by the time of the whole render.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "frontend/headless/headless_machine.h"
#include "render/ega_screen.h"
#include "render/fixed_point.h"
#include "render/float_renderers.h"
#include "render/integer_renderers.h"
#include "render/pixel_rows.h"
#include "render/region_steps.h"
#include "render/routine_selection.h"
#include "shell/app.h"

namespace ixoral {
namespace {

enum class Arithmetic { Float, Int32, Int16 };

struct Picture {
    int16_t fractalType;
    double realStart, imagStart, imagSide, paramReal, paramImag;
    int16_t maxIterations;
    int16_t customRegion;
    int16_t rows;  // rows computed: 175 for a mirrored standard view
};

constexpr Picture kOverview{kind::kMandelbrot, -2.25, 1.25, 2.5, 0.0, 0.0, 500, 1, 350};
// One iteration per pixel: what the program's thread costs per picture (colour, plot, fill,
// backup).
constexpr Picture kCommitOnly{kind::kMandelbrot, -2.25, 1.25, 2.5, 0.0, 0.0, 1, 1, 350};
// Seahorse valley near -0.7454 + 0.1130i: nearly every pixel lies close to the boundary and
// escapes late, so the picture costs the iteration routines far more than the commit.
constexpr Picture kBoundaryZoom{kind::kMandelbrot, -0.752, 0.118, 0.01, 0.0, 0.0, 2000, 1, 350};
constexpr Picture kJuliaView{kind::kJulia, -2.0, 1.5, 3.0, -0.75, 0.1, 1000, 0, 175};

void prepare(App& app, const Picture& p, Arithmetic a) {
    FractalState& s = app.state;
    s.realStart = p.realStart;
    s.imagStart = p.imagStart;
    s.imagSide = p.imagSide;
    s.paramReal = p.paramReal;
    s.paramImag = p.paramImag;
    s.maxIterations = p.maxIterations;
    s.customRegion = p.customRegion;
    s.resumeRow = 0;
    for (size_t k = 2; k <= 12; ++k) {
        s.colorBounds[k] = 12;
    }
    s.colorBounds[13] = 16;
    s.colorBounds[14] = 25;
    RunSettings& r = app.settings;
    r.useFloat = a == Arithmetic::Float ? 1 : 0;
    r.cpuIs386 = a == Arithmetic::Int32 ? 1 : 0;
    r.binaryDecomposition = 0;
    r.colorFn = p.fractalType == kind::kJulia ? interiorColoring(r.useFloat) : kOverviewColoring;
    if (Kernel* slot = kernelSlot(r, p.fractalType)) {
        *slot = kernelFor(p.fractalType, r.cpuIs386, 0);
    }
}

int16_t render(App& app, int16_t fractalType) {
    const bool f = app.settings.useFloat != 0;
    if (fractalType == kind::kJulia) {
        return f ? renderJuliaFloat(app) : renderJuliaInt(app);
    }
    return f ? renderMandelbrotFloat(app) : renderMandelbrotInt(app);
}

// The iteration counts of the computed rows, by plain iteration in floating point (the counts
// of the other arithmetics differ by a few pixels at most).
double pixelIterations(const Picture& p) {
    const RegionSteps steps = computeSteps(p.fractalType, p.imagSide);
    std::array<FloatOrbit, 640> row{};
    double sum = 0.0;
    double rowValue = p.imagStart;
    for (int y = 0; y < p.rows; ++y) {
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
    hm.machine().workers().setThreadCount(static_cast<unsigned>(state.range(0)));
    app.state.palette = defaultPalette;
    enterGraphicsMode(app, 1);
    for (auto _ : state) {
        prepare(app, p, a);
        hm.escape();
        benchmark::DoNotOptimize(render(app, p.fractalType));
    }
    state.counters["threads"] = hm.machine().workers().threadCount();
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
