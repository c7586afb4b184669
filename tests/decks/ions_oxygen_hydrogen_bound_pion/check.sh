#!/usr/bin/env bash
# The run follows every history to its end (expect.txt), and no event leaves a slow pion bound
# below its mass at every radius of what is left of the nucleus: with the nucleons that leave the
# cascade climbing the well from their own separation energy, the remnant keeps the energy to
# free its pions (none in 300000 histories; about one in 10000 while the neutrons knocked out
# by a nucleon took the difference of the two kinds' separation energies from the remnant). The
# resampling of such an event is checked in tests/cascade/next_interaction_test.cpp.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
n=$(grep -c "Nwisel: no allowed point for a bound particle, the event is resampled" "$work/fort.15")
[ "$n" -le 1 ] || { echo "$n events resampled for a bound particle"; exit 1; }
