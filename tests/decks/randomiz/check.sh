#!/usr/bin/env bash
# RANDOMIZ 1. 54321.: the seed file of a default run does not match 54321, so the generator is
# seeded from 54321 and the new state written on unit 1.  A second run asking for 54321 accepts
# that file and repeats the first exactly (identical final seeds); a run asking for 12 rejects
# it, seeds from 12 and rewrites unit 1.
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
banner='Seed file not accepted'
run() { "$exe" < "$1" > /dev/null 2>&1 || { echo "run of $1 failed"; exit 1; }; }
mkdir first && cp fort.1 first/ && cd first && run "$here/seeded.inp"
grep -q "$banner" fort.11 || { echo "default seed file accepted for 54321"; exit 1; }
cd .. && mkdir accept && cp first/fort.1 accept/ && cd accept && run "$here/seeded.inp"
grep -q "$banner" fort.11 && { echo "file seeded with 54321 was rejected"; exit 1; }
grep -q '^ RM64 INITIALIZED:' fort.11 || { echo "no initialisation line"; exit 1; }
cmp -s fort.2 ../first/fort.2 || { echo "accepted seeds do not repeat the run"; exit 1; }
cd .. && mkdir reject && cp first/fort.1 reject/ && cd reject
sed 's/54321\.0/   12.0/' "$here/seeded.inp" > deck12.inp && run deck12.inp
grep -q "$banner" fort.11 || { echo "file seeded with 54321 accepted for 12"; exit 1; }
cmp -s fort.1 ../first/fort.1 && { echo "unit 1 not rewritten from seed 12"; exit 1; }
exit 0
