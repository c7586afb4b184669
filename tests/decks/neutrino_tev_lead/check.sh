#!/usr/bin/env bash
# The run follows every history to its end, the energy balance of the listing closes, and at
# least one event too large for the cascade's particle list was resampled instead of ending the
# run.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/energy_balance.py" "$work/fort.11" || exit 1
n=$(grep -c "cascade particle list full (PARNUC), the event is resampled" "$work/fort.15")
[ "$n" -ge 1 ] || { echo "no event was resampled for a full cascade list"; exit 1; }
