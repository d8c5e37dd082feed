#!/bin/bash
# The window's view keys under X, on a deep picture given on the command line (ixoral-render's
# file of a view beside a small copy of the set, at a limit too low for it):
#   - the title names the arithmetic and the automatic limit;
#   - Alt+Up computes the picture again with twice the limit, Alt+L switches the automatic limit
#     off, as the title tells;
#   - Alt+C copies the view to the clipboard (SDL's); after a notch of the wheel Alt+V goes back
#     to it. (What the pasted view saves as, and garbage pasted, the tests on the headless
#     machine check: tests/explore_view_keys_test.cpp.)
# Needs Xvfb, xdotool and xprop. Not part of ctest: it sleeps for the window to settle.
# Usage: tests/window/check_view_keys.sh [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d -t ixoral-view-keys-XXXXXX)
failures=0
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

check() {  # check DESCRIPTION COMMAND...
    if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
wait_for() {  # wait_for TENTHS COMMAND...: until COMMAND succeeds
    local tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
title() { xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"$/\1/p'; }
title_has() { title | grep -qF -- "$1"; }
keys() { xdotool key --window "$window" --delay 60 "$@"; sleep 0.3; }

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
view=(--kind mandelbrot --centre -1.7490036 0 --side 1e-14)
"$build/ixoral-render" "${view[@]}" --iters 100 -o "$work/low.kxt" 2>/dev/null
(cd "$work" && exec "$build/ixoral" low.kxt >"$work/ixoral.log" 2>&1) &
program=$!
pids+=("$program")
window=""
for ((i = 0; i < 100; i++)); do
    sleep 0.1
    window=$(xdotool search --onlyvisible --pid "$program" --name Ixoral 2>/dev/null | head -1)
    [ -n "$window" ] && break
done
[ -n "$window" ] || { echo "no window appeared"; exit 1; }

check "the title names the arithmetic and the automatic limit" \
    wait_for 50 title_has "deep (double), 18 digits  limit 100 (automatic)"
keys alt+Up
check "Alt+Up computes the picture with twice the limit" wait_for 50 title_has "limit 200 (automatic)  2 of 2"
keys alt+l
check "Alt+L switches the automatic limit off" wait_for 30 title_has "limit 200  2 of 2"
keys alt+c
check "Alt+C copies the view" wait_for 30 title_has "view copied: --centre -1.7490036 0 --side 1e-14 --iters 200"
xdotool mousemove --window "$window" 300 300 click 4
check "a notch of the wheel zooms in" wait_for 50 title_has "side 5e-15"
keys alt+v
check "Alt+V goes back to the view copied" wait_for 50 title_has "side 1e-14  x2.5e+14"
kill "$program" 2>/dev/null
echo "$failures failed"
[ "$failures" -eq 0 ]
