#!/usr/bin/env bash
# Installs what is missing, builds QEVCLI and runs every test through ctest:
# the normal build (GUI tests offscreen), then the whole suite again, GUI
# tests and fuzz smoke runs included, in a build with the address and
# undefined-behaviour checks.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export QTEST_DISABLE_STACK_DUMP=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DQEV_CORE_ONLY=OFF -DQEV_SANITIZE=ON -DQEV_FUZZ=ON -DQEV_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
