// The per-pixel cost of the program's thread: a colour and a pixel through the adapter, a whole
// row at once, and the fill and backup that every new picture costs besides. Last, what the
// window pays to see whether a frame changed: the scan-out of a graphics page and of a text
// screen.
#include <benchmark/benchmark.h>

#include "draw/ega_row_plot.h"
#include "draw/ega_screen.h"
#include "frontend/headless/headless_machine.h"
#include "platform/machine/scanout.h"
#include "program/app.h"

namespace ixoral {
namespace {

void plotWholePage(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    for (auto _ : state) {
        for (int16_t y = 0; y < 350; ++y) {
            for (int16_t x = 0; x < 640; ++x) {
                setDrawColor(app.screen, static_cast<int16_t>((x ^ y) & 15));
                plotPixel(app.screen, x, y);
            }
        }
        benchmark::DoNotOptimize(hm.machine().ega().planeByte(0, 0));
    }
    state.counters["pixels/s"] =
        benchmark::Counter(640.0 * 350.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(plotWholePage)->Unit(benchmark::kMillisecond);

void plotWholePageByRows(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    std::array<RowColors, 16> rows;
    for (size_t k = 0; k < rows.size(); ++k) {
        for (size_t x = 0; x < 640; ++x) {
            rows[k][x] = static_cast<int16_t>((x ^ k) & 15);
        }
    }
    for (auto _ : state) {
        for (int16_t y = 0; y < 350; ++y) {
            plotPixelRow(app.screen, y, rows[static_cast<size_t>(y & 15)], false);
        }
        benchmark::DoNotOptimize(hm.machine().ega().planeByte(0, 0));
    }
    state.counters["pixels/s"] =
        benchmark::Counter(640.0 * 350.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(plotWholePageByRows)->Unit(benchmark::kMillisecond);

// The fill of a new picture and the backup into the shadow page.
void fillAndBackUpPage(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    for (auto _ : state) {
        setDrawColor(app.screen, 15);
        fillRect(app.screen, 0, 0, 639, 349);
        backupScreenRect(app.screen, 0, 0, 639, 349);
        benchmark::DoNotOptimize(hm.machine().ega().planeByte(0, 0));
    }
}
BENCHMARK(fillAndBackUpPage)->Unit(benchmark::kMillisecond);

void scanOutPage(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app.screen, app.state.palette, 1);
    for (int16_t y = 0; y < 350; ++y) {
        for (int16_t x = 0; x < 640; ++x) {
            setDrawColor(app.screen, static_cast<int16_t>((x ^ y) & 15));
            plotPixel(app.screen, x, y);
        }
    }
    platform::RgbImage frame;
    for (auto _ : state) {
        platform::scanOut(hm.machine(), true, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(scanOutPage)->Unit(benchmark::kMicrosecond);

void scanOutTextScreen(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    platform::RgbImage frame;
    for (auto _ : state) {
        platform::scanOut(hm.machine(), true, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(scanOutTextScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ixoral
