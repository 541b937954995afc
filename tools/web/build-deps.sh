#!/usr/bin/env bash
# Builds the libraries of the browser build with Emscripten from the Debian sources that
# fetch-sources.sh unpacked, into PREFIX (headers, static libraries, CMake configs).
# Each library is built once: a stamp named after its version marks it done.
set -euo pipefail
SRC=${1:?usage: build-deps.sh SRC PREFIX [JOBS]}
PREFIX=${2:?usage: build-deps.sh SRC PREFIX [JOBS]}
JOBS=${3:-4}
mkdir -p "$PREFIX"
SRC=$(cd "$SRC" && pwd) PREFIX=$(cd "$PREFIX" && pwd)
WORK="$PREFIX/../work"
mkdir -p "$WORK"
# emcc's optimiser reads acorn from Debian's node modules, which this node does not search.
export NODE_PATH=/usr/share/nodejs
export EM_PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig"
CFLAGS_ALL="-O2"

done_or_build() { # NAME VERSION FUNCTION
  local stamp="$PREFIX/.built-$1-$2"
  [ -f "$stamp" ] && return 0
  echo "build-deps: $1 $2"
  rm -rf "$WORK/$1"
  "$3" "$WORK/$1"
  touch "$stamp"
}

cm() { # BUILD_DIR SOURCE_DIR cmake-args...
  local b=$1 s=$2
  shift 2
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS_ALL" "$@" >"$b.configure.log" 2>&1 || { tail -30 "$b.configure.log"; return 1; }
  cmake --build "$b" -j "$JOBS" >"$b.build.log" 2>&1 || { tail -40 "$b.build.log"; return 1; }
  cmake --install "$b" >"$b.install.log" 2>&1 || { tail -20 "$b.install.log"; return 1; }
}

zlib() {
  # Debian's source drops the Windows files zlib's CMake lists: its own configure instead,
  # in a copy, as it writes into the tree.
  cp -r "$SRC/zlib" "$1"
  (cd "$1" && CFLAGS="$CFLAGS_ALL" emconfigure ./configure --static --prefix="$PREFIX" >"$1.configure.log" 2>&1 &&
     emmake make -j "$JOBS" libz.a >"$1.build.log" 2>&1 && emmake make install >"$1.install.log" 2>&1) ||
    { tail -30 "$1".*.log; return 1; }
}
libpng() {
  cm "$1" "$SRC/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DSKIP_INSTALL_PROGRAMS=ON
}
freetype() {
  cm "$1" "$SRC/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}
sdl2() {
  cm "$1" "$SRC/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
sdl2_image() {
  cm "$1" "$SRC/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
    -DPNG_LIBRARY="$PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$PREFIX/include" \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
}
sdl2_ttf() {
  cm "$1" "$SRC/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
}
sdl2_mixer() {
  cm "$1" "$SRC/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
}

done_or_build zlib 1.2.13 zlib
done_or_build libpng 1.6.39 libpng
done_or_build freetype 2.12.1 freetype
done_or_build sdl2 2.26.5 sdl2
done_or_build sdl2_image 2.6.3 sdl2_image
done_or_build sdl2_ttf 2.20.1 sdl2_ttf
done_or_build sdl2_mixer 2.6.2 sdl2_mixer
