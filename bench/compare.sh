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
# The complete record's own time comes from qev_report_bench; the actions a
# user waits for in the running program from qev_user_actions.
# Every comparison runs the two commands in turn, A B A B ..., after a
# warm-up of each, and takes the ratio pair by pair: a machine whose speed
# drifts (other work starting or ending) moves both of a pair alike. The
# figures are medians with their range (min-max), wall time and, beside it,
# processor time (user + system of the command's processes; a load on
# several threads takes more processor than wall time).
# Usage: bench/compare.sh [build dir with bench/ tools and qevcli]   (Release build)
#        RUNS=n pairs per comparison (default 7)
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
runs="${RUNS:-7}"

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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v lim="$2" -v cmp="$3" 'BEGIN { ok = cmp == "le" ? r <= lim : cmp == "lt" ? r < lim : r >= lim; print ok ? "met" : "MISSED" }'; }

# pair NAME_A NAME_B LIMIT le|ge [bench/pair.py options] A B: both commands' rows
# and the verdict on the median of the paired ratios.
pair() {
  local name_a="$1" name_b="$2" limit="$3" cmp="$4"
  shift 4
  local f
  read -r -a f <<<"$("$python" "$here/pair.py" "$runs" "$@")"
  printf '  %-40s %8s ms (%s-%s)  cpu %8s ms\n' "$name_a" "${f[0]}" "${f[1]}" "${f[2]}" "${f[3]}" \
    "$name_b" "${f[4]}" "${f[5]}" "${f[6]}" "${f[7]}"
  local sign="<="
  [ "$cmp" = ge ] && sign=">="
  printf '    %-38s %8s (%s-%s) paired  (%s %s)  %s\n' "ratio, first / second" "${f[8]}" "${f[9]}" "${f[10]}" \
    "$sign" "$limit" "$(verdict "${f[8]}" "$limit" "$cmp")"
}
timer="$runs pairs a comparison, each program started directly by a Python timer after one warm-up run of each"
# One kind of file: its figures and verdicts.
report() {
  local kind="$1" file="$2"
  local bytes loaded peak_kb r3 r6 running
  bytes=$(stat -c %s "$file")
  cat "$file" >/dev/null # every command reads from the page cache
  # The timings count only for a load that gives every employee.
  loaded=$("$load" "$file")
  [ "$loaded" = "100000 records, 0 unreadable lines, 100000 grid rows" ] || { echo "$kind load gave: $loaded" >&2; exit 1; }

  echo
  echo "$kind: 100k employees, $bytes bytes ($(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }') MiB)"
  pair "load (parse, widen, sort, grid rows)" "wc -l" 5 le "'$load' '$file'" "wc -l '$file'"
  pair "Python csv.reader pass" "load" 15 ge "'$python' '$work/csv_pass.py' '$file'" "'$load' '$file'"
  # The save's own time: the tool clocks change + stored lines + atomic
  # write + fsync after its load, each on a fresh copy (a save leaves the
  # office's file in our form).
  pair "one save (as clocked by the tool)" "cp + sync" 3 le --clocked --setup "cp '$file' '$work/saved.dat'" \
    "'$load' --save '$work/saved.dat'" "cp '$file' '$work/copy.dat' && sync"

  peak_kb=""
  if [ -x /usr/bin/time ]; then
    peak_kb=$(/usr/bin/time -v "$load" "$file" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  fi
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
}

echo "$(nproc) CPUs; $timer"
"$gen" 100000 "$work/ours.dat" >/dev/null
"$gen" --office 100000 "$work/office.dat" >/dev/null
report "our line form" "$work/ours.dat"
report "the office's form" "$work/office.dat"

# ---- reports
"$gen" 10000 "$work/list.dat" >/dev/null
"$list" --rows "$work/list.dat" "$work/rows.tsv"
pages=""
echo
pair "list report from the rows" "bare libharu list from the rows" 1.5 le \
  "'$list' --from-rows '$work/rows.tsv' '$work/report'" "'$bare' '$work/rows.tsv' '$work/bare.pdf'"
pages=$(pdfinfo "$work/report.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
echo "  (10k employees, ${pages:-?} pages)"
if [ -x /usr/bin/time ]; then
  list_kb=$(/usr/bin/time -v "$list" "$work/list.dat" "$work/report" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  list_mb=$(awk -v k="$list_kb" 'BEGIN { printf "%.1f", k / 1024 }')
  printf '  list peak RSS (from the register file) = %s MiB  (< 50)  %s\n' "$list_mb" "$(verdict "$list_mb" 50 le)"
fi
