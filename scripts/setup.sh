#!/usr/bin/env bash
# Installs every Debian package the game needs to build, test and run, skipping
# those already present. Run as root (or through sudo); as another user it prints
# the exact install line and stops.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config make
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libgl1-mesa-dri libgl1-mesa-dev libegl1-mesa-dev xvfb xauth
  libcurl4-openssl-dev ca-certificates libsqlite3-dev nlohmann-json3-dev
  libturbojpeg0-dev libpng-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  python3
)

# The web build and its browser tests: emscripten, the Debian source packages
# of the libraries (dpkg-dev unpacks them), Chromium, and Node.js with npm for
# Playwright. A machine whose Node.js came from elsewhere keeps its own npm.
PACKAGES+=(emscripten dpkg-dev chromium imagemagick openssl)
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

# Debian 12 ships its source lists switched off: the web build's libraries are
# rebuilt from `apt-get source`, which needs deb-src on the same list.
sources_changed=0
enable_deb_src() {
  local list=/etc/apt/sources.list.d/debian.sources
  [[ -f "$list" ]] || return 0
  grep -q '^Types:.*deb-src' "$list" && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: deb-src is off in $list; run as root: sed -i 's/^Types: deb\$/Types: deb deb-src/' $list" >&2
    exit 1
  fi
  sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
  sources_changed=1
}
enable_deb_src

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  [[ $sources_changed -eq 1 ]] && apt-get update
  exit 0
fi

line="apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive $line
    exit 0
  fi
  echo "setup: missing packages; run as root: apt-get update && $line" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}" >&2
apt-get update
DEBIAN_FRONTEND=noninteractive $line
