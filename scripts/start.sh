#!/usr/bin/env bash
# Builds the program and starts it. The tests and benchmarks are left out of
# this build; test.sh turns them on again for itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_BUILD_TESTS=OFF -DVK_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target VelmoraKestrinInDesignRepair
exec ./build/src/VelmoraKestrinInDesignRepair "$@"
