#!/bin/bash
# The window on a private X display: the program starts, beeps at a message (the sound library
# says nothing on a machine without a sound card) and leaves by its exit item with status 0 and
# nothing on standard error (in the sanitizer build: no leak report either).
# Usage: tests/window/clean_exit.sh IXORAL. Exit status 77 (skipped) without Xvfb or xdotool.
set -u
ixoral=$(realpath "$1")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d /tmp/ixoral-exit-XXXXXX)
xvfb=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and names it once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")

(cd "$work" && exec "$ixoral" >"$work/out" 2>"$work/err") &
program=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$program" --name Ixoral 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; cat "$work/err"; exit 1; }
sleep 0.5
# MAIN MENU: the saved-screen viewer, "Load the file", an empty name: the message and its
# beep; Enter; then the viewer's exit item (Up from the first item).
xdotool key --delay 150 Return Return Return Return Up Return
for _ in $(seq 300); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
    echo "the program did not end"
    exit 1
fi
wait "$program"
status=$?
program=""
if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
    echo "exit status $status; standard error:"
    cat "$work/err"
    exit 1
fi
echo "ok: status 0, nothing on standard error"
