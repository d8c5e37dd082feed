#!/bin/sh
# The fuzz targets' figures: each target of the fuzz build run for SECONDS from the seeds into a
# fresh corpus (both at once, one core each), with the fuzzer's executions and exec/s; then the
# corpus replayed once by a build with clang's source coverage, and the line coverage of
# src/tools/ and src/program/display_menu.cpp (the DISPLAY menu target) and of src/screen_file/
# (both targets), with the lines of display_menu.cpp that no input reached.
#
#   fuzz/coverage.sh [SECONDS] [FUZZ_BUILD_DIR]
#
# SECONDS defaults to 600, FUZZ_BUILD_DIR to build-fuzz (as make fuzz builds it). The coverage
# build goes to build-coverage. Needs clang and llvm-14 (llvm-profdata-14, llvm-cov-14).
set -eu
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
cd "$root"
seconds=${1:-600}
fuzz=${2:-build-fuzz}
targets="fuzz_display_menu fuzz_screen_file"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

CC=clang CXX=clang++ cmake -S . -B "$fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIXORAL_BUILD_FUZZ=ON -DIXORAL_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz" -j 8 --target $targets >/dev/null
coverage="-fprofile-instr-generate -fcoverage-mapping"
CC=clang CXX=clang++ cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIXORAL_BUILD_FUZZ=ON -DIXORAL_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$coverage" \
    -DCMAKE_CXX_FLAGS="$coverage" -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build build-coverage -j 8 --target $targets >/dev/null

echo "load before: $(cat /proc/loadavg)"
for target in $targets; do
    mkdir -p "$work/$target"
    "$fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -print_final_stats=1 \
        "$work/$target" fuzz/seeds >"$work/$target.log" 2>&1 &
done
wait
echo "load after:  $(cat /proc/loadavg)"
for target in $targets; do
    runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/$target.log")
    rate=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$work/$target.log")
    inputs=$(find "$work/$target" -type f | wc -l)
    echo "$target: $runs executions in $seconds s, $rate exec/s, $inputs inputs in the corpus"
    LLVM_PROFILE_FILE="$work/$target-%p.profraw" build-coverage/$target -runs=0 \
        -rss_limit_mb=4096 "$work/$target" >/dev/null 2>&1
done

llvm-profdata-14 merge -sparse "$work"/*.profraw -o "$work/all.profdata"
report() {  # report BINARY [-object BINARY] PATHS...: lines, missed, covered per file
    llvm-cov-14 report -instr-profile="$work/all.profdata" "$@" 2>/dev/null |
        awk 'NF >= 13 && $1 != "Filename" { printf "  %-36s %6s %6s %8s\n", $1, $8, $9, $10 }'
}
echo "DISPLAY menu target: lines, missed, covered"
report build-coverage/fuzz_display_menu src/tools src/program/display_menu.cpp
echo "both targets, the screen file code: lines, missed, covered"
report build-coverage/fuzz_display_menu -object build-coverage/fuzz_screen_file src/screen_file
echo "lines of src/program/display_menu.cpp no input reached:"
llvm-cov-14 show -instr-profile="$work/all.profdata" build-coverage/fuzz_display_menu \
    src/program/display_menu.cpp 2>/dev/null | awk -F'|' '$2 ~ /^ *0$/ { print "  " $1 "|" $3 }'
