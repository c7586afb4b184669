#!/usr/bin/env bash
# The START notice of the dose-equivalent estimators, for a table of beams and conversion sets:
# the lines each case must show and the lines it must not show, on standard output and in the
# listing alike.  The deck itself (1 GeV protons, default set AMB74) must also show its notice
# on standard output exactly as in the listing.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
exe=$2
deck=$3
python3 - "$work" "$exe" "$deck/deck.inp" <<'PY'
import os, re, subprocess, sys
work, exe, template = sys.argv[1:4]
deck = open(template).read()

def notice(text):
    """The lines of the notice in a listing or standard output."""
    lines = text.split("\n")
    try:
        start = lines.index(" *** Dose-equivalent estimators and their fluence-to-dose conversion sets:")
    except ValueError:
        return []
    end = lines.index("", start)
    return lines[start:end]

failures = 0
own = notice(open(os.path.join(work, "fort.11"), errors="replace").read())
out = notice(open(os.path.join(work, "stdout.txt"), errors="replace").read())
if not own or own != out:
    print("the notice differs between the listing and standard output")
    failures += 1

NEUTRONS = " ***   neutrons from"
PIONS = " ***   positive pions"
# (particle, kinetic energy in GeV, set on the AUXSCORE card or "" for the default,
#  lines that must appear, line beginnings that must not)
CASES = [
    ("NEUTRON", 0.005, "EWT74",
     [" ***   USRBIN      1 Behind      EWT74  (effective dose)",
      " ***   protons from 0.005 to 10000 GeV",
      " ***   (neither are neutron ranges above 0.02 GeV: neutrons of the group treatment make"
      " neutrons in its groups only)"],
     [NEUTRONS, PIONS, " ***   muons"]),
    ("NEUTRON", 0.1, "EWT74",
     [" ***   neutrons from 0.02 to 10000 GeV",
      " ***     published values from 0.02 to 0.12 GeV in AMB74 (ambient dose equivalent)"],
     # Below the pion's rest energy no pion is made.
     [PIONS]),
    ("NEUTRON", 0.001, "AMB74", [" ***   photons from 0.01 to 100 GeV"], [NEUTRONS, PIONS]),
    ("ELECTRON", 0.01, "AMBGS",
     [" ***   photons: no coefficients in this set, they score nothing",
      " ***   electrons: no coefficients in this set, they score nothing",
      " ***   (ranges above 0.03 GeV, the highest kinetic energy a particle of this run can"
      " reach, are not listed)"],
     [PIONS, " ***   protons from 0.03981"]),
    ("PHOTON", 0.001, "EAPMP",
     [" ***   photons from 0.01 to 100 GeV (values of EAP74)",
      " ***   electrons from 0.005 to 100 GeV (values of EAP74)"],
     [PIONS]),
    ("MUON+", 1.0, "EWT74", [" ***   muons from 0.001 to 10000 GeV (values of EWTMP)"], []),
    ("PROTON", 1.0, "ENERGY", [], [" *** Dose-equivalent estimators", " *** Conversion set"]),
]
for particle, e, s, present, absent in CASES:
    text = re.sub(r"(?m)^BEAM .*$", f"BEAM {-e!r} 0 0 0 0 0 {particle}", deck)
    if s == "ENERGY":
        text = text.replace("USRBIN 12 DOSE-EQ", "USRBIN 12 ENERGY")
    elif s:
        text = re.sub(r"(?m)^START", f"AUXSCORE USRBIN 0 0 Behind Behind 0 {s}\nSTART", text)
    run = os.path.join(work, f"case_{particle}_{e:g}_{s}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if r.returncode != 0:
        print(f"{particle} {e:g} GeV {s}: exit status {r.returncode}")
        failures += 1
        continue
    for where, lines in (("listing", open(os.path.join(run, "fort.11"), errors="replace").read()),
                         ("standard output", r.stdout.decode(errors="replace"))):
        got = notice(lines)
        for want in present:
            if want not in got:
                print(f"{particle} {e:g} GeV {s}, {where}: missing {want!r}")
                failures += 1
        for bad in absent:
            found = [l for l in got if l.startswith(bad)] or \
                    [l for l in lines.split("\n") if bad.startswith(" *** D") and l.startswith(bad)]
            if found:
                print(f"{particle} {e:g} GeV {s}, {where}: unexpected {found[0]!r}")
                failures += 1
print(f"dose set notice: {len(CASES)} cases, {failures} failures")
sys.exit(1 if failures else 0)
PY
