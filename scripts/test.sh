#!/usr/bin/env bash
# Sets up the machine, builds Vireo and runs every test (under a virtual display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VIREO_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
jobs="$(nproc)"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" "$@"
