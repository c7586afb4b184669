#!/usr/bin/env bash
# Checks of 0.2 GeV positive pions on carbon with the coalescence switched on: the run makes more
# deuterons, tritons, helium-3 and alpha particles per inelastic interaction than the same deck
# without the PHYSICS COALESCE card (run beside it), deuterons alone clearly more: their excess
# per interaction above four standard errors of the two runs' deuteron counts (the yields are
# compared per interaction: the number of interactions does not depend on the coalescence, and
# its own spread between the two runs would blur the light-nuclei difference; the excess is
# judged against the counts, not as a ratio, since the deuterons the de-excitation evaporates
# without coalescence grow with the excitation the cascade leaves); no coalescence check line
# is written; the energy balance closes; a second run repeats the first.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; exe=$2; deck=$3; here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$work/plain" && cd "$work/plain" || exit 1
grep -v '^PHYSICS' "$deck/deck.inp" | "$exe" > /dev/null 2>&1 || { echo "run without COALESCE failed"; exit 1; }
python3 - "$work" <<'PY' || exit 1
import sys
work = sys.argv[1]

def ions(listing):
    lines = open(listing, errors="replace").read().splitlines()
    at = next((i for i, l in enumerate(lines)
               if "Number of secondaries generated in inelastic interactions per beam" in l), None)
    if at is None:
        sys.exit(f"{listing}: no table of secondaries")
    found = {}
    for l in lines[at + 2:at + 60]:
        f = l.split()
        if len(f) >= 5 and f[-1] in ("DEUTERON", "TRITON", "3-HELIUM", "4-HELIUM"):
            found[f[-1]] = float(f[0])
    if len(found) != 4:
        sys.exit(f"{listing}: light nuclei {found}")
    stars = [l for l in lines if "Total number of inelastic interactions (stars):" in l]
    if not stars or float(stars[0].split()[-1]) <= 0:
        sys.exit(f"{listing}: no count of inelastic interactions")
    n = float(stars[0].split()[-1])
    runs = [l for l in lines if "Total number of primaries run:" in l]
    if not runs:
        sys.exit(f"{listing}: no count of primaries")
    primaries = float(runs[0].split()[5])
    # Per interaction, with the deuterons counted (unit weights) for their standard error.
    per = {k: v * primaries / n for k, v in found.items()}
    return per, found["DEUTERON"] * primaries / n ** 2

(on, von), (off, voff) = ions(f"{work}/fort.11"), ions(f"{work}/plain/fort.11")
if not sum(on.values()) > sum(off.values()):
    sys.exit(f"light nuclei with coalescence {on}, without {off}")
excess, err = on["DEUTERON"] - off["DEUTERON"], (von + voff) ** 0.5
if not excess > 4 * err:
    sys.exit(f"deuterons per interaction with coalescence {on['DEUTERON']}, without "
             f"{off['DEUTERON']}: excess {excess} within four standard errors ({err})")
for unit in ("fort.11", "fort.15"):
    for line in open(f"{work}/{unit}", errors="replace"):
        if line.startswith((" *** Clscst", " *** Fncrst", " *** Pionuc", " Tesmur", " **** Umfnst")):
            sys.exit(f"check line on {unit}: " + line.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole || exit 1
exec "$here/rerun_same.sh" "$work" "$exe" "$deck"
