#!/bin/sh
# The robustness runs, after the main test command (which runs the suite and
# the sweep on linux-x86 and win32):
#   1. the linux-x86-asan preset: everything, the module file included, built
#      with AddressSanitizer and UBSan; the whole suite and the sweep run there;
#   2. tools/race-check: the test of threads in tasks of their own under
#      Helgrind, a few rounds (seconds), failing on any race reported;
#   3. fuzz/run.sh: each fuzz target for $KVZDT_FUZZ_SECONDS (default 60)
#      seconds, failing on any finding.
set -eu
cd "$(dirname "$0")/.."
start="$(date +%s)"
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -gt 8 ] && jobs=8
mkdir -p build

echo "== linux-x86-asan: build"
if [ ! -f build/linux-x86-asan/CMakeCache.txt ]; then
  cmake --preset linux-x86-asan >/dev/null
fi
cmake --build build/linux-x86-asan -j "$jobs" >build/linux-x86-asan.log 2>&1 ||
  { tail -n 80 build/linux-x86-asan.log; exit 1; }
echo "== linux-x86-asan: test (suite and sweep)"
ctest --test-dir build/linux-x86-asan --output-on-failure -j 2

echo "== race check"
tools/race-check build/linux-x86

echo "== fuzz"
fuzz/run.sh "${KVZDT_FUZZ_SECONDS:-60}"

echo "== robustness runs took $(($(date +%s) - start)) s"
