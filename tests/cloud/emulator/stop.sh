#!/usr/bin/env bash
# Stops the emulator that start.sh started in the state folder $1 (its whole process group).
state="$1"
[ -f "$state/emulator.pid" ] || exit 0
pid=$(cat "$state/emulator.pid")
kill -TERM -- "-$pid" 2>/dev/null || true
for _ in $(seq 1 40); do
  kill -0 -- "-$pid" 2>/dev/null || break
  sleep 0.25
done
kill -KILL -- "-$pid" 2>/dev/null || true
rm -f "$state/emulator.pid" "$state/emulator.port"
