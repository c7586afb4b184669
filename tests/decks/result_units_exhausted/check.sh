#!/usr/bin/env bash
# A folder where the mesh finds none of its ten unit numbers free: the run stops at START,
# before any history; the standard output and the listing name the mesh, the units tried and
# why, and the status is not 0; the files that were there stay untouched and no result file is
# made.  Then runs one after the other in one folder: each moves its estimators to the next
# free units until none is left, and the run that would find none stops before its histories.
work=$1 exe=$2 here=$3
cd "$work" || exit 1
fail() { echo "$1"; exit 1; }
[ -s fort.21 ] && [ -s fort.31 ] || fail "the first run did not write fort.21 and fort.31"
grep -q "would find no unit" stdout.txt && fail "the first run reports estimators without unit"
mkdir taken && cd taken || exit 1
for u in $(seq 21 30); do printf 'kept %s\n' $u > fort.$u; done
env -u VRUPRO "$exe" < "$here/deck.inp" > out.txt 2>&1 && fail "a run whose mesh has no unit ended with status 0"
lost=' ***   USRBIN binning n.   1 "BoxMesh": units 21 to 30 tried, none usable (10 with an existing file fort.NN, never written over)'
for f in out.txt fort.11; do
  grep -qxF " *** 1 estimators would find no unit for their results: ***" $f || fail "$f does not say that results would be lost"
  grep -qxF -- "$lost" $f || fail "$f does not name the mesh and why it has no unit"
done
grep -qF "NO RESULT UNIT FOR 1 ESTIMATORS" out.txt || fail "no stop report on standard output"
grep -q 'USRBDX bdrx n.   1 "InFluence": units' out.txt && fail "the boundary estimator, which has a unit, is reported without one"
grep -q 'All cases handled by Feeder' fort.11 && fail "histories ran before the stop"
[ -e fort.31 ] && fail "the boundary estimator was written by a run that stopped"
for u in $(seq 21 30); do [ "$(cat fort.$u)" = "kept $u" ] || fail "fort.$u was changed"; done
# Runs in one folder: the mesh takes 21, 22, ... and the boundary estimator 31, 32, ...; after
# ten runs fort.21 .. fort.30 and fort.31 .. fort.40 are all written, and the eleventh run stops
# before its histories, naming both estimators.
cd "$work" && mkdir again && cd again || exit 1
for run in $(seq 1 11); do
  env -u VRUPRO "$exe" < "$here/deck.inp" > out$run.txt 2>&1; status[$run]=$?
done
for run in $(seq 1 10); do
  [ "${status[$run]}" -eq 0 ] || fail "run $run of the series ended with status ${status[$run]}"
done
[ -s fort.30 ] && [ -s fort.40 ] || fail "the tenth run did not write fort.30 and fort.40"
grep -qF 'USRBDX bdrx n.   1 "InFluence": unit 40, file fort.40, instead of unit 31' out10.txt ||
  fail "run 10 does not announce where the boundary estimator goes"
[ "${status[11]}" -ne 0 ] || fail "the eleventh run had no unit for both estimators and ended with status 0"
grep -qxF " *** 2 estimators would find no unit for their results: ***" out11.txt || fail "run 11 does not count two estimators"
grep -qF "USRBDX bdrx n.   1 \"InFluence\": units 31 to 40 tried" out11.txt || fail "run 11 does not name the boundary estimator"
grep -q 'All cases handled by Feeder' fort.11 && fail "run 11 ran its histories"
exit 0
