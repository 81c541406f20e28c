#!/usr/bin/env bash
# Builds every libFuzzer target (clang 14, ASan + UBSan, libpng and
# libjpeg-turbo instrumented too: scripts/fuzz_libs.sh), runs each for
# FUZZ_SECONDS (default 60) from its seed corpus in fuzz/corpus, and prints
# executions and coverage per target. Exits 1 on any finding; the input that
# found it is kept in build/fuzz/findings.
#
#   scripts/fuzz.sh [TARGET...]      (default: every target)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
build=build/fuzz
all=(fuzz_pictures fuzz_data_files fuzz_feed fuzz_script_line fuzz_command_line fuzz_file_names fuzz_prefs
  fuzz_url_encode fuzz_save_code)
targets=("${@:-${all[@]}}")

prefix=$(JOBS=$jobs scripts/fuzz_libs.sh)
# The prefix is part of the configuration: a new one starts the build over, so
# no cached path to the system's uninstrumented libraries survives.
if [[ ! -f $build/build.ninja || "$(cat $build/.libs 2>/dev/null)" != "$prefix" ]]; then
  rm -rf "$build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMB_FUZZ=ON -DMB_BENCH=OFF -DMB_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  echo "$prefix" >"$build/.libs"
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

mkdir -p "$build/findings"
summary="$build/summary.txt"
printf '%-18s %12s %8s %8s %10s %8s  %s\n' target executions cov ft corpus exec/s result >"$summary"
failed=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=("fuzz/corpus/$name")
  [[ $t == fuzz_data_files ]] && seeds=(data)
  log="$build/$name.log"
  echo "fuzz: $t for ${seconds} s" >&2
  result=ok
  # Many executions a second: no leak check on each (the sanitizer's leak pass
  # at exit still runs), and a picture bomb's decoding stays within 2 GB.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    result="FINDING (see $log)"
    failed=1
  fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$done_line")
  rate=$(sed -n 's/.* exec\/s: \([0-9]*\).*/\1/p' <<<"$done_line")
  printf '%-18s %12s %8s %8s %10s %8s  %s\n' "$t" "${execs:--}" "${cov:--}" "${ft:--}" "${corp:--}" "${rate:--}" \
    "$result" >>"$summary"
done
cat "$summary"
exit $failed
