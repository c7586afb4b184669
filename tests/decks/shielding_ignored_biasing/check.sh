#!/usr/bin/env bash
# Standard output tells of the ignored EXPTRANS card as the listing does; the same card with
# region names instead of numbers stops, and its message says that the card takes numbers.
set -u
work=$1
exe=$2
deck=$3/deck.inp
fail=0
for line in " **** EXPTRANS for regions 3 to 12 in steps of 1: the region-wise exponential transform is not available ****" \
            " **** the card is ignored and the run goes on without it ****"; do
  grep -qxF -- "$line" "$work/stdout.txt" || { echo "standard output lacks: '$line'"; fail=1; }
done
names="$work/names"
mkdir -p "$names"
sed 's/^EXPTRANS 1.0 0.5 0 3 12 0$/EXPTRANS 1.0 0.5 0 L1 L10 0/' "$deck" > "$names/deck.inp"
grep -q '^EXPTRANS 1.0 0.5 0 L1 L10 0$' "$names/deck.inp" || { echo "no EXPTRANS card to rename"; exit 1; }
(cd "$names" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2> stderr.txt)
status=$?
[ $status -ne 0 ] || { echo "region names on EXPTRANS: exit status 0, expected a stop"; fail=1; }
for f in stdout.txt fort.11; do
  for line in " *** The 4th field L1         of the following input card ***" \
              " *** does not contain a valid formatted real number    ***" \
              " *** EXPTRANS by region takes region numbers, not region names, in WHAT(4) to WHAT(6) ***"; do
    grep -qxF -- "$line" "$names/$f" || { echo "$f of the run with region names lacks: '$line'"; fail=1; }
  done
done
exit $fail
