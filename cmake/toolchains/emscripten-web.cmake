# The browser build: Emscripten (Debian's package) over the libraries tools/web/build-deps.sh
# built from Debian's sources into VELQUOR_WEB_DEPS. tools/web/build.sh configures with it.
# Nothing of this tree runs under node at build time; an emulator would rename its programs.
set(CMAKE_CROSSCOMPILING_EMULATOR "" CACHE FILEPATH "" FORCE)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(VELQUOR_WEB ON CACHE BOOL "The browser build" FORCE)
set(VELQUOR_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser")
set(VELQUOR_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VELQUOR_BUILD_BENCH OFF CACHE BOOL "" FORCE)
list(APPEND CMAKE_FIND_ROOT_PATH "${VELQUOR_WEB_DEPS}")
# Header-only Boost comes from the machine's Debian package, seen through a folder of its own
# so no other system header can slip into a wasm object.
set(Boost_INCLUDE_DIR "${VELQUOR_WEB_DEPS}/host-include" CACHE PATH "" FORCE)
set(Boost_NO_BOOST_CMAKE ON CACHE BOOL "" FORCE)
