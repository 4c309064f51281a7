#!/usr/bin/env bash
# The main job: installs what is missing, builds the programs, the bill module and the companions,
# creates the embedded demo database and the demo settings files on first use, and starts
# suite-host with the bill form.
set -euo pipefail
cd "$(dirname "$0")"
# The host is a window: without a display nothing below is of use, so that is said before anything
# is installed or built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set). Run it under a virtual display large enough for the" >&2
  echo "host's window (xvfb-run is in the Debian package xvfb):" >&2
  echo "  xvfb-run -a -s '-screen 0 1400x900x24' ./run.sh" >&2
  exit 2
fi
bash scripts/install-deps.sh
echo "Building the programs, the bill module and the companions into build/bin" \
  "(a first build takes some minutes; ./test.sh builds the tests too)"
bash scripts/build.sh main-job
HOST_DIR=$PWD/build/bin
# The host and the companion programs it starts share the demo database file: the embedded engine
# runs in a mode that lets several processes open it.
bash scripts/embedded-firebird.sh "$HOST_DIR/firebird"
export FIREBIRD="$HOST_DIR/firebird" FIREBIRD_LOCK="$HOST_DIR/firebird/lock"
if [ ! -f "$HOST_DIR/connections.ini" ]; then
  echo "Creating the demo database and settings in $HOST_DIR"
  "$HOST_DIR/suite-db" demo "$HOST_DIR"
fi
exec "$HOST_DIR/suite-host" --open mdi "$@"
