# One static library per source folder. Sources are picked up by glob so that
# adding a file needs no edit here.
function(velmora_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target velmora_${name})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per folder under tests/, discovered test by test.
function(velmora_folder_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(target test_${name})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} velmora_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${target} velmora_resources)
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
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
