#!/bin/sh
# Checks a manual page the way man shows it: mandoc's checker and groff with
# every warning on must both pass it without a message. Given the source
# tree, the page as groff renders it must also name none of the tree's
# folders or README.md: an installed user has none of them.
#   check_manual.sh <page> [<source tree>]
set -u
page=$1
tree=${2:-}
status=0
for check in "mandoc -T lint -W warning" "groff -man -t -ww -z"; do
  # shellcheck disable=SC2086
  messages=$($check "$page" 2>&1) || status=1
  if [ -n "$messages" ]; then
    echo "$check $page:" >&2
    echo "$messages" >&2
    status=1
  fi
done
if [ -n "$tree" ]; then
  text=$(groff -man -t -T ascii -P -cbou "$page" 2>/dev/null)
  for folder in "$tree"/*/; do
    folder=$(basename "$folder")
    [ "$folder" = build ] && continue
    # A path that begins with the folder, not one that ends with its name.
    named=$(printf '%s\n' "$text" | grep -nE "(^|[^-./_A-Za-z0-9])$folder/") &&
      { echo "$page names the source folder $folder/: $named" >&2; status=1; }
  done
  named=$(printf '%s\n' "$text" | grep -n "README\.md") &&
    { echo "$page names README.md: $named" >&2; status=1; }
fi
[ "$status" -eq 0 ] && echo "$page: no warnings from mandoc or groff${tree:+, no source file named}"
exit "$status"
