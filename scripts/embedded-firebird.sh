#!/usr/bin/env bash
# Makes the configuration directory of the embedded database engine for the programs the run
# command starts: the same engine files as the installed ones, with the engine in SuperClassic
# mode, so that the host and the companion programs it starts (report, transfer) can have the
# demo database file open at the same time. The caller exports FIREBIRD and FIREBIRD_LOCK.
# Usage: scripts/embedded-firebird.sh DIR
set -euo pipefail
DIR=${1:?usage: embedded-firebird.sh DIR}
ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$ROOT" ] || { echo "embedded-firebird.sh: no Firebird 3 engine in $ROOT" >&2; exit 1; }
mkdir -p "$DIR/lock" "$DIR/intl"
for link in plugins UDF; do
  [ -e "$DIR/$link" ] || ln -s "$ROOT/$link" "$DIR/$link"
done
# Copied, not linked: through a linked folder the engine does not find its character sets.
cp -f "$ROOT/intl/libfbintl.so" "$ROOT/intl/fbintl.conf" "$DIR/intl/"
cp -f "$ROOT/firebird.msg" "$ROOT/plugins.conf" "$DIR/"
cat > "$DIR/firebird.conf" <<CONF
ServerMode = SuperClassic
DatabaseAccess = Full
UdfAccess = None
CONF
