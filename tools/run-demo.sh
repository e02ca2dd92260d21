#!/usr/bin/env bash
# Set-up on a fresh machine, build, and run the suite on its demo database.
#   bash tools/run-demo.sh ADMIN_NAME ADMIN_PASSWORD   first run: makes ./demo
#   bash tools/run-demo.sh                             later runs reuse ./demo
#   bash tools/run-demo.sh --reset ADMIN_NAME ADMIN_PASSWORD
#                                                      makes ./demo anew
# ./demo holds the settings, the database, the processing folders and the
# backup folder; the map is the Alderbrook extract of the tests. Processing
# uses the demo files up (stored files are deleted, failed ones set aside),
# so --reset is the way to see them again.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
DEMO="$ROOT/demo"
BIN="$ROOT/build/bin"

usage() {
  cat <<USAGE
usage: bash tools/run-demo.sh [--reset] [ADMIN_NAME ADMIN_PASSWORD]
  Builds the suite and starts orvane on the demo in ./demo.
  ADMIN_NAME ADMIN_PASSWORD  the demo's first administrator (needed when the
                             demo is made: on the first run and with --reset)
  --reset                    deletes ./demo and makes it anew
  --help                     this text
USAGE
}

# Arguments first, so that a mistake is said before a long build.
reset=0
args=()
for a in "$@"; do
  case "$a" in
    --help|-h) usage; exit 0 ;;
    --reset) reset=1 ;;
    -*) echo "run-demo.sh: unknown option: $a (see --help)" >&2; exit 2 ;;
    *) args+=("$a") ;;
  esac
done
if [ ${#args[@]} -gt 2 ]; then
  echo "run-demo.sh: too many arguments: give ADMIN_NAME ADMIN_PASSWORD (see --help)" >&2
  exit 2
fi
make_demo=0
if [ $reset = 1 ] || [ ! -f "$DEMO/data/tracking.db" ]; then
  make_demo=1
  if [ ${#args[@]} -lt 2 ]; then
    what="the first run"; hint=""
    if [ $reset = 1 ]; then what="--reset"; hint="--reset "; fi
    echo "run-demo.sh: $what needs the first administrator's name and password:" >&2
    echo "  bash tools/run-demo.sh ${hint}ADMIN_NAME ADMIN_PASSWORD" >&2
    exit 2
  fi
elif [ ${#args[@]} -gt 0 ]; then
  echo "run-demo.sh: the demo exists; the name and password are used only when it is made (--reset makes it anew)" >&2
elif ! grep -q '^data1=' "$DEMO/config/Orvane.ini" 2>/dev/null \
  || ! awk '/^\[/ { section = toupper($0) } section == "[PRIMARY]" && /^FieldIMP=/ { found = 1 }
           END { exit !found }' "$DEMO/config/Orvane.ini"; then
  echo "run-demo.sh: ./demo was made by an older version; make it anew:" >&2
  echo "  bash tools/run-demo.sh --reset ADMIN_NAME ADMIN_PASSWORD" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "orvane needs a graphical display; set DISPLAY, or run it under Xvfb" >&2
  exit 1
fi

# Only what the demo runs: the programs, the unit and the demo's makers.
bash tools/setup.sh orvane pontera unitsim makedb processfiles
export ORVANE_CONFIG_DIR="$DEMO/config"
if [ $make_demo = 1 ]; then
  bash "$ROOT/tools/demo/make-demo.sh" "$DEMO" "$BIN" "${args[0]}" "${args[1]}"
  echo "Demo database made. Log in as '${args[0]}' with the password you gave."
fi
# The demo unit (serial KT100 of the demo database, van 7) on a
# pseudo-terminal, holding van 7's afternoon rounds of the demo town on the
# last working days before now (about a week), a point every 15 seconds as
# the database says; its path
# becomes Com1Device on every run, so Set Communications Port > Detect finds
# it. Closing its standard input when orvane ends stops it.
coproc UNITSIM { "$BIN/unitsim" --serial KT100 --rate 15 --points 300 --map "$DEMO/maps/data1" \
  --pace --ini "$DEMO/config/Orvane.ini" --com 1 --log "$DEMO/unitsim.log"; }
UNITSIM_IN=${UNITSIM[1]}
UNIT_PID=$UNITSIM_PID
if ! read -r UNIT_PATH <&"${UNITSIM[0]}"; then
  echo "The simulated unit did not start." >&2
  exit 1
fi
echo "Simulated unit KT100 on $UNIT_PATH (Com1)."
status=0
"$BIN/orvane" || status=$?
exec {UNITSIM_IN}>&-
wait "$UNIT_PID" 2>/dev/null || true
exit "$status"
