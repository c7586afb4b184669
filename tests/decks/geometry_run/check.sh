#!/usr/bin/env bash
# usage: check.sh <work dir> <voran> <deck folder>
# The seeds: initial ones on unit 1, final ones on unit 2, both 27 lines; the progress table and
# the seed lines also on the error unit; a second run of the same deck writes identical seeds.
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
[ "$(wc -l < fort.1)" -eq 27 ] || { echo "fort.1 is not 27 lines"; exit 1; }
[ "$(wc -l < fort.2)" -eq 27 ] || { echo "fort.2 is not 27 lines"; exit 1; }
grep -q '^ NEXT SEEDS:' fort.15 || { echo "no seed line on unit 15"; exit 1; }
grep -q '^1NUMBER OF BEAM' fort.15 || { echo "no progress table on unit 15"; exit 1; }
[ "$(grep -c '^ NEXT SEEDS:' fort.11)" -ge 50 ] || { echo "too few progress lines"; exit 1; }
mkdir again && cd again && "$exe" < "$here/deck.inp" > /dev/null 2>&1 || { echo "second run failed"; exit 1; }
cmp -s fort.1 ../fort.1 || { echo "initial seeds differ between runs"; exit 1; }
cmp -s fort.2 ../fort.2 || { echo "final seeds differ between runs"; exit 1; }
