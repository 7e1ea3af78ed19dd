# Toolchain of the web build: Debian's emscripten (package emscripten) on its own CMake
# platform file, with the libraries scripts/web-libs.sh built into GORVATH_WEB_LIBS.
#   cmake -S . -B build/web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/Emscripten.cmake \
#         -DGORVATH_WEB_LIBS=build/web-libs
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_emscripten_root /usr/share/emscripten)
endif()
include("${_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

# The tasks' coroutines hand over to each other by symmetric transfer, which clang turns into
# wasm tail calls only with -mtail-call; without it each hand-over grows the stack.
# Exceptions are caught by the game (a refused save, a failing component): the JS-based ones.
# Clang 14 takes libc++ 13's std::experimental coroutine types with a warning that they go
# away in clang 15 (engine/compat_coroutine.h).
set(CMAKE_C_FLAGS_INIT "-mtail-call")
set(CMAKE_CXX_FLAGS_INIT "-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mtail-call -fexceptions")
