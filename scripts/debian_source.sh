# Sourced by build scripts (not run; safe under set -euo pipefail): fetches the Debian source package of a
# library at exactly the version installed on this machine, so that a library
# rebuilt for another target (wasm, fuzzing instrumentation) is the same code
# the native build links.
#
#   . scripts/debian_source.sh
#   dir=$(debian_source_fetch libpng16-16 build/sources)   # binary package name
#
# The source lists must have deb-src enabled (scripts/setup.sh does it). The
# mirror sometimes lacks the newest security upload of a source: then the
# versions `apt-cache showsrc` lists are tried newest first, and the one taken
# is reported on standard error.

# Prints "SOURCE VERSION" for an installed binary package.
debian_source_of() {
  local binary=$1 line
  line=$(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$binary" 2>/dev/null | head -n1) || true
  if [[ -z "$line" ]]; then
    echo "debian_source: $binary is not installed (run scripts/setup.sh)" >&2
    return 1
  fi
  echo "$line"
}

# Fetches and unpacks SOURCE=VERSION (falling back to older listed versions)
# under DEST; prints the unpacked folder. Reuses a folder already unpacked.
debian_source_fetch_version() {
  local source=$1 version=$2 dest=$3
  mkdir -p "$dest"
  local candidates=("$version")
  local v
  while read -r v; do
    [[ -n "$v" && "$v" != "$version" ]] && candidates+=("$v")
  done < <(apt-cache showsrc "$source" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V)
  for v in "${candidates[@]}"; do
    # One folder per source and version: the unpacked tree is its only subfolder.
    local work="$dest/${source}_${v//[:~+]/_}"
    local unpacked
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -print -quit 2>/dev/null || true)
    if [[ -f "$work/.done" && -n "$unpacked" ]]; then
      echo "$unpacked"
      return 0
    fi
    rm -rf "$work"
    mkdir -p "$work"
    if (cd "$work" && apt-get source -q "$source=$v") >"$work.log" 2>&1; then
      unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -print -quit || true)
      if [[ -z "$unpacked" ]]; then
        echo "debian_source: $source=$v fetched but nothing was unpacked (see $work.log)" >&2
        return 1
      fi
      [[ "$v" != "$version" ]] && echo "debian_source: $source=$version is not on the mirror; took $v" >&2
      touch "$work/.done"
      echo "$unpacked"
      return 0
    fi
    rm -rf "$work"
  done
  echo "debian_source: no version of $source could be fetched (is deb-src enabled? see $dest/.$source-*.log)" >&2
  return 1
}

# Fetches the source of an installed binary package; prints the unpacked folder.
debian_source_fetch() {
  local binary=$1 dest=$2 sv
  sv=$(debian_source_of "$binary") || return 1
  # shellcheck disable=SC2086
  debian_source_fetch_version $sv "$dest"
}
