#!/usr/bin/env bash
# Configures and builds Vireo into build/ (or $VIREO_BUILD_DIR): the application, every test and
# benchmark. Arguments go to the first configuration (later -D values win over the defaults).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VIREO_BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$build"
