#!/usr/bin/env bash
# Configures and builds into build/ (programs and libraries in build/bin): the whole tree, or only
# the targets named as arguments (./run.sh names main-job: the programs, the bill module and the
# companions, without tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
# Ninja's progress before each step: steps done, steps in all, the share done.
export NINJA_STATUS=${NINJA_STATUS:-"[%f/%t %p] "}
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$BUILD_DIR" --parallel "$JOBS" "${targets[@]}"
