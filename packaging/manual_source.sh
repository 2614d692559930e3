#!/bin/sh
# Writes the Markdown source of a manual page to OUTPUT, from the
# parts of a Markdown file between "<!-- NAME(SECTION) begins -->" and
# "<!-- NAME(SECTION) ends -->" (there may be several; they are taken in
# order). The converter (pandoc) makes the page from it. Only the order of the
# sections is arranged here, as a manual page has them:
#   NAME, SYNOPSIS  (the synopsis lines are the headings that start with the
#                    command's name, e.g. "### `kvzdt render FORMAT [VALUE...]`")
#   DESCRIPTION     (the text before the first heading)
#   one section per other heading, its title in capitals; the command headings
#                   become subsections of COMMANDS
#   FILES           (one "PATH=TEXT" argument per file)
#
#   manual_source.sh NAME SECTION SUMMARY MARKDOWN OUTPUT [PATH=TEXT]...
set -eu
name=$1
section=$2
summary=$3
source=$4
output=$5
shift 5
exec >"$output"

# The marked parts, without the markers; no output means no markers.
marked=$(awk -v begin="<!-- $name($section) begins -->" -v end="<!-- $name($section) ends -->" '
  $0 == begin { inside = 1; next }
  $0 == end { inside = 0; print ""; next }
  inside' "$source")
if [ -z "$marked" ]; then
  rm -f "$output"
  echo "manual_source.sh: $source has no lines between <!-- $name($section) begins --> and <!-- $name($section) ends -->" >&2
  exit 1
fi

printf '%s\n' "$marked" | awk -v name="$name" -v summary="$summary" '
  # A heading that names the command: "kvzdt render FORMAT [VALUE...]".
  function command_heading(title) {
    gsub(/`/, "", title)
    return index(title, name " ") == 1 ? title : ""
  }
  # The synopsis line of a command: the words typed in bold, the words that
  # stand for something in italics.
  function synopsis(command, out, word) {
    out = ""
    while (match(command, /[A-Za-z0-9_][-A-Za-z0-9_]*/)) {
      word = substr(command, RSTART, RLENGTH)
      out = out substr(command, 1, RSTART - 1) (word ~ /^[A-Z][A-Z0-9_]*$/ ? "*" word "*" : "**" word "**")
      command = substr(command, RSTART + RLENGTH)
    }
    return out command
  }
  { line[++lines] = $0 }
  /^```/ { fenced = !fenced }
  !fenced && /^#+ / {
    title = $0
    sub(/^#+ +/, "", title)
    if ((command = command_heading(title)) != "") synopses[++commands] = synopsis(command)
  }
  END {
    print "# NAME\n\n" name " - " summary "\n\n# SYNOPSIS\n"
    for (i = 1; i <= commands; i++) print synopses[i] (i < commands ? "\\" : "")
    print "\n# DESCRIPTION\n"
    fenced = 0
    in_commands = 0
    for (i = 1; i <= lines; i++) {
      if (line[i] ~ /^```/) fenced = !fenced
      if (fenced || line[i] !~ /^#+ /) { print line[i]; continue }
      title = line[i]
      sub(/^#+ +/, "", title)
      if (command_heading(title) != "") {
        if (!in_commands) print "# COMMANDS\n"
        in_commands = 1
        print "## " title
      } else {
        in_commands = 0
        print "# " toupper(title)
      }
    }
  }'

if [ $# -gt 0 ]; then
  printf '\n# FILES\n'
  for file in "$@"; do
    # shellcheck disable=SC2016 # the backquotes are Markdown's
    printf '\n`%s`\n: %s\n' "${file%%=*}" "${file#*=}"
  done
fi
