# gorvath_library(NAME [DEPS ...] [EXCLUDE file.cpp ...]): one static library from the sources of
# one folder, less the files EXCLUDE names. Sources are globbed (non-recursive) so several
# people can add files without touching CMake.
# GCC 12's flow warnings misfire inside the standard library's regex and memcpy under the
# sanitizers; there they stay visible as warnings but do not fail the build. The Release build
# (-O3) fails on every warning, these included: where g++ 12 misreads a std::string joined from a
# literal and another string ("x" + s, s + "/y") as an overlapping or out-of-bounds copy
# (-Wrestrict, -Wstringop-overflow, -Warray-bounds), build it in place instead:
# std::string("x").append(s), or a named string and +=. Clang knows none of the names.
set(GORVATH_WARNINGS -Wall -Wextra -Werror
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Release>>>:-Wno-error=maybe-uninitialized
  -Wno-error=restrict -Wno-error=stringop-overflow>)

function(gorvath_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${GORVATH_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# gorvath_test(NAME DEPS... [WEB_EXCLUDE file.cpp ...]): one GoogleTest executable from the
# *.cpp of a tests folder; the web build leaves out the files WEB_EXCLUDE names.
function(gorvath_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;WEB_EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(EMSCRIPTEN)
    foreach(excluded IN LISTS ARG_WEB_EXCLUDE)
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${GORVATH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GORVATH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    GORVATH_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    GORVATH_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Every test includes GoogleTest and most read JSON: parse those headers once per test
  # program, which saves several seconds per test file.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <string> <vector> <map> <memory> <functional>)
  if(EMSCRIPTEN)
    # Under node, on the machine's own files (the sources' assets and fixtures, temporary
    # folders), one CTest test per program: a node start for each case would cost more than
    # the cases.
    target_link_options(${name} PRIVATE "SHELL:-s ENVIRONMENT=node" "SHELL:-s NODERAWFS=1"
      "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1")
    add_test(NAME Web.${name} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --no-experimental-fetch
      $<TARGET_FILE:${name}>)
    set_tests_properties(Web.${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
    return()
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()
