#!/usr/bin/env bash
# Set-up on a fresh machine, build, and run the suite on its demo database.
#   bash tools/run-demo.sh ADMIN_NAME ADMIN_PASSWORD
# The first run makes ./demo (settings, database, processing folders, map
# data) with ADMIN_NAME as the first administrator; later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
bash tools/setup.sh
DEMO="$ROOT/demo"
export ORVANE_CONFIG_DIR="$DEMO/config"
if [ ! -f "$DEMO/data/tracking.db" ]; then
  if [ $# -lt 2 ]; then
    echo "First run: give the first administrator's name and password:" >&2
    echo "  bash tools/run-demo.sh ADMIN_NAME ADMIN_PASSWORD" >&2
    exit 2
  fi
  mkdir -p "$DEMO/config" "$DEMO/data" "$DEMO/process" "$DEMO/unprocessed" "$DEMO/download"
  "$ROOT/build/tools/makedb/makedb" --db "$DEMO/data/tracking.db" --admin "$1" --password "$2"
  cat > "$DEMO/config/Orvane.ini" <<INI
[PRIMARY]
Field1=$DEMO/data/
Field2=tracking.db
FieldPSP=$ROOT/build/
FieldFPP=$DEMO/process/
FieldUPP=$DEMO/unprocessed/
[GPS]
GPSTargetAreaDeviation=0.0007
[Communication]
GPSTransferSpeed=False
[Map]
DataFolder1=$ROOT/tests/platform/streetmap/data/
INI
  # Pontera's full mode reads its own settings file; the database is the same.
  cat > "$DEMO/config/Pomel.ini" <<INI
[PRIMARY]
Field1=$DEMO/data/
Field2=tracking.db
INI
  sqlite3 "$DEMO/data/tracking.db" < "$ROOT/tools/demo/records.sql"
  cp "$ROOT"/tools/demo/*.FP "$DEMO/process/"
  echo "Demo database made. Log in as '$1' with the password you gave."
fi
exec "$ROOT/build/apps/orvane/orvane"
