#!/usr/bin/env bash
# Sets up the machine, builds Vireo alone (Release, no tests or benchmarks) into build-app/ (or
# $VIREO_APP_BUILD_DIR) and starts it. The tests' build stays in build/ (scripts/test.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VIREO_APP_BUILD_DIR:-$root/build-app}"
bash "$root/scripts/setup.sh" --app
VIREO_BUILD_DIR="$build" bash "$root/scripts/build.sh" \
  -DCMAKE_BUILD_TYPE=Release -DVIREO_BUILD_TESTS=OFF -DVIREO_BUILD_BENCH=OFF
exec "$build/app/vireo" "$@"
