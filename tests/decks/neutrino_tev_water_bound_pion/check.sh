#!/usr/bin/env bash
# The run follows every history to its end, the energy balance of the listing closes, and the
# event with a bound pion that cannot be freed was resampled instead of ending the run.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/energy_balance.py" "$work/fort.11" || exit 1
grep -q "Nwisel: no allowed point for a bound particle, the event is resampled" "$work/fort.15" ||
  { echo "no event was resampled for a bound particle"; exit 1; }
