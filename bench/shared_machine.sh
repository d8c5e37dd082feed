#!/usr/bin/env bash
# Whole pictures on one thread and on all cores, without and with a background load of one busy
# process per core: the fastest wall time and processor time (every thread of the process, from
# getrusage) of several repetitions, interleaved at random so that one thread and all cores
# sample the same moments; the most threads the all-core run used; and whether the pool keeps
# to the targets:
#   - processor time on all cores <= 1.3 x processor time on one thread, for every picture;
#   - under the load, all-core wall time <= one-thread wall time, for every picture;
#   - without the load, the boundary zooms keep an all-core speed-up of at least 0.8 x cores.
# Beside the pictures, bare arithmetic on every core (machine/fma_chains, eight chains of
# multiply-adds in registers, nothing shared) shows what the machine itself allows at the time.
# A target a picture misses while it stays within 1.15 x of the machine's own figure (or, for
# wall times, within the 5 % by which the same code differs between moments) is reported as
# short, as the machine; any other miss fails the script.
# Usage: bench/shared_machine.sh [BUILD_DIR] [REPETITIONS]   (default: build, 10)
set -euo pipefail

build=${1:-build}
reps=${2:-10}
bench="$build/ixoral_bench"
[[ -x "$bench" ]] || { echo "no $bench: build the benchmarks first" >&2; exit 2; }
cores=$(nproc)
filter='(machine/fma_chains|renderPicture/(overview_float|overview_int32|boundary_float_2000|boundary_int32_2000|julia_float_1000|julia_int32_1000))/'
out=$(mktemp -d)
load_pids=()

stop_load() {
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${load_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
trap 'stop_load; rm -rf "$out"' EXIT

run() {  # name
    echo "$1: load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
    "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
        --benchmark_enable_random_interleaving=true --benchmark_format=json --benchmark_out="$out/$1.json" >/dev/null 2>&1
    echo "$1: load average after:  $(cut -d' ' -f1-3 /proc/loadavg)" >&2
}

run quiet
for _ in $(seq "$cores"); do
    bash -c 'while :; do :; done' &
    load_pids+=($!)
done
sleep 1
run loaded
stop_load

python3 - "$out" "$cores" <<'PY'
import json, sys
out, cores = sys.argv[1], int(sys.argv[2])

def fastest(name):
    runs = json.load(open(f"{out}/{name}.json"))["benchmarks"]
    best = {}
    for r in runs:
        if r.get("run_type") != "iteration" or r.get("error_occurred"):
            continue
        picture, threads = r["run_name"].split("/")[1], r["run_name"].split(":")[-1].split("/")[0]
        key = (picture, "one" if threads == "1" else "all")
        wall, cpu, used = r["real_time"], r["cpu_ms"], r.get("threads_used", r["threads"])
        old = best.get(key, (float("inf"), float("inf"), 0))
        best[key] = (min(old[0], wall), min(old[1], cpu), max(old[2], used))
    return best

quiet, loaded = fastest("quiet"), fastest("loaded")
# The machine's own row: bare arithmetic on every core, what any picture can reach at the time.
machine = "fma_chains"
pictures = sorted({p for p, _ in quiet} - {machine},
                  key=lambda p: ["overview", "boundary", "julia"].index(p.split("_")[0]))
# The targets; a picture that misses one is judged against the machine at the same moments:
# the pool is at fault only where the picture falls short of what bare arithmetic reached by
# more than the pool's own margin, or where all cores are slower than one thread by more than
# the few per cent by which the same code differs between moments of one run.
cpu_target, speedup_target = 1.3, 0.8 * cores
pool_margin, noise = 1.15, 1.05
failed, bound = [], []
print(f"{'picture':22} {'load':8} {'threads':>7} {'wall 1':>9} {'wall all':>9} {'speed-up':>8} "
      f"{'CPU 1':>9} {'CPU all':>9} {'CPU ratio':>9}")
for load, table in (("none", quiet), (f"{cores} busy", loaded)):
    # Without AVX2 and FMA there is no yardstick: every miss counts.
    measured = (machine, "one") in table and (machine, "all") in table
    mw1, mc1, _ = table[(machine, "one")] if measured else (float("inf"), 1.0, 0)
    mwa, mca, _ = table[(machine, "all")] if measured else (1.0, 0.0, 0)
    def yardstick(figure):
        return f"; the machine's {figure:.2f}" if measured else "; the machine not measured"

    for p in pictures + ([machine] if measured else []):
        w1, c1, _ = table[(p, "one")]
        wa, ca, used = table[(p, "all")]
        name = "machine (bare FMA)" if p == machine else p
        print(f"{name:22} {load:8} {used:7.0f} {w1:7.2f}ms {wa:7.2f}ms {w1 / wa:8.2f} "
              f"{c1:7.2f}ms {ca:7.2f}ms {ca / c1:9.2f}")
        if p == machine:
            continue
        if ca / c1 > cpu_target:
            note = f"{p} ({load}): CPU ratio {ca / c1:.2f} > {cpu_target}" + yardstick(mca / mc1)
            (bound if ca / c1 <= pool_margin * mca / mc1 else failed).append(note)
        if table is loaded and wa > w1:
            note = (f"{p} (loaded): all cores {wa:.2f} ms > one thread {w1:.2f} ms"
                    + ("; the same code (one thread)" if used <= 1 else ""))
            (bound if wa <= noise * w1 else failed).append(note)
        if table is quiet and p.startswith("boundary") and w1 / wa < speedup_target:
            note = f"{p}: speed-up {w1 / wa:.2f} < {speedup_target:.1f}" + yardstick(mw1 / mwa)
            (bound if w1 / wa >= mw1 / mwa / pool_margin else failed).append(note)
for f in bound:
    print("SHORT, AS THE MACHINE:", f)
for f in failed:
    print("MISSED:", f)
sys.exit(1 if failed else 0)
PY
