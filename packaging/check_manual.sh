#!/bin/sh
# Checks a manual page the way man shows it: mandoc's checker and groff with
# every warning on must both pass it without a message.
#   check_manual.sh <page>
set -u
page=$1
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
[ "$status" -eq 0 ] && echo "$page: no warnings from mandoc or groff"
exit "$status"
