# Shared settings of every cubrix target.

add_library(cubrix_warnings INTERFACE)
target_compile_options(cubrix_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${CUBRIX_WERROR}>:-Werror>)

# cubrix_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library for one src/ folder; its public headers are included as "<folder>/<file>.h"
# from src/, its private headers (*_local.h) stay in the folder.
function(cubrix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/sdk")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE cubrix_warnings ${ARG_PRIVATE_LIBS})
endfunction()

# cubrix_test(<suite> SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
# One GoogleTest executable per tested folder. Every test gets a timeout and runs in its own
# scratch folder under the build tree; the test main (tests/support) selects the headless SDL
# drivers. ENVIRONMENT takes one NAME=value.
function(cubrix_test suite)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${suite} ${ARG_SOURCES})
  target_link_libraries(${suite} PRIVATE ${ARG_LIBS} cubrix_testing GTest::gmock cubrix_warnings)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${suite}.scratch")
  file(MAKE_DIRECTORY "${scratch}")
  gtest_discover_tests(${suite}
    WORKING_DIRECTORY "${scratch}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${ARG_ENVIRONMENT}")
  # The discovery script splits every list it is handed, so a second label would be read as a
  # property name; the labels are set by a script of our own that CTest reads after it, on the
  # list of tests the discovery leaves in <suite>_TESTS.
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${suite}_labels.cmake")
  file(GENERATE OUTPUT "${labels_file}"
    CONTENT "if(${suite}_TESTS)\n  set_tests_properties(\${${suite}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()
