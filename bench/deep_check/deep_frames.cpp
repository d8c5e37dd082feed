// ixoral_deep_frames: frame times of the deep arithmetic, 640 x 350 on every core, the median of
// five frames per view, the reference orbit and its skip table timed on their own.
//
// The views: a flight into the seahorse valley of a period-387 copy of size 1e-290 near c = i,
// limit 120000, at sides 1e-13 ... 1e-290; the valley of a period-299 copy (size 1e-224) at side
// 1e-227, limit 1000000; the valley of a period-1443 copy (size 1e-1085) at side 1e-1086.
//
//   ixoral_deep_frames [frames] [side ...]   (only the rows of those sides, as 1e-290)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "deep/deep_render.h"
#include "deep/reference.h"
#include "model/fractal_kind.h"
#include "support/deep_places.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Row {
    std::string side;
    int64_t limit;
    const ixoral::deep_check::Place* place;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace ixoral;
    const int frames = argc > 1 ? std::atoi(argv[1]) : 5;
    constexpr int kWidth = 640;
    constexpr int kHeight = 350;
    const deep_check::Place flight = deep_check::placeNearI(146);
    const deep_check::Place million = deep_check::placeNearI(113);
    const deep_check::Place far = deep_check::placeNearI(543);
    std::printf("places: period %ld (size 1e%.1f), %ld (1e%.1f), %ld (1e%.1f)\n",
                static_cast<long>(flight.period), flight.log10Size,
                static_cast<long>(million.period), million.log10Size, static_cast<long>(far.period),
                far.log10Size);
    const std::vector<Row> rows{{"1e-13", 120000, &flight},  {"1e-30", 120000, &flight},
                                {"1e-100", 120000, &flight}, {"1e-200", 120000, &flight},
                                {"1e-290", 120000, &flight}, {"1e-227", 1000000, &million},
                                {"1e-1086", 100000, &far}};
    WorkerPool pool;
    std::vector<deep::DeepPixel> pixels(static_cast<size_t>(kWidth) * kHeight);
    std::printf("%-8s %8s %-20s %9s %9s %9s %9s %9s %9s %11s\n", "side", "limit", "arithmetic",
                "ref s", "orbit s", "table s", "frame s", "min s", "max s", "mean count");
    for (const Row& row : rows) {
        bool wanted = argc <= 2;
        for (int i = 2; i < argc; ++i) {
            wanted = wanted || row.side == argv[i];
        }
        if (!wanted) {
            continue;
        }
        DeepView view;
        view.kind = FractalKind::Mandelbrot;
        view.centreRe = row.place->re;
        view.centreIm = row.place->im;
        view.side = row.side;
        view.maxIterations = row.limit;
        auto start = Clock::now();
        const auto reference = deep::buildReference(view, kWidth, kHeight);
        const double referenceSeconds = secondsSince(start);
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            start = Clock::now();
            deep::computePixels(view, kWidth, kHeight, pixels, pool, *reference);
            times.push_back(secondsSince(start));
        }
        std::sort(times.begin(), times.end());
        double mean = 0.0;
        for (const deep::DeepPixel& p : pixels) {
            mean += static_cast<double>(p.count);
        }
        mean /= static_cast<double>(pixels.size());
        std::printf("%-8s %8ld %-20s %9.3f %9.3f %9.3f %9.4f %9.4f %9.4f %11.0f\n",
                    row.side.c_str(), static_cast<long>(row.limit),
                    deep::arithmeticName(view, kWidth, kHeight).c_str(), referenceSeconds,
                    reference->orbitSeconds, reference->tableSeconds, times[times.size() / 2],
                    times.front(), times.back(), mean);
        std::fflush(stdout);
    }
    return 0;
}
