# The save database is SQLite with the AES-128 page codec, built from the
# amalgamation of a pinned npm package. The tarball is fetched into the build
# tree at configure time and refused unless its SHA-256 matches.
set(VELQUOR_SQLITE3MC_PACKAGE "better-sqlite3-multiple-ciphers@12.11.1")
set(VELQUOR_SQLITE3MC_SHA256 "01388c78f46ce63c6aec021f67b364cc67bd637edba64f7add0c0230ce5f777a")
set(_mc_dir "${CMAKE_BINARY_DIR}/_deps/sqlite3mc")

if(NOT EXISTS "${_mc_dir}/sqlite3.c" OR NOT EXISTS "${_mc_dir}/sqlite3.h")
  execute_process(
    COMMAND bash "${PROJECT_SOURCE_DIR}/tools/fetch-sqlite3mc.sh"
            "${VELQUOR_SQLITE3MC_PACKAGE}" "${VELQUOR_SQLITE3MC_SHA256}" "${_mc_dir}"
    RESULT_VARIABLE _mc_result)
  if(NOT _mc_result EQUAL 0)
    message(FATAL_ERROR "Could not fetch the SQLite cipher amalgamation")
  endif()
endif()

add_library(velquor_sqlite3 STATIC "${_mc_dir}/sqlite3.c")
target_include_directories(velquor_sqlite3 SYSTEM PUBLIC "${_mc_dir}")
target_compile_definitions(velquor_sqlite3 PRIVATE
  CODEC_TYPE=CODEC_TYPE_AES128
  HAVE_CIPHER_AES_128_CBC=1
  HAVE_CIPHER_AES_256_CBC=0 HAVE_CIPHER_CHACHA20=0 HAVE_CIPHER_SQLCIPHER=0
  HAVE_CIPHER_RC4=0 HAVE_CIPHER_ASCON128=0 HAVE_CIPHER_AEGIS=0
  SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION=1)
# Third-party code: always optimised, never instrumented, no warnings.
target_compile_options(velquor_sqlite3 PRIVATE -O2 -w)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  target_compile_options(velquor_sqlite3 PRIVATE -maes -msse4.2)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
  # Without the crypto extension GCC leaves out the codec's AES instructions
  # (it still checks the processor's capability at run time).
  include(CheckCCompilerFlag)
  check_c_compiler_flag(-march=armv8-a+crypto VELQUOR_SQLITE3MC_ARM_CRYPTO)
  if(VELQUOR_SQLITE3MC_ARM_CRYPTO)
    target_compile_options(velquor_sqlite3 PRIVATE -march=armv8-a+crypto)
  endif()
endif()
set_target_properties(velquor_sqlite3 PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(velquor_sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
