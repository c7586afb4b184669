#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345, the history runs to its end (the pion sent out, trapped and
# selected again is tracked with its own formation paths instead of being stepped without
# end), and the energy balance of the listing closes.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
cd "$work" || exit 1
mkdir seeded && cp "$here/seeds.txt" seeded/fort.1 && cd seeded || exit 1
"$exe" < "$here/seeded.inp" > stdout.txt 2>&1; status=$?
[ "$status" -eq 0 ] || { echo "seeded run: exit status $status"; tail -3 stdout.txt; exit 1; }
grep -q 'Seed file not accepted' fort.11 && { echo "the stored generator state was rejected"; exit 1; }
python3 "$decks/energy_balance.py" fort.11 || exit 1
exit 0
