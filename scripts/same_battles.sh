#!/bin/bash
# Whether two builds of the game play the same battles to the last bit: each
# driver script in scripts/same_battles/ (the first level with its state along
# the way, a full board at level 20, mixed boards at levels 10 and 40, a retry
# during a fight) with seeds 1, 3 and 7, and the simulator over levels 1-40,
# must print the same bytes with both. For a change meant to make the battle
# cheaper without changing it.
#
#   scripts/same_battles.sh OLD/merge-battle NEW/merge-battle
#
# Exits 0 when every output is the same, 1 when one differs (naming it).
set -u
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
    echo "usage: scripts/same_battles.sh OLD_BINARY NEW_BINARY (both built games)" >&2
    exit 2
fi
old=$1 new=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a game binary into FILE: fresh profile, headless, stdout and exit code.
play() {
    local bin=$1 script=$2 seed=$3 out=$4 profile
    profile=$(mktemp -d -p "$work")
    "$bin" --headless --profile "$profile" --seed "$seed" --script "$script" >"$out" 2>/dev/null
    echo "exit $?" >>"$out"
}

differ=0
for script in "$root"/scripts/same_battles/*.txt; do
    name=$(basename "$script" .txt)
    for seed in 1 3 7; do
        play "$old" "$script" "$seed" "$work/old"
        play "$new" "$script" "$seed" "$work/new"
        if ! cmp -s "$work/old" "$work/new"; then
            echo "differs: $name, seed $seed"
            differ=1
        fi
    done
done
"$old" sim --levels 1-40 --seeds 3 >"$work/old" 2>&1
"$new" sim --levels 1-40 --seeds 3 >"$work/new" 2>&1
if ! cmp -s "$work/old" "$work/new"; then
    echo "differs: sim --levels 1-40 --seeds 3"
    differ=1
fi
[ $differ -eq 0 ] && echo "the same battles: 15 driver runs and the simulator's report"
exit $differ
