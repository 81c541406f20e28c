#!/bin/sh
# Retakes the screenshots that come from driver scripts: for each
# docs/screenshots/scripts/NAME.txt, docs/screenshots/NAME.png is the window
# after the script has run and a further "# after S" game seconds (its first
# line; default 0.1), in a window of "# size WxH" (any comment line; default
# 540x960), with the extra window flags of a "# flags ..." line. Needs a
# release build and xvfb-run.
#   scripts/screenshots.sh [NAME ...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/build/release/merge-battle"
cd "$root/docs/screenshots/scripts"
names=${*:-$(ls *.txt | sed 's/\.txt$//')}
for name in $names; do
    after=$(sed -n '1s/^# after //p' "$name.txt")
    size=$(sed -n 's/^# size //p' "$name.txt")
    flags=$(sed -n 's/^# flags //p' "$name.txt")
    profile=$(mktemp -d)
    xvfb-run -a -s "-screen 0 1080x1920x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        "$bin" --profile "$profile" --seed 1 --size "${size:-540x960}" --script "$name.txt" \
        --screenshot "../$name.png" --after "${after:-0.1}" $flags >"$profile/out.txt" 2>&1 ||
        { cat "$profile/out.txt"; rm -rf "$profile"; exit 1; }
    rm -rf "$profile"
    echo "docs/screenshots/$name.png"
done
