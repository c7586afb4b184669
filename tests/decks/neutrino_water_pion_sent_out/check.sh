#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 12345, the history runs to its end (the pion sent out, trapped and
# selected again is tracked with its own formation paths instead of being stepped without
# end), and the energy balance of the listing closes.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
python3 "$decks/energy_balance.py" fort.11 || exit 1
exit 0
