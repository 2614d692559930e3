#!/bin/sh
# Builds the fuzz targets (clang -m32, libFuzzer, AddressSanitizer and UBSan,
# the module file included) in build/fuzz and runs each for a bounded time,
# starting from the seeds in fuzz/corpus/<target>/. Fails on any finding; the
# input that found it is kept in build/fuzz/findings/<target>/.
#
#   fuzz/run.sh [seconds per target] [target ...]
#
# Seconds default to $KVZDT_FUZZ_SECONDS or 60. The targets run side by side
# (one process each), so the whole run takes about that long. A finding is
# replayed with: build/fuzz/fuzz_<target> build/fuzz/findings/<target>/<file>
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-${KVZDT_FUZZ_SECONDS:-60}}"
[ $# -gt 0 ] && shift
targets="${*:-catalog_render call_block catalog_file}"
build=build/fuzz
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=fuzz/clang-x86.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZDT_SANITIZE=ON -DKVZDT_BUILD_FUZZ=ON \
    -DKVZDT_BUILD_TESTS=OFF -DKVZDT_BUILD_BENCH=OFF >/dev/null
fi
build_targets=""
for t in $targets; do build_targets="$build_targets fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $build_targets >"$build/build.log" 2>&1 ||
  { cat "$build/build.log"; exit 1; }

# Each target's longest input: catalog files are larger than the rest.
max_len() {
  case "$1" in
    catalog_file) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$build/logs"
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  cp fuzz/corpus/"$t"/* "$build/corpus/$t/"
  "$build/fuzz_$t" "$build/corpus/$t" \
    -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    >"$build/logs/$t.log" 2>&1 &
  eval "pid_$t=$!"
done

status=0
for t in $targets; do
  eval "pid=\$pid_$t"
  if wait "$pid"; then result=ok; else result=FINDING; status=1; fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -n 1)"
  echo "fuzz $t: $result, ${runs:-?} executions in ${seconds} s"
  if [ "$result" != ok ]; then
    tail -n 60 "$build/logs/$t.log"
    ls "$build/findings/$t/"
  fi
done
exit $status
