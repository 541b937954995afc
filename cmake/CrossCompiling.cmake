# What a cross tree (cmake/toolchains/*.cmake) needs beyond the compiler: the
# build-time tools come from a native tree, and the programs the tests start
# run through the emulator.
if(NOT CMAKE_CROSSCOMPILING)
  function(velquor_host_program)
  endfunction()
  function(velquor_emulated_launchers)
  endfunction()
  return()
endif()

set(VELQUOR_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/release" CACHE PATH
  "Native build tree that provides the build-time tools of a cross build")

# velquor_host_program(TARGET SUBDIR): TARGET names the native build of the
# program in VELQUOR_HOST_BUILD_DIR/SUBDIR, so a cross tree never emulates it.
function(velquor_host_program target subdir)
  set(location "${VELQUOR_HOST_BUILD_DIR}/${subdir}/${target}")
  if(NOT EXISTS "${location}")
    message(FATAL_ERROR "A cross build runs ${target} on this machine: build it first in "
      "${VELQUOR_HOST_BUILD_DIR} (cmake --build ${VELQUOR_HOST_BUILD_DIR} --target ${target})")
  endif()
  add_executable(${target} IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${location}")
  # Tests look for the program where the native tree keeps it.
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/${subdir}")
  file(CREATE_LINK "${location}" "${CMAKE_BINARY_DIR}/${subdir}/${target}" SYMBOLIC)
endfunction()

# velquor_emulated_launchers(): without binfmt_misc nothing can exec a foreign
# program, so every program of the project is built as NAME.<processor> and NAME
# becomes a script that runs it through the emulator; tests start NAME as they
# do natively. ctest itself runs the test binaries through the emulator.
# Called once, at the end of the top-level list file, when every target exists.
function(velquor_emulated_launchers)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  set(dirs "${PROJECT_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      set_target_properties(${target} PROPERTIES OUTPUT_NAME "${target}.${CMAKE_SYSTEM_PROCESSOR}")
      file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/${target}"
        CONTENT "#!/bin/sh\nexec '${emulator}' '$<TARGET_FILE:${target}>' \"$@\"\n"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endforeach()
  endwhile()
endfunction()
