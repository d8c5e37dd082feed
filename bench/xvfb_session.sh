# Sourced by the window benchmarks: a private Xvfb display of 1280 x 1024 (DISPLAY is set to it),
# a scratch folder $work, and on exit the program ($program_pid, when set), Xvfb and the folder
# are gone. cpu_seconds PID gives a process's user + system time, all threads.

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
cpu_seconds() {  # pid
    awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"
}
