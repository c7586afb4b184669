#!/usr/bin/env bash
# Decks with input faults that once reached arithmetic: infinities, NaN, exponents beyond the
# double range, values whose square, product or integer conversion overflowed.  Each deck runs
# as "voran < deck" in a scratch folder of its own, beside phantom.vxl (the voxel file that the
# voxel deck names).  cases.txt gives per deck, separated by "|":
#   the deck file (in decks/);
#   the expected end: "stop" (the run stops with a status from 1 to 127) or "0" (it runs on to
#   its normal end);
#   a line that the listing fort.11 must hold, naming the card or body at fault;
#   lines that standard output must hold, each in a field of its own (none: not checked).
# Lines are compared whole, trailing blanks aside.  A status of 128 or more (a signal) or a
# sanitizer report on standard error fails every case, so the table also serves a build with
# the address and undefined-behaviour sanitizers:  run_faults.sh <voran built with them>.
# Every stop also reports on standard output and on fort.15 the card it stopped at and why;
# every run that ends normally leaves a listing and text result files without a number that is
# not finite; each case ends within 30 s.  The cosmic-ray decks find their element spectra
# (*.spc) beside the deck. The cases run two at a time.
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
pass=0
fail=0
limit=30 # seconds a case may take
# A build with the address and undefined-behaviour sanitizers runs the same histories several
# times slower: there a case may take three times as long (still within the 120 s timeout).
if nm -D "$exe" 2> /dev/null | grep -q ' __asan_init'; then limit=90; fi
# Whether file $1 holds line $2, trailing blanks aside.  The whole file is read (no grep -q):
# with pipefail an early exit of grep would fail the pipe.
has() { sed 's/ *$//' "$1" | grep -xF -- "${2%"${2##*[! ]}"}" > /dev/null; }
# One case: its report goes to standard output, its verdict to the file $1.
run_case() {
  local verdict=$1 deck=$2 want=$3 listing=$4 stdout_lines=$5
  local work status took ok start line
  work=$(mktemp -d "${TMPDIR:-/tmp}/voran_fault_XXXXXX")
  cp "$here/phantom.vxl" "$here"/*.spc "$work/"
  start=$SECONDS
  (cd "$work" && timeout 120 "$exe" < "$here/decks/$deck" > stdout.txt 2> stderr.txt)
  status=$?
  took=$((SECONDS - start))
  ok=1
  [ $took -le $limit ] || { echo "$deck: took $took s, more than $limit s"; ok=0; }
  if [ "$want" = "stop" ]; then
    { [ "$status" -ge 1 ] && [ "$status" -le 127 ] && [ "$status" -ne 124 ]; } || { echo "$deck: status $status, expected a stop (1..127)"; ok=0; }
    grep -q '^ \*\*\* VORAN stopped with an error' "$work/stdout.txt" ||
      { echo "$deck: standard output lacks the stop report"; ok=0; }
    grep -q "^ \*\*\* VORAN stopped with an error" "$work/fort.15" ||
      { echo "$deck: fort.15 lacks the stop report"; ok=0; }
  else
    [ "$status" -eq "$want" ] || { echo "$deck: status $status, expected $want"; ok=0; }
    # The listing and every result file written as text (binary files are passed over).
    if (cd "$work" && grep -I -n -i -E '(^|[^a-z])(nan|infinity)([^a-z]|$)' fort.* > nonfinite.txt); then
      echo "$deck: a number that is not finite:"; head -3 "$work/nonfinite.txt"; ok=0
    fi
  fi
  if grep -q -e 'runtime error' -e 'Sanitizer' "$work/stderr.txt"; then
    echo "$deck: sanitizer report:"; grep -m3 -e 'runtime error' -e 'Sanitizer' "$work/stderr.txt"; ok=0
  fi
  has "$work/fort.11" "$listing" || { echo "$deck: listing lacks: '$listing'"; ok=0; }
  IFS='|' read -r -a wanted <<< "$stdout_lines"
  for line in "${wanted[@]}"; do
    [ -n "$line" ] || continue
    has "$work/stdout.txt" "$line" || { echo "$deck: standard output lacks: '$line'"; ok=0; }
  done
  if [ $ok -eq 1 ]; then
    rm -rf "$work"; echo pass > "$verdict"
  else
    echo "$deck: FAILED (kept in $work)"; echo fail > "$verdict"
  fi
}
# The cases run two at a time (CI has two cores), each report printed whole, in table order.
reports=$(mktemp -d "${TMPDIR:-/tmp}/voran_faults_XXXXXX")
n=0
while IFS='|' read -r deck want listing stdout_lines; do
  [[ -z "$deck" || "$deck" == \#* ]] && continue
  n=$((n + 1))
  [ $n -le 2 ] || wait -n
  run_case "$reports/$n.verdict" "$deck" "$want" "$listing" "$stdout_lines" > "$reports/$n.out" &
done < "$here/cases.txt"
wait
for ((k = 1; k <= n; k++)); do
  cat "$reports/$k.out"
  case "$(cat "$reports/$k.verdict" 2> /dev/null)" in
    pass) pass=$((pass + 1)) ;;
    fail) fail=$((fail + 1)) ;;
    *) fail=$((fail + 1)); echo "case $k of the table gave no verdict" ;;
  esac
done
rm -rf "$reports"
echo "input faults: $pass passed, $fail failed"
[ $fail -eq 0 ] && [ $pass -gt 0 ]
