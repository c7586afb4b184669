#!/usr/bin/env bash
# The history started from seeds.txt (a stored state of the generator) ends normally: the state
# is read, exit status 0, one primary run and the energy balance closed.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; deck=$3; here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work/seeded" && cd "$work/seeded" || exit 1
cp "$deck/seeds.txt" fort.1
awk '/^START/ { print "RANDOMIZ         1.0" } { print }' "$deck/deck.inp" > deck.inp
env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt
status=$?
if [ $status -ne 0 ]; then
  echo "the seeded history stopped the run (exit status $status):"
  grep -a -m2 "Abort called" fort.11
  exit 1
fi
grep -q "RM64 INITIALIZED" fort.11 || { echo "the seed file was not read"; exit 1; }
grep -q "Total number of primaries run: *1 for" fort.11 || { echo "no primary was run"; exit 1; }
python3 "$here/energy_balance.py" fort.11 || exit 1
