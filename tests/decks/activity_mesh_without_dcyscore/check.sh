#!/usr/bin/env bash
# The activity binnings without a DCYSCORE card are named on standard output at START, before the
# first history; the one with a cooling time is not named and scores the decays.
set -u
cd "$1" || exit 1
for n in '2 "NoCool    " of ACTIVITY' '3 "NoCoolMass" of ACTOMASS'; do
  grep -qF " *** Binning n. $n has no DCYSCORE card:" stdout.txt ||
    { echo "no message on standard output for binning $n"; exit 1; }
done
grep -qF 'Binning n. 1 ' stdout.txt && { echo "binning 1 has its DCYSCORE card but is named"; exit 1; }
grep -A8 'binning n.   1  "Cooled' fort.11 | tail -9 | grep -qE '^ +[1-9]\.[0-9]{4}E\+09$' ||
  { echo "binning 1 does not hold the activity of the 143Sm decays"; exit 1; }
exit 0
