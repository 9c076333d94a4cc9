#!/usr/bin/env bash
# Times the start-up load and one save of generated 100k-employee registers
# of both kinds (our own line form, and the office's form: statement heads,
# empty dates with their blanks, money with two decimals) against wc -l, a
# Python csv.reader pass and cp + sync of the same file, measures the load's
# peak memory and the running program's memory, then prints the ratios
# against the targets:
#   load within 5x of wc -l; load at least 15x faster than Python;
#   peak memory of the load under 1.5x the file size;
#   the running program (qevcli with the register shown) under 2x the file;
#   save within 3x of cp + sync.
# Then the reports: the employee list of 10k employees (200 pages) drawn by
# the report against the same rows drawn straight with libharu
# (bare_list_pdf), and the list's peak memory from the register file:
#   list within 1.5x of the bare program; peak memory under 50 MB.
# The complete record's own time comes from qev_report_bench.
# Usage: bench/compare.sh [build dir with bench/ tools and qevcli]   (Release build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-bench}"
gen="$build/bench/qev_gen_register"
load="$build/bench/qev_load_tool"
program="$build/qevcli"
list="$build/bench/qev_list_pdf"
bare="$build/bench/bare_list_pdf"
for tool in "$gen" "$load" "$list" "$bare"; do
  [ -x "$tool" ] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done
python=/usr/bin/python3
[ -x "$python" ] || python="$(command -v python3)"
runs=5

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/csv_pass.py" <<'PY'
import csv, sys
rows = 0
with open(sys.argv[1], newline="", encoding="latin-1") as f:
    for row in csv.reader(f, quotechar="'"):
        rows += 1
print(rows)
PY

# Best wall time of $runs runs of a command, in milliseconds, after one
# warm-up run. Each program is started directly (no shell: starting bash and
# date costs 13-16 ms on a virtual machine, a fifth of a 60 ms load); "a &&
# b" runs a, then b. The timer's own floor is printed with the figures.
cat > "$work/best_ms.py" <<'PY'
import shlex, subprocess, sys, time
runs, line = int(sys.argv[1]), sys.argv[2]
steps = [shlex.split(part) for part in line.split("&&")]
def once():
    t0 = time.perf_counter_ns()
    for argv in steps:
        if subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            sys.exit("failed: " + line)
    return time.perf_counter_ns() - t0
once()
print("%.1f" % (min(once() for _ in range(runs)) / 1e6))
PY
best_ms() { "$python" "$work/best_ms.py" "$runs" "$1"; }
timer="each program started directly by a Python timer, one warm-up run (floor: $(best_ms true) ms for /bin/true)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v lim="$2" -v cmp="$3" 'BEGIN { ok = cmp == "le" ? r <= lim : cmp == "lt" ? r < lim : r >= lim; print ok ? "met" : "MISSED" }'; }

# One kind of file: its figures and verdicts.
report() {
  local kind="$1" file="$2"
  local bytes loaded wc_ms py_ms load_ms cp_ms save_ms ms peak_kb r1 r2 r3 r4 r6 running
  bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null # every command reads from the page cache
  # The timings count only for a load that gives every employee.
  loaded=$("$load" "$file")
  [ "$loaded" = "100000 records, 0 unreadable lines, 100000 grid rows" ] || { echo "$kind load gave: $loaded" >&2; exit 1; }

  wc_ms=$(best_ms "wc -l '$file'")
  py_ms=$(best_ms "'$python' '$work/csv_pass.py' '$file'")
  load_ms=$(best_ms "'$load' '$file'")
  cp_ms=$(best_ms "cp '$file' '$work/copy.dat' && sync")
  # The save's own time: the tool clocks change + stored lines + atomic
  # write + fsync after its load; best of $runs, each on a fresh copy (a save
  # leaves the office's file in our form).
  save_ms=""
  for _ in $(seq "$runs"); do
    cp "$file" "$work/saved.dat"
    ms=$("$load" --save "$work/saved.dat" | awk '/^save:/ { print $2 }')
    if [ -z "$save_ms" ] || awk -v a="$ms" -v b="$save_ms" 'BEGIN { exit !(a < b) }'; then save_ms=$ms; fi
  done

  peak_kb=""
  if [ -x /usr/bin/time ]; then
    peak_kb=$(/usr/bin/time -v "$load" "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  fi

  echo
  echo "$kind: 100k employees, $bytes bytes ($(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MiB)"
  printf '  %-42s %9s ms\n' "wc -l" "$wc_ms" \
    "Python csv.reader pass" "$py_ms" \
    "load (parse, widen, sort, grid rows)" "$load_ms" \
    "cp + sync" "$cp_ms" \
    "one save (as clocked by the tool)" "$save_ms"
  r1=$(ratio "$load_ms" "$wc_ms"); r2=$(ratio "$py_ms" "$load_ms"); r4=$(ratio "$save_ms" "$cp_ms")
  echo "  targets:"
  printf '    load / wc -l           = %6s  (<= 5)   %s\n' "$r1" "$(verdict "$r1" 5 le)"
  printf '    Python / load          = %6s  (>= 15)  %s\n' "$r2" "$(verdict "$r2" 15 ge)"
  if [ -n "$peak_kb" ]; then
    r3=$(ratio "$((peak_kb * 1024))" "$bytes")
    printf '    load peak RSS / file   = %6s  (< 1.5)  %s   (peak %s KiB)\n' "$r3" "$(verdict "$r3" 1.5 lt)" "$peak_kb"
  else
    echo "    load peak RSS: /usr/bin/time missing (Debian package time)"
  fi
  if [ -x "$program" ]; then
    running=$("$here/running_rss.sh" "$program" "$file")
    r6=$(ratio "$(( ${running% *} * 1024 ))" "$bytes")
    printf '    running qevcli / file  = %6s  (< 2)    %s   (resident %s KiB, peak %s KiB)\n' \
      "$r6" "$(verdict "$r6" 2 lt)" "${running% *}" "${running#* }"
  else
    echo "    running qevcli: $program not built"
  fi
  printf '    save / (cp + sync)     = %6s  (<= 3)   %s\n' "$r4" "$(verdict "$r4" 3 le)"
}

echo "$(nproc) CPUs; timing: best of $runs, $timer"
"$gen" 100000 "$work/ours.dat" >/dev/null
"$gen" --office 100000 "$work/office.dat" >/dev/null
report "our line form" "$work/ours.dat"
report "the office's form" "$work/office.dat"

# ---- reports
"$gen" 10000 "$work/list.dat" >/dev/null
"$list" --rows "$work/list.dat" "$work/rows.tsv"
list_ms=$(best_ms "'$list' --from-rows '$work/rows.tsv' '$work/report'")
bare_ms=$(best_ms "'$bare' '$work/rows.tsv' '$work/bare.pdf'")
pages=$(pdfinfo "$work/report.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
echo "10k employees, ${pages:-?} pages"
printf '  %-42s %9s ms\n' "list report from the rows" "$list_ms" \
  "bare libharu list from the rows" "$bare_ms"
r_list=$(ratio "$list_ms" "$bare_ms")
printf '  list / bare            = %6s  (<= 1.5) %s\n' "$r_list" "$(verdict "$r_list" 1.5 le)"
if [ -x /usr/bin/time ]; then
  list_kb=$(/usr/bin/time -v "$list" "$work/list.dat" "$work/report" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  list_mb=$(awk -v k="$list_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  printf '  list peak RSS (from the register file) = %s MiB  (< 50)  %s\n' "$list_mb" "$(verdict "$list_mb" 50 le)"
fi
