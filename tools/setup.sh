#!/usr/bin/env bash
# Installs the Debian packages (when run as root and any is missing), then
# configures and builds the suite into ./build.
#   bash tools/setup.sh             everything
#   bash tools/setup.sh TARGET...   only these targets and what they need
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t PKGS < <(grep -v '^#' tools/debian-packages.txt | grep -v '^$')
missing=()
for p in "${PKGS[@]}"; do
  # A removed package whose configuration files remain is still listed by
  # dpkg; only "install ok installed" counts.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  else
    sudo apt-get update
    sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
# Release: no debug information, which keeps a fresh build (CI) short.
# Configured once; the build itself configures again when a CMake file changed.
if [ ! -f build/CMakeCache.txt ] || { [ ! -f build/build.ninja ] && [ ! -f build/Makefile ]; }; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
