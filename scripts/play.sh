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
echo "No display found: playing one order offscreen with the autoplay bot."
# A picture every tenth frame keeps a run to about 150 pictures.
args=(--screenshots "$shots" --screenshot-every 10 --autoplay 1)
status=0
"$bin" "${args[@]}" "$@" || status=$?
echo "Pictures of the run are in $shots (final.png is the last frame)."
exit $status
