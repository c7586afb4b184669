#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345, and the QMD event runs to its end: no hadron carries a tag
# without a flavour, and the run does not stop with "wrong icqend in jetdec".
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
grep -q 'wrong icqend in jetdec' fort.21 && { echo "a tag end without a flavour"; exit 1; }
grep -q 'module: s t r i n g' fort.21 || { echo "no string decayed in the seeded event"; exit 1; }
exit 0
