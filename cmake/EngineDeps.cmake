# Third-party libraries of the engine, as interface targets.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Only the JNI headers are needed: the library is loaded by a JVM, never links one.
find_path(VELQUOR_JNI_INCLUDE jni.h REQUIRED
  HINTS /usr/lib/jvm/java-17-openjdk-amd64/include /usr/lib/jvm/default-java/include "$ENV{JAVA_HOME}/include")
set(JNI_INCLUDE_DIRS "${VELQUOR_JNI_INCLUDE}" "${VELQUOR_JNI_INCLUDE}/linux")

add_library(velquor_engine_io_deps INTERFACE)
target_link_libraries(velquor_engine_io_deps INTERFACE PkgConfig::PUGIXML PkgConfig::CURL Threads::Threads)
target_include_directories(velquor_engine_io_deps SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})

add_library(velquor_engine_media_deps INTERFACE)
target_link_libraries(velquor_engine_media_deps INTERFACE PkgConfig::SDL2)
