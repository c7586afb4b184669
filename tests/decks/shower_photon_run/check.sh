#!/usr/bin/env bash
# 1 GeV photons through lead and water: nothing is missing from the energy balance of the run
# summary beyond the rounding of the tallies' sums (|missing| <= 1e-12 GeV per GeV available),
# and a second run from the same seeds gives the same final seeds and summary (rerun_same.sh).
# The listing names, once each, the absolute path of every shower data file the run read: the
# build's own data directory, as VRUPRO is not set.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
data=$(cd "$(dirname "$(readlink -f "$2")")" && pwd)/data
for f in fluodt.dat gxsect.bin cohff.bin brems_fin.bin cmpdop.dat; do
  paths=$(sed -n "s/^ \*\*\* [A-Za-z -]* data file: \(.*\/$f\)\$/\1/p" "$work/fort.11")
  [ "$paths" = "$data/$f" ] || { echo "the listing names '$paths' for $f, not $data/$f"; exit 1; }
done
sed -n '/GeV available per beam/,/GeV missing/p' "$work/fort.11" |
  awk '/GeV available per beam/ { a = $1 } /GeV missing/ { m = $1 }
    END { exit !(a > 0 && (m < 0 ? -m : m) <= 1e-12 * a) }' ||
  { echo "energy balance does not close"; exit 1; }
exec "$here/rerun_same.sh" "$@"
