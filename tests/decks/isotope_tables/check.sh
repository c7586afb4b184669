#!/usr/bin/env bash
# The isotope tables of hydrogen, oxygen, iron and lead come out consistent: no warning of the
# Fermi-energy, level or nucleon-number checks, of the density fits (nucleon number, mean-square
# radius), of the level radii, no Coulomb-table complaint and no root search that ran out of
# calls anywhere the run writes; the run's energy balance closes and a second run repeats it.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for f in fort.11 fort.15 stdout.txt stderr.txt; do
  [ -f "$work/$f" ] || continue
  for w in ' *** Inconsistent Fermi energy:' ' *** Ekfchk,Ekfjnc:' ' **** ABTAR, AITEST' ' VCOUL(0)' \
           ' **** JNZ, AITEST' ' **** RRMSSF, RRMSTS' ' *** Setrmx error' 'too many function calls'; do
    if grep -qF -e "$w" "$work/$f"; then
      echo "isotope_tables: '$w' in $f:"
      grep -m3 -F -e "$w" "$work/$f"
      status=1
    fi
  done
done
# Balance: the ENERGY column of the region table (black hole included), the summary's missing
# energy (the binding the nuclear reactions free) and the discarded particles (neutrinos of pion
# and muon decays) add up to the 1 GeV of each proton.
python3 - "$work/fort.11" <<'PY' || status=1
import re, sys
text = open(sys.argv[1], errors="replace").read()
total = re.search(r"^ Total \(integrated over volume\): +\S+ +\S+ +(\S+)", text, re.M)
missing = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M)
discarded = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) .* GeV particles discarded", text, re.M)
if not total or not missing or not discarded:
    sys.exit("no region table or no energy balance")
dep, miss = float(total.group(1).replace("D", "E")), float(missing.group(1))
disc = float(discarded.group(1))
if not -1e-6 <= miss < 1.0 or abs(dep + miss + disc - 1.0) > 1e-3:
    sys.exit("deposits %.9e, missing %g and discarded %g GeV do not add up to the 1 GeV beam"
             % (dep, miss, disc))
PY
[ $status -eq 0 ] || exit 1
exec "$here/rerun_same.sh" "$@"
