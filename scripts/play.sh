#!/usr/bin/env bash
# Starts the game in a window, or says in one line why it cannot.
bin=${1:-build/release/merge-battle}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${SDL_VIDEODRIVER:-}" != "offscreen" ]]; then
  echo "play: no display found (DISPLAY is unset); run headless instead: $bin --headless --script FILE (see README.md)" >&2
  exit 1
fi
exec "$bin"
