#!/usr/bin/env bash
# The live zoom's pace: a scripted continuous zoom into a point of the Mandelbrot set's boundary
# (ixoral_live_zoom: the program's wait on a finished picture with the window's explorer, the left
# button held for SECONDS), at 500 iterations in floating point and in 32-bit integers and at
# 2000 in floating point; the frames a second and the processor time of each, against the
# targets of 50, 50 and 25 frames a second. The first, every 100th and the last frame are saved
# as screen files and compared byte for byte with ixoral-render's files of the same regions.
# Usage: bench/live_zoom.sh [BUILD_DIR] [SECONDS]   (default: build, 5)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
seconds=${2:-5}
for tool in ixoral_live_zoom ixoral-render; do
    [[ -x "$build/$tool" ]] || { echo "no $build/$tool: build it first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "$(nproc) processors; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
failures=0
for run in "float 500 50" "int32 500 50" "float 2000 25"; do
    read -r arith iterations target <<<"$run"
    folder="$work/$arith-$iterations"
    mkdir -p "$folder"
    "$build/ixoral_live_zoom" "$arith" "$iterations" "$seconds" "$folder" >"$folder/out.txt"
    result=$(grep '^zoom' "$folder/out.txt")
    fps=$(sed -E 's/.* ([0-9.]+) frames\/s.*/\1/' <<<"$result")
    checked=0
    same=0
    while read -r _ frame real imag side; do
        "$build/ixoral-render" --kind mandelbrot --arith "$arith" --region "$real" "$imag" "$side" \
            --iters "$iterations" --coloring method1 -o "$folder/render-$frame.kxt" 2>/dev/null
        checked=$((checked + 1))
        cmp -s "$folder/frame-$frame.kxt" "$folder/render-$frame.kxt" && same=$((same + 1))
    done < <(grep '^frame' "$folder/out.txt")
    verdict=ok
    if ! awk -v f="$fps" -v t="$target" 'BEGIN { exit !(f >= t) }'; then
        verdict="MISS (target $target frames/s)"
        failures=$((failures + 1))
    fi
    if [[ $same -ne $checked ]]; then
        verdict="$verdict, FRAMES DIFFER"
        failures=$((failures + 1))
    fi
    echo "$arith, $iterations iterations: $result; $same of $checked frames equal ixoral-render's: $verdict"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $failures -eq 0 ]]
