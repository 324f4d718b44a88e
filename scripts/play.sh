#!/usr/bin/env bash
# Starts the game: in a window when there is a display; otherwise offscreen, writing
# pictures of the run, with the autoplay bot playing one order.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin/glasswright
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
shots=build/screenshots
rm -rf "$shots"
# The demo is a new player's first order: it plays in a data directory of its own, so the
# player's saves and settings are never touched.
data=$(mktemp -d "${TMPDIR:-/tmp}/glasswright-demo.XXXXXX")
echo "No display found: playing one order offscreen with the autoplay bot."
echo "The demo's saves, settings and log go to $data (a temporary directory)."
# One picture at each screen and stage, and the last frame.
args=(--screenshots "$shots" --data-dir "$data" --autoplay 1)
status=0
"$bin" "${args[@]}" "$@" || status=$?
echo "Pictures of the run are in $shots (final.png is the last frame); the demo's log is $data/glasswright.log."
exit $status
