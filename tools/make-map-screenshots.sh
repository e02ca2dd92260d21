#!/usr/bin/env bash
# Pictures of the street map on the hand-made town, for the docs:
#   bash tools/make-map-screenshots.sh [path/to/mapview]
# Runs mapview --grab offscreen on a copy of the extract, so the map cache
# is written to a temporary folder and not into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
MAPVIEW="$(realpath "${1:-build/bin/mapview}")"
OUT="$(pwd)/docs/screenshots"
DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT
cp tests/platform/streetmap/data/alderbrook.osm "$DATA/"
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen
grab() { "$MAPVIEW" --data "$DATA" --size 1280x800 "$@"; }
# The county with the town, the river, the lake and the airport.
grab --center -89.497,38.4995 --width-miles 6 --layers all --grab "$OUT/map-county.png"
# The town centre with street names and landmarks.
grab --center -89.499,38.502 --width-miles 1 --grab "$OUT/map-town.png"
# Street level: house numbers along Main Street.
grab --center -89.5025,38.5002 --width-miles 0.25 --grab "$OUT/map-street.png"
# A route from 1st Avenue at Elm Street to the airport.
grab --center -89.492,38.4855 --width-miles 3 --route -89.505,38.496 -89.4770,38.4775 --grab "$OUT/map-route.png"
# No map data: the grid and the note. The folder is named relative to the
# temporary one, so the picture is the same on every run.
mkdir -p "$DATA/map-data"
(cd "$DATA" && "$MAPVIEW" --data map-data --size 800x500 --center -96,38.5 --width-miles 500 --grab "$OUT/map-no-data.png")
ls -l "$OUT"/map-*.png
