# Only the coroutines' hand-overs (musttail) become tail calls: clang 14 also turns an ordinary
# call in tail position into one that passes an argument copied by value (a std::string_view) as
# a pointer into the caller's frame, which the tail call has just given up (a lambda turned into
# a function pointer then reads freed stack). Here rather than in the toolchain's first flags,
# so a build folder configured before takes it too.
add_compile_options(-fno-optimize-sibling-calls)

# The web build's libraries under the names the desktop finds through Debian's packages, from
# the prefix scripts/web-libs.sh fills (GORVATH_WEB_LIBS). fontconfig, libcurl and libzip have
# no web build: fonts come from a packaged table, the tools that need the other two are left
# out.
set(GORVATH_WEB_LIBS "${PROJECT_SOURCE_DIR}/build/web-libs" CACHE PATH
  "Prefix of the libraries built for the web by scripts/web-libs.sh")
get_filename_component(_web "${GORVATH_WEB_LIBS}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
if(NOT EXISTS "${_web}/lib/libSDL2.a" OR NOT EXISTS "${_web}/lib/libcrypto.a")
  message(FATAL_ERROR "no web libraries under ${_web}: run scripts/web-libs.sh ${_web}")
endif()

# nlohmann's JSON is headers only: Debian's package, copied so the host's /usr/include never
# enters the web build's search path.
file(COPY /usr/include/nlohmann DESTINATION "${PROJECT_BINARY_DIR}/web-include")

function(_web_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND libs "${_web}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}")
endfunction()

_web_library(Threads::Threads)
_web_library(nlohmann_json::nlohmann_json INCLUDES "${PROJECT_BINARY_DIR}/web-include")
_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES "${_web}/include")
_web_library(pugixml::pugixml LIBS pugixml INCLUDES "${_web}/include")
_web_library(OpenSSL::Crypto LIBS crypto INCLUDES "${_web}/include")
_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES "${_web}/include/SDL2")
# Ahead of emscripten's own SDL 1 headers, which it puts on every system search path.
set_target_properties(PkgConfig::SDL2 PROPERTIES IMPORTED_NO_SYSTEM TRUE)
_web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf freetype DEPS PkgConfig::SDL2)
_web_library(PkgConfig::SDL2_IMAGE LIBS SDL2_image DEPS PkgConfig::SDL2)
_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer DEPS PkgConfig::SDL2)
_web_library(PkgConfig::FONTCONFIG)
# GoogleTest for the test programs that run under node (scripts/web-libs.sh builds it too).
if(GORVATH_TESTS)
  if(NOT EXISTS "${_web}/lib/libgtest.a")
    message(FATAL_ERROR "no GoogleTest under ${_web}: run scripts/web-libs.sh ${_web}")
  endif()
  _web_library(GTest::gtest LIBS gtest INCLUDES "${_web}/include")
  _web_library(GTest::gmock LIBS gmock DEPS GTest::gtest)
  _web_library(GTest::gtest_main LIBS gtest_main DEPS GTest::gtest)
endif()
