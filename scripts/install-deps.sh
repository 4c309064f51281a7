#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, skipping those already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  libsimpleini-dev libgtest-dev libgmock-dev libbenchmark-dev
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  xvfb xdotool xclip x11-apps imagemagick fonts-noto-cjk fonts-wqy-microhei poppler-utils
  # the fuzz targets and the sanitizer build: clang with its libFuzzer runtime, the symbolizer
  clang libclang-rt-dev llvm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo -E); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
# The packaged server may try to start itself; the project runs its own private servers instead.
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
