#!/usr/bin/env bash
# 1 GeV photons through lead and water: nothing is missing from the energy balance of the run
# summary, and a second run from the same seeds gives the same final seeds and summary
# (rerun_same.sh).
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
sed -n '/GeV available per beam/,/GeV missing/p' "$work/fort.11" |
  grep -q '0.0000E+00  ( 0.0%)                      GeV missing' ||
  { echo "energy balance does not close"; exit 1; }
exec "$here/rerun_same.sh" "$@"
