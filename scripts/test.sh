#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# The options this script needs, whatever an earlier configure (start.sh's,
# say) left in the cache.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVK_BUILD_TESTS=ON -DVK_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
if [ ! -f ../shared/corpus/index-expected.json ]; then
  echo "No corpus at $(cd .. && pwd)/shared/corpus: the tests over real documents report themselves skipped."
fi
# A run that finds no test is a failure, not a pass.
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600)
# Bounded fuzzing runs, where the project has fuzz targets.
if [ -x scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi
