#!/usr/bin/env bash
# Starts the studio: the desktop window when there is a display, browser window mode otherwise.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host="$root/build/bin/talvek-studio"
if [ -x "$host" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$host"
  fi
  exec "$host" --browser
fi
echo "The desktop host is not built in this checkout; serving the web documents in web demo mode."
cd "$root/frontend"
exec npx vite preview --host 127.0.0.1 --port 4173 --strictPort
