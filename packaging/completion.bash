# The completion, over the lists above: the commands where a command belongs,
# the options of the tool or of the command typed (for a word that begins with
# "--", or a lone "-"), an option's value (a file name, one of its words), and
# each positional argument of the command: format names, file names, or
# nothing for a value. As the tool does, it takes a word that begins with a
# single '-' after the command for a value (-0.5), and every word after "--".

# Sets COMPREPLY to the completions of $2 as a $1: file, format, words W...;
# no completion for anything else.
_kvzdt_complete_as() {
  local kind=$1 cur=$2
  case $kind in
    file)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
    format) mapfile -t COMPREPLY < <(compgen -W "$_kvzdt_formats" -- "$cur") ;;
    words\ *) mapfile -t COMPREPLY < <(compgen -W "${kind#words }" -- "$cur") ;;
  esac
}

_kvzdt() {
  local cur=${COMP_WORDS[COMP_CWORD]} word kind command='' value_of='' positional=0 dashes=0 i
  COMPREPLY=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $value_of ]]; then
      # readline splits "--option=value" into three words at the '='.
      [[ $word == = ]] || value_of=''
      continue
    fi
    if ((dashes)); then
      positional=$((positional + 1))
      continue
    fi
    case $word in
      --) [[ -n $command ]] && dashes=1 ;;
      --*=*) ;;
      -h | --*)
        kind=$(_kvzdt_value_kind "$word")
        [[ -n $kind && $kind != flag ]] && value_of=$word
        ;;
      -?*) [[ -n $command ]] && positional=$((positional + 1)) ;;
      *)
        if [[ -z $command && " $_kvzdt_commands " == *" $word "* ]]; then
          command=$word
        elif [[ -n $command ]]; then
          positional=$((positional + 1))
        fi
        ;;
    esac
  done

  if [[ -n $value_of ]]; then
    [[ $cur == = ]] && cur=''
    _kvzdt_complete_as "$(_kvzdt_value_kind "$value_of")" "$cur"
  elif ((!dashes)) && [[ $cur == --* || $cur == - ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_kvzdt_options "$command")" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_kvzdt_commands" -- "$cur")
  else
    local kinds
    read -ra kinds <<<"$(_kvzdt_positionals "$command")"
    if ((positional < ${#kinds[@]})); then
      kind=${kinds[positional]}
    elif ((${#kinds[@]} > 0)) && [[ ${kinds[-1]} == *+ ]]; then
      kind=${kinds[-1]}
    else
      kind=''
    fi
    _kvzdt_complete_as "${kind%+}" "$cur"
  fi
  return 0
}

complete -F _kvzdt kvzdt
