# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# bash completion for vostrel-scan: its options, the interfaces it would accept, the values of
# --format and --sort, and file names for --expect.

_vostrel_scan() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "=" breaks words: "--format=js" arrives as "--format" "=" "js".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  local words=
  case $prev in
    --format) words='table jsonl csv' ;;
    --sort) words='ip mac host' ;;
    --interface)
      # The ones the scanner would take; it sends nothing to list them.
      words=$("${COMP_WORDS[0]}" --list-interfaces 2>/dev/null | cut -d' ' -f1)
      ;;
    --expect)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --port | --target | --rate | --source-port | --wait | --quiet | --count | --repeat | \
      --interval | --gone-after | --listen | --name)
      COMPREPLY=()
      return
      ;;
    *)
      words='--port --interface --target --rate --source-port --wait --quiet --count --repeat
        --interval --watch --gone-after --expect --listen --name --format --sort --verbose
        --list-interfaces
        --help --version'
      ;;
  esac
  mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
}

complete -F _vostrel_scan vostrel-scan
