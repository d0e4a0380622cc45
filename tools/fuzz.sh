#!/usr/bin/env bash
# tools/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Builds the fuzz target fuzz_TARGET (fuzz/TARGET.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder, build-fuzz/ (or $MIRLET_FUZZ_DIR), and runs it for
# SECONDS on a copy of its seed corpus fuzz/corpus/TARGET/. The copy, build-fuzz/corpus/TARGET/, keeps the
# inputs the fuzzer adds from run to run; a crash, hang (over 10 s) or sanitizer report leaves its input in
# build-fuzz/findings/TARGET/ and ends the run with a failure. Copy an input worth keeping into
# fuzz/corpus/TARGET/ so that the test fuzz_TARGET replays it. MIRLET_JOBS sets the build's parallel jobs.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
    exit 2
fi
TARGET="$1"
SECONDS_TO_RUN="$2"
shift 2
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${MIRLET_FUZZ_DIR:-$ROOT/build-fuzz}"
JOBS="${MIRLET_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ -f "$ROOT/fuzz/$TARGET.cpp" ] || { echo "no fuzz target $TARGET (fuzz/$TARGET.cpp)" >&2; exit 2; }

# Runs started side by side share the build folder: one build at a time.
mkdir -p "$DIR"
exec 9>"$DIR/.build.lock"
flock 9
if [ ! -f "$DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRLET_FUZZ=ON \
        -DBUILD_TESTING=OFF -DMIRLET_BENCH=OFF
fi
cmake --build "$DIR" -j "$JOBS" --target "fuzz_$TARGET"
exec 9>&-

CORPUS="$DIR/corpus/$TARGET"
FINDINGS="$DIR/findings/$TARGET"
mkdir -p "$CORPUS" "$FINDINGS"
cp -n "$ROOT/fuzz/corpus/$TARGET/"* "$CORPUS/" 2>/dev/null || true

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
# The targets that write files do it in a scratch folder; in memory, saving a file costs no disk sync.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "$DIR/fuzz/fuzz_$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2560 \
    -artifact_prefix="$FINDINGS/" -print_final_stats=1 "$@" "$CORPUS"
