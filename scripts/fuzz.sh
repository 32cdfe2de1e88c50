#!/usr/bin/env bash
# Builds the reader's fuzz targets (clang, libFuzzer, ASan, UBSan) in their own
# build folder and runs each for a bounded number of executions, seeded with
# the document builder's synthetic documents (a few pages, at most 64 KiB)
# and the supported documents of the corpus that fit the size cap. The
# targets read each input from memory (no file is written per input); the
# cap keeps every input small: a multi-megabyte seed holds a run at about one
# input a second, 64 KiB let it try a thousand and more. Fails on any crash,
# leak or timeout.
#
#   FUZZ_RUNS          executions of the document targets (default 200000)
#   FUZZ_SECONDS       wall-clock bound of each document target (default 40)
#   FUZZ_MAX_LEN       largest document input in bytes (default 65536)
#   FUZZ_SEED_MAX      largest corpus document taken as a seed (default: the cap)
#
# FUZZ_RUNS=0 FUZZ_DISPATCHER_RUNS=0 runs the sanitizer build over the seeds
# alone, each once (among them a table whose grid counts 4,294,967,295 rows
# and columns): a quick check that no seed trips AddressSanitizer or
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${FUZZ_RUNS:-200000}
seconds=${FUZZ_SECONDS:-40}
max_len=${FUZZ_MAX_LEN:-65536}
seed_max=${FUZZ_SEED_MAX:-$max_len}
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
# The small supported documents of the corpus (versions 7.5, 8.0, 9.0) as
# seeds; larger ones would only be cut at the size cap.
if [ -d "$corpus_dir" ]; then
  while IFS= read -r -d '' f; do
    [ "$(stat -c %s "$f")" -le "$seed_max" ] || continue
    version=$(od -An -t u1 -j 29 -N 5 "$f" | awk '{print $1"."$5}')
    case "$version" in
      7.5|8.0|9.0) cp "$f" "$seeds/corpus-$(basename "$(dirname "$f")")-$(basename "$f")" ;;
    esac
  done < <(find "$corpus_dir" -name '*.indd' -print0)
fi

export QT_QPA_PLATFORM=offscreen
# A small quarantine and no fill of fresh blocks: the reader's many short
# reads otherwise spend most of a run in the allocator's page faults.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:max_malloc_fill_size=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/fuzz_container" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len="$max_len" -artifact_prefix="$build/" "$work" "$seeds"

# The tagged-record dispatcher over arbitrary block content, bounded the same
# way (FUZZ_DISPATCHER_RUNS, FUZZ_DISPATCHER_SECONDS).
dispatcher_seeds="$build/dispatcher-seeds"
dispatcher_work="$build/dispatcher-work"
rm -rf "$dispatcher_seeds" "$dispatcher_work"
mkdir -p "$dispatcher_seeds" "$dispatcher_work"
"$build/fuzz_dispatcher_seeds" "$dispatcher_seeds"
"$build/fuzz_dispatcher" -runs="${FUZZ_DISPATCHER_RUNS:-300000}" -max_total_time="${FUZZ_DISPATCHER_SECONDS:-40}" \
  -timeout=10 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$build/dispatcher-" \
  "$dispatcher_work" "$dispatcher_seeds"

# The id-following readers over the document seeds of the first run, with a working corpus of
# their own; the same bounds.
work_ids="$build/work-idreaders"
rm -rf "$work_ids"
mkdir -p "$work_ids"
"$build/fuzz_idreaders" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len="$max_len" -artifact_prefix="$build/idreaders-" "$work_ids" "$seeds"

# The story reader and its searches for text after damage over story
# payloads (FUZZ_STORY_RUNS, FUZZ_STORY_SECONDS); inputs are one record's
# payload, so the cap is a few pages.
story_seeds="$build/story-seeds"
story_work="$build/story-work"
rm -rf "$story_seeds" "$story_work"
mkdir -p "$story_seeds" "$story_work"
"$build/fuzz_story_seeds" "$story_seeds"
"$build/fuzz_storytext" -runs="${FUZZ_STORY_RUNS:-200000}" -max_total_time="${FUZZ_STORY_SECONDS:-30}" \
  -timeout=10 -rss_limit_mb=2048 -max_len=16384 -artifact_prefix="$build/story-" \
  "$story_work" "$story_seeds"
