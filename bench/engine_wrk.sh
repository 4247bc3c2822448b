#!/usr/bin/env bash
# Sustained GET /v1/projects against the real engine, with the headers the web view sends: wrk
# with 50 connections on the second core; the engine is free to use every core, as it is on a
# user's machine. Prints wrk's own report (requests/s, latency percentiles).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# TALVEK_BENCH_ENGINE measures another build (before/after) in the same conditions.
engine="${TALVEK_BENCH_ENGINE:-$root/build/bin/talvek-engine}"
seconds="${WRK_SECONDS:-10}"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps.sh)"; exit 1; }
[ -x "$engine" ] || { echo "build the engine first (make build)"; exit 1; }

work="$(mktemp -d)"
token="$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')"
mkfifo "$work/stdin"
pin_wrk=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
  pin_wrk=(taskset -c 1)
fi
"$engine" <"$work/stdin" >"$work/stdout" 2>"$work/stderr" &
engine_pid=$!
exec 3>"$work/stdin"
cleanup() { echo shutdown >&3 || true; wait "$engine_pid" || true; rm -rf "$work"; }
trap cleanup EXIT
printf '{"data_dir":"%s/data","token":"%s"}\n' "$work" "$token" >&3

for _ in $(seq 200); do grep -q '"ready"' "$work/stdout" 2>/dev/null && break; sleep 0.02; done
port="$(sed -E 's/.*"port":([0-9]+).*/\1/' "$work/stdout")"

# A realistic list: a handful of projects.
for title in Pump AEB OpenPilot Autoware FlyByWire; do
  body="{\"title\":\"$title\",\"sector\":\"general\"}"
  exec 4<>"/dev/tcp/127.0.0.1/$port"
  printf 'POST /v1/projects HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nX-Talvek-Token: %s\r\nX-Talvek-User-Id: usr_admin\r\nContent-Type: application/json\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "$port" "$token" "${#body}" "$body" >&4
  cat <&4 >/dev/null
  exec 4>&-
done

# The headers the web view sends with every engine call.
echo "GET /v1/projects with the web view's headers, 50 connections, ${seconds}s (engine pid $engine_pid)"
"${pin_wrk[@]}" wrk -t2 -c50 -d"${seconds}s" --latency \
  -H "X-Talvek-Token: $token" -H "Host: 127.0.0.1:$port" \
  -H "X-Talvek-User-Id: usr_engineer" -H "Origin: talvek://app" \
  -H "Accept: application/json, text/plain, */*" -H "Accept-Encoding: gzip, deflate, br" \
  -H "Accept-Language: en-US" \
  -H "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)" \
  "http://127.0.0.1:$port/v1/projects"
