#!/bin/sh
# Makes data/ixoral.png, the 256 x 256 icon: the Mandelbrot overview map computed by
# ixoral-render, turned into a 640 x 480 PNG by ixoral-png, the square around the set cut out
# and scaled down with netpbm's box filter.
#   usage: data/make-icon.sh [BUILD_DIR]    (default: build)
set -eu
build=${1:-build}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/ixoral-render" --map mandelbrot --arith float -o "$work/mandelbr.map"
"$build/ixoral-png" "$work/mandelbr.map" -o "$work/map.png"
pngtopnm "$work/map.png" |
    pamcut -left 45 -top 0 -width 480 -height 480 |
    pamscale -width 256 -height 256 -filter box |
    pnmtopng -compression 9 >"$here/ixoral.png"
