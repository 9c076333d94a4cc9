#!/usr/bin/env python3
# bench/pair.py RUNS A B [--setup S] [--clocked [--step NAME]]: paired runs of two
# commands, A B A B ... after a warm-up of each. Each program is started
# directly (no shell: starting bash and date costs 13-16 ms on a virtual
# machine, a fifth of a 60 ms load); "a && b" runs a, then b. A command given with --clocked
# reports its own time: the first "<step>: <ms>" or "<step> <ms>" it prints
# (step "save" unless --step names another) is its wall figure (the tool clocks only the step, after its own load), and --setup
# runs before each of its runs, untimed. Prints one line:
#   A: wall median min max cpu median | B: the same | ratio A/B median min max
import argparse, re, resource, shlex, statistics, subprocess, sys, time
ap = argparse.ArgumentParser()
ap.add_argument("runs", type=int)
ap.add_argument("a")
ap.add_argument("b")
ap.add_argument("--setup", default="")
ap.add_argument("--clocked", action="store_true")
ap.add_argument("--step", default="save")
args = ap.parse_args()

def steps(line):
    return [shlex.split(part) for part in line.split("&&")] if line else []

def children_cpu_ms():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (r.ru_utime + r.ru_stime) * 1e3

def run(argvs, keep=False):
    out = []
    for argv in argvs:
        p = subprocess.run(argv, stdout=subprocess.PIPE if keep else subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           text=keep)
        if p.returncode != 0:
            sys.exit("failed: " + " ".join(argv))
        if keep:
            out.append(p.stdout)
    return "".join(out)

def once(line, clocked=False, setup=""):
    if setup:
        run(steps(setup))
    c0, t0 = children_cpu_ms(), time.perf_counter_ns()
    out = run(steps(line), keep=clocked)
    wall, cpu = (time.perf_counter_ns() - t0) / 1e6, children_cpu_ms() - c0
    if clocked:
        m = re.search(r"(?:^|\W)%s:? ([0-9.]+)" % re.escape(args.step), out, re.M)
        if not m:
            sys.exit("no clocked figure from: " + line)
        wall = float(m.group(1))
    return wall, cpu

a_line = (args.a, args.clocked, args.setup)
b_line = (args.b, False, "")
once(*a_line)
once(*b_line)
a, b = [], []
for _ in range(args.runs):
    a.append(once(*a_line))
    b.append(once(*b_line))
ratio = [x[0] / y[0] for x, y in zip(a, b)]
def figs(v, clocked=False):
    w = [x[0] for x in v]
    # A clocked step's processor time is not its own (the tool's load is in it).
    cpu = "-" if clocked else "%.1f" % statistics.median(x[1] for x in v)
    return "%.1f %.1f %.1f %s" % (statistics.median(w), min(w), max(w), cpu)
print("%s %s %.2f %.2f %.2f" % (figs(a, args.clocked), figs(b), statistics.median(ratio), min(ratio), max(ratio)))
