#!/bin/sh
# Makes the icons in data/icons/hicolor/ from the Mandelbrot overview map computed by
# ixoral-render: the PNGs at 16, 24, 32, 48, 64, 128 and 256 pixels are the map turned into a
# 640 x 480 PNG by ixoral-png, the square around the set cut out and scaled down with netpbm's
# box filter; the scalable icon is the same square of the map computed anew as a 256 x 192
# poster, its 192 x 192 cells of the 16 colours drawn as rectangles (data/pixels-to-svg.awk).
# The same build writes the same files on every run.
#   usage: data/make-icon.sh [BUILD_DIR]    (default: build; netpbm is needed)
set -eu
build=${1:-build}
here=$(dirname "$0")
icons=$here/icons/hicolor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/ixoral-render" --map mandelbrot --arith float -o "$work/mandelbr.map" 2>/dev/null
"$build/ixoral-png" "$work/mandelbr.map" -o "$work/map.png" >/dev/null
pngtopnm "$work/map.png" | pamcut -left 45 -top 0 -width 480 -height 480 >"$work/square.ppm"
for size in 16 24 32 48 64 128 256; do
    pamscale -width $size -height $size -filter box "$work/square.ppm" |
        pnmtopng -compression 9 >"$icons/${size}x$size/apps/ixoral.png"
done
# 45 of the 640 columns lie left of the square, as above: 18 of 256.
"$build/ixoral-render" --from "$work/mandelbr.map" --size 256x192 --png "$work/poster.png" \
    2>/dev/null
pngtopnm "$work/poster.png" | pamcut -left 18 -top 0 -width 192 -height 192 | pnmtoplainpnm |
    awk -f "$here/pixels-to-svg.awk" >"$icons/scalable/apps/ixoral.svg"
