#!/usr/bin/env bash
# The notice of photonuclear interactions left off, for a table of beams and PHOTONUC cards: the
# materials it must name and those it must not (a material with PHOTONUC, or one whose lowest
# threshold lies above the photons' reach), on standard output as in the listing.
set -u
work=$1 exe=$2 deck=$3
/usr/bin/python3 - "$work" "$exe" "$deck/deck.inp" <<'PY'
import os, re, subprocess, sys
work, exe, template = sys.argv[1:4]
deck = open(template).read()
HEAD = " *** Photonuclear interactions are off"
W = " ***   TUNGSTEN  lowest threshold 6.191 MeV: A = 183, Z = 74, (g,n)"
CU = " ***   COPPER    lowest threshold 6.119 MeV: A = 63, Z = 29, (g,p)"
# The cards that switch the materials named on, one per run of consecutive material indices.
CARD_W = " ***     PHOTONUC          1.        0.        0.  TUNGSTEN  TUNGSTEN"
CARD_CU = " ***     PHOTONUC          1.        0.        0.    COPPER    COPPER"
# (beam particle, kinetic energy in GeV, PHOTONUC card or "", lines present, lines absent)
CASES = [
    ("ELECTRON", 0.015, "", [HEAD, W, CU, CARD_W, CARD_CU], []),
    # Switched on for tungsten: copper alone is named, with its card alone.
    ("ELECTRON", 0.015, ("TUNGSTEN",), [HEAD, CU, CARD_CU], [W, CARD_W]),
    ("ELECTRON", 0.015, ("COPPER", "TUNGSTEN"), [], [HEAD]),
    # Between the two thresholds: tungsten only; below both: no notice.
    ("PHOTON", 0.00616, "", [HEAD, CU, CARD_CU], [W, CARD_W]),
    ("ELECTRON", 0.0061, "", [], [HEAD]),
    # A positron annihilating in flight reaches 1.02 MeV beyond its kinetic energy.
    ("POSITRON", 0.0053, "", [HEAD, CU, W], []),
    # Hadron beams are not judged.
    ("PROTON", 0.1, "", [], [HEAD]),
]
failures = 0
for particle, e, card, present, absent in CASES:
    # The cards in the fixed layout: keyword, six fields of ten columns, SDUM.
    beam = f"{'BEAM':<10}{-e:>10.5g}" + " " * 50 + f"{particle:<10}"
    text = re.sub(r"(?m)^BEAM .*$", beam, deck)
    for m in card:
        text = re.sub(r"(?m)^START", f"{'PHOTONUC':<10}{'1.':>10}" + " " * 20 + f"{m:>10}\nSTART",
                      text, count=1)
    run = os.path.join(work, f"case_{particle}_{e:g}_{'_'.join(card)}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if r.returncode != 0:
        print(f"{particle} {e:g} {card!r}: exit status {r.returncode}")
        failures += 1
        continue
    for where, got in (("listing", open(os.path.join(run, "fort.11"), errors="replace").read()),
                       ("standard output", r.stdout.decode(errors="replace"))):
        lines = got.split("\n")
        for want in present:
            if not any(want in l for l in lines):
                print(f"{particle} {e:g} {card!r}, {where}: missing {want!r}")
                failures += 1
        for bad in absent:
            if any(l.startswith(bad) for l in lines):
                print(f"{particle} {e:g} {card!r}, {where}: unexpected {bad!r}")
                failures += 1
print(f"photonuclear notice: {len(CASES)} cases, {failures} failures")
sys.exit(1 if failures else 0)
PY
