#!/usr/bin/env bash
# Times the remittance pass ("Marcar todos", then "Gerar cadastro": one .cad
# file per employee, each written atomically with fsync, the folder synced
# once at the end) on generated registers of 1,000 and 10,000 employees
# against bare_remit, which writes the same files the same way straight from
# POSIX calls. Each pair runs in turn (A B A B ...) after a warm-up; the
# medians of both and of the pair-by-pair ratio are printed with the targets:
#   pass / bare at 1,000 and at 10,000 employees <= 1.2;
#   pass at 10,000 within 11x the pass at 1,000 (linear).
# The files go to a folder in the build dir, where fsync reaches the disk (on
# tmpfs it costs nothing, and the start-up's load of the register that the
# pass tool makes before the pass outweighs the writes of 1,000 files).
# Usage: bench/remit_compare.sh [build dir with bench/ tools] [runs, default 7]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-bench}"
runs="${2:-7}"
gen="$build/bench/qev_gen_register"
tool="$build/bench/qev_remit_tool"
bare="$build/bench/bare_remit"
for t in "$gen" "$tool" "$bare"; do
  [ -x "$t" ] || { echo "missing $t: build the bench targets first" >&2; exit 1; }
done
python=/usr/bin/python3
[ -x "$python" ] || python="$(command -v python3)"

work="$(mktemp -d "$build/remitXXXXXX")"
trap 'rm -rf "$work"' EXIT
verdict() { awk -v r="$1" -v lim="$2" 'BEGIN { print r <= lim ? "met" : "MISSED" }'; }

declare -A pass_ms ratios
echo "$(nproc) CPUs; $runs pairs after a warm-up each; medians; output on $(df -T "$work" | awk 'NR == 2 { print $2 }')"
for n in 1000 10000; do
  prog="$work/p$n"
  mkdir -p "$prog" "$work/ours$n" "$work/bare$n"
  "$gen" "$n" "$prog/QEVCLI.dat" >/dev/null
  printf '[GERAL]\r\nNOMECLIENTE=EMPRESA DE TESTE LTDA\r\nCNPJCLIENTE=12345678000195\r\n' > "$prog/QEVCLI.ini"
  files=$("$tool" --rows "$prog" "$work/rows$n" | awk '{ print $1 }')
  # The pass as the tool clocks it, after its own load of the register.
  read -r -a f <<<"$("$python" "$here/pair.py" "$runs" --clocked --step pass \
    "$(printf '%q %q %q' "$tool" "$prog" "$work/ours$n")" "$(printf '%q %q %q' "$bare" "$work/rows$n" "$work/bare$n")")"
  ours=${f[0]} bare_ms=${f[4]} ratio=${f[8]}
  # Both wrote the same files, byte for byte.
  diff -r "$work/ours$n" "$work/bare$n" >/dev/null || { echo "the two outputs differ at $n" >&2; exit 1; }
  pass_ms[$n]=$ours
  printf '%6d employees (%d files): pass %9.1f ms, bare %9.1f ms, pass / bare = %s\n' \
    "$n" "$files" "$ours" "$bare_ms" "$ratio"
  ratios[$n]=$ratio
done
growth=$(awk -v a="${pass_ms[10000]}" -v b="${pass_ms[1000]}" 'BEGIN { printf "%.2f", a / b }')
echo "targets:"
for n in 1000 10000; do
  printf '  pass / bare at %-6s       = %6s  (<= 1.2)  %s\n' "$n" "${ratios[$n]}" "$(verdict "${ratios[$n]}" 1.2)"
done
printf '  pass 10,000 / pass 1,000    = %6s  (<= 11)   %s\n' "$growth" "$(verdict "$growth" 11)"
