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
elif ! grep -q '^data1=' "$DEMO/config/Orvane.ini" 2>/dev/null; then
  echo "run-demo.sh: ./demo was made by an older version; make it anew:" >&2
  echo "  bash tools/run-demo.sh --reset ADMIN_NAME ADMIN_PASSWORD" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "orvane needs a graphical display; set DISPLAY, or run it under Xvfb" >&2
  exit 1
fi

bash tools/setup.sh
export ORVANE_CONFIG_DIR="$DEMO/config"
if [ $make_demo = 1 ]; then
  rm -rf "$DEMO"
  mkdir -p "$DEMO/config" "$DEMO/data" "$DEMO/process" "$DEMO/unprocessed" "$DEMO/download" "$DEMO/backup"
  # The map folders carry their key's word (data1 ... states), as Tools >
  # Relocate Map Data expects; data1 holds the Alderbrook extract.
  mkdir -p "$DEMO/maps/data1" "$DEMO/maps/data2" "$DEMO/maps/data3" "$DEMO/maps/states"
  cp "$ROOT/tests/platform/streetmap/data/alderbrook.osm" "$DEMO/maps/data1/"
  "$BIN/makedb" --db "$DEMO/data/tracking.db" --admin "${args[0]}" --password "${args[1]}"
  cat > "$DEMO/config/Orvane.ini" <<INI
[PRIMARY]
Field1=$DEMO/data/
Field2=tracking.db
FieldPSP=$BIN/
FieldFPP=$DEMO/process/
FieldUPP=$DEMO/unprocessed/
[Selected]
PlacementValue=$DEMO/backup/
FieldIMP=$DEMO/download/
[GPS]
GPSTargetAreaDeviation=0.0007
data1=$DEMO/maps/data1/
data2=$DEMO/maps/data2/
data3=$DEMO/maps/data3/
states=$DEMO/maps/states/
ShowAirports=True
ShowLakesRivers=True
ShowSmallCities=True
ShowCounties=True
ShowLandmarks=True
ShowMajorHighways=True
ShowLongLatGrid=False
StartMapCenterX=-89.497
StartMapCenterY=38.4995
StartScale=9
StartMiles=6
[Communication]
GPSTransferSpeed=False
INI
  # Pontera's full mode reads its own settings file; the database is the same.
  cat > "$DEMO/config/Pomel.ini" <<INI
[PRIMARY]
Field1=$DEMO/data/
Field2=tracking.db
INI
  sqlite3 "$DEMO/data/tracking.db" < "$ROOT/tools/demo/records.sql"
  cp "$ROOT"/tools/demo/*.FP "$DEMO/process/"
  # Several days of two vans and a vehicle-only unit in the town, processed
  # through the real processing road; DEMO0001/0002 stay in the processing
  # folder for the user.
  sqlite3 "$DEMO/data/tracking.db" < "$ROOT/tools/demo/tracks/records-tracks.sql"
  mkdir -p "$DEMO/tracks" && cp "$ROOT"/tools/demo/tracks/*.FP "$DEMO/tracks/"
  "$BIN/processfiles" "$DEMO/tracks"
  echo "Demo database made. Log in as '${args[0]}' with the password you gave."
fi
# The demo unit (serial KT100 of the demo database) on a pseudo-terminal,
# driving through the demo town; its path becomes Com1Device on every run,
# so Set Communications Port > Detect finds it. Closing its standard input
# when orvane ends stops it.
coproc UNITSIM { "$BIN/unitsim" --serial KT100 --points 4000 --start 38.5,-89.502 \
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
