#!/usr/bin/env bash
# Runs make targets side by side, each with its output in its own log, so
# that `make test` waits only for the longest of its paths (the normal build
# and its tests, the ASan/UBSan build and its tests, the web libraries, web
# build and browser tests) rather than for all of them one after another.
#
#   scripts/test_paths.sh TARGET...
#
# The first target is the longest path; the others run at a lower priority
# (nice 10), so that its steps that run one process at a time (configure
# checks, a link, a browser) never wait behind their compilers, and they take
# the processors it leaves idle.
#
# While they run, one line says where the logs are and one line tells when
# each target ends. When all have ended, each log is printed whole under a
# header (the passed ones first, the failed ones last, so a failure is the
# last thing on the screen), then one line per target with its result and its
# time. The exit status is 1 if any target failed.
set -uo pipefail
cd "$(dirname "$0")/.."

[[ $# -gt 0 ]] || { echo "usage: scripts/test_paths.sh TARGET..." >&2; exit 2; }
logs=build/test-logs
mkdir -p "$logs"
make_cmd=${MAKE:-make}

# An interrupt or a stop ends every path with the script.
trap 'trap - INT TERM; kill 0 2>/dev/null; exit 130' INT TERM

declare -A target_of=() seconds=() status=()
begin=$SECONDS
echo "test: ${*} side by side; their logs are in $logs/ and are printed when all have ended"
lead=$1
for t in "$@"; do
  priority=()
  [[ $t == "$lead" ]] || priority=(nice -n 10)
  "${priority[@]}" "$make_cmd" --no-print-directory "$t" >"$logs/$t.log" 2>&1 </dev/null &
  target_of[$!]=$t
done

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

for _ in "$@"; do
  wait -n -p pid
  rc=$?
  t=${target_of[$pid]}
  seconds[$t]=$((SECONDS - begin))
  if [[ $rc -eq 0 ]]; then status[$t]=passed; else status[$t]="FAILED (exit $rc)"; fi
  echo "test: $t ${status[$t]} after $(minutes "${seconds[$t]}")"
done

failed=0
show() {
  echo
  echo "==================== $1: ${status[$1]}, $(minutes "${seconds[$1]}") ===================="
  cat "$logs/$1.log"
}
for t in "$@"; do [[ ${status[$t]} == passed ]] && show "$t"; done
for t in "$@"; do [[ ${status[$t]} == passed ]] || { show "$t"; failed=1; }; done

echo
for t in "$@"; do echo "test: $t ${status[$t]} in $(minutes "${seconds[$t]}")"; done
echo "test: all paths ended after $(minutes $((SECONDS - begin)))"
exit $failed
