#!/usr/bin/env bash
# Fission neutrons per fission of 2 MeV neutrons in a small sphere of natural uranium equal the
# evaluations' nu-bar: nine fissions in ten happen in the source group [1.97, 2.13] MeV, where
# MT452 of U-238 (JEFF-3.3) runs from 2.631 to 2.652 and that of U-235 (ENDF/B-VII.1) from 2.650
# to 2.668; the run's ratio (fission neutrons of the low-energy secondaries table over the
# LE-FISS count of the region) must lie within three standard errors (about 10000 fissions,
# 0.011 each) of that range.  Every neutron has group data here: nothing ends below threshold,
# and the energy balance closes.  START says that the unresolved ranges of the three isotopes
# are shielded from sampled resonance ladders, none kept dilute.
set -euo pipefail
work=$1
here=$(cd "$(dirname "$0")/.." && pwd)
grep -q '^     unresolved resonance ranges shielded from resonance ladders .*: U-234 1.5-100 keV, U-235 2.25-25 keV, U-238 20-149 keV$' \
  "$work/stdout.txt" || { echo "START does not say that the unresolved ranges are shielded"; exit 1; }
if grep -q 'unresolved resonance ranges kept infinitely dilute' "$work/stdout.txt"; then
  echo "START keeps an unresolved range of uranium dilute"; exit 1
fi
python3 "$here/energy_balance.py" "$work/fort.11"
grep -q '^   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles below threshold$' "$work/fort.11" ||
  { grep 'below threshold' "$work/fort.11"; echo "neutrons ended below threshold"; exit 1; }
python3 - "$work/fort.11" "$work/fort.30" <<'PY'
import re, sys
listing = open(sys.argv[1]).read()
m = re.search(r"^ +(\S+) \( *[\d.]+%\) +\S+ \( *[\d.]+%\) fission NEUTRON", listing, re.M)
fis_n = float(m.group(1))
fissions = float(re.findall(r"-?\d\.\d+E[+-]\d+", open(sys.argv[2]).read().split("format")[-1])[0])
nu = fis_n / fissions
print("fission neutrons per fission %.4f (%.4g per primary over %.4g fissions per primary)" % (nu, fis_n, fissions))
if not 2.631 - 0.033 <= nu <= 2.668 + 0.033:
    sys.exit("fission neutrons per fission %.4f, nu-bar of the evaluations 2.631-2.668" % nu)
PY
