# About half of a file's compile time is parsing the standard library (and
# GoogleTest in the tests): a build without a compiler cache (a clean clone,
# CI) parses them once per target. With ccache, whose default settings do not
# cache a file built with a precompiled header, each file keeps its own.
function(velmora_precompile target)
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  set(headers "")
  foreach(header <algorithm> <cmath> <filesystem> <functional> <map> <memory> <set> <string> <vector> ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# One static library per source folder. Sources are picked up by glob so that
# adding a file needs no edit here.
function(velmora_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target velmora_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    velmora_precompile(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per folder under tests/, discovered test by test.
# PROPERTIES go to every test of the program (e.g. a COST that starts the
# whole games first in a parallel run, which ends no sooner than its longest
# test).
function(velmora_folder_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} velmora_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${target} velmora_resources)
  velmora_precompile(${target} <gtest/gtest.h> <gmock/gmock.h>)
  # A test program starts once for every test: without position-independent
  # code the loader has next to nothing to relocate at each start.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  # Small broken or extreme files that tests replay live beside the tests.
  target_compile_definitions(${target} PRIVATE VELMORA_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/")
  # The headless environment goes through a launcher: a list of variables in
  # gtest_discover_tests' ENVIRONMENT property loses all but the first.
  set(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
      VELMORA_RESDIR=${VELMORA_RESDIR}/ VELMORA_TEST_USERDIR=${CMAKE_BINARY_DIR}/testuser)
  if(VELMORA_SANITIZE)
    list(APPEND env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0)
  endif()
  # Each test program gets a user and a resource directory of its own.
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env}
               sh ${PROJECT_SOURCE_DIR}/scripts/own-dirs.sh)
  set(properties "")
  if(ARG_PROPERTIES)
    set(properties PROPERTIES ${ARG_PROPERTIES})
  endif()
  gtest_discover_tests(${target}
    ${properties}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
