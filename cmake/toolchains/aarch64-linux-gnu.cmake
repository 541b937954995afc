# Debian's cross compiler for 64-bit ARM, against the multiarch :arm64 packages
# (headers in /usr/include/aarch64-linux-gnu, libraries in /usr/lib/aarch64-linux-gnu).
# Programs built with it run here under qemu's user-mode emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# GCC notes that passing some pairs changed in GCC 10.1; nothing here links older code.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# The cross wrapper reads only the arm64 .pc files.
find_program(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config REQUIRED)

# Both packages install the same static emulator under two names.
find_program(VELQUOR_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELQUOR_QEMU_AARCH64}")

