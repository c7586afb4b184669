#!/usr/bin/env bash
# The commands that the README, the documents of docs/ and the examples' READMEs tell a user to
# type: every program of tools/, scripts/ or data/generators/ that a line of a code block
# (indented by four blanks) begins with, or that a quoted command with arguments
# (`tools/x.py fort.21`) names, exists and is executable, so that it runs as written (a file
# without its executable bit gives "Permission denied"), and starts with a "#!" line naming its
# interpreter.
#   check_doc_commands.sh <source directory>
set -uo pipefail
root=$1
cd "$root" || exit 1
fail=0
checked=0
docs=(README.md docs/*.md examples/*/README.md)
# Code-block lines: the first word, a /path/to/ prefix taken away.
mapfile -t blocks < <(grep -hE '^    +' "${docs[@]}" | awk '{print $1}' | sed 's|^/path/to/||')
# Quoted commands with arguments.
mapfile -t quoted < <(grep -ohE '`(/path/to/)?(tools|scripts|data/generators)/[^` ]+ [^`]*`' "${docs[@]}" |
  sed 's|^`||; s|^/path/to/||' | awk '{print $1}')
for cmd in "${blocks[@]}" "${quoted[@]}"; do
  case "$cmd" in tools/* | scripts/* | data/generators/*) ;; *) continue ;; esac
  checked=$((checked + 1))
  if [ ! -f "$cmd" ]; then
    echo "$cmd: named by the documents, but there is no such file"; fail=1
  elif [ ! -x "$cmd" ]; then
    echo "$cmd: not executable (git update-index --chmod=+x $cmd)"; fail=1
  elif ! head -1 "$cmd" | grep -q '^#!'; then
    echo "$cmd: no #! line"; fail=1
  fi
done
echo "commands of the documents: $checked checked"
[ $fail -eq 0 ] && [ $checked -gt 0 ]
