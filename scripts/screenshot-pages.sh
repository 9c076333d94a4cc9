#!/usr/bin/env bash
# Builds QEVCLI's page screenshot driver and runs it under a virtual X
# server (offscreen when xvfb-run is missing): on a copy of the screenshot
# register it types a new employee through the keyboard, saves, changes it,
# and writes the five record pages to docs/record-page-1.png .. -5.png.
# On the same register it opens the printer manager (docs/printer-manager.png)
# and writes both reports; the first page of each, rendered at 60 dpi, goes
# to docs/report-record.png and docs/report-list.png.
# BUILD_DIR chooses the build tree (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -DQEV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target record_pages_shot report_pages_shot make_screenshot_register
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/tests/ui/make_screenshot_register" "$dir/QEVCLI.dat"

mkdir -p docs
shoot() {
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$@"
  else
    QT_QPA_PLATFORM=offscreen "$@"
  fi
}
shoot "$build/tests/ui/record_pages_shot" "$dir/QEVCLI.dat" docs
shoot "$build/tests/reports/report_pages_shot" "$dir/QEVCLI.dat" "$dir"
cp "$dir/printer-manager.png" docs/printer-manager.png
pdftoppm -png -r 60 -singlefile "$dir/Cadastro de Empregado.pdf" docs/report-record
pdftoppm -png -r 60 -singlefile "$dir/Listagem de Empregados.pdf" docs/report-list
echo docs/printer-manager.png docs/report-record.png docs/report-list.png
