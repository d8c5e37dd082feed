#!/bin/sh
# Poster speed and memory. Speed: the Mandelbrot overview (500 iterations) as a 4096 x 3072
# poster against the screen renderer's own 640 x 350 picture, both on the same threads, in
# pixels per second, the fastest of RUNS runs each, taken in turns. Memory: the peak resident
# set of a 16384 x 12288 poster.
#
#   bench/poster.sh [BUILD_DIR] [ARITH] [THREADS] [RUNS]
#
# BUILD_DIR defaults to build, ARITH to float, THREADS to all processors, RUNS to 5.
set -eu
build=${1:-build}
arith=${2:-float}
threads=${3:-$(nproc)}
runs=${4:-5}
render="$build/ixoral-render"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pixels per second of one run: the pixel count over the seconds ixoral-render reports.
rate() {
    "$render" "$@" --threads "$threads" 2>&1 >/dev/null | awk '
        / pixels in / {
            for (i = 1; i <= NF; ++i) {
                if ($i == "pixels" && $(i + 1) == "in") { secs = $(i + 2) }
            }
            if ($0 ~ / x [0-9]+ pixels/) { split($0, a, ": "); split(a[3], b, " "); px = b[1] * b[3] }
            else { split($0, a, ": "); split(a[3], b, " "); px = b[1] }
            printf "%.0f\n", px / secs
        }'
}

echo "load before: $(uptime)"
best_screen=0
best_poster=0
i=0
while [ "$i" -lt "$runs" ]; do
    s=$(rate --map mandelbrot --arith "$arith" -o "$work/map.kxt")
    p=$(rate --map mandelbrot --arith "$arith" --size 4096x3072 --png "$work/poster.png")
    [ "$s" -gt "$best_screen" ] && best_screen=$s
    [ "$p" -gt "$best_poster" ] && best_poster=$p
    i=$((i + 1))
done
echo "threads: $threads, arithmetic: $arith, fastest of $runs runs"
echo "screen renderer, 640 x 350:  $best_screen pixels/s"
echo "poster, 4096 x 3072:         $best_poster pixels/s"
awk -v s="$best_screen" -v p="$best_poster" \
    'BEGIN { printf "screen / poster: %.2f (target: at most 1.30)\n", s / p }'

/usr/bin/time -f "%M" -o "$work/rss" "$render" --map mandelbrot --arith "$arith" \
    --size 16384x12288 --threads "$threads" --png "$work/large.png" 2>/dev/null
awk '{ printf "peak memory of a 16384 x 12288 poster: %.1f MB (target: below 100 MB)\n", $1 / 1024 }' \
    "$work/rss"
echo "load after: $(uptime)"
