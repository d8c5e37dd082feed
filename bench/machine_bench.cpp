// The machine itself, as a yardstick for the pictures' figures: the same fixed amount of bare
// arithmetic on one thread and spread over every core, with nothing shared but a counter of
// chunks. Each chunk runs eight independent chains of fused multiply-adds, as many as a core
// keeps in flight, in registers only. Whatever it loses on all cores (a shared processor's clock,
// the other guests of a virtual machine) every picture loses too, so its CPU ratio and speed-up
// are the best a picture can reach here.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "engine/worker_pool.h"
#include "process_cpu.h"

namespace ixoral {
namespace {

constexpr int kChunks = 600;
constexpr int kStepsPerChunk = 50000;

// One chunk: eight chains of a * b + c in AVX2 registers, kept apart so that the fused
// multiply-adds overlap, as in the iteration routines' lanes.
[[gnu::noinline, gnu::target("avx2,fma")]] double chunk(double seed) {
    const __m256d b = _mm256_set1_pd(0.9999999);
    const __m256d c = _mm256_set1_pd(1e-9);
    __m256d a0 = _mm256_set1_pd(seed), a1 = _mm256_add_pd(a0, c), a2 = _mm256_add_pd(a1, c),
            a3 = _mm256_add_pd(a2, c), a4 = _mm256_add_pd(a3, c), a5 = _mm256_add_pd(a4, c),
            a6 = _mm256_add_pd(a5, c), a7 = _mm256_add_pd(a6, c);
    for (int i = 0; i < kStepsPerChunk; ++i) {
        a0 = _mm256_fmadd_pd(a0, b, c);
        a1 = _mm256_fmadd_pd(a1, b, c);
        a2 = _mm256_fmadd_pd(a2, b, c);
        a3 = _mm256_fmadd_pd(a3, b, c);
        a4 = _mm256_fmadd_pd(a4, b, c);
        a5 = _mm256_fmadd_pd(a5, b, c);
        a6 = _mm256_fmadd_pd(a6, b, c);
        a7 = _mm256_fmadd_pd(a7, b, c);
    }
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(a0, a1), _mm256_add_pd(a2, a3)),
                                      _mm256_add_pd(_mm256_add_pd(a4, a5), _mm256_add_pd(a6, a7)));
    return _mm256_cvtsd_f64(sum);
}

// Threads that take chunks from one counter until none are left, started once.
class Crew {
  public:
    explicit Crew(unsigned threads) : start_(threads), end_(threads) {
        for (unsigned i = 1; i < threads; ++i) {
            threads_.emplace_back([this] {
                for (;;) {
                    start_.arrive_and_wait();
                    if (stopping_) {
                        return;
                    }
                    work();
                    end_.arrive_and_wait();
                }
            });
        }
    }
    ~Crew() {
        stopping_ = true;
        start_.arrive_and_wait();
        for (std::thread& t : threads_) {
            t.join();
        }
    }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    void run() {
        next_ = 0;
        start_.arrive_and_wait();
        work();
        end_.arrive_and_wait();
    }

  private:
    void work() {
        for (int c = next_.fetch_add(1); c < kChunks; c = next_.fetch_add(1)) {
            benchmark::DoNotOptimize(chunk(1.0 + c * 1e-6));
        }
    }

    std::barrier<> start_, end_;
    std::vector<std::thread> threads_;
    std::atomic<int> next_{0};
    bool stopping_ = false;
};

void machineArithmetic(benchmark::State& state) {
    const auto wanted = static_cast<unsigned>(state.range(0));
    const unsigned threads = wanted == 0 ? WorkerPool::machineThreads() : wanted;
    if (__builtin_cpu_supports("avx2") == 0 || __builtin_cpu_supports("fma") == 0) {
        state.SkipWithError("no AVX2 and FMA");
        return;
    }
    Crew crew(threads);
    const double cpuBefore = bench::processCpuMs();
    for (auto _ : state) {
        crew.run();
    }
    state.counters["cpu_ms"] =
        (bench::processCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["threads"] = threads;
}

BENCHMARK(machineArithmetic)
    ->Name("machine/fma_chains")
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

}  // namespace
}  // namespace ixoral
