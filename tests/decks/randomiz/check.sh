#!/usr/bin/env bash
# RANDOMIZ 1. 54321.: the seed file of a default run does not match 54321, so the generator is
# seeded from 54321 and the new state written on unit 1.  A second run asking for 54321 accepts
# that file and repeats the first exactly (identical final seeds); a run asking for 12 rejects
# it, seeds from 12 and rewrites unit 1.  A file not accepted is named on standard output with
# the reason, and so is a file whose first line is damaged (its check word overwritten): that
# run starts from 54321 instead of continuing, and says so.
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
banner='Seed file not accepted'
run() { "$exe" < "$1" > stdout.txt 2>&1 || { echo "run of $1 failed"; exit 1; }; }
notice=' *** RANDOMIZ: seed file fort.1 on unit 1 not accepted: '
# Whether standard output holds the notice with the reason and seed given.
told() { grep -qF -- "$notice$1; the run starts from $2 and does not continue an earlier run ***" stdout.txt; }
mkdir first && cp fort.1 first/ && cd first && run "$here/seeded.inp"
grep -q "$banner" fort.11 || { echo "default seed file accepted for 54321"; exit 1; }
told "it was started from check word 1234598765, not from the requested seed 54321" "seed 54321" ||
  { echo "mismatch not on standard output"; exit 1; }
cd .. && mkdir accept && cp first/fort.1 accept/ && cd accept && run "$here/seeded.inp"
grep -q "$banner" fort.11 && { echo "file seeded with 54321 was rejected"; exit 1; }
grep -q '^ RM64 INITIALIZED:' fort.11 || { echo "no initialisation line"; exit 1; }
grep -qF -- "$notice" stdout.txt && { echo "accepted file reported as not accepted"; exit 1; }
cmp -s fort.2 ../first/fort.2 || { echo "accepted seeds do not repeat the run"; exit 1; }
cd .. && mkdir reject && cp first/fort.1 reject/ && cd reject
sed 's/54321\.0/   12.0/' "$here/seeded.inp" > deck12.inp && run deck12.inp
grep -q "$banner" fort.11 || { echo "file seeded with 54321 accepted for 12"; exit 1; }
cmp -s fort.1 ../first/fort.1 && { echo "unit 1 not rewritten from seed 12"; exit 1; }
told "it was started from check word 1234554321, not from the requested seed 12" "seed 12" ||
  { echo "rejection for seed 12 not on standard output"; exit 1; }
# The fifth word of the first line (minus the check word) overwritten by a positive number.
cd .. && mkdir damaged && cd damaged
sed '1s/^\(.\{32\}\).\{8\}/\100000005/' ../accept/fort.1 > fort.1
cmp -s fort.1 ../accept/fort.1 && { echo "seed file not damaged"; exit 1; }
run "$here/seeded.inp"
grep -q "$banner" fort.11 || { echo "damaged seed file accepted"; exit 1; }
told "its first line holds no valid check word (damaged file)" "seed 54321" ||
  { echo "damaged seed file not named on standard output:"; head -5 stdout.txt; exit 1; }
exit 0
