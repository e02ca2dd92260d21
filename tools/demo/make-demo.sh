#!/usr/bin/env bash
# Makes the demo folder: settings, database, processing folders, map and the
# demo's tracks. tools/run-demo.sh runs it; the demo test runs it too, so
# both see the same demo.
#   bash tools/demo/make-demo.sh DEMO_FOLDER BIN_FOLDER ADMIN_NAME ADMIN_PASSWORD
# DEMO_FOLDER is deleted first; BIN_FOLDER holds makedb and processfiles.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: bash tools/demo/make-demo.sh DEMO_FOLDER BIN_FOLDER ADMIN_NAME ADMIN_PASSWORD" >&2
  exit 2
fi
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
DEMO="$1"
BIN="$(cd "$2" && pwd)"
rm -rf "$DEMO"
mkdir -p "$DEMO/config" "$DEMO/data" "$DEMO/process" "$DEMO/unprocessed" "$DEMO/download" "$DEMO/backup"
DEMO="$(cd "$DEMO" && pwd)"
# The map folders carry their key's word (data1 ... states), as Tools >
# Relocate Map Data expects; data1 holds the Alderbrook extract.
mkdir -p "$DEMO/maps/data1" "$DEMO/maps/data2" "$DEMO/maps/data3" "$DEMO/maps/states"
cp "$ROOT/tests/platform/streetmap/data/alderbrook.osm" "$DEMO/maps/data1/"
"$BIN/makedb" --db "$DEMO/data/tracking.db" --admin "$3" --password "$4"
# The download reads its folder (FieldIMP) from PRIMARY, beside the
# processing folders. The track and report query's maximum speed starts at
# the limit of the roads out of town, so over it are the few minutes a van
# is a little over that limit.
cat > "$DEMO/config/Orvane.ini" <<INI
[PRIMARY]
Field1=$DEMO/data/
Field2=tracking.db
FieldPSP=$BIN/
FieldFPP=$DEMO/process/
FieldUPP=$DEMO/unprocessed/
FieldIMP=$DEMO/download/
[Selected]
PlacementValue=$DEMO/backup/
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
[Parameters]
MaxSpeed=55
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
ORVANE_CONFIG_DIR="$DEMO/config" "$BIN/processfiles" "$DEMO/tracks"
