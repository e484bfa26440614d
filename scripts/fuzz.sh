#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in build-fuzz/ (or $VIREO_FUZZ_BUILD_DIR) and runs each for a while:
#   scripts/fuzz.sh [seconds per target, default 600] [target ...]   (targets: xmltv, stomp, ...)
# Each target starts from its stored corpus (tests/fuzz/corpus/<target>/) and grows a working
# corpus of its own in the build folder; an input that fails is kept in build-fuzz/failures/<target>/
# and is to be added to the stored corpus once the fault is mended. $VIREO_FUZZ_JOBS targets
# run at once (default 2), niced.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VIREO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
jobs="${VIREO_FUZZ_JOBS:-2}"

bash "$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIREO_FUZZ=ON -DVIREO_BUILD_BENCH=OFF
fi
nice -n 10 cmake --build "$build" --target vireo_fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$corpus")"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export VIREO_QUIET_LOG=1
mkdir -p "$build/logs"

run() {
  local target="$1" work="$build/corpus/$1" failures="$build/failures/$1"
  mkdir -p "$work" "$failures"
  # The readers meet inputs of megabytes; 64 KiB leaves the engine room for deep and long shapes.
  # One input that takes more than 10 s is a hang. The engine runs in a child process that it
  # restarts after a failure, so that one run collects every failure it meets.
  nice -n 10 "$build/tests/fuzz/vireo_fuzz_$target" "$work" "$root/tests/fuzz/corpus/$target" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$failures/" >"$build/logs/$target.log" 2>&1
}

status=0
pids=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $target for ${seconds}s (log: $build/logs/$target.log)"
  run "$target" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
for target in "${targets[@]}"; do
  last="$(grep -E '^#[0-9]+: cov: ' "$build/logs/$target.log" | tail -1 || true)"
  runs="$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")"
  cov="$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")"
  failed="$(find "$build/failures/$target" -type f | wc -l)"
  echo "$target: executions ${runs:-?}, coverage ${cov:-?}, failures $failed"
  if [ "$failed" -gt 0 ]; then
    echo "  see $build/failures/$target/ and $build/logs/$target.log"
    status=1
  fi
done
exit "$status"
