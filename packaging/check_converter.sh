#!/bin/sh
# Runs the manual page converter over a page that holds every construct it
# knows (packaging/converter_test/page.md) and checks the page as a reader
# sees it: no warnings from mandoc or groff, and the text of each construct in
# groff's rendering. A README without the markers is refused.
#   check_converter.sh <python3> <work dir>
set -u
here=$(cd "$(dirname "$0")" && pwd)
python=$1
work=$2
mkdir -p "$work"
page=$work/demo.1
faults=0
fault() {
  echo "converter: $*" >&2
  faults=$((faults + 1))
}

convert() {
  "$python" "$here/markdown_to_man.py" --name demo --section 1 --summary "a page from Markdown" \
    --version 1.0 --date 2026-01-01 --file "/usr/share/demo/x.cat=the catalog" "$@"
}

convert "$here/converter_test/page.md" "$page" || { echo "converter failed" >&2; exit 1; }
sh "$here/check_manual.sh" "$page" >/dev/null || fault "the page has warnings"

# groff's rendering, without the overstriking of bold and underlined letters
# and with the blanks of justified lines squeezed.
text=$(groff -man -t -T utf8 -P -cbou "$page" 2>/dev/null | tr -s ' ')
for expected in \
  "demo - a page from Markdown" \
  "demo run FORMAT [VALUE...]" \
  "SETTINGS" \
  "COMMANDS" \
  "demo shows every construct" \
  "with emphasis and a" \
  ".A paragraph that starts with a dot stays text." \
  "'A paragraph that starts with a quote too." \
  "a@b 1 2 an at sign" \
  "Dashes: --frame, the range -5 to 5, non-ASCII: Saterdag – Sondag, ë." \
  "the catalog, a | in a cell" \
  "three words here" \
  "at@sign" \
  "• first item continued on a second line" \
  "2. step two" \
  ".starts with a dot" \
  "back\\slash and -minus" \
  "/usr/share/demo/x.cat"; do
  printf '%s\n' "$text" | grep -qF -- "$expected" || fault "the page does not show \"$expected\""
done
for unexpected in "Outside the page" "After the page" "example.invalid" "**" "\`"; do
  printf '%s\n' "$text" | grep -qF -- "$unexpected" && fault "the page shows \"$unexpected\""
done

printf 'no markers\n' >"$work/unmarked.md"
convert "$work/unmarked.md" "$work/unmarked.1" 2>/dev/null && fault "a file without the markers is accepted"

[ "$faults" -eq 0 ] || exit 1
echo "converter: every construct shown, no warnings"
