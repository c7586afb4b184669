#!/usr/bin/env bash
# Ion histories and ion-ion events, where the users of ion beams wait:
#  - 12C ions of 400 MeV/u into a water phantom with a 400-bin depth-dose mesh
#    (bench/ion_carbon_water.inp, 200 primaries by default: the tables made on first need and
#    the spread of the histories weigh several M per primary in a run of 20) and 56Fe ions of
#    1 GeV/u through a 1 cm carbon slab (bench/ion_iron_carbon.inp): the instructions per primary
#    counted by callgrind (a run of N primaries less a one-primary run, steady on a busy machine)
#    and the processor time per
#    primary that the run itself reports (its "Average CPU time" line, the fastest of three runs);
#  - one ion-ion event of 12C+12C at 400 MeV/u (bench/ion_qmd_carbon.inp, 0.5 cm of carbon) and of
#    208Pb+208Pb at 1 GeV/u (bench/ion_qmd_lead.inp, 2 mm of lead), each thin target followed by a
#    black hole and with no delta rays in it.  Two figures per event: the instructions of the QMD
#    event generator itself (eveqmd with all it calls, from the callgrind profile of the run of N
#    primaries, over its number of calls), and the whole run of N primaries less the one-primary
#    run over the difference of their counts of events, which also holds the transport of the
#    event's products through the target and their own interactions (most of the other inelastic
#    interactions of the listing: neutrons, protons and pions of the event) and the ions that
#    cross without interacting.  With delta rays a 1 GeV/u lead ion costs far more in the
#    electrons it sets free than in its events (see docs/PERFORMANCE.md).
# usage: bench/ion_histories.sh <voran> [carbon primaries] [iron primaries] [12C+12C primaries]
#                               [208Pb+208Pb primaries]
set -euo pipefail
exe=$(readlink -f "$1")
ncarbon=${2:-200}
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
# qmd_events <callgrind file>: "<instructions> <calls>" of the QMD event generator (eveqmd and all
# it calls), read from the caller tree of the profile.
qmd_events() {
  callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$1" 2> /dev/null | python3 -c '
import re, sys
calls = 0
for line in sys.stdin:
    if not line.strip():
        calls = 0
    elif " < " in line:
        m = re.search(r"\((\d+)x\)", line)
        calls += int(m.group(1)) if m else 0
    elif re.search(r"\*\s+\S*voran::eveqmd\(", line):
        print(int(line.split()[0].replace(",", "")), calls)
        sys.exit(0)
print(0, 0)'
}
# count_both <deck> <primaries> [keep]: the deck run under callgrind with that many primaries
# (folder <tag>_full) and with one (<tag>_one), with keep their profiles left as cg.out in the
# folders; sets tag, iN and i1 of the caller.
count_both() {
  tag=$(basename "$1" .inp)
  deck "$1" "$2" > "${tag}_full.inp"
  deck "$1" 1 > "${tag}_one.inp"
  iN=$(callgrind_instructions "${tag}_full.inp" "${tag}_full" "${@:3}")
  i1=$(callgrind_instructions "${tag}_one.inp" "${tag}_one" "${@:3}")
}
histories() { # <label> <deck> <primaries>
  local label=$1 input=$2 n=$3 iN i1 t tag
  count_both "$input" "$n"
  t=$(cpu_per_primary "${tag}_full.inp")
  printf '%-40s %12d instructions per primary, %.2f ms per primary\n' "$label" \
    $(((iN - i1) / (n - 1))) "$t"
}
events() { # <label> <deck> <primaries>
  local label=$1 input=$2 n=$3 iN i1 sN tag gen calls gen1 calls1
  count_both "$input" "$n" keep
  sN=$(stars "${tag}_full")
  read -r gen calls < <(qmd_events "${tag}_full/cg.out")
  read -r gen1 calls1 < <(qmd_events "${tag}_one/cg.out")
  rm -f "${tag}_full/cg.out" "${tag}_one/cg.out"
  if [ "$calls" -le "$calls1" ]; then
    echo "$label: no QMD event beyond those of the one-primary run in $n primaries:" \
      "give more primaries"
    return 1
  fi
  # The first primary of the long run is the history of the one-primary run: its events are in
  # both runs, and in the generator's count of the long run.
  printf '%-40s %12d instructions per event in the generator, %d per event for the whole run\n' \
    "$label" $((gen / calls)) $(((iN - i1) / (calls - calls1)))
  printf '%-40s (%d events in %d primaries, %d in one; %d inelastic interactions of all kinds)\n' \
    "" "$calls" "$n" "$calls1" "$sN"
}
histories "12C 0.4 GeV/u, water phantom, depth dose" "$here/ion_carbon_water.inp" "$ncarbon"
histories "56Fe 1 GeV/u on 1 cm of carbon" "$here/ion_iron_carbon.inp" "$niron"
events "12C+12C event at 0.4 GeV/u" "$here/ion_qmd_carbon.inp" "$ncc"
events "208Pb+208Pb event at 1 GeV/u" "$here/ion_qmd_lead.inp" "$npb"
