#!/usr/bin/env bash
# 1 GeV photons through lead and water: nothing is missing from the energy balance of the run
# summary beyond the rounding of the tallies' sums (|missing| <= 1e-12 GeV per GeV available),
# and a second run from the same seeds gives the same final seeds and summary (rerun_same.sh).
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
sed -n '/GeV available per beam/,/GeV missing/p' "$work/fort.11" |
  awk '/GeV available per beam/ { a = $1 } /GeV missing/ { m = $1 }
    END { exit !(a > 0 && (m < 0 ? -m : m) <= 1e-12 * a) }' ||
  { echo "energy balance does not close"; exit 1; }
exec "$here/rerun_same.sh" "$@"
