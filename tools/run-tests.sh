#!/usr/bin/env bash
# Set-up on a fresh machine, build, and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300
