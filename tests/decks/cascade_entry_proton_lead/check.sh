#!/usr/bin/env bash
# Projectiles entering lead nuclei through the cascade entry: no frame or orbit vector needed
# renormalising beyond its print threshold and no projectile was stuck outside the nucleus; the
# run's energy balance closes (deposits, the missing binding energy and the discarded neutrinos
# add up to the beam energy) and a second run repeats the first.
# usage: check.sh <work dir> <voran> <deck folder> [beam energy, GeV]
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
beam=${4:-1.0}
status=0
for w in ' Bimsel, TXYZ:' ' Rcfset, TXYZ:' ' Couini, TXYZ:' ' BIMSEL:K0/K+ STUCK'; do
  if grep -qF -e "$w" "$work/fort.15" 2>/dev/null; then
    echo "cascade entry: '$w' on unit 15:"
    grep -m3 -F -e "$w" "$work/fort.15"
    status=1
  fi
done
grep -q "Total number of inelastic interactions" "$work/fort.11" || { echo "no summary"; status=1; }
python3 - "$work/fort.11" "$beam" <<'PY' || status=1
import re, sys
text = open(sys.argv[1], errors="replace").read()
beam = float(sys.argv[2])
total = re.search(r"^ Total \(integrated over volume\): +\S+ +\S+ +(\S+)", text, re.M)
missing = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M)
discarded = re.search(r"^ +(\S+) +\( *-?[\d.]+%\) .* GeV particles discarded", text, re.M)
stars = re.search(r"Total number of inelastic interactions \(stars\): +(\d+)", text)
if not total or not missing or not discarded or not stars:
    sys.exit("no region table, energy balance or star count")
if int(stars.group(1)) < 100:
    sys.exit("only %s inelastic interactions" % stars.group(1))
dep, miss = float(total.group(1).replace("D", "E")), float(missing.group(1))
disc = float(discarded.group(1))
if not -1e-6 <= miss < 0.1 * beam or abs(dep + miss + disc - beam) > 1e-3 * beam:
    sys.exit("deposits %.9e, missing %g and discarded %g GeV do not add up to the %g GeV beam"
             % (dep, miss, disc, beam))
PY
[ $status -eq 0 ] || exit 1
exec "$here/rerun_same.sh" "$1" "$2" "$3"
