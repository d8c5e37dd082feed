#!/bin/sh
# The deep arithmetic's escape counts against brute force in MPFR at the view's precision plus 64
# and plus 128 bits: the table of locations (the Misiurewicz point c = i, the seahorse valley, the
# Julia set's repelling fixed point, the same two in Dragonland and its dragon, copies of the set
# near i of the side's size) at sides 1e-14 to 1e-1000 and limits of 1000 and 10^5, then the
# limit of 10^6, then sides of 1e-5000. A row fails below 99.99 % of its decided pixels right or
# with a patch of more than 3 wrong ones (10^5 and less), below 99.9 % at 10^6. Exits 1 when a row
# fails.
#
#   bench/deep_check/deep_tables.sh [BUILD_DIR] [THREADS]
#
# BUILD_DIR defaults to build, THREADS to 8. About ten minutes on 8 cores.
set -eu
build=${1:-build}
threads=${2:-8}
check="$build/ixoral_deep_check"
status=0
"$check" --threads "$threads" --grid 160x90 --block 24 --sides 14,30,100,300,1000 \
    --iters 1000,100000 || status=1
"$check" --threads "$threads" --grid 160x90 --block 16 --seeds 5,0,1,2,3,4 --sides 14,100,300 \
    --iters 1000000 || status=1
"$check" --threads "$threads" --grid 32x18 --block 4 --seeds 0,3 --sides 5000 --iters 100000 ||
    status=1
exit $status
