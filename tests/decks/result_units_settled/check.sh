#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The run of run_decks.sh wrote fort.21 .. fort.24.  Five more runs in the same folder: each
# either writes every result, in the files it announced before its first history (files that
# did not exist before the run), or stops at START with a non-zero status, before any history
# and with no result file made.  Then a folder where fort.21 .. fort.30 are taken: the mesh has
# no unit, and the run stops at START naming it, the units tried and the cure.
work=$1 exe=$2 here=$3
cd "$work" || exit 1
fail() { echo "$1"; exit 1; }
results() { ls fort.* 2>/dev/null | grep -E '^fort\.([2-9][0-9])$' | sort; }
# The files a run announced, one per line.
announced() { sed -n 's/^ \*\*\*   .*: unit [0-9]*, file \(fort\.[0-9]*\).*/\1/p' "$1" | sort -u; }
check_run() { # <run> <status> <files before> <stdout>
  local run=$1 status=$2 before=$3 out=$4
  local files; files=$(announced "$out")
  if [ "$status" -eq 0 ]; then
    [ "$(echo "$files" | grep -c .)" -eq 4 ] || fail "run $run: not four files announced: $files"
    for f in $files; do
      [ -s "$f" ] || fail "run $run: $f announced but not written"
      echo "$before" | grep -qx "$f" && fail "run $run: $f announced, but it existed before the run"
    done
    grep -q "not written" "$out" && fail "run $run: results reported lost"
    grep -q 'All cases handled by Feeder' fort.11 || fail "run $run: the histories did not run"
  else
    grep -q "estimators would find no unit for their results" "$out" || fail "run $run: status $status without the reason"
    grep -q "run in an empty folder" "$out" || fail "run $run: no cure named"
    grep -q "at the input card:" "$out" && grep -qx " START            5.0" "$out" || fail "run $run: the stop is not at START"
    grep -q 'All cases handled by Feeder' fort.11 && fail "run $run: histories ran before the stop"
    [ "$(results)" = "$before" ] || fail "run $run: result files changed by a run that stopped"
  fi
}
check_run 1 0 "" stdout.txt
stopped=0
for run in 2 3 4 5 6; do
  before=$(results)
  env -u VRUPRO "$exe" < "$here/deck.inp" > out$run.txt 2>&1; status=$?
  check_run $run $status "$before" out$run.txt
  [ $status -ne 0 ] && stopped=$((stopped + 1))
done
# Three runs find four units each in fort.21 .. fort.32; the fourth cannot place three of them.
[ $stopped -eq 3 ] || fail "$stopped of the runs 2 to 6 stopped, 3 expected"
grep -qF 'USRBIN binning n.   1 "BoxMesh": unit 25, file fort.25, instead of unit 21; units passed over: 21 (fort.21 exists), 22 (fort.22 exists), 23 (fort.23 exists), 24 (fort.24 exists)' out2.txt ||
  fail "run 2 does not say where the mesh goes and which files it passes over"

mkdir taken && cd taken || exit 1
for u in $(seq 21 30); do printf 'kept %s\n' $u > fort.$u; done
env -u VRUPRO "$exe" < "$here/deck.inp" > out.txt 2>&1 && fail "a run whose mesh has no unit ended with status 0"
lost=' ***   USRBIN binning n.   1 "BoxMesh": units 21 to 30 tried, none usable (10 with an existing file fort.NN, never written over)'
for f in out.txt fort.11; do
  grep -qxF " *** 1 estimators would find no unit for their results: ***" $f || fail "$f does not count the estimator without unit"
  grep -qxF -- "$lost" $f || fail "$f does not name the mesh, the units tried and why"
done
grep -qF "NO RESULT UNIT FOR 1 ESTIMATORS" out.txt || fail "no stop report on standard output"
grep -q 'All cases handled by Feeder' fort.11 && fail "histories ran"
for u in $(seq 21 30); do [ "$(cat fort.$u)" = "kept $u" ] || fail "fort.$u was changed"; done
[ -e fort.31 ] && fail "a result file was made by a run that stopped"
exit 0
