#!/usr/bin/env bash
# Ion histories and ion-ion events, where the users of ion beams wait:
#  - 12C ions of 400 MeV/u into a water phantom with a 400-bin depth-dose mesh
#    (bench/ion_carbon_water.inp) and 56Fe ions of 1 GeV/u through a 1 cm carbon slab
#    (bench/ion_iron_carbon.inp): the instructions per primary counted by callgrind (a run of N
#    primaries less a one-primary run, steady on a busy machine) and the processor time per
#    primary that the run itself reports (its "Average CPU time" line, the fastest of three runs);
#  - one ion-ion event of 12C+12C at 400 MeV/u (bench/ion_qmd_carbon.inp, 0.5 cm of carbon) and of
#    208Pb+208Pb at 1 GeV/u (bench/ion_qmd_lead.inp, 2 mm of lead), each thin target followed by a
#    black hole and with no delta rays in it: the instructions of a run of N primaries less those
#    of a one-primary run, divided by the difference of their counts of inelastic interactions
#    (the "Total number of inelastic interactions (stars)" line of the listing).  The ions that
#    cross without interacting and the few secondaries that interact in the thin target are
#    counted in; they are a small share of an event.  With delta rays a 1 GeV/u lead ion costs
#    far more in the electrons it sets free than in its events (see docs/PERFORMANCE.md).
# usage: bench/ion_histories.sh <voran> [carbon primaries] [iron primaries] [12C+12C primaries]
#                               [208Pb+208Pb primaries]
set -euo pipefail
exe=$(readlink -f "$1")
ncarbon=${2:-20}
niron=${3:-20}
ncc=${4:-60}
npb=${5:-40}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_ions_XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
. "$here/run_counts.sh"
deck() { sed "s/^START .*/START     $(printf '%7.1f' "$2")/" "$1"; } # <deck> <primaries>
stars() { # <folder>: the count of inelastic interactions in its listing
  grep -h 'Total number of inelastic interactions (stars)' "$1/fort.11" | awk '{print $NF}'
}
# count_both <deck> <primaries>: the deck run under callgrind with that many primaries (folder
# <tag>_full) and with one (<tag>_one); sets tag, iN and i1 of the caller.
count_both() {
  tag=$(basename "$1" .inp)
  deck "$1" "$2" > "${tag}_full.inp"
  deck "$1" 1 > "${tag}_one.inp"
  iN=$(callgrind_instructions "${tag}_full.inp" "${tag}_full")
  i1=$(callgrind_instructions "${tag}_one.inp" "${tag}_one")
}
histories() { # <label> <deck> <primaries>
  local label=$1 input=$2 n=$3 iN i1 t tag
  count_both "$input" "$n"
  t=$(cpu_per_primary "${tag}_full.inp")
  printf '%-40s %12d instructions per primary, %.2f ms per primary\n' "$label" \
    $(((iN - i1) / (n - 1))) "$t"
}
events() { # <label> <deck> <primaries>
  local label=$1 input=$2 n=$3 iN i1 sN s1 tag
  count_both "$input" "$n"
  sN=$(stars "${tag}_full")
  s1=$(stars "${tag}_one")
  if [ "$sN" -le "$s1" ]; then
    echo "$label: no interaction beyond those of the one-primary run in $n primaries:" \
      "give more primaries"
    return 1
  fi
  printf '%-40s %12d instructions per event (%d events in %d primaries, %d in one)\n' \
    "$label" $(((iN - i1) / (sN - s1))) "$((sN - s1))" "$n" "$s1"
}
histories "12C 0.4 GeV/u, water phantom, depth dose" "$here/ion_carbon_water.inp" "$ncarbon"
histories "56Fe 1 GeV/u on 1 cm of carbon" "$here/ion_iron_carbon.inp" "$niron"
events "12C+12C event at 0.4 GeV/u" "$here/ion_qmd_carbon.inp" "$ncc"
events "208Pb+208Pb event at 1 GeV/u" "$here/ion_qmd_lead.inp" "$npb"
