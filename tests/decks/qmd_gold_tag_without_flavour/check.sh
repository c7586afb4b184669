#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345, and the QMD event runs to its end: no hadron carries a tag
# without a flavour, and the run does not stop with "wrong icqend in jetdec".
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
mkdir seeded && cp "$here/seeds.txt" seeded/fort.1 && cd seeded || exit 1
"$exe" < "$here/seeded.inp" > stdout.txt 2>&1; status=$?
[ "$status" -eq 0 ] || { echo "seeded run: exit status $status"; tail -3 stdout.txt; exit 1; }
grep -q 'Seed file not accepted' fort.11 && { echo "the stored generator state was rejected"; exit 1; }
grep -q 'wrong icqend in jetdec' fort.21 && { echo "a tag end without a flavour"; exit 1; }
grep -q 'module: s t r i n g' fort.21 || { echo "no string decayed in the seeded event"; exit 1; }
exit 0
