#!/usr/bin/env bash
# Runs each libFuzzer binary in the given folder for a bounded time with its own corpus.
set -uo pipefail
dir=$1
seconds=${2:-60}
status=0
shopt -s nullglob
for fuzzer in "$dir"/*; do
  [ -x "$fuzzer" ] && [ -f "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  # CMake may pre-fill the corpus with seed inputs; the fuzzer adds what it finds.
  corpus="$dir/../corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s =="
  "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -15 || status=1
done
exit $status
