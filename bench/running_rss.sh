#!/usr/bin/env bash
# Memory of the running program on a register: starts qevcli on a copy of
# <data file> in a folder of its own (offscreen unless QT_QPA_PLATFORM says
# otherwise), waits until its main window has been shown and the process has
# settled, and prints "<resident KiB> <peak KiB>" from /proc.
# Usage: bench/running_rss.sh <qevcli> <data file> [seconds to wait, default 10]
set -euo pipefail

program="$1" data="$2" wait_s="${3:-10}"
[ -x "$program" ] || { echo "not a program: $program" >&2; exit 1; }

dir="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
cp "$program" "$dir/qevcli"
cp "$data" "$dir/QEVCLI.dat"
printf '[GERAL]\r\nNOMECLIENTE=EMPRESA DE TESTE LTDA\r\nCNPJCLIENTE=12345678000195\r\nORDENACAO=1\r\n' > "$dir/QEVCLI.ini"

QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$dir/qevcli" >/dev/null 2>&1 &
pid=$!
# The splash holds the main window back for 4 s; the rest is the load and
# the first paint. The figure is taken once the resident size stops moving.
sleep "$wait_s"
last=0
for _ in $(seq 20); do
  kill -0 "$pid" 2>/dev/null || { echo "qevcli ended early" >&2; exit 1; }
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  [ "$rss" = "$last" ] && break
  last=$rss
  sleep 1
done
hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
echo "$rss $hwm"
