#!/usr/bin/env bash
# Sets up the machine, builds Vireo and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${VIREO_BUILD_DIR:-$root/build}/app/vireo" "$@"
