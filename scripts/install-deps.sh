#!/usr/bin/env bash
# Installs the Debian packages Glasswright needs to build, test and play.
# Idempotent: asks dpkg what is missing and only then runs apt-get (update once).
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git python3 openssl
  # libraries
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libcli11-dev libglm-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev
  libfontconfig-dev fontconfig fonts-dejavu-core
  # GL ES / EGL through Mesa (software rasteriser for offscreen runs)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  # crash reports: stacks dumped in the signal handler, symbolised on the next start
  libboost-stacktrace-dev
  # desktop notifications, and a mock notification daemon on a private bus for their test
  libnotify-dev dbus-daemon python3-dbusmock
  # fuzzing (make fuzz): clang with libFuzzer
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  # a virtual display for window tests and screenshots
  xvfb xauth
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
