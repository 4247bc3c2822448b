#!/usr/bin/env bash
# Installs what the build and the tests need: Debian packages that are missing, then the
# frontend's npm packages when the lock file changed since the last install. Safe to rerun.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake pkg-config make
  libwebkit2gtk-4.1-dev xvfb xauth emscripten
  libboost-dev libcpp-httplib-dev nlohmann-json3-dev libyaml-cpp-dev
  libzip-dev zipcmp zipmerge ziptool
  libz3-dev libsqlite3-dev libsimdjson-dev libexpat1-dev libssl-dev libgmp-dev libbrotli-dev
  libgtest-dev libbenchmark-dev
  chromium clang libclang-rt-14-dev wrk sqlite3 unzip poppler-utils python3-xmlschema
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    # nodejs/npm may come from outside Debian; a working binary is enough.
    case "$p" in
      nodejs) command -v node >/dev/null && continue ;;
      npm) command -v npm >/dev/null && continue ;;
    esac
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing Debian packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# npm ci only when node_modules is older than the lock file (or absent).
npm_install_in() { # folder what
  cd "$1"
  local stamp=node_modules/.install-stamp
  if [ ! -f "$stamp" ] || [ package-lock.json -nt "$stamp" ] || [ package.json -nt "$stamp" ]; then
    echo "Installing $2 (npm ci)"
    npm ci --no-audit --no-fund --loglevel=error
    touch "$stamp"
  fi
}

npm_install_in "$root/frontend" "frontend packages"
# The formatter and linter keep their own packages (they need the TypeScript 5 compiler API).
npm_install_in "$root/frontend/tools/lint" "lint packages"

# The end-to-end specs under tests/ import playwright-core from the frontend's packages.
ln -sfn ../frontend/node_modules "$root/tests/node_modules"
