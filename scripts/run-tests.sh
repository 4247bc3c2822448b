#!/usr/bin/env bash
# Runs every test suite, keeps going past a failing one, and ends with one line of totals
# taken from the runners' own reports.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
reports="$build/reports"
mkdir -p "$reports" "$build/test-artifacts"
rm -f "$reports"/*.json "$reports"/*.txt

passed=0
failed=0
failed_suites=()

add_counts() { # suite exit-status passed failed
  local suite=$1 status=$2 p=$3 f=$4
  # A runner that failed without reporting a failure (crash, build error) still counts once.
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  passed=$((passed + p))
  failed=$((failed + f))
  if [ "$f" -gt 0 ]; then failed_suites+=("$suite"); fi
}

vitest_counts() { # report.json -> "passed failed"
  node -e '
    const fs = require("fs");
    try {
      const r = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
      console.log(`${r.numPassedTests ?? 0} ${r.numFailedTests ?? 0}`);
    } catch { console.log("0 0"); }
  ' "$1"
}

echo "== C++ tests (CTest) =="
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" 2>&1 | tee "$reports/ctest.txt"
status=${PIPESTATUS[0]}
summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$reports/ctest.txt" | tail -1)
total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
if [ -z "$summary" ]; then total=0; bad=0; fi
add_counts cpp "$status" $((total - bad)) "$bad"

echo "== Format and lint (Prettier, ESLint) =="
(cd "$root/frontend" && npm run --silent format:check && npm run --silent lint)
status=$?
if [ "$status" -eq 0 ]; then add_counts lint 0 1 0; else add_counts lint "$status" 0 1; fi

echo "== Frontend tests (Vitest) =="
(cd "$root/frontend" && npx vitest run --reporter=default --reporter=json \
  --outputFile.json="$reports/vitest.json")
status=$?
read -r p f < <(vitest_counts "$reports/vitest.json")
add_counts vitest "$status" "$p" "$f"

echo "== End-to-end tests (Playwright in Chromium) =="
(cd "$root/frontend" && npx vitest run --config "$root/tests/e2e/vitest.config.mts" \
  --reporter=default --reporter=json --outputFile.json="$reports/e2e.json")
status=$?
read -r p f < <(vitest_counts "$reports/e2e.json")
add_counts e2e "$status" "$p" "$f"

if [ ${#failed_suites[@]} -gt 0 ]; then
  echo "Failing suites: ${failed_suites[*]}"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
