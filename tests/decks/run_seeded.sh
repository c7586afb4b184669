#!/usr/bin/env bash
# Runs a deck folder's seeded.inp in <work dir>/seeded, started from the stored generator state
# seeds.txt of the folder (read as unit 1 by its RANDOMIZ card), and checks that the run ends
# with exit status 0 and that the state was accepted.  The caller's checks read the results in
# <work dir>/seeded.
# usage: run_seeded.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3
mkdir "$work/seeded" && cp "$here/seeds.txt" "$work/seeded/fort.1" && cd "$work/seeded" || exit 1
"$exe" < "$here/seeded.inp" > stdout.txt 2>&1; status=$?
[ "$status" -eq 0 ] || { echo "seeded run: exit status $status"; tail -3 stdout.txt; exit 1; }
grep -q 'Seed file not accepted' fort.11 && { echo "the stored generator state was rejected"; exit 1; }
exit 0
