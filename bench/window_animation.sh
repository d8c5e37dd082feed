#!/usr/bin/env bash
# The window's processor time under Xvfb while it presents a new frame at every 60th of a second:
# the colour animation at full speed on the Mandelbrot overview map, in a window of WIDTH x HEIGHT
# on a 1280 x 1024 display (1280 1024: the window covers the display).
# Usage: bench/window_animation.sh [BUILD_DIR] [SECONDS] [WIDTH] [HEIGHT]   (default: build, 5, 1280, 1024)
# Needs Xvfb, xdotool and xwininfo (apt-get install xvfb xdotool x11-utils). SDL's own variables
# choose the renderer, e.g. SDL_RENDER_DRIVER=opengl for its OpenGL renderer (Mesa's software
# rasteriser under Xvfb) against the software renderer the window takes there by itself.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
seconds=${2:-5}
width=${3:-1280}
height=${4:-1024}
program="$build/ixoral"
[[ -x "$program" ]] || { echo "no $program: build it first" >&2; exit 2; }
for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool x11-utils)" >&2; exit 2; }
done

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$work"
"$build/ixoral-render" --map mandelbrot --arith float -o mandelbr.map 2>/dev/null
SDL_AUDIODRIVER=dummy "$program" mandelbr.map >/dev/null 2>&1 &
program_pid=$!
window=""
for _ in $(seq 100); do
    sleep 0.1
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Ixoral' 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
done
[[ -n "$window" ]] || { echo "no window appeared" >&2; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
sleep 1
# Esc leaves the picture for the DISPLAY menu; its fourth item is the colour animation, and
# Enter at its prompt starts it.
xdotool key --window "$window" --delay 100 Escape Down Down Down Return Return
sleep 1

before=$(cpu_seconds "$program_pid")
xvfb_before=$(cpu_seconds "$xvfb_pid")
sleep "$seconds"
after=$(cpu_seconds "$program_pid")
xvfb_after=$(cpu_seconds "$xvfb_pid")
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
echo "colour animation in a ${size} window for ${seconds} s: $(echo "scale=1; ($after - $before) * 100 / $seconds" | bc) % of one core" \
    "(Xvfb itself: $(echo "scale=1; ($xvfb_after - $xvfb_before) * 100 / $seconds" | bc) %)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
