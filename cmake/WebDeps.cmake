# The engine's third-party libraries in the browser build, as the same interface targets the
# desktop's EngineDeps.cmake defines: static libraries from VELQUOR_WEB_DEPS, no pkg-config.
set(_web "${VELQUOR_WEB_DEPS}")
foreach(lib SDL2_mixer SDL2_image SDL2_ttf freetype png16 z SDL2)
  if(NOT EXISTS "${_web}/lib/lib${lib}.a")
    message(FATAL_ERROR "${_web}/lib/lib${lib}.a is missing: run tools/web/build-deps.sh")
  endif()
endforeach()

# pugixml is one source file: built here from Debian's source package.
add_library(velquor_web_pugixml STATIC "${_web}/../src/pugixml/src/pugixml.cpp")
target_include_directories(velquor_web_pugixml SYSTEM PUBLIC "${_web}/../src/pugixml/src")
target_compile_options(velquor_web_pugixml PRIVATE -O2 -w)

add_library(velquor_engine_io_deps INTERFACE)
target_link_libraries(velquor_engine_io_deps INTERFACE velquor_web_pugixml Threads::Threads)
# Only the JNI helper's types are used; no Java VM is ever loaded in a page.
target_include_directories(velquor_engine_io_deps SYSTEM INTERFACE "${_web}/host-include/jni")

add_library(velquor_engine_media_deps INTERFACE)
target_include_directories(velquor_engine_media_deps SYSTEM INTERFACE "${_web}/include/SDL2" "${_web}/include")
# Order matters for static libraries: users before what they use.
target_link_libraries(velquor_engine_media_deps INTERFACE
  "${_web}/lib/libSDL2_mixer.a" "${_web}/lib/libSDL2_image.a" "${_web}/lib/libSDL2_ttf.a"
  "${_web}/lib/libfreetype.a" "${_web}/lib/libpng16.a" "${_web}/lib/libz.a" "${_web}/lib/libSDL2.a")
# Thrown by std::async when there is no thread: the engine's callers catch it and do the work
# on their own thread, which in a page without threads is the only one.
target_compile_options(velquor_options INTERFACE -fexceptions)
target_link_options(velquor_options INTERFACE -fexceptions)
# glibc's few extras the sources use, declared for Emscripten's libc (engine/web/LibcCompat.cpp).
target_compile_options(velquor_options INTERFACE "SHELL:-include ${PROJECT_SOURCE_DIR}/engine/web/LibcCompat.h")
