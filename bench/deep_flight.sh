#!/usr/bin/env bash
# The window's exact frames a second in a held flight through deep views: ixoral_live_zoom deep
# (the program's wait on a finished picture with the window's explorer, the left button held for
# SECONDS at the centre) from a deep picture of side 1e-30 and one of side 1e-100 near c = i, at
# LIMIT iterations to start with (the automatic limit on, as in the window). The frames a second,
# the processor time and the status of the last picture of each; the first, every 100th and the
# last frame compared byte for byte with ixoral-render's files of their exact views.
# Usage: bench/deep_flight.sh [BUILD_DIR] [SECONDS] [LIMIT]   (default: build, 5, 2000)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
seconds=${2:-5}
limit=${3:-2000}
for tool in ixoral_live_zoom ixoral-render; do
    [[ -x "$build/$tool" ]] || { echo "no $build/$tool: build it first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "$(nproc) processors; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
failures=0
for side in 1e-30 1e-100; do
    folder="$work/$side"
    mkdir -p "$folder"
    "$build/ixoral_live_zoom" deep "$limit" "$seconds" "$folder" "$side" >"$folder/out.txt"
    result=$(grep '^zoom' "$folder/out.txt")
    status=$(grep '^status' "$folder/out.txt" | sed -E 's/.*(deep [^ ]+ [0-9]+ digits).*(limit [0-9]+).*/\1, \2/')
    checked=0
    same=0
    while read -r _ frame re im frameSide frameLimit; do
        "$build/ixoral-render" --kind mandelbrot --centre "$re" "$im" --side "$frameSide" \
            --iters "$frameLimit" --coloring method1 -o "$folder/render-$frame.kxt" 2>/dev/null
        checked=$((checked + 1))
        cmp -s "$folder/frame-$frame.kxt" "$folder/render-$frame.kxt" && same=$((same + 1))
    done < <(grep '^frame' "$folder/out.txt")
    verdict=ok
    if [[ $same -ne $checked ]]; then
        verdict="FRAMES DIFFER"
        failures=$((failures + 1))
    fi
    echo "from side $side: $result; $status; $same of $checked frames equal ixoral-render's: $verdict"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $failures -eq 0 ]]
