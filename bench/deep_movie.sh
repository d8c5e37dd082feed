#!/usr/bin/env bash
# A deep zoom movie's speed: from the Mandelbrot overview down to a side of 1e-100 at the
# Misiurewicz point -0.2281554936... + 1.1151425080...i (a root of c^3 + 2c^2 + 2c + 2), every
# frame computed anew, those a double does not resolve (from a side of about 1e-13 on) in deep
# arithmetic, written as lossless FFV1. Frames per second of the whole movie, and of the deep
# frames alone (the last part of the same flight, from 1e-20 to 1e-100), with the machine's load
# before each run.
#   usage: bench/deep_movie.sh [BUILD_DIR]   (SECONDS_OF_ZOOM=4 SIZE=640x360 FPS=30 ITERS=1000)
set -euo pipefail
build=${1:-build}
render=$(realpath "$build/ixoral-render")
seconds=${SECONDS_OF_ZOOM:-4}
size=${SIZE:-640x360}
fps=${FPS:-30}
iters=${ITERS:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

re=-0.22815549365396181921457201409912600673739835117450803237959798108441566303601306675742104271197043726893958538681646990536062
im=1.1151425080399373597457646363150140681887780904679546036274680334810409092946355168572572006874765228872100322451033324674089
cat >whole.flight <<FLIGHT
ixoral-flight 1
at 0 kind mandelbrot centre -0.75 0 side 2.5 iters $iters coloring method1
at $seconds centre $re $im side 1e-100
FLIGHT
cat >deep.flight <<FLIGHT
ixoral-flight 1
at 0 kind mandelbrot centre $re $im side 1e-20 iters $iters coloring method1
at $seconds side 1e-100
FLIGHT
frames=$(awk -v s="$seconds" -v f="$fps" 'BEGIN { printf "%d", s * f + 1.5 }')

load() { cut -d' ' -f1-3 /proc/loadavg; }
timed() { # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

for flight in whole deep; do
    echo "load before the $flight flight: $(load)"
    t=$(timed "$render" --movie "$flight.flight" --fps "$fps" --size "$size" -o "$flight.mkv")
    printf 'ixoral-render %s flight to 1e-100 (%s, %d iterations, FFV1): %d frames in %.2f s, %.2f frames/s\n' \
        "$flight" "$size" "$iters" "$frames" "$t" "$(echo "$frames / $t" | bc -l)"
done
