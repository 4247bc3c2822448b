#!/usr/bin/env bash
# Runs every benchmark: the native ones CMake built into build/bench/, then bench/*.mjs
# (frontend, WASM and end-to-end timings). Benchmarks print figures; they never fail on time.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
status=0
shopt -s nullglob
for exe in "$root"/build/bench/*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  echo "== $(basename "$exe") =="
  "$exe" || status=1
done
for script in "$root"/bench/*.mjs "$root"/bench/*.sh; do
  echo "== $(basename "$script") =="
  case "$script" in
    *.mjs) (cd "$root/frontend" && node "$script") || status=1 ;;
    *.sh) bash "$script" || status=1 ;;
  esac
done
exit $status
