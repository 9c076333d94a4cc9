#!/usr/bin/env bash
# Builds QEVCLI, runs it offscreen in a temporary folder on the screenshot
# register (tests/data/screenshot/QEVCLI.dat, rewritten by its generator)
# and saves the main window, after the splash, to docs/main-window.png.
# BUILD_DIR chooses the build tree (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

cmake -S . -B "$build" -DQEV_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qevcli make_screenshot_register
"$build/tests/ui/make_screenshot_register" tests/data/screenshot/QEVCLI.dat

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/qevcli" tests/data/screenshot/QEVCLI.dat "$dir/"
printf '[GERAL]\r\nNOMECLIENTE=COMERCIAL PAULISTA DE ALIMENTOS LTDA\r\nCNPJCLIENTE=12345678000195\r\nORDENACAO=1\r\n' \
  > "$dir/QEVCLI.ini"

mkdir -p docs
QT_QPA_PLATFORM=offscreen QEVCLI_SCREENSHOT="$PWD/docs/main-window.png" "$dir/qevcli"
echo "docs/main-window.png"
