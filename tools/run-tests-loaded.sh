#!/usr/bin/env bash
# Runs every test while the machine is busy: one busy loop per core beside
# ctest at twice the cores, as on a shared CI machine. A test that passes
# only on an idle machine fails here.
#   bash tools/run-tests-loaded.sh [RUNS]     RUNS whole-suite runs (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1}
case "$runs" in ''|*[!0-9]*) echo "usage: bash tools/run-tests-loaded.sh [RUNS]" >&2; exit 2 ;; esac
bash tools/setup.sh
cores=$(nproc)
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
for _ in $(seq "$cores"); do
  ( while :; do :; done ) &
  loops+=($!)
done
failed=0
for run in $(seq "$runs"); do
  echo "== loaded run $run of $runs: $cores busy loops, ctest -j$((2 * cores))"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$((2 * cores))" --timeout 300 || failed=1
done
exit $failed
