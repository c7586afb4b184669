#!/usr/bin/env bash
# The default run is not analogue (the listing's biasing table gives every region the
# non-analogue absorption from group 230 with the survival factor 0.95, and no analogue
# banner); LOW-BIAS with the group limit 261 for regions 1 to 3 switches the absorption off in
# every region, and the run is fully analogue.
set -u
work=$1
exe=$2
deck=$3/deck.inp
fail=0
if grep -q "FULLY ANALOGUE RUN" "$work/fort.11"; then
  echo "the default run is called analogue"; fail=1
fi
off="$work/low-bias"
mkdir -p "$off"
sed 's/^ASSIGNMA       WATER    TARGET$/&\nLOW-BIAS         0.0     261.0       0.0       1.0       3.0/' "$deck" > "$off/deck.inp"
grep -q "^LOW-BIAS" "$off/deck.inp" || { echo "no place for the LOW-BIAS card"; exit 1; }
(cd "$off" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt) \
  || { echo "LOW-BIAS run: exit status $?"; exit 1; }
for r in 1 2 3; do
  line="       $r      1.0000     1.0000     1.0000                   261       261       9.500E-01       0       1.500E+00"
  grep -qxF -- "$line" "$off/fort.11" || { echo "LOW-BIAS run: region $r not without absorption"; fail=1; }
done
grep -q "FULLY ANALOGUE RUN" "$off/fort.11" || { echo "LOW-BIAS run: not fully analogue"; fail=1; }
exit $fail
