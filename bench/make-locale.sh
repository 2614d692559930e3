#!/bin/sh
# Makes the af_ZA.UTF-8 locale that the strftime_l comparison uses, when it is
# missing (needs root and the locales package). Without it the benchmark skips
# that comparison and says so.
if locale -a 2>/dev/null | grep -qix 'af_ZA\.utf-\?8'; then
  exit 0
fi
if localedef -i af_ZA -f UTF-8 af_ZA.UTF-8 2>/dev/null; then
  echo "made the af_ZA.UTF-8 locale" >&2
else
  echo "cannot make the af_ZA.UTF-8 locale (localedef -i af_ZA -f UTF-8 af_ZA.UTF-8 needs root);" \
    "the strftime_l comparison will be skipped" >&2
fi
exit 0
