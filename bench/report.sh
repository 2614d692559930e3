#!/bin/sh
# Runs the whole measurement and prints the tables of bench/README.md:
# time per value (median of 5 runs, pinned to one CPU), the bands of the day
# range, the widths, the count sweep 1e3 to 1e7, and the instruction counts.
#
#   bench/report.sh [BUILD_DIR] [CPU]     (defaults: build/bench-linux, the last CPU)
#
# Takes about ten minutes; a quiet machine gives the steadiest times.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/bench-linux}"
cpu="${2:-$(($(nproc) - 1))}"
bench="$build/kvzdt_bench"
[ -x "$bench" ] || { echo "no $bench: build the linux-x86 preset first" >&2; exit 1; }
"$here/make-locale.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The checks once (bytes, allocations, host calls per value), then the timings.
"$bench" --benchmark_filter='^$' 2>&1 | grep -v '^Failed to match' || true
taskset -c "$cpu" "$bench" --kvzdt_skip_checks \
  --benchmark_filter='^(module|lean|direct|strftime_l|icu|snprintf|parse_[a-z_]+)/' \
  --benchmark_repetitions=5 --benchmark_min_time=0.3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$work/main.json" >/dev/null 2>&1
taskset -c "$cpu" "$bench" --kvzdt_skip_checks --benchmark_filter='^module_(band|width|count)/' \
  --benchmark_min_time=0.2 --benchmark_format=json --benchmark_out="$work/rest.json" >/dev/null 2>&1
KVZDT_INSTRUCTIONS_TSV="$work/instructions.tsv" "$here/instructions.sh" "$build" 20000 >"$work/instructions.md"
"$here/instructions.sh" --steps "$build" 20000 >"$work/steps.md"
echo
python3 "$here/table.py" "$work/main.json" "$work/rest.json" "$work/instructions.tsv"
echo
cat "$work/instructions.md"
echo
cat "$work/steps.md"
