#!/usr/bin/env bash
# Starts the authentication emulator for the cloud tests on a free port of 127.0.0.1 and waits
# until it answers. State (config, log, pid, port) goes to the folder given as $1.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
state="$1"
mkdir -p "$state"
bash "$here/stop.sh" "$state" || true

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port); hub=$(free_port); logging=$(free_port)
cat > "$state/firebase.json" <<JSON
{ "emulators": { "auth": { "host": "127.0.0.1", "port": $port }, "ui": { "enabled": false },
                 "hub": { "host": "127.0.0.1", "port": $hub }, "logging": { "host": "127.0.0.1", "port": $logging } } }
JSON
rm -f "$state/emulator.port"
cd "$state"
export CI=1 FIREBASE_CLI_DISABLE_UPDATE_CHECK=true HOME="$state/home"
mkdir -p "$HOME"
setsid "$here/node_modules/.bin/firebase" emulators:start --only auth --project demo-vireo \
  --config "$state/firebase.json" > "$state/emulator.log" 2>&1 < /dev/null &
echo $! > "$state/emulator.pid"
for _ in $(seq 1 240); do
  if python3 -c "import socket,sys; s=socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; then
    echo "$port" > "$state/emulator.port"
    echo "Authentication emulator on 127.0.0.1:$port"
    exit 0
  fi
  if ! kill -0 "$(cat "$state/emulator.pid")" 2>/dev/null; then break; fi
  sleep 0.5
done
echo "The authentication emulator did not start:" >&2
cat "$state/emulator.log" >&2
exit 1
