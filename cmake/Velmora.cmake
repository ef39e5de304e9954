# lld links the large sanitizer programs several times faster than the
# default linker; every program of the build is linked anew on each change.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELMORA_HAVE_LLD)
if(VELMORA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A build without a compiler launcher is most likely built once from nothing
# (a clean clone, CI): it takes every shortcut a single build gains from.
#  - Precompiled headers, one set for the libraries and tools and one for the
#    tests, shared by every target instead of one per target. (ccache's default
#    settings do not cache a file built with a precompiled header.)
#  - Unity builds: each folder compiles in batches of files, so the headers
#    and the templates they instantiate are compiled once per batch. Two files
#    of one folder therefore may not define the same name in an anonymous
#    namespace.
#  - Line tables only for debug information (-g1): the sanitizers' reports keep
#    their files and lines, and there is far less to write and link.
# With ccache (the developer's build) each file stays a compile of its own
# with full debug information.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(velmora_one_off_default OFF)
else()
  set(velmora_one_off_default ON)
endif()
option(VELMORA_ONE_OFF_BUILD
  "Build for one run from nothing: shared precompiled headers, unity batches, line tables only"
  ${velmora_one_off_default})
if(VELMORA_ONE_OFF_BUILD)
  add_compile_options($<$<CONFIG:Debug>:-g1>)
endif()
# Files per unity batch; 0 puts a whole folder in one (which shows every name
# two files of a folder share).
set(VELMORA_UNITY_BATCH 8 CACHE STRING "Files per unity batch in a one-off build")

# The headers nearly every file parses: the standard library, SDL (whose
# headers bring in every intrinsics header of the compiler) and GoogleTest.
set(VELMORA_PCH_HEADERS <algorithm> <array> <chrono> <climits> <cmath> <cstdint> <cstdio> <cstdlib>
    <cstring> <deque> <filesystem> <fstream> <functional> <list> <map> <memory> <optional> <set>
    <sstream> <string> <unordered_map> <utility> <vector> <SDL.h>)

# The target that compiles one set of precompiled headers for the others.
function(velmora_pch_target pch)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${pch}.cpp CONTENT "")
  add_library(${pch} OBJECT ${CMAKE_BINARY_DIR}/${pch}.cpp)
  # Same usage requirements (include directories, definitions) as the users.
  target_link_libraries(${pch} PRIVATE SDL2::SDL2 ${ARGN})
  set(headers "")
  foreach(header ${VELMORA_PCH_HEADERS})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  if(ARGN)
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h>>" "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h>>")
  endif()
  target_precompile_headers(${pch} PRIVATE ${headers})
endfunction()

# Gives a target the shared precompiled headers (TESTS: those with GoogleTest)
# and unity batches (unless NO_UNITY).
function(velmora_precompile target)
  if(NOT VELMORA_ONE_OFF_BUILD)
    return()
  endif()
  cmake_parse_arguments(ARG "TESTS;NO_UNITY" "" "" ${ARGN})
  if(ARG_TESTS)
    set(pch velmora_pch_tests)
    if(NOT TARGET ${pch})
      velmora_pch_target(${pch} GTest::gtest GTest::gmock)
    endif()
  else()
    set(pch velmora_pch)
    if(NOT TARGET ${pch})
      velmora_pch_target(${pch})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  if(NOT ARG_NO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
    # GCC takes the batched files for headers and warns of every type that
    # uses their anonymous namespaces.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# One static library per source folder. Sources are picked up by glob so that
# adding a file needs no edit here. NO_UNITY: the folder's files are compiled
# one by one in every build (they share helper names).
function(velmora_folder_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target velmora_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    if(ARG_NO_UNITY)
      velmora_precompile(${target} NO_UNITY)
    else()
      velmora_precompile(${target})
    endif()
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
  velmora_precompile(${target} TESTS)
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
  # Each test program gets a user and a resource directory of its own. The
  # launcher starts once for every test: env starts far quicker than cmake -E env.
  find_program(VELMORA_ENV env REQUIRED)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${VELMORA_ENV} ${env}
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

# How the game program links what it does not build: the C++ runtime goes
# into the program, since loading and binding libstdc++ at each start took
# longer than anything else the game links besides SDL. (Not under the
# sanitizers, whose runtimes expect the shared one.)
function(velmora_link_as_game target)
  if(NOT VELMORA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
