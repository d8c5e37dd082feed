#!/usr/bin/env bash
# The window's processor time under Xvfb: from launch to the MAIN MENU, idle at the MAIN MENU,
# and idle on a picture (the Mandelbrot overview map) waiting for Esc. Targets: launch <= 0.1 s of CPU; each idle period <= 1 % of one core.
# Usage: bench/window_idle.sh [BUILD_DIR] [IDLE_SECONDS]   (default: build, 10)
# Needs Xvfb and xdotool (apt-get install xvfb xdotool) and the ixoral-render of BUILD_DIR. Xvfb has no direct
# rendering, so the window draws with SDL's software renderer; SDL's own variables choose another,
# e.g. SDL_RENDER_DRIVER=opengl for its OpenGL renderer (Mesa's software rasteriser here).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
idle=${2:-10}
program="$build/ixoral"
[[ -x "$program" ]] || { echo "no $program: build it first" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_session.sh"
# Waits until the program has used no processor time for `quiet` seconds in a row: it waits for
# a key. Gives up after `limit` seconds.
await_idle() {  # quiet limit
    local last now same=0 waited=0
    last=$(cpu_seconds "$program_pid")
    while (( $(echo "$same < $1 * 10" | bc) )) && (( $(echo "$waited < $2 * 10" | bc) )); do
        sleep 0.1
        now=$(cpu_seconds "$program_pid")
        if [[ "$now" == "$last" ]]; then same=$((same + 1)); else same=0; fi
        last=$now
        waited=$((waited + 1))
    done
}
percent_of_core() {  # cpu_before cpu_after seconds
    echo "scale=2; ($2 - $1) * 100 / $3" | bc
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$work"
SDL_AUDIODRIVER=dummy "$program" >/dev/null 2>&1 &
program_pid=$!
await_idle 1 20
launch=$(cpu_seconds "$program_pid")
echo "launch to the MAIN MENU: ${launch} s of CPU (target <= 0.1)"

before=$(cpu_seconds "$program_pid")
sleep "$idle"
after=$(cpu_seconds "$program_pid")
menu=$(percent_of_core "$before" "$after" "$idle")
echo "idle at the MAIN MENU for ${idle} s: ${menu} % of one core (target <= 1)"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true

# A picture waiting for Esc: the overview map, computed by ixoral-render and shown by the program
# from its command line as "Display a previously saved screen" shows it. (Through the menus the
# keys would depend on where the pointer, which Xvfb keeps at the centre of its screen, puts the
# menu bar.)
"$build/ixoral-render" --map mandelbrot --arith float -o mandelbr.map 2>/dev/null
SDL_AUDIODRIVER=dummy "$program" mandelbr.map >/dev/null 2>&1 &
program_pid=$!
await_idle 1 20
before=$(cpu_seconds "$program_pid")
sleep "$idle"
after=$(cpu_seconds "$program_pid")
picture=$(percent_of_core "$before" "$after" "$idle")
title=$(xdotool search --name '^Ixoral' getwindowname 2>/dev/null | head -1)
echo "idle on the picture waiting for Esc for ${idle} s: ${picture} % of one core (target <= 1; title: $title)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

ok=1
(( $(echo "$launch <= 0.1" | bc) )) || ok=0
(( $(echo "$menu <= 1" | bc) )) || ok=0
(( $(echo "$picture <= 1" | bc) )) || ok=0
[[ $ok == 1 ]] || { echo "MISSED a target"; exit 1; }
