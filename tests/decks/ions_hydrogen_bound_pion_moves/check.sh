#!/usr/bin/env bash
# The deck of seeded.inp started from the stored generator state seeds.txt (unit 1): the file
# is accepted for the seed 101, and the run goes on to its end without an event that leaves a
# slow pion bound below its mass at every radius of the nucleus (the first history had one
# while the neutrons knocked out by a nucleon took the difference of the two kinds' separation
# energies from the remnant, about one history in 900; none in 4000 since). The resampling of
# such an event is checked in tests/cascade/next_interaction_test.cpp.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; here=$3; decks=$(cd "$(dirname "$0")/.." && pwd)
"$decks/run_seeded.sh" "$work" "$exe" "$here" || exit 1
cd "$work/seeded" || exit 1
grep -q "Nwisel: no allowed point for a bound particle, the event is resampled" fort.15 &&
  { echo "an event was resampled for a bound particle"; exit 1; }
grep -q 'Total number of primaries run: *3 ' fort.11 || { echo "the seeded run did not end"; exit 1; }
exit 0
