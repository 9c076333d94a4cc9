#!/usr/bin/env bash
# Builds everything, the GUI tests included, with the address and
# undefined-behaviour checks (build-asan-gui) and runs every test through
# ctest. ./test.sh checks the core libraries only: the whole suite checked
# takes too long for it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export QTEST_DISABLE_STACK_DUMP=1

cmake -S . -B build-asan-gui -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DQEV_SANITIZE=ON -DQEV_FUZZ=ON -DQEV_BENCH=OFF >/dev/null
cmake --build build-asan-gui -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
  ctest --test-dir build-asan-gui --output-on-failure -j "$jobs"
