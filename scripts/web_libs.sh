#!/usr/bin/env bash
# Builds every library the web build links (SDL2, FreeType, SDL2_ttf,
# SDL2_mixer, zlib, libpng, libjpeg-turbo) for WebAssembly with Debian's
# emscripten, from Debian's source packages of the versions the native build
# installs. Emscripten's own "ports" are never used: they download from the
# internet.
#
#   scripts/web_libs.sh [CACHE_DIR]
#
# The cache is CACHE_DIR, else $MB_WEB_LIBS_CACHE, else
# ~/.cache/merge-battle/web-libs: outside the checkout, so a fresh clone (CI)
# reuses the libraries instead of spending minutes rebuilding them.
#
# Prints the install prefix (headers, static libraries, CMake packages). The
# prefix is keyed by the source versions, emcc's version and this script, so a
# later run with the same inputs only prints it, and a changed input builds a
# new one. Clones building at the same time take turns on a lock.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
default_cache=$root/build/web-libs
[[ -n "${XDG_CACHE_HOME:-}${HOME:-}" ]] && default_cache=${XDG_CACHE_HOME:-$HOME/.cache}/merge-battle/web-libs
cache=${1:-${MB_WEB_LIBS_CACHE:-$default_cache}}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# Debian's emcc finds acorn and its other node modules through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# shellcheck source=debian_source.sh
. "$here/debian_source.sh"

# Binary packages of the native build whose source is rebuilt here.
declare -A binary_of=(
  [zlib]=zlib1g-dev [png]=libpng-dev [jpeg]=libturbojpeg0-dev [freetype]=libfreetype-dev
  [sdl2]=libsdl2-dev [ttf]=libsdl2-ttf-dev [mixer]=libsdl2-mixer-dev
)
order=(zlib png jpeg freetype sdl2 ttf mixer)

versions=""
for lib in "${order[@]}"; do
  versions+="$(debian_source_of "${binary_of[$lib]}")"$'\n'
done
key=$( (printf '%s' "$versions"; emcc --version 2>/dev/null | head -n1; cat "$0") | sha1sum | cut -c1-12)
prefix="$cache/$key"
# One build per cache at a time: a second clone waits, then finds it complete.
exec 9>"$cache/.lock"
flock 9
if [[ -f "$prefix/.complete" ]]; then
  touch "$prefix"
  echo "$prefix"
  exit 0
fi

rm -rf "$prefix" "$cache/build-$key"
mkdir -p "$prefix" "$cache/build-$key" "$cache/src"
printf '%s' "$versions" >"$prefix/versions.txt"
echo "web libs: building into $prefix" >&2

# Configures, builds and installs one CMake project for wasm.
cmake_lib() {
  local name=$1 src=$2
  shift 2
  local b="$cache/build-$key/$name"
  echo "web libs: $name" >&2
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; echo "web libs: $name did not configure (see $b.log)" >&2; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; echo "web libs: $name did not build (see $b.log)" >&2; exit 1; }
}

src_of() { debian_source_fetch "${binary_of[$1]}" "$cache/src"; }

# zlib's CMake file wants the Windows resources Debian strips, and its
# configure builds in the source folder: it gets a copy of the source.
zlib_build="$cache/build-$key/zlib"
echo "web libs: zlib" >&2
cp -r "$(src_of zlib)" "$zlib_build"
(cd "$zlib_build" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
  emmake make install) >"$zlib_build.log" 2>&1 ||
  { tail -n 30 "$zlib_build.log" >&2; echo "web libs: zlib did not build (see $zlib_build.log)" >&2; exit 1; }

# The rest in two waves of parallel builds: those needing only zlib, then the
# two SDL libraries that need SDL2 (and FreeType).
zlib_args=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")
wave() {
  local pids=() pid failed=0
  for step in "$@"; do
    "$step" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [[ $failed -eq 0 ]] || { echo "web libs: a library failed; see the logs above" >&2; exit 1; }
}
build_png() {
  cmake_lib png "$(src_of png)" "${zlib_args[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DPNG_BUILD_ZLIB=OFF
}
# CMake reads type sizes out of the compiled test program, which fails on wasm:
# they are given (wasm32: size_t and unsigned long are 4 bytes).
build_jpeg() {
  cmake_lib jpeg "$(src_of jpeg)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
    -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}
# FreeType links our zlib: without it, it compiles its own copy of zlib in,
# whose symbols clash with the real one at link time.
build_freetype() {
  cmake_lib freetype "$(src_of freetype)" "${zlib_args[@]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# No threads in the game: SDL's own stay off, so no SharedArrayBuffer is needed.
build_sdl2() { cmake_lib sdl2 "$(src_of sdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF; }
build_ttf() { cmake_lib ttf "$(src_of ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF; }
# The game's clips are synthesised WAV data: every codec but WAVE stays out.
build_mixer() {
  cmake_lib mixer "$(src_of mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF
}
# Sources are fetched one at a time (apt-get takes a lock), before the builds.
for lib in "${order[@]}"; do src_of "$lib" >/dev/null; done
wave build_png build_jpeg build_freetype build_sdl2
wave build_ttf build_mixer

touch "$prefix/.complete"
rm -rf "$cache/build-$key"
# Branches with other inputs share the cache: the three prefixes used last
# stay, older ones are dropped; the fetched sources stay for reuse.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name src ! -name 'build-*' -printf '%T@ %p\n' |
  sort -rn | tail -n +4 | cut -d' ' -f2- | xargs -r rm -rf
echo "$prefix"
