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
# One GoogleTest executable per tested folder. Every test gets a timeout, runs in its own
# scratch folder under the build tree and uses the headless SDL drivers.
function(cubrix_test suite)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${suite} ${ARG_SOURCES})
  target_link_libraries(${suite} PRIVATE ${ARG_LIBS} cubrix_testing GTest::gmock GTest::gtest_main cubrix_warnings)
  set(scratch "${CMAKE_CURRENT_BINARY_DIR}/${suite}.scratch")
  file(MAKE_DIRECTORY "${scratch}")
  gtest_discover_tests(${suite}
    WORKING_DIRECTORY "${scratch}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # List-valued properties do not survive the discovery script (it keeps only the first
  # element), so they are set on the discovered tests by a file CTest includes after it.
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;CUBRIX_SOURCE_DIR=${PROJECT_SOURCE_DIR};CUBRIX_GAME_DIR=${CUBRIX_GAME_DIR};${ARG_ENVIRONMENT}")
  set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${suite}_properties.cmake")
  file(WRITE "${properties_file}"
    "if(${suite}_TESTS)\n"
    "  set_tests_properties(\${${suite}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${environment}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
endfunction()
