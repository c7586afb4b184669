#!/usr/bin/env bash
# Checks of the decks of charged pions on carbon through the intranuclear cascade. USRYIELD
# estimators on binary units 31 to 33 hold the photons, protons and neutrons leaving the carbon
# (kinetic energy in 10 MeV bins from 0, second variable over 10 units); the table of secondaries
# of the listing gives what the interactions made per beam particle.
#   flight+ / flight-: pions of either charge in flight. Photons above 20 MeV leave (the decay
#     photons of the pi0 that charge exchange makes: between half of and all the two photons of
#     each pi0 made); the nucleons of the beam's charge lead (a pi+ is absorbed on a pn pair into
#     two protons and knocks out protons, a pi- neutrons), and so do the pions of the beam's charge.
#   stopped: negative pions stopping in graphite and captured at rest. No pion is made and none
#     leaves (units 34 and 35: pi+, pi-); the absorption on nucleon pairs makes more than two
#     nucleons per pion, neutrons more than twice as many as protons; photons of 100 to 200 MeV
#     from the radiative capture on one proton leave in 0.5 to 10 percent of the events.
# Then: no check line of the pion collisions or of the coalescence is written on units 11 and 15,
# the energy balance closes, a second run repeats the first.
# usage: cascade_pion_yields.sh <work dir> <voran> <deck folder> flight+|flight-|stopped
set -u
work=$1; exe=$2; deck=$3; mode=$4; here=$(cd "$(dirname "$0")" && pwd)
DECKS=$here python3 - "$work" "$mode" <<'PY' || exit 1
import os, re, sys
work, mode = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.environ["DECKS"])
from binary_records import yields
os.chdir(work)
listing = open("fort.11", errors="replace").read().split("\n")
at = next((i for i, l in enumerate(listing)
           if "Number of secondaries generated in inelastic interactions per beam" in l), None)
if at is None:
    sys.exit("no table of secondaries")
made = {}
for l in listing[at + 2:at + 70]:
    f = l.split()
    if len(f) >= 5 and f[-1] in ("PROTON", "NEUTRON", "PION+", "PION-", "PIZERO"):
        made[f[-1]] = float(f[0])
if len(made) != 5:
    sys.exit(f"secondaries {made}")
# Particles per beam particle in a bin: yield x 0.01 GeV x 10 units of the second variable.
count = lambda unit, lo, hi: sum(yields(f"fort.{unit}")[lo:hi]) * 0.1
if mode.startswith("flight"):
    photons = count(31, 2, 30)
    if not 0.5 * 2 * made["PIZERO"] < photons <= 2 * made["PIZERO"]:
        sys.exit(f"photons above 20 MeV {photons} per beam particle, pi0 made {made['PIZERO']}")
    same, other = ("PROTON", "NEUTRON") if mode == "flight+" else ("NEUTRON", "PROTON")
    if not made[same] > 1.5 * made[other]:
        sys.exit(f"nucleons made {made}")
    same, other = ("PION+", "PION-") if mode == "flight+" else ("PION-", "PION+")
    if not made[same] > 10 * made[other]:
        sys.exit(f"pions made {made}")
    for unit in (32, 33):
        if not count(unit, 0, 30) > 0:
            sys.exit(f"nothing leaves on unit {unit}")
elif mode == "stopped":
    if made["PION+"] or made["PION-"] or made["PIZERO"]:
        sys.exit(f"pions made at rest: {made}")
    for unit in (34, 35):
        if sum(yields(f"fort.{unit}")):
            sys.exit(f"pions leave on unit {unit}")
    if not (made["PROTON"] + made["NEUTRON"] > 2 and made["NEUTRON"] > 2 * made["PROTON"]):
        sys.exit(f"nucleons made {made}")
    hard = count(31, 10, 20)
    if not 0.005 < hard < 0.1:
        sys.exit(f"photons of 100 to 200 MeV per beam particle: {hard}")
else:
    sys.exit(f"unknown mode {mode}")
for unit in ("fort.11", "fort.15"):
    for l in open(unit, errors="replace"):
        if l.startswith((" *** Pionuc", " *** Clscst", " *** Fncrst", " Tesmur", " **** Umfnst")):
            sys.exit(f"check line on {unit}: " + l.rstrip())
PY
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole || exit 1
exec "$here/rerun_same.sh" "$work" "$exe" "$deck"
