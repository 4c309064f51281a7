#!/usr/bin/env bash
# Builds (Release, into $BUILD_DIR, build-bench/ by default) and runs every benchmark program; each prints
# its BENCH lines. The stores they measure on are generated on first use into $SUITE_BENCH_DIR
# (/tmp/suite-bench by default; the largest takes some four minutes) and kept for later runs.
# Arguments go to every program (--tiny: each measure once on small data, as the test run does).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-bench}
BUILD_TYPE=${BUILD_TYPE:-Release} bash scripts/build.sh >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
for program in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$program" ] || continue
  echo "# $(basename "$program")"
  "$program" "$@" || status=$?
done
exit $status
