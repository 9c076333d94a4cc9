#!/usr/bin/env bash
# Times the start-up load and one save of a generated 100k-employee register
# against wc -l, a Python csv.reader pass and cp + sync of the same file, and
# the load's peak memory, then prints the ratios against the targets:
#   load within 10x of wc -l; load at least 10x faster than Python;
#   peak memory under 3x the file size; save within 3x of cp + sync.
# Usage: bench/compare.sh [build dir with bench/ tools]   (Release build)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-bench}"
gen="$build/bench/qev_gen_register"
load="$build/bench/qev_load_tool"
for tool in "$gen" "$load"; do
  [ -x "$tool" ] || { echo "missing $tool: build the bench targets first" >&2; exit 1; }
done
python=/usr/bin/python3
[ -x "$python" ] || python="$(command -v python3)"
runs=5

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/QEVCLI.dat"
"$gen" 100000 "$file" >/dev/null
bytes=$(stat -c %s "$file")
cat > "$work/csv_pass.py" <<'PY'
import csv, sys
rows = 0
with open(sys.argv[1], newline="", encoding="latin-1") as f:
    for row in csv.reader(f, quotechar="'"):
        rows += 1
print(rows)
PY
cat "$file" >/dev/null # every command reads from the page cache
# The timings count only for a load that gives every employee.
loaded=$("$load" "$file")
[ "$loaded" = "100000 records, 0 unreadable lines, 100000 grid rows" ] || { echo "load gave: $loaded" >&2; exit 1; }

# Best wall time of $runs runs of a shell command, in milliseconds.
if command -v hyperfine >/dev/null; then
  timer="hyperfine"
  best_ms() {
    hyperfine --runs "$runs" --warmup 1 --export-csv "$work/h.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { printf "%.1f", $7 * 1000 }' "$work/h.csv"
  }
else
  timer="bash loop of date +%s%N (includes starting bash, ~1 ms)"
  best_ms() {
    local best="" t0 t1 us
    for _ in $(seq "$runs"); do
      t0=$(date +%s%N)
      bash -c "$1" >/dev/null 2>&1 || { echo "failed: $1" >&2; exit 1; }
      t1=$(date +%s%N)
      us=$(( (t1 - t0) / 1000 ))
      if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
    done
    awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
  }
fi

wc_ms=$(best_ms "wc -l '$file'")
py_ms=$(best_ms "'$python' '$work/csv_pass.py' '$file'")
load_ms=$(best_ms "'$load' '$file'")
cp_ms=$(best_ms "cp '$file' '$work/copy.dat' && sync")
# The save's own time: the tool clocks change + line form + atomic write +
# fsync after its load; best of $runs.
save_ms=""
for _ in $(seq "$runs"); do
  ms=$("$load" --save "$file" | awk '/^save:/ { print $2 }')
  if [ -z "$save_ms" ] || awk -v a="$ms" -v b="$save_ms" 'BEGIN { exit !(a < b) }'; then save_ms=$ms; fi
done
loadsave_ms=$(best_ms "'$load' --save '$file'")

peak_kb=""
if [ -x /usr/bin/time ]; then
  peak_kb=$(/usr/bin/time -v "$load" "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v lim="$2" -v cmp="$3" 'BEGIN { ok = cmp == "le" ? r <= lim : r >= lim; print ok ? "met" : "MISSED" }'; }

echo "100k employees, $bytes bytes ($(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MiB); $(nproc) CPUs"
echo "timing: best of $runs, $timer"
printf '  %-42s %9s ms\n' "wc -l" "$wc_ms" \
  "Python csv.reader pass" "$py_ms" \
  "load (parse, widen, lines, sort, grid rows)" "$load_ms" \
  "cp + sync" "$cp_ms" \
  "one save (as clocked by the tool)" "$save_ms" \
  "load + save (process)" "$loadsave_ms"
r1=$(ratio "$load_ms" "$wc_ms"); r2=$(ratio "$py_ms" "$load_ms"); r4=$(ratio "$save_ms" "$cp_ms")
r5=$(ratio "$(awk -v a="$loadsave_ms" -v b="$load_ms" 'BEGIN { print a - b }')" "$cp_ms")
echo "targets:"
printf '  load / wc -l           = %6s  (<= 10)  %s\n' "$r1" "$(verdict "$r1" 10 le)"
printf '  Python / load          = %6s  (>= 10)  %s\n' "$r2" "$(verdict "$r2" 10 ge)"
if [ -n "$peak_kb" ]; then
  r3=$(ratio "$((peak_kb * 1024))" "$bytes")
  printf '  peak RSS / file size   = %6s  (< 3)    %s   (peak %s KiB)\n' "$r3" "$(verdict "$r3" 3 le)" "$peak_kb"
else
  echo "  peak RSS: /usr/bin/time missing (Debian package time)"
fi
printf '  save / (cp + sync)     = %6s  (<= 3)   %s\n' "$r4" "$(verdict "$r4" 3 le)"
printf '  (load+save - load) / (cp + sync) = %s\n' "$r5"
