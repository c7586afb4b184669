#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345, and the QMD event with the tagged diquark string runs to its
# end: the tag is found in the product that holds it, and the run does not stop with
# "jetdec- garbage".
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
grep -q 'const. quark cannot be identified' fort.21 && { echo "a tag was not found in its product"; exit 1; }
grep -q 'module: s t r i n g' fort.21 || { echo "no string decayed in the seeded event"; exit 1; }
exit 0
