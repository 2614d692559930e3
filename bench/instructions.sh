#!/bin/sh
# Instructions per value for every case and renderer (lean: the module beside
# the reference host without its per-call bookkeeping), counted by callgrind
# over a fixed number of renders (the same sweep of values as the timed runs),
# so the numbers stay the same on a busy machine. Prints a Markdown table.
#
#   bench/instructions.sh [BUILD_DIR] [VALUES]     (defaults: build/bench-linux, 20000)
#   bench/instructions.sh --steps [BUILD_DIR] [VALUES]
#
# --steps splits the module's instructions per value by where they are spent:
# the benchmark loop, the routine with the protocol (area lookup, entry tests,
# layout), the field primitives (digit writers, copies), the reference host's
# bookkeeping on every service call (counting, use flag check) and the host
# services' own work (calendar, time of day, number rendering).
#
# Each count covers the sweep step, one call and the renderer; a warm-up run
# outside the count takes lazy binding and first-touch costs away.
# KVZDT_INSTRUCTIONS_TSV=FILE also writes "renderer<TAB>case<TAB>per value".
set -eu
steps=0
if [ "${1:-}" = "--steps" ]; then
  steps=1
  shift
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/bench-linux}"
values="${2:-20000}"
bench="$build/kvzdt_bench"
[ -x "$bench" ] || { echo "no $bench: build the linux-x86 preset first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed: tools/ensure-deps --with-valgrind" >&2; exit 1; }
"$here/make-locale.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
renderers="module lean direct snprintf strftime_l icu"
[ "$steps" = 1 ] && renderers="module"
for r in $renderers; do
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$r.%p" \
    "$bench" --kvzdt_count="$r" --kvzdt_count_values="$values" >"$work/$r.log" 2>&1 ||
    { cat "$work/$r.log" >&2; exit 1; }
done

# Every dump the counted loops made: "renderer case<TAB>instructions per value".
for f in "$work"/cg.*; do
  awk -v n="$values" '
    /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
    /^summary: / { total = $2 }
    END { if (name != "") printf "%s\t%.0f\n", name, total / n }' "$f"
done | sort >"$work/counts"

cases="AFRDFDD AFRDFDE AFRDFDN AFRDFWDX AFRDFWKX AFRDFMN AFRDFMY AFRDFDT AFRDFDT.3 AFRDFDWN dotted"

if [ "$steps" = 1 ]; then
  command -v callgrind_annotate >/dev/null || { echo "callgrind_annotate is not installed" >&2; exit 1; }
  echo "| case | total | loop | routine and protocol | field primitives | host bookkeeping | host services |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  for f in "$work"/cg.module.*.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: module //p' "$f")
    [ -n "$name" ] || continue
    # Self cost of every function, sorted into the five steps by its source.
    callgrind_annotate --auto=no --threshold=100 "$f" 2>/dev/null | awk -v n="$values" -v name="$name" '
      /file:function/ { listing = 1; next }
      listing && /^$/ { listing = 0 }
      listing && $2 ~ /^\(/ {
        cost = $1; gsub(",", "", cost); pct = $2; gsub(/[()%]/, "", pct)
        if (pct + 0 >= 99) next            # the call-stack roots, not self cost
        line = $0
        file = ""                          # the source file, as the annotation shows it
        if (match(line, /[^ ]+\.(h|cpp):/)) file = substr(line, RSTART, RLENGTH - 1)
        if (file ~ /(^|\/)bench\/[^\/]+$/) loop += cost
        else if (file ~ /(^|\/)field\/[^\/]+$/) field += cost
        else if (line ~ /(enter|count_call|check_use_flag|record_call)\(/ || file ~ /service_ledger\.h$/) books += cost
        else if (file ~ /(^|\/)(formats|runtime|module)\/[^\/]+$/ || line ~ /kvzdtmod\.(so|dll)\]$/) routine += cost
        else host += cost
      }
      END {
        total = loop + routine + field + books + host
        printf "%s\t| %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.0f |\n", name, name, total / n, loop / n,
               routine / n, field / n, books / n, host / n
      }'
  done | sort | cut -f2-
  echo
  echo "module instructions per value by step, $values values per case (valgrind --tool=callgrind)"
  exit 0
fi
awk -F '\t' -v cases="$cases" -v renderers="$renderers" -v tsv="${KVZDT_INSTRUCTIONS_TSV:-}" '
  { split($1, key, " "); count[key[1], key[2]] = $2 }
  END {
    nr = split(renderers, r, " "); nc = split(cases, c, " ")
    printf "| case |"; for (i = 1; i <= nr; i++) printf " %s |", r[i]; printf " module / direct |\n"
    printf "|---|"; for (i = 1; i <= nr; i++) printf "---:|"; printf "---:|\n"
    for (j = 1; j <= nc; j++) {
      printf "| %s |", c[j]
      for (i = 1; i <= nr; i++) {
        v = ((r[i], c[j]) in count) ? count[r[i], c[j]] : "-"
        printf " %s |", v
        if (tsv != "" && v != "-") printf "%s\t%s\t%s\n", r[i], c[j], v >> tsv
      }
      d = count["direct", c[j]]
      if (d > 0) printf " %.1fx |\n", count["module", c[j]] / d; else printf " - |\n"
    }
  }' "$work/counts"
echo
echo "instructions per value, $values values per case (valgrind --tool=callgrind)"
