#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, freetype,
# SQLite, pugixml, the part of OpenSSL's libcrypto the game uses, and GoogleTest for the test
# programs that run under node) with emscripten, from
# Debian's source packages of the running suite, into PREFIX (include/, lib/). Each library is
# built once: a stamp naming its source version and its recipe's revision (bump REV below when
# a recipe changes) marks it done, so a second run only checks. Needs a deb-src line for the suite (scripts/install-web-deps.sh).
#
#   scripts/web-libs.sh PREFIX
set -euo pipefail
prefix="${1:?usage: web-libs.sh PREFIX}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
jobs="${GORVATH_WEB_JOBS:-$(nproc)}"
src="$prefix/src"
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$prefix/stamps"
export EM_CACHE="${EM_CACHE:-}"  # Debian's emscripten ships its system libraries prebuilt
CFLAGS_WEB=(-O2)

# The unpacked source folder of Debian's source package NAME (Debian's patches applied).
source_of() {
    local name="$1" dir
    dir="$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)"
    if [ -z "$dir" ]; then
        (cd "$src" && apt-get source -q "$name" >"$src/$name.log" 2>&1) || {
            cat "$src/$name.log" >&2
            echo "web-libs: apt-get source $name failed (is there a deb-src line?)" >&2
            exit 1
        }
        dir="$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)"
    fi
    echo "$dir"
}

done_already() {  # NAME DIR REV
    [ -f "$prefix/stamps/$1" ] && [ "$(cat "$prefix/stamps/$1")" = "$(basename "$2") rev $3" ]
}
mark_done() { echo "$(basename "$2") rev $3" >"$prefix/stamps/$1"; }

# Compiles the C or C++ files given after -- into lib/LIB.a with the flags before it.
compile_archive() {
    local lib="$1"
    shift
    local flags=()
    while [ "$1" != "--" ]; do
        flags+=("$1")
        shift
    done
    shift
    local out="$prefix/obj/$lib"
    rm -rf "$out"
    mkdir -p "$out"
    printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
        'f="$1"; shift; o="$0/$(echo "$f" | tr / _).o"; case "$f" in *.cpp|*.cc) c=em++;; *) c=emcc;; esac; exec $c "$@" -c "$f" -o "$o"' \
        "$out" {} "${CFLAGS_WEB[@]}" "${flags[@]}"
    rm -f "$prefix/lib/$lib.a"
    emar rcs "$prefix/lib/$lib.a" "$out"/*.o
}

step() { echo "web-libs: $1 ($(date +%T))"; }

# SDL2 through its own CMake build, which knows emscripten.
dir="$(source_of libsdl2)"
if ! done_already sdl2 "$dir" 1; then
    step "SDL2 from $(basename "$dir")"
    rm -rf "$prefix/build/sdl2"
    emcmake cmake -S "$dir" -B "$prefix/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_CCACHE=OFF >"$prefix/build-sdl2.log"
    cmake --build "$prefix/build/sdl2" -j "$jobs" >>"$prefix/build-sdl2.log"
    cmake --install "$prefix/build/sdl2" >>"$prefix/build-sdl2.log"
    mark_done sdl2 "$dir" 1
fi

# freetype: the core and the modules a TrueType font needs, no zlib, png, bzip2 or harfbuzz.
dir="$(source_of freetype)"
if ! done_already freetype "$dir" 1; then
    step "freetype from $(basename "$dir")"
    rm -rf "$prefix/build/freetype"
    emcmake cmake -S "$dir" -B "$prefix/build/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON >"$prefix/build-freetype.log"
    cmake --build "$prefix/build/freetype" -j "$jobs" >>"$prefix/build-freetype.log"
    cmake --install "$prefix/build/freetype" >>"$prefix/build-freetype.log"
    mark_done freetype "$dir" 1
fi

# SDL2_ttf: one file over freetype.
dir="$(source_of libsdl2-ttf)"
if ! done_already sdl2_ttf "$dir" 1; then
    step "SDL2_ttf from $(basename "$dir")"
    compile_archive libSDL2_ttf -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
        -- "$dir/SDL_ttf.c"
    cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/"
    mark_done sdl2_ttf "$dir" 1
fi

# SDL2_image: the game's sprites are SVG (nanosvg); PNG and BMP through stb_image beside it.
dir="$(source_of libsdl2-image)"
if ! done_already sdl2_image "$dir" 1; then
    step "SDL2_image from $(basename "$dir")"
    mapfile -t files < <(find "$dir" -maxdepth 1 -name 'IMG*.c' ! -name IMG_WIC.c | sort)
    compile_archive libSDL2_image -I"$prefix/include/SDL2" -DLOAD_SVG -DLOAD_PNG -DLOAD_BMP \
        -DUSE_STBIMAGE -- "${files[@]}"
    cp "$dir/SDL_image.h" "$prefix/include/SDL2/"
    mark_done sdl2_image "$dir" 1
fi

# SDL2_mixer: the game's sounds and music are WAV.
dir="$(source_of libsdl2-mixer)"
if ! done_already sdl2_mixer "$dir" 2; then
    step "SDL2_mixer from $(basename "$dir")"
    mapfile -t files < <(find "$dir/src" -maxdepth 1 -name '*.c' | sort)
    files+=("$dir/src/codecs/music_wav.c" "$dir/src/codecs/load_aiff.c" "$dir/src/codecs/load_voc.c"
        "$dir/src/codecs/mp3utils.c")
    compile_archive libSDL2_mixer -I"$prefix/include/SDL2" -I"$dir/include" -I"$dir/src" \
        -I"$dir/src/codecs" -DMUSIC_WAV -- "${files[@]}"
    cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
    mark_done sdl2_mixer "$dir" 2
fi

# SQLite: the amalgamation made by its own makefile (with the host's tclsh), compiled for the
# web without threads or loadable extensions.
dir="$(source_of sqlite3)"
if ! done_already sqlite3 "$dir" 1; then
    step "SQLite from $(basename "$dir")"
    rm -rf "$prefix/build/sqlite3"
    mkdir -p "$prefix/build/sqlite3"
    (cd "$prefix/build/sqlite3" && "$dir/configure" --disable-tcl --disable-shared \
        >"$prefix/build-sqlite3.log" && make -j "$jobs" sqlite3.c >>"$prefix/build-sqlite3.log")
    compile_archive libsqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$prefix/build/sqlite3/sqlite3.c"
    cp "$prefix/build/sqlite3/sqlite3.h" "$prefix/build/sqlite3/sqlite3ext.h" "$prefix/include/"
    mark_done sqlite3 "$dir" 1
fi

# pugixml: one file.
dir="$(source_of pugixml)"
if ! done_already pugixml "$dir" 1; then
    step "pugixml from $(basename "$dir")"
    compile_archive libpugixml -std=c++17 -- "$dir/src/pugixml.cpp"
    cp "$dir/src/pugixml.hpp" "$dir/src/pugiconfig.hpp" "$prefix/include/"
    mark_done pugixml "$dir" 1
fi

# libcrypto: the game uses MD5, AES in ECB mode and Base64 through EVP; everything else that
# OpenSSL lets us leave out is left out, and only libcrypto.a is built.
dir="$(source_of openssl)"
if ! done_already crypto "$dir" 1; then
    step "libcrypto from $(basename "$dir")"
    rm -rf "$prefix/build/openssl"
    mkdir -p "$prefix/build/openssl"
    (cd "$prefix/build/openssl" &&
        "$dir/Configure" linux-generic32 --prefix="$prefix" no-asm no-threads \
            no-shared no-dso no-engine no-sock no-tests no-ui-console no-afalgeng \
            no-async no-autoload-config no-deprecated no-legacy no-module no-stdio \
            no-ssl no-tls no-dtls no-srp no-psk no-ct no-ocsp no-cms no-ts no-cmp no-comp \
            no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-des no-dh no-dsa \
            no-ec no-ec2m no-gost no-idea no-md4 no-mdc2 no-ocb no-poly1305 no-rc2 no-rc4 \
            no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-whirlpool \
            no-rfc3779 no-srtp no-sctp no-nextprotoneg no-err no-filenames \
            CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O2 >"$prefix/build-crypto.log" &&
        make -j "$jobs" build_generated libcrypto.a >>"$prefix/build-crypto.log" 2>&1)
    cp "$prefix/build/openssl/libcrypto.a" "$prefix/lib/"
    rm -rf "$prefix/include/openssl"
    cp -r "$dir/include/openssl" "$prefix/include/"
    cp "$prefix/build/openssl/include/openssl/"*.h "$prefix/include/openssl/"
    mark_done crypto "$dir" 1
fi
# GoogleTest and GoogleMock for the game's test programs under node: without threads, with
# exceptions as the game is built (a test that throws fails instead of stopping the run).
dir="$(source_of googletest)"
if ! done_already googletest "$dir" 1; then
    step "GoogleTest from $(basename "$dir")"
    gt=(-std=c++17 -fexceptions -DGTEST_HAS_PTHREAD=0 -I"$dir/googletest/include" -I"$dir/googletest"
        -I"$dir/googlemock/include" -I"$dir/googlemock")
    compile_archive libgtest "${gt[@]}" -- "$dir/googletest/src/gtest-all.cc"
    compile_archive libgtest_main "${gt[@]}" -- "$dir/googletest/src/gtest_main.cc"
    compile_archive libgmock "${gt[@]}" -- "$dir/googlemock/src/gmock-all.cc"
    rm -rf "$prefix/include/gtest" "$prefix/include/gmock"
    cp -r "$dir/googletest/include/gtest" "$dir/googlemock/include/gmock" "$prefix/include/"
    mark_done googletest "$dir" 1
fi
echo "web-libs: ready in $prefix"
