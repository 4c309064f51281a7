#!/usr/bin/env bash
# Builds and runs every benchmark program (build/bin/bench_*); each prints its BENCH lines.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
status=0
for program in build/bin/bench_*; do
  [ -x "$program" ] || continue
  echo "# $(basename "$program")"
  "$program" "$@" || status=$?
done
exit $status
