# The browser build's own pieces: the engine's web backends in place of the desktop's, and
# the page (host/web). Included once the engine and game libraries exist.
get_target_property(_io_sources velquor_engine_io SOURCES)
list(FILTER _io_sources EXCLUDE REGEX "/engine/io/HttpClient\\.cpp$")
set_property(TARGET velquor_engine_io PROPERTY SOURCES ${_io_sources})
target_sources(velquor_engine_io PRIVATE "${PROJECT_SOURCE_DIR}/engine/web/HttpClientFetch.cpp")
get_target_property(_core_sources velquor_engine_core SOURCES)
list(FILTER _core_sources EXCLUDE REGEX "/engine/core/WorkerThreads\\.cpp$")
set_property(TARGET velquor_engine_core PROPERTY SOURCES ${_core_sources})
target_sources(velquor_engine_core PRIVATE "${PROJECT_SOURCE_DIR}/engine/web/LibcCompat.cpp"
  "${PROJECT_SOURCE_DIR}/engine/web/WorkerThreadsWeb.cpp")
add_subdirectory(host/web)
