#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
if [ ! -f ../shared/corpus/index-expected.json ]; then
  echo "No corpus at $(cd .. && pwd)/shared/corpus: the tests over real documents report themselves skipped."
fi
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs" --timeout 600)
# Bounded fuzzing runs, where the project has fuzz targets.
if [ -x scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
