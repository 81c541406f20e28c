#!/usr/bin/env bash
# Builds libpng and libjpeg-turbo with the fuzzing instrumentation (clang 14,
# coverage + ASan + UBSan), from Debian's source packages of the versions the
# native build installs, so the picture target sees inside the decoders.
#
#   scripts/fuzz_libs.sh [CACHE_DIR]      (default build/fuzz-libs)
#
# Prints the install prefix (headers, static libraries, CMake packages). The
# prefix is keyed by the source versions and this script: a later run with the
# same inputs only prints it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cache=${1:-$root/build/fuzz-libs}
jobs=${JOBS:-$(nproc)}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# shellcheck source=debian_source.sh
. "$here/debian_source.sh"

versions="$(debian_source_of libpng-dev)"$'\n'"$(debian_source_of libturbojpeg0-dev)"$'\n'
key=$( (printf '%s' "$versions"; clang-14 --version | head -n1; cat "$0") | sha1sum | cut -c1-12)
prefix="$cache/$key"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$cache/build-$key"
mkdir -p "$prefix" "$cache/build-$key" "$cache/src"
printf '%s' "$versions" >"$prefix/versions.txt"
echo "fuzz libs: building into $prefix" >&2

flags="-g -O1 -fsanitize=fuzzer-no-link,address,undefined"
cmake_lib() {
  local name=$1 src=$2
  shift 2
  local b="$cache/build-$key/$name"
  echo "fuzz libs: $name" >&2
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; echo "fuzz libs: $name did not configure (see $b.log)" >&2; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; echo "fuzz libs: $name did not build (see $b.log)" >&2; exit 1; }
}

# Sources are fetched one at a time (apt-get takes a lock), then built.
png_src=$(debian_source_fetch libpng-dev "$cache/src")
jpeg_src=$(debian_source_fetch libturbojpeg0-dev "$cache/src")
# Both static only, so the targets cannot pick up the uninstrumented shared
# libraries; zlib stays the system's (it is not what is being fuzzed).
cmake_lib png "$png_src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF
# No SIMD: the assembly paths are not instrumented and would hide the C code.
cmake_lib jpeg "$jpeg_src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
  -DWITH_JAVA=OFF

touch "$prefix/.complete"
rm -rf "$cache/build-$key"
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name src ! -name "$key" -exec rm -rf {} +
echo "$prefix"
