#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Idempotent: quiet and fast when everything is already there.
set -euo pipefail

PACKAGES=(
  make build-essential cmake pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgl1-mesa-dri libegl1 xvfb xauth
  libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev picojson-dev
  libssl-dev zlib1g-dev libbrotli-dev
  fonts-roboto fonts-droid-fallback
  lame libmp3lame-dev sox libsox-fmt-mp3 libcairo2-dev
  sqlite3 openjdk-17-jdk-headless npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with a Node.js that was not installed from Debian.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: as root, run: apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# A minimal system lacks apt-utils, and debconf says so once a package: not worth a line.
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
  2> >(grep -v '^debconf: delaying package configuration' >&2)
