#!/usr/bin/env bash
# ixoral-render's movies end by signals as they should: SIGINT leaves a playable movie of the
# frames complete so far (and says so, with status 0); a second signal (SIGTERM, then SIGINT)
# ends the command at once, leaving nothing of the movie. Skipped (77) without ffprobe to count the frames.
#   usage: tests/movie_signals.sh IXORAL_RENDER
set -u
render=$(realpath "$1")
command -v ffprobe >/dev/null || exit 77
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() {
    echo "FAIL: $*"
    exit 1
}

"$render" --kind mandelbrot --region -0.74697 0.1137 0.002 --iters 300 -o deep.kxt 2>/dev/null ||
    fail "no screen file"
long=(--zoom-from overview --zoom-to deep.kxt --seconds 3600 --fps 30 --size 160x120)

# A shell starts a job in the background with SIGINT ignored, which a program leaves so.
env --default-signal=INT "$render" "${long[@]}" -o stopped.mkv 2>said &
pid=$!
sleep 2
kill -INT "$pid"
wait "$pid"
status=$?
((status == 0)) || fail "SIGINT: status $status: $(cat said)"
grep -q "stopped after" said || fail "SIGINT: $(cat said)"
told=$(sed -n 's/.*: \([0-9]*\) frames of 160 x 120.*/\1/p' said)
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 stopped.mkv)
((frames > 0)) || fail "SIGINT: no frames in the movie"
[[ $frames == "$told" ]] || fail "SIGINT: $frames frames in the movie, $told told"

env --default-signal=INT "$render" "${long[@]}" -o killed.mp4 2>/dev/null &
pid=$!
sleep 2
kill -TERM "$pid"
kill -INT "$pid"
wait "$pid"
status=$?
((status == 130 || status == 143)) || fail "two signals: status $status"
left=$(ls -A | grep -v -x -e deep.kxt -e stopped.mkv -e said)
[[ -z $left ]] || fail "two signals left: $left"
echo "ok: $frames frames after SIGINT, nothing after two signals"
