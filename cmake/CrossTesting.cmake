# Tests of a cross build for Windows: GoogleTest built from Debian's sources with the
# target's compiler, and every test executable run under Wine through a wrapper.

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It defines GTest::gtest and GTest::gtest_main itself, as find_package(GTest) would.

find_program(VLMR_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(VLMR_WINE64 AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  # One private prefix per build folder; the wrapper creates it on first use.
  set(VLMR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/wine/run.sh ${VLMR_WINEPREFIX})
  set(VLMR_RUN_WINDOWS_TESTS ON)
else()
  # The 32-bit build cannot run on these machines: it is compiled and linked only.
  set(VLMR_RUN_WINDOWS_TESTS OFF)
endif()

# Tests under Wine read the pictures through Wine's Z: drive, which maps the host's root.
set(VLMR_HOST_ROOT "Z:")

# Each test executable is one CTest test here: listing the cases would cost a Wine start
# at build time and one more per case; the executable's own output names a failing case.
# The module's function is replaced so every test folder stays as it is.
function(gtest_discover_tests target)
  cmake_parse_arguments(ARG "" "DISCOVERY_MODE" "PROPERTIES" ${ARGN})
  if(NOT VLMR_RUN_WINDOWS_TESTS)
    return()
  endif()
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine ${ARG_PROPERTIES})
endfunction()

if(VLMR_RUN_WINDOWS_TESTS)
  # The prefix and a persistent wineserver before the first test, the server ended after
  # the last, so each test process starts in a fraction of a second.
  add_test(NAME wine_start COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/run.sh ${VLMR_WINEPREFIX} --start)
  add_test(NAME wine_stop COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/run.sh ${VLMR_WINEPREFIX} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()
