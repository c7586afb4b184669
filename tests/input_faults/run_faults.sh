#!/usr/bin/env bash
# Decks with input faults that once reached arithmetic: infinities, NaN, exponents beyond the
# double range, values whose square, product or integer conversion overflowed.  Each deck runs
# as "voran < deck" in a scratch folder of its own, beside phantom.vxl (the voxel file that the
# voxel deck names).  cases.txt gives per deck, separated by "|":
#   the deck file (in decks/);
#   the expected end: "stop" (the run stops with a status from 1 to 127) or "0" (it runs on to
#   its normal end);
#   a line that the listing fort.11 must hold, naming the card or body at fault;
#   a line that standard output must hold (empty: not checked).
# Lines are compared whole, trailing blanks aside.  A status of 128 or more (a signal) or a
# sanitizer report on standard error fails every case, so the table also serves a build with
# the address and undefined-behaviour sanitizers:  run_faults.sh <voran built with them>.
set -uo pipefail
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
pass=0
fail=0
# Whether file $1 holds line $2, trailing blanks aside.  The whole file is read (no grep -q):
# with pipefail an early exit of grep would fail the pipe.
has() { sed 's/ *$//' "$1" | grep -xF -- "${2%"${2##*[! ]}"}" > /dev/null; }
while IFS='|' read -r deck want listing stdout_line; do
  [[ -z "$deck" || "$deck" == \#* ]] && continue
  work=$(mktemp -d /tmp/voran_fault_XXXXXX)
  cp "$here/phantom.vxl" "$work/"
  (cd "$work" && "$exe" < "$here/decks/$deck" > stdout.txt 2> stderr.txt)
  status=$?
  ok=1
  if [ "$want" = "stop" ]; then
    { [ "$status" -ge 1 ] && [ "$status" -le 127 ]; } || { echo "$deck: status $status, expected a stop (1..127)"; ok=0; }
  else
    [ "$status" -eq "$want" ] || { echo "$deck: status $status, expected $want"; ok=0; }
  fi
  if grep -q -e 'runtime error' -e 'Sanitizer' "$work/stderr.txt"; then
    echo "$deck: sanitizer report:"; grep -m3 -e 'runtime error' -e 'Sanitizer' "$work/stderr.txt"; ok=0
  fi
  has "$work/fort.11" "$listing" || { echo "$deck: listing lacks: '$listing'"; ok=0; }
  if [ -n "$stdout_line" ]; then
    has "$work/stdout.txt" "$stdout_line" || { echo "$deck: standard output lacks: '$stdout_line'"; ok=0; }
  fi
  if [ $ok -eq 1 ]; then
    pass=$((pass + 1)); rm -rf "$work"
  else
    fail=$((fail + 1)); echo "$deck: FAILED (kept in $work)"
  fi
done < "$here/cases.txt"
echo "input faults: $pass passed, $fail failed"
[ $fail -eq 0 ] && [ $pass -gt 0 ]
