#!/usr/bin/env bash
# Installs the Debian packages (when run as root and any is missing), then
# configures and builds the suite into ./build.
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
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
