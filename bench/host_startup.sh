#!/usr/bin/env bash
# Start-up of the desktop host under Xvfb: process start → window mapped, → page loaded,
# → engine ready (as the supervisor saw it), → canvas ready (the studio's canvas marks itself
# data-canvas-ready="true": what the user waits for). The first run has cold WebKit caches and
# an empty data folder (the studio creates its first project); the others reuse both, like a
# user's next launch. Also the host's own CPU time until the window is mapped and each
# process's CPU time at the ready canvas, which depend less on how busy the machine is.
# Prints figures; never fails on time.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host="$root/build/bin/talvek-studio"
runs=${HOST_BENCH_RUNS:-6}
if [ ! -x "$host" ] || [ ! -x "$root/build/bin/talvek-engine" ]; then
  echo "host_startup: talvek-studio or talvek-engine not built; skipped"
  exit 0
fi
if ! command -v xvfb-run >/dev/null; then
  echo "host_startup: xvfb-run missing; skipped"
  exit 0
fi

work=$(mktemp -d /tmp/talvek-host-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

cat >"$work/runs.sh" <<'INNER'
set -uo pipefail
host=$1 work=$2 runs=$3
# CPU time so far of a process, in ms (user + system; the clock ticks are 1/100 s).
cpu_ms() { awk '{ sub(/^.*\) /, ""); print ($12 + $13) * 10 }' "/proc/$1/stat" 2>/dev/null; }
# The host's and each of its child processes' CPU time, e.g. "talvek-studio 900 ms, WebKitWebProcess 2000 ms".
tree_cpu() {
  local line="talvek-studio $(cpu_ms "$1") ms" child
  for child in $(pgrep -P "$1"); do line="$line, $(cat "/proc/$child/comm" 2>/dev/null) $(cpu_ms "$child") ms"; done
  echo "$line"
}
event_time() { awk -v p="$2" 'index($0, p) == length($1) + 2 { print $1; exit }' "$1/events" 2>/dev/null; }
for i in $(seq 1 "$runs"); do
  probe="$work/probe-$i"; mkdir -p "$probe"
  start=$(date +%s%N)
  QUORVELIN_DESKTOP_DATA_DIR="$work/data" XDG_DATA_HOME="$work/xdg-data" \
    XDG_CACHE_HOME="$work/xdg-cache" TALVEK_STUDIO_PROBE_DIR="$probe" \
    "$host" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 1200); do
    [ -n "$(event_time "$probe" "canvas-ready")" ] && break
    sleep 0.02
  done
  cpu_tree=$(tree_cpu "$pid")
  visible=$(event_time "$probe" "window-visible"); loaded=$(event_time "$probe" "page-loaded")
  ready=$(event_time "$probe" "connection ready"); canvas=$(event_time "$probe" "canvas-ready")
  ms() { [ -n "$1" ] && echo $(( ($1 - start) / 1000000 )) || echo NA; }
  cpu=$(sed -nE 's/.* window-visible cpu-ms=([0-9]+).*/\1/p' "$probe/events" | head -1)
  echo "run $i: window visible $(ms "$visible") ms, page loaded $(ms "$loaded") ms, engine ready $(ms "$ready") ms, canvas ready $(ms "$canvas") ms, host CPU at window visible ${cpu:-NA} ms"
  echo "  CPU at canvas ready: $cpu_tree"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
  echo "$start" >"$probe/start"
done
INNER

xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/runs.sh" "$host" "$work" "$runs" | tee "$work/out"
summary() { # field-number label
  grep -v '^run 1:' "$work/out" | grep '^run ' | awk -F', ' -v k="$1" '{ print $k }' |
    grep -oE '[0-9]+ ms$' | cut -d' ' -f1 | sort -n |
    awk -v label="$2" '{ v[NR] = $1 } END { if (NR) printf "%s (warm, %d runs): median %d ms, min %d ms, max %d ms\n", label, NR, v[int((NR + 1) / 2)], v[1], v[NR] }'
}
summary 1 "process start -> window visible"
summary 2 "process start -> page loaded"
summary 3 "process start -> engine ready"
summary 4 "process start -> canvas ready"
summary 5 "host CPU time until window visible"
# HOST_BENCH_TIMELINE=1: every mark of the last run after process start, host and page alike
# (the page's marks are times after its own origin, turned into the same clock here).
if [ "${HOST_BENCH_TIMELINE:-0}" = 1 ]; then
  last="$work/probe-$runs"
  echo "timeline of run $runs (ms after process start):"
  awk -v start="$(cat "$last/start")" '
    $2 != "page-timeline" { printf "%8.1f  host  %s\n", ($1 - start) / 1e6, substr($0, length($1) + 2); next }
    {
      origin = substr($3, index($3, "=") + 1)
      for (i = 4; i <= NF; i++) {
        cut = match($i, /=[0-9.]+(-[0-9.]+)?$/)
        name = substr($i, 1, cut - 1); split(substr($i, cut + 1), t, "-")
        at = origin + t[1] - start / 1e6
        printf "%8.1f  page  %s%s\n", at, name, (2 in t) ? sprintf(" (until %.1f)", origin + t[2] - start / 1e6) : ""
        delete t
      }
    }' "$last/events" | sort -n
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
