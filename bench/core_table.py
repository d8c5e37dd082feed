#!/usr/bin/env python3
"""Pictures on all cores against one thread, by ixoral-render's own timing.

  core_table.py BUILD_DIR RUNS WORKDIR

Each picture is rendered RUNS times on one thread (--threads 1) and RUNS times on all cores,
taking turns, so that both sample the same moments of a shared machine. The table gives the
fastest one-thread time, the median all-core time, their ratio (the speed-up), and the processor
time of the computation (every thread, as ixoral-render reports it) on all cores over that on one
thread, each the median. Then the whole process for three small pictures: the wall time from
start to exit and the processor time of the process (getrusage of the child), medians, all cores
against one thread. With the build's ixoral_bench, bare arithmetic on every core
(machine/fma_chains) shows what the machine itself allows at the time. Targets: the speed-ups
given; the CPU ratio at most 1.3 for pictures of 50 ms or more on one thread; the small pictures
no slower on all cores (within 5 %, what one moment of a shared machine differs from the next)
at most 1.5 times the processor time.
"""
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import time

CORES = os.cpu_count() or 1
REPORT = re.compile(r" in ([0-9.]+) ms \((\d+) threads?, ([0-9.]+) ms of processor time\)")

# name, arguments, target speed-up (None: no slower than one thread)
PICTURES = [
    ("Mandelbrot overview, 500 iterations, float",
     ["--kind", "mandelbrot", "--arith", "float", "--region", "-2.25", "1.25", "2.5",
      "--iters", "500"], 4.0),
    ("dragon 2.9 + 0.4i, 32767 iterations, standard view, float",
     ["--kind", "dragon", "--arith", "float", "--param", "2.9", "0.4", "--iters", "32767",
      "--standard-view"], 8.0),
    ("Mandelbrot overview, 32767 iterations, int32",
     ["--kind", "mandelbrot", "--arith", "int32", "--region", "-2.25", "1.25", "2.5",
      "--iters", "32767"], 6.0),
    ("Julia set -0.75 + 0.1i, 1000 iterations, standard view, float",
     ["--kind", "julia", "--arith", "float", "--param", "-0.75", "0.1", "--iters", "1000",
      "--standard-view"], 1.0),
    ("boundary zoom -0.752 + 0.118i, side 0.01, 2000 iterations, float",
     ["--kind", "mandelbrot", "--arith", "float", "--region", "-0.752", "0.118", "0.01",
      "--iters", "2000"], 0.8 * CORES),
]

SMALL = [
    ("Mandelbrot overview, 500 iterations, int32",
     ["--kind", "mandelbrot", "--arith", "int32", "--region", "-2.25", "1.25", "2.5",
      "--iters", "500"]),
    ("Julia set -0.75 + 0.1i, 1000 iterations, standard view, int32",
     ["--kind", "julia", "--arith", "int32", "--param", "-0.75", "0.1", "--iters", "1000",
      "--standard-view"]),
    ("boundary -0.7454 + 0.1130i, side 0.0003, 2000 iterations, float",
     ["--kind", "mandelbrot", "--arith", "float", "--region", "-0.7454", "0.1130", "0.0003",
      "--iters", "2000"]),
]

CPU_RATIO_TARGET = 1.3   # for pictures of 50 ms or more on one thread
SMALL_CPU_TARGET = 1.5   # whole process
# "No slower" allows for the difference between two moments of a shared machine: the same code,
# single-threaded in both columns, differs by up to this much between a best and a median.
SAME_TIME = 1.05


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def render(tool, workdir, args, threads):
    """ixoral-render's report: wall ms, threads, processor ms; and the process's wall and
    processor seconds."""
    extra = ["--threads", "1"] if threads == 1 else []
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run([tool] + args + extra + ["-o", os.path.join(workdir, "table.kxt")],
                          capture_output=True, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    match = REPORT.search(done.stderr)
    if done.returncode != 0 or not match:
        sys.exit(f"core_table.py: {' '.join(args)}: {done.stderr.strip()}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return float(match[1]), int(match[2]), float(match[3]), wall, cpu


def machine(build):
    bench = os.path.join(build, "ixoral_bench")
    if not os.access(bench, os.X_OK):
        return None
    done = subprocess.run([bench, "--benchmark_filter=machine/fma_chains",
                           "--benchmark_repetitions=5", "--benchmark_format=json"],
                          capture_output=True, text=True)
    try:
        runs = json.loads(done.stdout)["benchmarks"]
    except (json.JSONDecodeError, KeyError):
        return None
    times = {}
    for run in runs:
        if run.get("run_type") == "iteration":
            times.setdefault(run["name"].split("/")[2], []).append(run["real_time"])
    if "threads:1" not in times or "threads:0" not in times:
        return None
    return min(times["threads:1"]) / statistics.median(times["threads:0"])


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    build, runs, workdir = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    tool = os.path.join(build, "ixoral-render")
    print(f"load average at the start: {load()} ({CORES} cores)")
    missed = []
    print("| Picture | One thread (best) | All cores (median) | Threads | Speed-up | Target "
          "| CPU all / one |")
    print("|---|---|---|---|---|---|---|")
    for name, args, target in PICTURES:
        one, all_ = [], []
        for _ in range(runs):
            one.append(render(tool, workdir, args, 1))
            all_.append(render(tool, workdir, args, 0))
        best = min(r[0] for r in one)
        median = statistics.median(r[0] for r in all_)
        threads = statistics.median(r[1] for r in all_)
        speedup = best / median
        ratio = statistics.median(r[2] for r in all_) / statistics.median(r[2] for r in one)
        ratio_note = "" if best < 50 else f" (target <= {CPU_RATIO_TARGET})"
        print(f"| {name} | {best:.2f} ms | {median:.2f} ms | {threads:.0f} | {speedup:.2f} | "
              f">= {target:.1f} | {ratio:.2f}{ratio_note} |")
        if speedup * (SAME_TIME if target == 1.0 else 1.0) < target:
            missed.append(f"{name}: speed-up {speedup:.2f} < {target:.1f}")
        if best >= 50 and ratio > CPU_RATIO_TARGET:
            missed.append(f"{name}: CPU ratio {ratio:.2f} > {CPU_RATIO_TARGET}")
    print()
    print("Whole process, from start to exit (medians):")
    print("| Picture | Wall: one thread, all cores | CPU: one thread, all cores | CPU all / one |")
    print("|---|---|---|---|")
    for name, args in SMALL:
        one, all_ = [], []
        for _ in range(runs):
            one.append(render(tool, workdir, args, 1))
            all_.append(render(tool, workdir, args, 0))
        wall1 = statistics.median(r[3] for r in one) * 1e3
        walla = statistics.median(r[3] for r in all_) * 1e3
        cpu1 = statistics.median(r[4] for r in one) * 1e3
        cpua = statistics.median(r[4] for r in all_) * 1e3
        print(f"| {name} | {wall1:.1f} ms, {walla:.1f} ms | {cpu1:.1f} ms, {cpua:.1f} ms | "
              f"{cpua / cpu1:.2f} |")
        if walla > wall1 * SAME_TIME:
            missed.append(f"{name}: all cores {walla:.1f} ms > one thread {wall1:.1f} ms")
        if cpua > SMALL_CPU_TARGET * cpu1:
            missed.append(f"{name}: CPU {cpua / cpu1:.2f} x one thread's > {SMALL_CPU_TARGET}")
    yardstick = machine(build)
    if yardstick is not None:
        print(f"\nthe machine: bare multiply-adds on all cores {yardstick:.2f} x one thread")
    print(f"load average at the end: {load()}")
    for miss in missed:
        print("MISSED " + miss)
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
