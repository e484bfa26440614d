#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need (with "--app": only what
# the application needs). A quick no-op when everything is already present.
set -euo pipefail

# What the application needs to build and run.
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git python3
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qt6-websockets-dev qt6-networkauth-dev qt6-httpserver-dev qt6-translations-l10n
  qt6-image-formats-plugins qt6-l10n-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qtqml-models qml6-module-qt5compat-graphicaleffects
  qml6-module-qt-labs-settings qml6-module-qtqml qml6-module-qtquick-shapes
  qt6-qpa-plugins libqt6svg6
  libmpv-dev libsqlite3-dev libsqlitecpp-dev liblmdb-dev libsimdjson-dev nlohmann-json3-dev
  libexpat1-dev zlib1g-dev libicu-dev qtkeychain-qt6-dev iso-codes
  libgl1-mesa-dri libegl1 fonts-dejavu-core dbus-daemon dbus-session-bus-common
)
# What only the tests and benchmarks need; "--app" leaves it out.
TEST_PACKAGES=(
  qml6-module-qttest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils ffmpeg imagemagick
  clang-14 libclang-rt-14-dev
)
app_only=false
if [ "${1:-}" = "--app" ]; then app_only=true; fi

root="$(cd "$(dirname "$0")/.." && pwd)"
emulator="$root/tests/cloud/emulator"
if ! $app_only; then
  PACKAGES+=("${TEST_PACKAGES[@]}")
  # The cloud tests sign in against the authentication emulator (npm firebase-tools, pinned by
  # tests/cloud/emulator/package-lock.json); Node from Debian when the machine has none.
  if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    PACKAGES+=(nodejs npm)
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if ! $app_only && [ ! -x "$emulator/node_modules/.bin/firebase" ]; then
  echo "Installing the authentication emulator (firebase-tools)"
  (cd "$emulator" && npm ci --no-audit --no-fund --loglevel=error)
fi
