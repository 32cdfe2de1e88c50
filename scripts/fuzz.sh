#!/usr/bin/env bash
# Builds the reader's fuzz target (clang, libFuzzer, ASan, UBSan) in its own
# build folder and runs it for a bounded number of executions, seeded with
# the document builder's synthetic documents and the supported documents of
# the corpus. Fails on any crash, leak or timeout.
#
#   FUZZ_RUNS      executions (default 2500)
#   FUZZ_SECONDS   wall-clock bound of the run (default 90)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${FUZZ_RUNS:-2500}
seconds=${FUZZ_SECONDS:-90}
build=build-fuzz
corpus_dir=${VK_CORPUS_DIR:-../shared/corpus}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j3

seeds="$build/seeds"
work="$build/work"
# A fresh working corpus each time keeps the run bounded and repeatable.
rm -rf "$seeds" "$work"
mkdir -p "$seeds" "$work"
"$build/fuzz_seeds" "$seeds"
# The supported documents of the corpus (versions 7.5, 8.0, 9.0) as seeds.
if [ -d "$corpus_dir" ]; then
  while IFS= read -r -d '' f; do
    version=$(od -An -t u1 -j 29 -N 5 "$f" | awk '{print $1"."$5}')
    case "$version" in
      7.5|8.0|9.0) cp "$f" "$seeds/corpus-$(basename "$(dirname "$f")")-$(basename "$f")" ;;
    esac
  done < <(find "$corpus_dir" -name '*.indd' -print0)
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/fuzz_container" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=2200000 -artifact_prefix="$build/" "$work" "$seeds"
