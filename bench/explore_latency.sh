#!/usr/bin/env bash
# The wait of the user at the window, under Xvfb with no window manager and with openbox: from the
# X event to the first changed frame of the window (ixoral_event_latency) for a notch of the wheel
# on a finished picture (the Mandelbrot overview map, zoomed in by 2 about its centre), the first
# step of a middle-button move after the button was held still, Alt+Left back in the history, and
# a key (Esc from the picture to the DISPLAY menu, then Down in the menu). Each is timed ROUNDS
# times; the median and the largest against the target of 30 ms beyond the picture's own compute
# time (the view's time in ixoral-render, with the window's 10 microseconds of key test a row).
# Then the Julia preview (F11) while the pointer moves over the main cardioid of the map in steps
# of 3 pixels (there every step changes the Julia set; far outside the set neighbouring points
# can give the same small picture): the frames a second it follows at (1000 / the median time to
# its next changed frame), against 30.
# Usage: bench/explore_latency.sh [BUILD_DIR] [ROUNDS]   (default: build, 5)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in ixoral ixoral-render ixoral_event_latency; do
    [[ -x "$build/$tool" ]] || { echo "no $build/$tool: build it first" >&2; exit 2; }
done
source "$root/bench/xvfb_session.sh"
latency="$build/ixoral_event_latency"
map="$root/tests/data/reference/mandel_map_int32.kxt"
wm_pid=""

echo "$(nproc) processors; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# The views' own compute times: the map zoomed in by 2 about its centre, and moved by 20 pixels.
compute_ms() {  # realStart imagStart side
    "$build/ixoral-render" --kind mandelbrot --arith int32 --region "$1" "$2" "$3" --iters 500 \
        -o "$work/view.kxt" 2>&1 | sed -E 's/.* in ([0-9.]+) ms.*/\1/'
}
step=$(awk 'BEGIN { printf "%.12f", 2.5 / 350 * 0.729166666 }')
zoom_ms=$(compute_ms "$(awk -v s="$step" 'BEGIN { printf "%.12f", -2.25 + 160 * s }')" \
    "$(awk 'BEGIN { printf "%.12f", 1.25 - 87.5 * 2.5 / 350 }')" 1.25)
pan_ms=$(compute_ms "$(awk -v s="$step" 'BEGIN { printf "%.12f", -2.25 - 13 * s }')" 1.25 2.5)
echo "compute time of the views: notch ${zoom_ms} ms, move ${pan_ms} ms, history 0 ms, key 0 ms"

failures=0
report() {  # name compute_ms values...
    local name=$1 compute=$2
    shift 2
    local sorted median worst verdict
    sorted=$(printf '%s\n' "$@" | sort -g)
    median=$(sed -n "$(( ($# + 1) / 2 ))p" <<<"$sorted")
    worst=$(tail -1 <<<"$sorted")
    verdict=ok
    if [[ $worst == timeout ]] || ! awk -v w="$worst" -v c="$compute" 'BEGIN { exit !(w <= 30 + c) }'; then
        verdict="MISS (target 30 ms + ${compute} ms)"
        failures=$((failures + 1))
    fi
    printf '  %-28s median %6s ms, largest %6s ms over %d: %s\n' "$name" "$median" "$worst" $# "$verdict"
}

for wm in none openbox; do
    if [[ $wm == openbox ]]; then
        command -v openbox >/dev/null || { echo "openbox: not installed, skipped"; continue; }
        openbox >/dev/null 2>&1 &
        wm_pid=$!
        sleep 1
    fi
    mkdir -p "$work/$wm"
    cp "$map" "$work/$wm/map.kxt"
    (cd "$work/$wm" && exec "$build/ixoral" map.kxt >/dev/null 2>&1) &
    program_pid=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$program_pid" --name Ixoral 2>/dev/null | head -1) || true
        [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] || { echo "$wm: no window"; exit 1; }
    sleep 1
    wheel=() pan=() back=() key=()
    # The window is 960 x 720: (480, 360) is screen pixel (320, 175).
    for _ in $(seq "$rounds"); do
        wheel+=("$("$latency" "$window" wheel 480 360)")
        sleep 3.5   # the status bar of the window without a title gives way after 3 s
        back+=("$("$latency" "$window" key Left Alt_L)")
        sleep 3.5
        pan+=("$("$latency" "$window" pan 480 360 30)")
        "$latency" "$window" release
        sleep 3.5
        "$latency" "$window" key Left Alt_L >/dev/null
        sleep 3.5
    done
    # The preview of the point under the pointer, following it.
    preview=()
    xdotool key --window "$window" F11
    sleep 0.3
    "$latency" "$window" move 560 300 >/dev/null || true
    for ((i = 1; i <= 30; i++)); do
        preview+=("$("$latency" "$window" move $((560 + 3 * i)) $((300 + i)) || true)")
    done
    xdotool key --window "$window" F11
    sleep 0.5
    key+=("$("$latency" "$window" key Escape)")
    sleep 1
    for _ in $(seq $((rounds - 1))); do
        key+=("$("$latency" "$window" key Down)")
        sleep 0.6
    done
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    echo "$wm:"
    report "wheel notch" "$zoom_ms" "${wheel[@]}"
    report "first move step after rest" "$pan_ms" "${pan[@]}"
    report "Alt+Left" 0 "${back[@]}"
    report "key (Esc, Down)" 0 "${key[@]}"
    sorted=$(printf '%s\n' "${preview[@]}" | sort -g)
    median=$(sed -n "$(( (${#preview[@]} + 1) / 2 ))p" <<<"$sorted")
    fps=$(awk -v m="$median" 'BEGIN { printf "%.0f", (m > 0 ? 1000 / m : 0) }')
    verdict=ok
    if [[ $median == timeout ]] || ! awk -v f="$fps" 'BEGIN { exit !(f >= 30) }'; then
        verdict="MISS (target 30 frames/s)"
        failures=$((failures + 1))
    fi
    printf '  %-28s median %6s ms to the next frame over %d moves (%s a second): %s\n' \
        "Julia preview (F11)" "$median" "${#preview[@]}" "$fps" "$verdict"
    if [[ -n $wm_pid ]]; then
        kill "$wm_pid" 2>/dev/null || true
        wait "$wm_pid" 2>/dev/null || true
        wm_pid=""
    fi
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ $failures -eq 0 ]]
