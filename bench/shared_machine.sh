#!/usr/bin/env bash
# Whole pictures on one thread and on all cores, without and with a background load of one busy
# process per core: the fastest wall time and processor time (every thread of the process, from
# getrusage) of several repetitions, and whether the pool keeps to its bounds:
#   - processor time on all cores <= 1.3 x processor time on one thread, for every picture;
#   - under the load, all-core wall time <= one-thread wall time, for every picture;
#   - without the load, the boundary zooms keep an all-core speed-up of at least 0.8 x cores.
# Usage: bench/shared_machine.sh [BUILD_DIR] [REPETITIONS]   (default: build, 10)
set -euo pipefail

build=${1:-build}
reps=${2:-10}
bench="$build/ixoral_bench"
[[ -x "$bench" ]] || { echo "no $bench: build the benchmarks first" >&2; exit 2; }
cores=$(nproc)
filter='renderPicture/(overview_float|overview_int32|boundary_float_2000|boundary_int32_2000|julia_float_1000|julia_int32_1000)/'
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
        --benchmark_format=json --benchmark_out="$out/$1.json" >/dev/null 2>&1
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
        if r.get("run_type") != "iteration":
            continue
        picture, threads = r["run_name"].split("/")[1], r["run_name"].split(":")[-1].split("/")[0]
        key = (picture, "one" if threads == "1" else "all")
        wall, cpu = r["real_time"], r["cpu_ms"]
        old = best.get(key, (float("inf"), float("inf")))
        best[key] = (min(old[0], wall), min(old[1], cpu))
    return best

quiet, loaded = fastest("quiet"), fastest("loaded")
pictures = sorted({p for p, _ in quiet}, key=lambda p: ["overview", "boundary", "julia"].index(p.split("_")[0]))
failed = []
print(f"{'picture':22} {'load':6} {'wall 1':>9} {'wall all':>9} {'speed-up':>8} {'CPU 1':>9} {'CPU all':>9} {'CPU ratio':>9}")
for load, table in (("none", quiet), (f"{cores} busy", loaded)):
    for p in pictures:
        w1, c1 = table[(p, "one")]
        wa, ca = table[(p, "all")]
        print(f"{p:22} {load:6} {w1:7.2f}ms {wa:7.2f}ms {w1 / wa:8.2f} {c1:7.2f}ms {ca:7.2f}ms {ca / c1:9.2f}")
        if ca > 1.3 * c1:
            failed.append(f"{p} ({load}): CPU on all cores {ca:.2f} ms > 1.3 x {c1:.2f} ms")
        if table is loaded and wa > w1:
            failed.append(f"{p} (loaded): all cores {wa:.2f} ms slower than one thread {w1:.2f} ms")
        if table is quiet and p.startswith("boundary") and w1 / wa < 0.8 * cores:
            failed.append(f"{p}: speed-up {w1 / wa:.2f} < 0.8 x {cores}")
for f in failed:
    print("MISSED:", f)
sys.exit(1 if failed else 0)
PY
