#!/usr/bin/env bash
# Negative pions stopping in lead and captured at rest: no trajectory vector needed
# renormalising beyond its print threshold, the deposits, the binding energy of the nucleons the
# captures free and the discarded neutrinos add up to the kinetic energy plus the rest mass the
# captured pions give up, and a second run repeats the first.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
for w in ' COUSET, TXYZ:' ' Rscomp1, TXYZ:' ' Rstsel, TXYZ:'; do
  if grep -qF -e "$w" "$work/fort.15" 2>/dev/null; then
    echo "cascade tracking: '$w' on unit 15:"
    grep -m3 -F -e "$w" "$work/fort.15"
    exit 1
  fi
done
python3 - "$work/fort.11" 0.18957 <<'PY' || exit 1
import re, sys
text = open(sys.argv[1], errors="replace").read()
beam = float(sys.argv[2])
total = re.search(r"^ Total \(integrated over volume\): +\S+ +\S+ +(\S+)", text, re.M)
missing = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M)
discarded = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) .* GeV particles discarded", text, re.M)
stars = re.search(r"Total number of inelastic interactions \(stars\): +(\d+)", text)
if not (total and missing and discarded and stars):
    sys.exit("no energy balance in the listing")
if int(stars.group(1)) < 5000:
    sys.exit("only %s inelastic interactions" % stars.group(1))
dep, miss = float(total.group(1).replace("D", "E")), float(missing.group(1))
disc = float(discarded.group(1))
# The binding energy of the nucleons a capture frees stays below the pion's rest mass.
if not 0 < miss < 0.13957 or abs(dep + miss + disc - beam) > 1e-3 * beam:
    sys.exit("deposits %.9e, missing %g and discarded %g GeV do not add up to the %g GeV beam"
             % (dep, miss, disc, beam))
PY
exec "$here/rerun_same.sh" "$@"
