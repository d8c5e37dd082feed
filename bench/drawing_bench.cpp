// The per-pixel cost of the program's thread: a colour and a pixel through the adapter.
#include <benchmark/benchmark.h>

#include "frontend/headless/headless_machine.h"
#include "render/ega_screen.h"

namespace ixoral {
namespace {

void plotWholePage(benchmark::State& state) {
    headless::HeadlessMachine hm;
    App app(hm.machine());
    enterGraphicsMode(app, 1);
    for (auto _ : state) {
        for (int16_t y = 0; y < 350; ++y) {
            for (int16_t x = 0; x < 640; ++x) {
                setDrawColor(app, static_cast<int16_t>((x ^ y) & 15));
                plotPixel(app, x, y);
            }
        }
        benchmark::DoNotOptimize(hm.machine().ega().planeByte(0, 0));
    }
    state.counters["pixels/s"] =
        benchmark::Counter(640.0 * 350.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(plotWholePage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ixoral
