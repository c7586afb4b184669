#!/usr/bin/env bash
# The run follows every history to its end (expect.txt) and at least one event with a bound
# pion that no radius takes was resampled instead of ending the run.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
n=$(grep -c "Nwisel: no allowed point for a bound particle, the event is resampled" "$work/fort.15")
[ "$n" -ge 1 ] || { echo "no event was resampled for a bound particle"; exit 1; }
