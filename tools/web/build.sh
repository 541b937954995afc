#!/usr/bin/env bash
# make web: the game as a browser page in build/web. Installs what is missing (Emscripten),
# fetches and builds the libraries from Debian's sources once (build/web-deps), takes the
# asset pack from the native tree (build/release) and links the page's files.
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=${JOBS:-4}
DEPS=build/web-deps
STEP="bash tools/step.sh"

if ! command -v emcc >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "web: installing emscripten"
  $SUDO apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends emscripten >/dev/null
fi
# emcc's optimiser reads acorn from Debian's node modules, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs

# The few headers taken from the machine's own packages, each in a folder of its own.
mkdir -p "$DEPS/prefix/host-include/jni"
ln -sfn /usr/include/boost "$DEPS/prefix/host-include/boost"
ln -sfn /usr/include/picojson.h "$DEPS/prefix/host-include/picojson.h"
jni=$(dirname "$(readlink -f "$(ls /usr/lib/jvm/*/include/jni.h | head -1)")")
cp -f "$jni/jni.h" "$jni/linux/jni_md.h" "$DEPS/prefix/host-include/jni/"

$STEP build/logs/web-sources.log "fetch the libraries' Debian sources" bash tools/web/fetch-sources.sh "$DEPS/src"
$STEP build/logs/web-deps.log "build the libraries with Emscripten" bash tools/web/build-deps.sh "$DEPS/src" "$DEPS/prefix" "$JOBS"
$STEP build/logs/web-configure.log "configure build/web-tree" \
  cmake -S . -B build/web-tree -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/emscripten-web.cmake" \
    -DVELQUOR_WEB_DEPS="$PWD/$DEPS/prefix" -DCMAKE_BUILD_TYPE=Release \
    -DVELQUOR_WEB_ASSETS="$PWD/build/release/assets" -DVELQUOR_WEB_OUT="$PWD/build/web"
$STEP build/logs/web-build.log "build the page (build/web)" cmake --build build/web-tree -j "$JOBS" --target velquor_web
for f in build/web/index.html build/web/velquor.js build/web/velquor.wasm build/web/velquor.data; do
  printf '  %-24s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done
