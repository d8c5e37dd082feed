#!/usr/bin/env bash
# Two builds of the benchmarks compared in one run, for a change that should cost nothing: the
# ixoral_bench of OLD_BUILD and of NEW_BUILD run in turn ROUNDS times, in the order old new,
# new old, old new ... so that both sample the same moments of the machine, each run REPS
# repetitions of the benchmarks FILTER selects. For each benchmark: the fastest wall time of
# each build, the ratio new / old of the fastest and of the medians, and the ratio of the
# fastest processor time (every thread of the process where the benchmark counts it, as
# cpu_ms; else the benchmark's own thread). The machine is shared: only the ratios mean
# anything, and the load average is printed before and after. Code that did not change runs at
# another speed where the linker places it elsewhere: docs/performance.md tells how to pad the
# old build so that it sits where the new one puts it.
# Usage: bench/compare_builds.sh OLD_BUILD NEW_BUILD [FILTER] [ROUNDS] [REPS]
#        (default: whole pictures, the kernels on one thread but for the minutes-long plain
#        iteration of the inside, the drawing and the scan-out; 2 rounds of 5)
set -euo pipefail

old=${1:?usage: bench/compare_builds.sh OLD_BUILD NEW_BUILD [FILTER] [ROUNDS] [REPS]}
new=${2:?usage: bench/compare_builds.sh OLD_BUILD NEW_BUILD [FILTER] [ROUNDS] [REPS]}
filter=${3:-'^(renderPicture/|(overview|julia|boundary)/[a-z0-9]+/one_thread/|inside/[a-z0-9]+/one_thread/periods|plot|fill|scanOut)'}
rounds=${4:-2}
reps=${5:-5}
for build in "$old" "$new"; do
    [[ -x "$build/ixoral_bench" ]] || { echo "no $build/ixoral_bench: build the benchmarks first" >&2; exit 2; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
    order=(old new)
    ((round % 2 == 0)) && order=(new old)
    for which in "${order[@]}"; do
        build=$old
        [[ $which == new ]] && build=$new
        "$build/ixoral_bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
            --benchmark_format=json --benchmark_out="$out/$which-$round.json" >/dev/null 2>&1
    done
done
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$out" <<'PY'
import glob, json, statistics, sys
out = sys.argv[1]

def times(which):
    found = {}
    for path in sorted(glob.glob(f"{out}/{which}-*.json")):
        for r in json.load(open(path))["benchmarks"]:
            if r.get("run_type") != "iteration" or r.get("error_occurred"):
                continue
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
            cpu = r["cpu_ms"] if "cpu_ms" in r else r["cpu_time"] * unit
            found.setdefault(r["run_name"], []).append((r["real_time"] * unit, cpu))
    return found

old, new = times("old"), times("new")
print(f"{'benchmark':58} {'old wall':>10} {'new wall':>10} {'fastest':>8} {'median':>8} {'CPU':>6}")
ratios = []
for name in old:
    if name not in new:
        continue
    ow, oc = min(t[0] for t in old[name]), min(t[1] for t in old[name])
    nw, nc = min(t[0] for t in new[name]), min(t[1] for t in new[name])
    om, nm = statistics.median(t[0] for t in old[name]), statistics.median(t[0] for t in new[name])
    ratios.append(nw / ow)
    print(f"{name:58} {ow:8.3f}ms {nw:8.3f}ms {nw / ow:8.3f} {nm / om:8.3f} {nc / oc:6.3f}")
if ratios:
    print(f"fastest wall time new / old: geometric mean {statistics.geometric_mean(ratios):.3f}, "
          f"from {min(ratios):.3f} to {max(ratios):.3f} over {len(ratios)} benchmarks")
PY
