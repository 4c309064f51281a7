#!/usr/bin/env bash
# Runs every test: unit, database, server, widget and end-to-end tests (the last under Xvfb), then
# every test again under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh, in
# build-asan/; about a quarter of an hour more on two cores). SKIP_SANITIZE=1 leaves that out.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
JOBS=${TEST_JOBS:-$(nproc)}
CTEST=(ctest --test-dir build --output-on-failure --parallel "$JOBS" "$@")
# End-to-end tests type into real windows: they get a virtual display of their own.
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1400x900x24" "${CTEST[@]}"
else
  "${CTEST[@]}"
fi
if [ -z "${SKIP_SANITIZE:-}" ]; then
  # A sanitizer's report fails its test every time; a test that only ran out of time in the slower
  # instrumented build gets a second run.
  bash scripts/sanitize.sh --repeat until-pass:2 "$@"
fi
