#!/usr/bin/env bash
# 14.1 MeV neutrons (a pencil beam) on 1 mm of lead-208: the neutrons leaving it forward in the
# incident group and the next (its elastic scattering), per cell of 0.05 of the cosine, against
# the single-scatter expectation from the evaluated elastic law (single_scatter.py): every cell of
# the two forward bins (0.6 to 1) within 10 %, with the forward shapes that START says it loaded.
# Then the same deck with the library alone in the working directory (no neuxsc_forward.bin
# beside it): START says that the forward bins are drawn by the law of their means alone, and
# that law misses cells above 0.8 by more than 10 % (0.80-0.85 at 0.02 of the law, 0.90-0.95 at
# 3.6 times it). Misses that large show in 10^6 histories (the cells above 0.8 then have
# statistical errors of 5 % and less), so the second run takes a tenth of the first's.
set -euo pipefail
work=$1
exe=$2
folder=$3
src=$(cd "$folder/../../.." && pwd)
data=$(dirname "$exe")/data
grep -q ' \*\*\* START: forward shapes of the neutron transfers loaded (.*neuxsc_forward.bin)' "$work/stdout.txt" ||
  { echo "START does not say that the forward shapes are loaded"; exit 1; }
/usr/bin/python3 "$folder/single_scatter.py" "$src" "$data" "$work/fort.21" 1e7 0.10
mkdir "$work/alone"
for f in neuxsc.bin neuxsc.manifest selfshield.dat selfshield.sha256; do ln -s "$data/$f" "$work/alone/$f"; done
sed 's/^START 10000000\.$/START 1000000./' "$folder/deck.inp" > "$work/alone/deck.inp"
grep -q '^START 1000000\.$' "$work/alone/deck.inp" || { echo "the deck's START card is not the one of 10^7 histories"; exit 1; }
(cd "$work/alone" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1)
grep -q ' \*\*\* START: no forward shapes of the neutron transfers (neuxsc_forward.bin missing)' "$work/alone/stdout.txt" ||
  { echo "START does not say that the forward shapes are missing"; exit 1; }
/usr/bin/python3 "$folder/single_scatter.py" "$src" "$data" "$work/alone/fort.21" 1e6 0.10 --fail
