#!/usr/bin/env bash
# The window's processor time under Xvfb: from launch to the MAIN MENU, idle at the MAIN MENU,
# and idle on a finished picture (the Mandelbrot overview map, computed on first use) waiting
# for Esc. Targets: launch <= 0.1 s of CPU; each idle period <= 1 % of one core.
# Usage: bench/window_idle.sh [BUILD_DIR] [IDLE_SECONDS]   (default: build, 10)
# Needs Xvfb and xdotool (apt-get install xvfb xdotool). SDL's own variables choose the renderer,
# e.g. SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 for its software renderer.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
idle=${2:-10}
program="$build/ixoral"
[[ -x "$program" ]] || { echo "no $program: build it first" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install xvfb xdotool)" >&2; exit 2; }
done

work=$(mktemp -d)
display=:$((200 + RANDOM % 600))
xvfb_pid=""
program_pid=""
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done

ticks=$(getconf CLK_TCK)
cpu_seconds() {  # user + system time of the program, all threads
    awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$program_pid/stat"
}
# Waits until the program has used no processor time for `quiet` seconds in a row: it waits for
# a key. Gives up after `limit` seconds.
await_idle() {  # quiet limit
    local last now same=0 waited=0
    last=$(cpu_seconds)
    while (( $(echo "$same < $1 * 10" | bc) )) && (( $(echo "$waited < $2 * 10" | bc) )); do
        sleep 0.1
        now=$(cpu_seconds)
        if [[ "$now" == "$last" ]]; then same=$((same + 1)); else same=0; fi
        last=$now
        waited=$((waited + 1))
    done
}
keys() {
    xdotool search --sync --name '^Ixoral' windowactivate --sync >/dev/null 2>&1 || true
    xdotool key --delay 60 "$@"
}
percent_of_core() {  # cpu_before cpu_after seconds
    echo "scale=2; ($2 - $1) * 100 / $3" | bc
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$work"
SDL_AUDIODRIVER=dummy "$program" >/dev/null 2>&1 &
program_pid=$!
await_idle 1 20
launch=$(cpu_seconds)
echo "launch to the MAIN MENU: ${launch} s of CPU (target <= 0.1)"

before=$(cpu_seconds)
sleep "$idle"
after=$(cpu_seconds)
menu=$(percent_of_core "$before" "$after" "$idle")
echo "idle at the MAIN MENU for ${idle} s: ${menu} % of one core (target <= 1)"

# The Mandelbrot set, its overview map, create it, floating point.
keys Down Return Return y Down Return
await_idle 1 60
before=$(cpu_seconds)
sleep "$idle"
after=$(cpu_seconds)
picture=$(percent_of_core "$before" "$after" "$idle")
echo "idle on the finished picture for ${idle} s: ${picture} % of one core (target <= 1)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Esc writes the map: the proof that the keys made the picture.
keys Escape
for _ in $(seq 50); do
    [[ -s mandelbr.map ]] && break
    sleep 0.1
done
ok=1
[[ -s mandelbr.map ]] || { echo "the overview map was not computed: the figure above is not of a picture"; ok=0; }
(( $(echo "$launch <= 0.1" | bc) )) || ok=0
(( $(echo "$menu <= 1" | bc) )) || ok=0
(( $(echo "$picture <= 1" | bc) )) || ok=0
[[ $ok == 1 ]] || { echo "MISSED a target"; exit 1; }
