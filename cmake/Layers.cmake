# The layers the build enforces. Each folder of ours is one library
# (velquor_folder_library), and a folder may include only the folders whose
# libraries its own reaches through its links. velquor_check_layers() writes that
# table to the build tree, checks every quoted include against it at configure
# time (an include running back up stops the configure), and adds the ctest
# entries that check it again after any edit.
#
# Run as a script: cmake -DTABLE=<layers.cmake> -DROOT=<source tree> -P cmake/Layers.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

# The include prefix of a folder: "state/" for src/state, "engine/io/" for engine/io.
function(_velquor_layer_prefix folder out)
  string(REGEX REPLACE "^src/" "" prefix "${folder}")
  set(${out} "${prefix}/" PARENT_SCOPE)
endfunction()

# Checks the tree under ROOT against the table; returns the offending lines in OUT.
function(velquor_layer_violations root out)
  get_filename_component(root "${root}" ABSOLUTE)
  set(found)
  foreach(folder ${LAYER_FOLDERS})
    file(GLOB_RECURSE files "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    foreach(path ${files})
      file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      file(RELATIVE_PATH shown "${root}" "${path}")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        foreach(other ${LAYER_FOLDERS})
          if(other STREQUAL folder)
            continue()
          endif()
          _velquor_layer_prefix("${other}" prefix)
          string(FIND "${included}" "${prefix}" at)
          if(at EQUAL 0 AND NOT other IN_LIST "LAYER_ALLOWED_${folder}")
            list(APPEND found "${shown} includes ${included}: ${folder} does not link ${other}")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  include("${TABLE}")
  velquor_layer_violations("${ROOT}" found)
  if(found)
    list(JOIN found "\n  " text)
    message(FATAL_ERROR "includes against the layers:\n  ${text}")
  endif()
  return()
endif()

# The folders a library reaches through its links, its own included.
function(_velquor_layer_reach target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    list(APPEND queue ${links})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velquor_check_layers)
  get_property(folders GLOBAL PROPERTY VELQUOR_LAYER_FOLDERS)
  set(table "${CMAKE_BINARY_DIR}/layers.cmake")
  set(text "set(LAYER_FOLDERS \"${folders}\")\n")
  foreach(folder ${folders})
    get_property(target GLOBAL PROPERTY "VELQUOR_LAYER_TARGET_${folder}")
    _velquor_layer_reach(${target} reached)
    set(allowed)
    foreach(other ${folders})
      get_property(other_target GLOBAL PROPERTY "VELQUOR_LAYER_TARGET_${other}")
      if(other_target IN_LIST reached)
        list(APPEND allowed ${other})
      endif()
    endforeach()
    string(APPEND text "set(\"LAYER_ALLOWED_${folder}\" \"${allowed}\")\n")
  endforeach()
  file(WRITE "${table}" "${text}")

  include("${table}")
  velquor_layer_violations("${PROJECT_SOURCE_DIR}" found)
  if(found)
    list(JOIN found "\n  " lines)
    message(FATAL_ERROR "includes against the layers:\n  ${lines}")
  endif()

  if(VELQUOR_BUILD_TESTS)
    add_test(NAME layers.includes
      COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DROOT=${PROJECT_SOURCE_DIR}
              -P ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake)
    # A tree with one include running back up (the state including a header of the ui) is refused.
    add_test(NAME layers.back_include_is_refused
      COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DROOT=${PROJECT_SOURCE_DIR}/tests/cmake/layers
              -P ${PROJECT_SOURCE_DIR}/cmake/Layers.cmake)
    set_tests_properties(layers.back_include_is_refused PROPERTIES
      PASS_REGULAR_EXPRESSION "src/state/Back.cpp includes ui/Header.h: src/state does not link src/ui"
      FAIL_REGULAR_EXPRESSION "src/ui/Down.cpp")
  endif()
endfunction()
