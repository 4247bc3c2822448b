#!/usr/bin/env bash
# Starts the studio: the desktop window when there is a display, browser window mode otherwise.
# In browser window mode the host prints one line
#   Talvek V Studio browser window: http://127.0.0.1:<port>/desktop/?launch_key=<64 hex digits>
# to open in a browser (the key works once); Ctrl+C shuts the engine down and ends the host.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host="$root/build/bin/talvek-studio"
if [ -x "$host" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$host"
  fi
  echo "No display: starting browser window mode (TALVEK_STUDIO_PORT=${TALVEK_STUDIO_PORT:-any free port})."
  exec "$host" --browser ${TALVEK_STUDIO_PORT:+--port "$TALVEK_STUDIO_PORT"}
fi
echo "The desktop host is not built in this checkout; serving the web documents in web demo mode."
cd "$root/frontend"
exec npx vite preview --host 127.0.0.1 --port 4173 --strictPort
