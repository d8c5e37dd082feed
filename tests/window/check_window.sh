#!/bin/bash
# The window under X, as a user meets it, with no window manager and with openbox:
#   - after F12 the title (_NET_WM_NAME) names the file saved; a failed F12 names the reason;
#   - Alt+Enter twice leaves the window as it was (the same size and the same pixels); in full
#     screen a status shows at the foot of the picture and not in the screenshot;
#   - Xvfb has no direct rendering: the window draws with SDL's software renderer and never loads
#     the OpenGL driver, unless SDL_RENDER_DRIVER names another renderer;
#   - a picture made only with the mouse (MAIN MENU, map of the Mandelbrot set, the zoom box
#     moved and made larger, accepted, the options clicked, saved) is the file the keys make.
#   - on a finished picture (the map, shown from the command line) a notch of the wheel zooms in
#     by 2 and the left button held zooms on, each view entering the history that the title
#     tells; Alt+Left twice brings the map back, and saved it is the map's file; Shift+F11
#     before and after records it all as a flight, which ixoral-render makes a movie of, its last
#     frame the map it began with;
#   - 20 middle-button moves of the map, each of 20 pixels in a few motions: 0.15 s after each
#     the title tells the view moved that far, never the one a motion before;
#   - the window's class is the desktop entry's StartupWMClass.
# Needs Xvfb, xdotool, xprop, xwd and python3 (openbox for the second half). Not part of ctest:
# it sleeps for the window to settle. Usage: tests/window/check_window.sh [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(git -C "$here" rev-parse --show-toplevel)
build=$(cd "${1:-$root/build}" && pwd)
ixoral="$build/ixoral"
map="$root/tests/data/reference/mandel_map_int32.kxt"
image="python3 $here/xwd_image.py"
work=$(mktemp -d -t ixoral-window-XXXXXX)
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

# Waits until `command` succeeds, for at most `tenths` tenths of a second.
wait_for() {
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
title_is() { [ "$(title)" = "$1" ]; }

# Starts the program in directory $1; sets $window and $program.
start() {
    (cd "$1" && exec "$ixoral" >"$work/ixoral.log" 2>&1) &
    program=$!
    pids+=("$program")
    window=""
    for ((i = 0; i < 100; i++)); do
        sleep 0.1
        window=$(xdotool search --onlyvisible --pid "$program" --name Ixoral 2>/dev/null | head -1)
        [ -n "$window" ] && break
    done
    [ -n "$window" ] || { echo "no window appeared"; return 1; }
    # The pointer off the window, so that no hover moves a highlight.
    xdotool mousemove 0 0
    sleep 1
}

stop() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
}

keys() { xdotool key --window "$window" --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --window "$window" --delay 60 "$1"; sleep 0.3; }

# The pointer to pixel (x, y) of the 640 x 350 screen in the 960 x 720 window.
point() {
    xdotool mousemove --window "$window" $(($1 * 3 / 2 + 1)) $(($2 * 720 / 350 + 1))
    sleep 0.4
}
click() { point "$1" "$2"; xdotool click "$3"; sleep 0.4; }
# A left click on text row $1 of a menu (column 24 lies on every menu's items).
item() { click 196 $(($1 * 14 + 7)) 1; }

screenshot_title() {
    local dir="$work/shots-$wm"
    mkdir -p "$dir"
    start "$dir" || return 1
    keys F12
    check "$wm: F12 puts the file's name in the title" wait_for 20 title_has "saved $dir/ixoral-0001.png"
    check "$wm: F12 wrote the file" test -s "$dir/ixoral-0001.png"
    check "$wm: the title goes back to the name" wait_for 80 title_is "Ixoral"
    stop
    # A folder no file can be made in.
    start /proc || return 1
    keys F12
    check "$wm: a failed F12 names the reason" wait_for 20 title_has "screenshot failed: "
    echo "     title: $(title)"
    stop
}

full_screen_twice() {
    local dir="$work/full-$wm"
    mkdir -p "$dir"
    start "$dir" || return 1
    local before="$work/before-$wm.xwd" after="$work/after-$wm.xwd" full_width
    keys F12
    wait_for 80 title_is "Ixoral"
    xwd -id "$window" -silent >"$before"
    keys alt+Return
    sleep 1
    full_width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
    check "$wm: Alt+Enter covered the display" test "$full_width" = 1400
    # In full screen the status shows over the window, never in what is saved.
    xwd -id "$window" -silent >"$work/full-$wm.xwd"
    keys F12
    sleep 0.3
    xwd -id "$window" -silent >"$work/bar-$wm.xwd"
    check "$wm: in full screen F12 tells at the foot of the picture" \
        test "$($image same "$work/full-$wm.xwd" "$work/bar-$wm.xwd"; echo $?)" = 1
    check "$wm: the bar is not in the screenshot" cmp -s "$dir/ixoral-0001.png" \
        "$dir/ixoral-0002.png"
    wait_for 80 title_is "Ixoral"
    keys alt+Return
    sleep 1
    xwd -id "$window" -silent >"$after"
    check "$wm: Alt+Enter twice leaves the same window" $image same "$before" "$after"
    stop
}

gl_driver_loaded() { grep -q '_dri\.so' "/proc/$program/maps"; }
no_gl_driver() { ! gl_driver_loaded; }

renderer_choice() {
    local dir="$work/renderer-$wm"
    mkdir -p "$dir"
    start "$dir" || return 1
    check "$wm: the window draws without loading the OpenGL driver" no_gl_driver
    stop
    SDL_RENDER_DRIVER=opengl start "$dir" || return 1
    check "$wm: SDL_RENDER_DRIVER=opengl still chooses OpenGL" gl_driver_loaded
    stop
}

# The picture: keys in $1 (a folder with the map), or the mouse.
zoomed_picture() {
    local dir=$1 with=$2
    cp "$map" "$dir/mandelbr.map"
    start "$dir" || return 1
    if [ "$with" = keys ]; then
        keys Down Return Return
        sleep 1
        # The box's centre from (320, 175) to (400, 100), then two notches of the wheel larger
        # (78 x 43) about its centre.
        keys shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right \
            shift+Right shift+Right shift+Up shift+Up shift+Up shift+Up shift+Up shift+Up \
            shift+Up Up Up Up Up Up shift+Left Left Left Up Up Up Up Up Up \
            plus plus plus plus plus plus plus plus plus plus plus plus plus Escape
        keys Return
        typed "20"; keys Return
        keys Return
    else
        item 10      # Explore the Mandelbrot Set
        item 9       # the map
        sleep 1
        point 400 100
        click 400 100 4
        click 400 100 4
        click 400 100 1
        item 9       # Integer
        typed "20"; keys Return
        item 9       # Method 1
    fi
    wait_for 300 title_has "Esc: continue" || echo "     the picture did not finish"
    if [ "$with" = keys ]; then keys Escape Return; else click 10 10 3; item 9; fi
    typed "zoomed"; keys Return
    wait_for 50 test -s "$dir/zoomed"
    stop
}

mouse_picture() {
    mkdir -p "$work/keys-$wm" "$work/mouse-$wm"
    zoomed_picture "$work/keys-$wm" keys
    zoomed_picture "$work/mouse-$wm" mouse
    check "$wm: the keys saved a zoomed picture" test -s "$work/keys-$wm/zoomed" -a \
        "$(cmp -s "$map" "$work/keys-$wm/zoomed"; echo $?)" = 1
    check "$wm: the mouse saved the same picture" cmp -s "$work/keys-$wm/zoomed" \
        "$work/mouse-$wm/zoomed"
}

live_zoom() {
    local dir="$work/live-$wm"
    mkdir -p "$dir"
    start_on_map "$dir" || return 1
    point 288 161
    keys shift+F11
    check "$wm: Shift+F11 records a flight" wait_for 20 title_has "REC 0:0"
    xdotool click 4
    check "$wm: a notch of the wheel zooms in by 2" wait_for 30 eval 'title_has "x2  " && title_has "  2 of 2"'
    xdotool mousedown 1
    sleep 1
    xdotool mouseup 1
    check "$wm: the held button zoomed on" wait_for 30 title_has "3 of 3"
    echo "     title: $(title)"
    keys alt+Left alt+Left
    check "$wm: Alt+Left twice is the map again" wait_for 30 eval 'title_has "x1  Integer  limit 500" && title_has "  1 of 3"'
    keys shift+F11
    check "$wm: Shift+F11 again saves the flight" wait_for 20 title_has "saved ixoral-flight-0001.flight"
    check "$wm: the flight holds the views shown" \
        test "$(grep -c '^at ' "$dir/ixoral-flight-0001.flight" 2>/dev/null)" -ge 5
    "$build/ixoral-render" --movie "$dir/ixoral-flight-0001.flight" --fps 10 --size 640x350 \
        -o "$dir/frames/" 2>/dev/null
    last=$(ls "$dir/frames" | tail -1)
    check "$wm: the flight's movie ends at the map it began with" \
        cmp -s "$dir/frames/frame-000000.png" "$dir/frames/$last"
    keys Escape Return
    typed "back"; keys Return
    wait_for 50 test -s "$dir/back"
    check "$wm: the map from the history saves as the map's file" cmp -s "$map" "$dir/back"
    stop
}

# Starts the program on the map from the command line in $1; sets $window and $program.
start_on_map() {
    cp "$map" "$1/map.kxt"
    (cd "$1" && exec "$ixoral" map.kxt >"$work/ixoral.log" 2>&1) &
    program=$!
    pids+=("$program")
    window=""
    for ((i = 0; i < 100; i++)); do
        sleep 0.1
        window=$(xdotool search --onlyvisible --pid "$program" --name Ixoral 2>/dev/null | head -1)
        [ -n "$window" ] && break
    done
    [ -n "$window" ] || { echo "no window appeared"; return 1; }
    sleep 1
}

# The real part of the centre the title tells.
centre_real() { title | sed -n 's/.*centre \([-0-9.]*\) .*/\1/p'; }

pans() {
    local dir="$work/pans-$wm"
    mkdir -p "$dir"
    start_on_map "$dir" || return 1
    local start behind=0 wrong=0 k real expected
    # The map's centre, under pixel 320 of its steps (2.5 / 350 x 0.729166666); 20 screen pixels
    # are 30 of the window's 960.
    start=$(awk 'BEGIN { printf "%.9f", -2.25 + 320 * 2.5 / 350 * 0.729166666 }')
    for ((k = 1; k <= 20; k++)); do
        xdotool mousemove --window "$window" 300 360 mousedown 2
        sleep 0.1
        xdotool mousemove --window "$window" 310 360 mousemove --window "$window" 320 360 \
            mousemove --window "$window" 330 360 mouseup 2
        expected=$(awk -v s="$start" -v k="$k" 'BEGIN { printf "%.6f", s - k * 20 * 2.5 / 350 * 0.729166666 }')
        # The view is computed in a few milliseconds: the title tells it at once.
        sleep 0.15
        awk -v r="$(centre_real)" -v e="$expected" 'BEGIN { exit !(r - e < 0.0011 && e - r < 0.0011) }' || {
            real=$(centre_real)
            if awk -v r="$real" -v e="$expected" 'BEGIN { exit !(r > e + 0.05) }'; then
                behind=$((behind + 1))
            else
                wrong=$((wrong + 1))
            fi
            echo "     move $k: title $(title), centre $expected expected"
        }
    done
    check "$wm: after each of 20 moves the title tells the view moved ($behind behind, $wrong wrong)" \
        test $((behind + wrong)) = 0
    check "$wm: the window's class is the desktop entry's" test \
        "$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)".*/\1/p')" = \
        "$(sed -n 's/^StartupWMClass=//p' "$root/data/io.github.ixoral.Ixoral.desktop")"
    stop
}

for wm in none openbox; do
    if [ "$wm" = openbox ] && ! command -v openbox >/dev/null; then
        echo "skip openbox: not installed"
        continue
    fi
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    wait_for 50 xdpyinfo -display "$display" >/dev/null 2>&1 || wait_for 50 xprop -root >/dev/null 2>&1
    if [ "$wm" = openbox ]; then
        openbox >"$work/openbox.log" 2>&1 &
        pids+=($!)
        sleep 1
    fi
    screenshot_title
    full_screen_twice
    renderer_choice
    mouse_picture
    live_zoom
    pans
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    pids=()
    sleep 0.5
done
echo "$failures failed"
[ "$failures" -eq 0 ]
