#!/usr/bin/env bash
# Runs every test: unit, database, server, widget and end-to-end tests (the last under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
JOBS=${TEST_JOBS:-$(nproc)}
# End-to-end tests type into real windows: they get a virtual display of their own.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1400x900x24" ctest --test-dir build --output-on-failure --parallel "$JOBS" "$@"
fi
exec ctest --test-dir build --output-on-failure --parallel "$JOBS" "$@"
