// ixoral_deep_check: the deep arithmetic's escape counts against brute force in MPFR, over a
// table of locations of the four kinds and depths. Prints one row per location: the decided
// pixels of the block (the two brute-force precisions agree), how many of them the deep
// arithmetic gets right, the largest patch of wrong pixels, and the times.
//
//   ixoral_deep_check [--grid WxH] [--block N] [--sides 14,30,100,300,1000] [--iters 1000,100000]
//                     [--seeds 0,1,...] [--threads 8]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deep/deep_render.h"
#include "support/deep_agreement.h"
#include "support/deep_locations.h"

namespace {

std::vector<long> numbers(const char* text) {
    std::vector<long> out;
    for (const char* p = text; *p != '\0';) {
        char* end = nullptr;
        out.push_back(std::strtol(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0') {
            break;
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ixoral;
    int width = 160;
    int height = 90;
    int block = 24;
    std::vector<long> sides{14, 30, 100, 300, 1000};
    std::vector<long> iters{1000, 100000};
    std::vector<long> seeds{0, 1, 2, 3, 4, 5};
    unsigned threads = 8;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--grid") {
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        } else if (option == "--block") {
            block = std::atoi(argv[i + 1]);
        } else if (option == "--sides") {
            sides = numbers(argv[i + 1]);
        } else if (option == "--iters") {
            iters = numbers(argv[i + 1]);
        } else if (option == "--threads") {
            threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
        } else if (option == "--seeds") {
            seeds = numbers(argv[i + 1]);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    WorkerPool pool;
    pool.setThreadCount(threads);
    std::printf("%-22s %6s %8s %-20s %8s %6s %8s %6s %9s %9s %15s\n", "location", "side", "limit",
                "arithmetic", "decided", "undec", "right%", "patch", "deep s", "brute s", "counts");
    bool pass = true;
    for (const long s : seeds) {
        const auto seed = static_cast<deep_check::Seed>(s);
        for (const long side : sides) {
            for (const long limit : iters) {
                const DeepView view = deep_check::makeView(seed, static_cast<int>(side), limit);
                const deep_check::Agreement a =
                    deep_check::compareBlock(view, width, height, block, pool);
                const double right =
                    a.decided == 0 ? 100.0 : 100.0 * (a.decided - a.wrong) / a.decided;
                const bool ok = (limit >= 1000000 ? right >= 99.9 : right >= 99.99) &&
                                (limit >= 1000000 || a.largestPatch <= 3);
                pass = pass && ok;
                std::printf(
                    "%-22s 1e-%-4ld %8ld %-20s %8d %6d %8.3f %6d %9.3f %9.3f %7ld-%-7ld%s\n",
                    deep_check::seedName(seed), side, limit,
                    deep::arithmeticName(view, width, height).c_str(), a.decided, a.undecided,
                    right, a.largestPatch, a.deepSeconds, a.bruteSeconds,
                    static_cast<long>(a.fewest), static_cast<long>(a.most), ok ? "" : "  FAIL");
                std::fflush(stdout);
            }
        }
    }
    return pass ? 0 : 1;
}
