#!/usr/bin/env bash
# A zoom movie's speed against XaoS: 10 s at 1920 x 1080 and 60 frames/s, 500 iterations, from
# the Mandelbrot overview into seahorse valley. Ours is the whole render and encode to MP4
# (every frame computed anew); XaoS renders the same zoom to PNG frames with -render, once
# reusing pixels from frame to frame and once with -alwaysrecalc. Frames per second of each, and
# the ratios, with the machine's load before each run.
#   usage: bench/movie.sh [BUILD_DIR]   (SECONDS=10 SIZE=1920x1080 FPS=60 to change)
set -euo pipefail
build=${1:-build}
render=$(realpath "$build/ixoral-render")
seconds=${SECONDS_OF_ZOOM:-10}
size=${SIZE:-1920x1080}
fps=${FPS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seahorse valley: centre -0.7453 +0.1127i, side 0.002 (the region's corner and side).
"$render" --kind mandelbrot --arith float --region -0.74697 0.1137 0.002 --iters 500 \
    -o seahorse.kxt 2>/dev/null
frames=$(( seconds * fps + 1 ))

load() { cut -d' ' -f1-3 /proc/loadavg; }
timed() { # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}

echo "load before ours: $(load)"
ours=$(timed "$render" --zoom-from overview --zoom-to seahorse.kxt --seconds "$seconds" \
    --fps "$fps" --size "$size" -o zoom.mp4)
printf 'ixoral-render (MP4, every frame anew): %d frames in %.2f s, %.1f frames/s\n' \
    "$frames" "$ours" "$(echo "$frames / $ours" | bc -l)"

if ! command -v xaos >/dev/null; then
    echo "xaos is not installed: ours alone"
    exit 0
fi
# The same zoom as a XaoS animation: the overview's view, then the morph to seahorse valley.
cat >zoom.xaf <<XAF
(initstate)
(formula 'mandel)
(maxiter 500)
(view -0.5833333 0 3.3333333 2.5)
(morphview -0.7453 0.1127 0.0026666 0.002)
(usleep $(( seconds * 1000000 )))
XAF
width=${size%x*}
height=${size#*x}
for mode in reuse alwaysrecalc; do
    rm -rf "x-$mode" && mkdir "x-$mode"
    extra=()
    [[ $mode == alwaysrecalc ]] && extra=(-alwaysrecalc)
    echo "load before XaoS ($mode): $(load)"
    t=$(timed env QT_QPA_PLATFORM=offscreen xaos -render zoom.xaf -size "${width}x${height}" \
        -renderframerate "$fps" -basename "x-$mode/f" "${extra[@]}")
    n=$(find "x-$mode" -name '*.png' | wc -l)
    if (( n == 0 )); then
        echo "XaoS ($mode) rendered no frames here"
        continue
    fi
    printf 'XaoS -render (%s): %d frames in %.2f s, %.1f frames/s; ours/XaoS %.2f\n' "$mode" "$n" \
        "$t" "$(echo "$n / $t" | bc -l)" "$(echo "($frames / $ours) / ($n / $t)" | bc -l)"
done
