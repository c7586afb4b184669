#!/usr/bin/env bash
# The summary shows the multiple-scattering counters with scatterings done (the first block, of
# hadrons and muons; the shower block follows); the same deck run twice from the same seeds
# gives identical final seeds and an identical end-of-run summary.
set -u
work=$1; exe=$2; here=$3
cd "$work" || exit 1
grep -q ' \*\*\*\* Total number of not-performed scatterings in VORAN:' fort.11 ||
  { echo "no scattering counters in the summary"; exit 1; }
n=$(sed -n 's/.*Total multiple scatterings: *\([0-9.E+-]*\):.*/\1/p' fort.11 | head -1)
python3 -c "import sys; sys.exit(0 if float('$n') > 0 else 1)" ||
  { echo "no multiple scattering sampled"; exit 1; }
mkdir again && cd again || exit 1
"$exe" < "$here/deck.inp" > /dev/null 2>&1 || { echo "second run failed"; exit 1; }
cmp -s fort.2 ../fort.2 || { echo "final seed files differ between two runs"; exit 1; }
summary() { sed -n '/Total number of not-performed scatterings/,$p' "$1" | grep -v -i 'time\|cpu\|date'; }
diff <(summary ../fort.11) <(summary fort.11) > /dev/null || { echo "summaries differ"; exit 1; }
exit 0
