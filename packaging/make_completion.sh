#!/bin/sh
# Makes the bash completion of kvzdt from the tool's own lists
# (`kvzdt --completion-lists`: its commands, each one's options and positional
# arguments, the format names), so that it knows every command and option the
# tool's parser knows. The lists become three small functions; the completion
# itself (packaging/completion.bash) follows them.
#
#   make_completion.sh <kvzdt> <completion.bash> <output>
set -eu
tool=$1
body=$2
output=$3

lists=$("$tool" --completion-lists)
{
  echo "# bash completion for kvzdt. Made at build time from the lists of the tool"
  echo "# itself (kvzdt --completion-lists): edit the tool, not this file."
  echo "# shellcheck shell=bash"
  echo
  printf '%s\n' "$lists" | awk -F '\t' '
    # How the value of an option is completed, from its type name: FILE as a
    # file name; a list of choices ("TEXT:{a,b}" as CLI11 shows a set, or
    # "a|b") as those words; anything else (a number) not at all.
    function value_kind(type, choices) {
      if (type == "") return "flag"
      if (type ~ /FILE/) return "file"
      if (match(type, /\{[^}]*\}/)) {
        choices = substr(type, RSTART + 1, RLENGTH - 2)
        gsub(/,/, " ", choices)
        return "words " choices
      }
      if (type ~ /^[^ |]+(\|[^ |]+)+$/) {
        gsub(/\|/, " ", type)
        return "words " type
      }
      return "text"
    }
    # How a positional argument is completed, from its name.
    function positional_kind(name) {
      if (name == "FORMAT") return "format"
      if (name ~ /FILE|CATALOG/) return "file"
      return "value"
    }
    $1 == "command" { commands = commands (commands == "" ? "" : " ") $2; order[++count] = $2 }
    $1 == "format" { formats = formats (formats == "" ? "" : " ") $2 }
    $1 == "option" {
      options[$2] = options[$2] (options[$2] == "" ? "" : " ") $3
      if (!($3 in kind)) names[++name_count] = $3
      kind[$3] = value_kind($4)
    }
    $1 == "positional" {
      positionals[$2] = positionals[$2] (positionals[$2] == "" ? "" : " ") positional_kind($3) ($4 == 1 ? "+" : "")
    }
    END {
      print "_kvzdt_commands=\"" commands "\""
      print "_kvzdt_formats=\"" formats "\""
      print ""
      print "# The options of the tool itself (\"\") or of a command."
      print "_kvzdt_options() {"
      print "  case $1 in"
      print "    \"\") echo \"" options[""] "\" ;;"
      for (i = 1; i <= count; i++) print "    " order[i] ") echo \"" options[order[i]] "\" ;;"
      print "  esac"
      print "}"
      print ""
      print "# What the value of an option is: flag (none), file, text, or words W..."
      print "_kvzdt_value_kind() {"
      print "  case $1 in"
      for (i = 1; i <= name_count; i++) print "    " names[i] ") echo \"" kind[names[i]] "\" ;;"
      print "  esac"
      print "}"
      print ""
      print "# A command'"'"'s positional arguments in order: format, file or value, with a"
      print "# + when the last takes any number."
      print "_kvzdt_positionals() {"
      print "  case $1 in"
      for (i = 1; i <= count; i++) print "    " order[i] ") echo \"" positionals[order[i]] "\" ;;"
      print "  esac"
      print "}"
    }'
  echo
  cat "$body"
} >"$output.new"
mv "$output.new" "$output"
