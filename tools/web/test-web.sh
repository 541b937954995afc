#!/usr/bin/env bash
# make test-web: installs what the browser check needs (Debian's chromium, puppeteer-core from
# the npm registry, pinned, into build/web-node; it never downloads a browser), then runs
# tools/web/test-web.js against build/web and build/release.
set -euo pipefail
cd "$(dirname "$0")/../.."
PUPPETEER=puppeteer-core@24.9.0

if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "test-web: installing chromium"
  $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends chromium >/dev/null
fi
# The other programs the check runs: the host, the time service, and unshare for a private network.
cmake --build build/release -j "${JOBS:-4}" --target velquor velquor-timed >/dev/null
if [ "$(cat build/web-node/.installed 2>/dev/null)" != "$PUPPETEER" ]; then
  echo "test-web: installing $PUPPETEER into build/web-node"
  mkdir -p build/web-node
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent --prefix build/web-node "$PUPPETEER"
  echo "$PUPPETEER" > build/web-node/.installed
fi
start=$SECONDS
node tools/web/test-web.js "$PWD"
echo "test-web: $((SECONDS - start)) s"
