#!/usr/bin/env bash
# Checks the bash completion of kvzdt as bash runs it: what it offers for a
# table of command lines, and that it offers every command, option and format
# name of the tool's own lists (kvzdt --completion-lists) where they belong.
#   check_completion.sh <completion> <kvzdt>
set -u
completion=$1
tool=$2
# shellcheck disable=SC1090
source "$completion" || exit 1
faults=0
fault() {
  echo "completion: $*" >&2
  faults=$((faults + 1))
}

# The words offered for a command line, sorted, on one line. The line is split
# as readline splits it, at blanks and around '='; a line that ends in a blank
# or '=' completes an empty word, written '' in the table below.
offered() {
  local line=$1
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *' ' || $line == *= ]] && COMP_WORDS+=('')
  [[ ${COMP_WORDS[-1]} == "''" ]] && COMP_WORDS[-1]=''
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kvzdt
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local line=$1 expected=$2 got
  got=$(offered "$line")
  [[ $got == "$expected" ]] || fault "\"$line\": offers \"$got\", expected \"$expected\""
}

lists=$("$tool" --completion-lists) || { echo "completion: kvzdt --completion-lists failed" >&2; exit 1; }
sorted_field() { # the sorted field $2 of the lines whose first fields are $1
  printf '%s\n' "$lists" | awk -F '\t' -v key="$1" -v field="$2" '
    { k = $1; for (i = 2; i < field; i++) k = k "\t" $i } k == key { print $field }' |
    sort | tr '\n' ' ' | sed 's/ $//'
}
commands=$(sorted_field command 2)
formats=$(sorted_field format 2)
[[ $formats == *AFRDFWKX* ]] || fault "the lists hold no format names: $formats"

# Every command where a command belongs, every option of the tool and of each
# command after "--", and the format names where a command takes a FORMAT.
expect "kvzdt " "$commands"
expect "kvzdt --" "$(sorted_field option$'\t' 3 | tr ' ' '\n' | grep -- '^--' | sort | tr '\n' ' ' | sed 's/ $//')"
for command in $commands; do
  expect "kvzdt $command --" \
    "$(sorted_field "option"$'\t'"$command" 3 | tr ' ' '\n' | grep -- '^--' | sort | tr '\n' ' ' | sed 's/ $//')"
  if printf '%s\n' "$lists" | grep -q "^positional"$'\t'"$command"$'\t'"FORMAT"$'\t'; then
    expect "kvzdt $command " "$formats"
  fi
done

# The value of an option with a set of choices ("TEXT:{a,b}", as the parser
# names it, or "a|b") completes as those choices. The tool's own options have
# an empty command field, which read would merge into the tabs around it: it
# is read as "-".
while IFS=$'\t' read -r _ command option value; do
  [[ $command == - ]] && command=
  if [[ $value == *'{'*'}'* ]]; then
    choices=${value#*\{}
    choices=$(tr ',' '\n' <<<"${choices%%\}*}" | sort | tr '\n' ' ' | sed 's/ $//')
  elif [[ $value =~ ^[^\ \|]+(\|[^\ \|]+)+$ ]]; then
    choices=$(tr '|' '\n' <<<"$value" | sort | tr '\n' ' ' | sed 's/ $//')
  else
    continue
  fi
  expect "kvzdt ${command:+$command }$option ''" "$choices"
done < <(printf '%s\n' "$lists" | grep "^option"$'\t' | sed 's/^option\t\t/option\t-\t/')

# Words in their places: values of options, positional arguments, "--".
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/my.cat" "$work/other.txt"
cd "$work" || exit 1
while IFS='|' read -r line expected; do
  [[ -z $line || $line == '#'* ]] && continue
  # The columns without the blanks that align them.
  line=${line%"${line##*[! ]}"}
  read -r expected <<<"$expected"
  expect "$line" "$expected"
done <<'CASES'
# a command line                          | what it offers
kvzdt re                                  | render
kvzdt --catalog my.cat sh                 | show
kvzdt render AFRDFW                       | AFRDFWDX AFRDFWKX
kvzdt --double-width render AFRDFDT       | AFRDFDT
kvzdt render AFRDFDE9. 16                 |
kvzdt render --frame AFRDFDE9. -0.5 2004  |
kvzdt show --w                            | --widths
kvzdt show 16135 --wi                     | --widths
kvzdt render AFRDFDE -- -                 |
kvzdt render -- AFRDFM                    | AFRDFMN AFRDFMY
kvzdt --catalog my                        | my.cat
kvzdt --catalog=                          | my.cat other.txt
kvzdt --module ./o                        | ./other.txt
kvzdt --highest-language ''               |
kvzdt check ''                            | my.cat other.txt
kvzdt --highest-language 1                |
kvzdt --highest-language 11 li            | list
kvzdt check my.cat o                      | other.txt
kvzdt fit --write m                       | my.cat
kvzdt list                                | list
kvzdt nosuch                              |
CASES

[[ $faults -eq 0 ]] || exit 1
echo "completion: every command, option and format name of the tool's lists offered where it belongs"
