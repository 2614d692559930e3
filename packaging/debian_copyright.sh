#!/bin/sh
# Writes the Debian copyright file of the package (the machine-readable
# format, copyright-format 1.0) from the project's LICENSE: its copyright line
# and its licence text, which Debian names Expat.
#   debian_copyright.sh <LICENSE> <output>
set -eu
license=$1
output=$2

holder=$(sed -n 's/^Copyright (c) //p' "$license")
if [ -z "$holder" ]; then
  echo "debian_copyright.sh: $license has no \"Copyright (c) ...\" line" >&2
  exit 1
fi
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: kvzdtmod"
  echo
  echo "Files: *"
  echo "Copyright: $holder"
  echo "License: Expat"
  echo
  echo "License: Expat"
  # The text after the copyright line, each line indented by a blank and an
  # empty line written as " .", as the format has it.
  sed '1,/^Copyright (c) /d' "$license" | sed '/./,$!d' | sed 's/^$/./; s/^/ /'
} >"$output.new"
mv "$output.new" "$output"
