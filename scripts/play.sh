#!/usr/bin/env bash
# Starts the game: in a window when there is a display, otherwise headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bin/glasswright
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "No display found: running the game loop headless for 300 frames."
echo "(The window comes with the desktop backend.)"
exec "$bin" --headless --frames 300 "$@"
