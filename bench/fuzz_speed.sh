#!/bin/sh
# Fuzz target speed: each target of the fuzz build run for SECONDS from the seeds alone, one
# process on one core, the fuzzer's own average exec/s; the fastest of RUNS runs, with the load
# of the machine before them.
#
#   bench/fuzz_speed.sh [BUILD_DIR] [SECONDS] [RUNS]
#
# BUILD_DIR defaults to build-fuzz (as make fuzz builds it), SECONDS to 20, RUNS to 3.
set -eu
build=${1:-build-fuzz}
seconds=${2:-20}
runs=${3:-3}
seeds=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)/fuzz/seeds
uptime
for target in "$build"/fuzz_*; do
    [ -x "$target" ] || continue
    best=0
    for _ in $(seq "$runs"); do
        corpus=$(mktemp -d)
        rate=$("$target" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
            "$corpus" "$seeds" 2>&1 | awk '/stat::average_exec_per_sec/ { print $2 }')
        rm -rf "$corpus"
        if [ "${rate:-0}" -gt "$best" ]; then
            best=$rate
        fi
    done
    echo "$(basename "$target"): $best exec/s"
done
