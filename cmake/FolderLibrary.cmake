# velquor_folder_library(NAME DIRS d... [FILES_GLOB g...] [EXCLUDE_GLOB g...] [DEPS t...])
# One static library for the .cpp files under the given folders. A folder with
# no sources yet gives an interface library, so the tree configures at any stage.
function(velquor_folder_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES_GLOB;EXCLUDE_GLOB;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_FILES_GLOB})
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${pattern}")
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE_GLOB})
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${pattern}")
    if(found)
      list(REMOVE_ITEM sources ${found})
    endif()
  endforeach()
  foreach(dir ${ARG_DIRS})
    set_property(GLOBAL APPEND PROPERTY VELQUOR_LAYER_FOLDERS "${dir}")
    set_property(GLOBAL PROPERTY "VELQUOR_LAYER_TARGET_${dir}" ${name})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC velquor_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE velquor_options ${ARG_DEPS})
  endif()
endfunction()

# velquor_folder_tests(NAME DIR [WITHOUT_FILES] DEPS t...): one GoogleTest binary
# for the *_test.cpp files under tests/DIR. Each test runs in a process of its
# own, and the whole binary runs once more in one process, shuffled, so state
# leaking from one test into another fails too. Unless WITHOUT_FILES (a layer
# below the file functions), the binary gets the shared test folders, which keep
# every test out of the player's real folders.
set(VELQUOR_TEST_SHUFFLE_SEED 1 CACHE STRING "First seed of the whole-binary test runs' shuffled orders")
set(VELQUOR_TEST_SHUFFLE_RUNS 2 CACHE STRING "How many shuffled orders each whole-binary test run goes through")
function(velquor_folder_tests name dir)
  cmake_parse_arguments(ARG "WITHOUT_FILES" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*_test.cpp")
  if(NOT sources)
    return()
  endif()
  file(GLOB_RECURSE support CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/support/*.cpp")
  add_executable(${name} ${sources} ${support})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_WITHOUT_FILES)
    target_link_libraries(${name} PRIVATE velquor_test_folders)
  endif()
  # The discovered tests take one value per property: a list would lose all but its
  # first entry, so the headless drivers come from the binary itself.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "VELQUOR_TEST_ASSETS=${CMAKE_BINARY_DIR}/assets")
  velquor_whole_test_run(${name})
endfunction()

# velquor_whole_test_run(NAME): a ctest entry NAME.whole that runs the GoogleTest
# binary NAME whole in one process, in shuffled orders. Without
# VELQUOR_TEST_ASSETS: the tests find the build tree's pack themselves. Started
# first (high cost), as it is the longest entry of its binary.
function(velquor_whole_test_run name)
  add_test(NAME ${name}.whole
    COMMAND ${name} --gtest_shuffle --gtest_random_seed=${VELQUOR_TEST_SHUFFLE_SEED}
            --gtest_repeat=${VELQUOR_TEST_SHUFFLE_RUNS} --gtest_brief=1
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
  set_tests_properties(${name}.whole PROPERTIES LABELS whole COST 10000)
endfunction()
