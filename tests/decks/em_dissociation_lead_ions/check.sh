#!/usr/bin/env bash
# Lead ions in lead with electromagnetic dissociation of projectile and target: the listing
# gives a cross section per lead atom that is not 0, shared alike between the ion broken up by
# the lead nucleus and the lead nucleus broken up by the ion (the same pair of nuclei in both
# roles, lead-204 aside, which has no photoabsorption table); the energy balance of the ions
# broken up in the foil closes (energy_balance.py).
set -u
work=$1
python3 - "$work/fort.11" <<'PY' || exit 1
import re, sys
text = open(sys.argv[1], errors="replace").read()
m = re.search(r"Electromagnetic dissociation of the beam in media # +\d+: +(\S+) mb per atom "
              r"\(beam +(\S+) mb, target +(\S+) mb\)", text)
if not m:
    sys.exit("no electromagnetic-dissociation cross section on the listing")
total, beam, target = (float(x) for x in m.groups())
if not total > 1000.0:
    sys.exit(f"electromagnetic dissociation of lead by lead {total} mb, expected barns")
if abs(beam + target - total) > 1e-3 * total or not 0.9 < beam / target < 1.2:
    sys.exit(f"beam {beam} and target {target} mb do not share {total} mb as expected")
PY
exec python3 "$(dirname "$0")/../energy_balance.py" "$work/fort.11" --black-hole
