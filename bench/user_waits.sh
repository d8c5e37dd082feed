#!/usr/bin/env bash
# The waits a user sees. In the window under Xvfb, from the screen (the window's pixels sampled
# every few milliseconds, the best of RUNS freshly started programs): launch to the drawn MAIN
# MENU, the last Enter of a typed 500-iteration overview to the finished picture in floating point
# and in 32-bit integers, and the Enter after a saved screen's name to the picture. Then the
# pictures of bench/core_table.py on all cores against one thread, by ixoral-render's own timing.
# Targets: launch <= 0.25 s, the others <= 0.10 s; the speed-ups and processor times of
# core_table.py.
# Usage: bench/user_waits.sh [BUILD_DIR] [RUNS]   (default: build, 3 for the window, 5 for the table)
# Needs Xvfb and the XTEST extension's library (apt-get install xvfb libxtst6). Xvfb has no direct
# rendering, so the window draws with SDL's software renderer.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-}
program="$build/ixoral"
[[ -x "$program" ]] || { echo "no $program: build it first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

source "$here/xvfb_session.sh"

status=0
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/ixoral-render" --kind mandelbrot --arith float --region -2.25 1.25 2.5 --iters 500 \
    -o "$work/overview.kxt" 2>/dev/null
python3 "$here/screen_waits.py" "$program" "$work" "${runs:-3}" || status=1
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
python3 "$here/core_table.py" "$build" "${runs:-5}" "$work" || status=1
exit $status
