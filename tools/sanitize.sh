#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (-DMIRLET_SANITIZE=ON) in its own
# build folder, build-sanitize/ (or $MIRLET_SANITIZE_DIR), and runs the whole suite there; any finding fails
# the test it occurs in. Arguments go to ctest (e.g. -R Download). MIRLET_JOBS sets the parallel jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DIR="${MIRLET_SANITIZE_DIR:-$ROOT/build-sanitize}"
JOBS="${MIRLET_JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [ ! -f "$DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRLET_SANITIZE=ON -DMIRLET_BENCH=OFF
fi
cmake --build "$DIR" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$DIR"
ctest --output-on-failure -j "$JOBS" "$@"
