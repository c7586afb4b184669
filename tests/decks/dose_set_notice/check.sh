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
HEADER = " ***   estimator     name        set         particles (AUXSCORE filter)"
# (particle, kinetic energy in GeV, set on the AUXSCORE card or "" for the default, the AUXSCORE
#  particle filter or "", lines that must appear, line beginnings that must not, exit status)
CASES = [
    ("NEUTRON", 0.005, "EWT74", "",
     [HEADER,
      " ***   USRBIN      1 Behind      EWT74       all         (effective dose)",
      " ***   protons from 0.005 to 0.025 GeV",
      " ***   protons below 0.005 GeV: the set scores 0 there",
      " ***   electrons below 0.005 GeV: the set scores 0 there",
      " ***   (neither are neutron ranges above 0.02 GeV: neutrons of the group treatment make"
      " neutrons in its groups only)"],
     [NEUTRONS, PIONS, " ***   muons"], 0),
    ("NEUTRON", 0.1, "EWT74", "NEUTRON",
     [" ***   USRBIN      1 Behind      EWT74       NEUTRON     (effective dose)",
      " ***   neutrons from 0.02 to 0.12 GeV",
      " ***     published values from 0.02 to 0.12 GeV in AMB74 (ambient dose equivalent)"],
     # Below the pion's rest energy no pion is made.
     [PIONS], 0),
    ("NEUTRON", 0.001, "AMB74", "",
     [" ***   photons from 0.01 to 0.021 GeV",
      " ***   photons below 2.2174E-06 GeV: the set scores practically nothing there (less than"
      " 1E-06 pSv cm2)",
      " ***   protons below 0.034554 GeV: the set scores practically nothing there (less than"
      " 1E-06 pSv cm2)"],
     [NEUTRONS, PIONS], 0),
    # Photons, electrons and positrons below every photonuclear threshold make no hadron: no
    # neutron, proton, pion or muon ranges, and no ranges above the beam's own energy.
    ("PHOTON", 1.5e-5, "AMB74", "PHOTON",
     [" ***   USRBIN      1 Behind      AMB74       PHOTON      (ambient dose equivalent)",
      " ***   photons from 1E-06 to 1E-05 GeV",
      " ***   photons from 1.2884E-05 to 1.5729E-05 GeV: the values depart from the published"
      " table by up to -21 % (at 1.5E-05 GeV), its energies lying between the set's grid points",
      " ***   electrons below 0.1751 GeV: the set scores practically nothing there (less than"
      " 1E-06 pSv cm2)",
      " ***   (ranges above 1.5E-05 GeV, the highest kinetic energy a particle of this run can"
      " reach, are not listed)",
      " ***   (nor are the ranges of neutrons, protons, pions and muons: photons and electrons"
      " below 0.0016654 GeV make none)"],
     [" ***   neutrons", " ***   protons", PIONS, " ***   muons", " ***   photons from 0.01",
      " ***   electrons from", " ***   (neither"], 0),
    ("ELECTRON", 0.01, "AMBGS", "",
     [" ***   photons: no coefficients in this set, they score nothing",
      " ***   electrons: no coefficients in this set, they score nothing",
      " ***   protons below 0.031623 GeV: the set scores 0 there",
      " ***   neutrons below 7.9433E-12 GeV: the set scores 0 there",
      " ***   (ranges above 0.03 GeV, the highest kinetic energy a particle of this run can"
      " reach, are not listed)"],
     [PIONS, " ***   protons from 0.03981", " ***   neutrons from 10000"], 0),
    # The GRS bins end at 1e4 GeV: a neutron there scores 0.
    ("NEUTRON", 10000.0, "AMBGS", "",
     [" ***   neutrons from 10000 GeV up: the set scores 0 there",
      " ***   neutrons below 7.9433E-12 GeV: the set scores 0 there",
      " ***   negative pions from 10000 GeV up: the set scores 0 there"], [], 0),
    ("PHOTON", 0.002, "EAPMP", "",
     [" ***   photons from 0.01 to 0.022 GeV (values of EAP74)",
      " ***   electrons from 0.005 to 0.022 GeV (values of EAP74)",
      " ***   electrons (values of EAP74) below 0.005 GeV: the set scores 0 there"],
     [PIONS], 0),
    ("MUON+", 1.0, "EWT74", "",
     [" ***   muons from 0.001 to 1.1257 GeV (values of EWTMP)",
      " ***   muons (values of EWTMP) below 0.001 GeV: the set scores 0 there"], [], 0),
    # The neutron range from 0.2 GeV: a run that reaches it only through the nuclear release
    # beyond the beam's energy, by less than a tenth of the grid step (0.2 to 0.3 GeV), is not
    # told of it; one that reaches further is.
    ("PROTON", 0.1801, "AMB74", "", [" ***   protons from 0.04 to 0.2001 GeV"],
     [" ***   neutrons from 0.2"], 0),
    ("PROTON", 0.19, "AMB74", "", [" ***   neutrons from 0.2 to 0.21 GeV"], [], 0),
    # A provisional range, and one below the lower bound, is named up to the run's highest energy,
    # as far as the run reaches into it: 15 MeV electrons reach the AMB74 photons of 0.01 to 0.035
    # GeV, not the set's range to 100 GeV.
    ("ELECTRON", 0.015, "AMB74", "",
     [" ***   photons from 0.01 to 0.035 GeV",
      " ***   electrons from 0.002 to 0.035 GeV",
      " ***   electrons from 0.0039329 to 0.035 GeV: the values lie below the absorbed dose that"
      " the particle itself deposits at 10 mm depth in tissue, a lower bound, by up to a factor"
      " 3.2E+13",
      " ***   (ranges above 0.035 GeV, the highest kinetic energy a particle of this run can"
      " reach, are not listed)"],
     [" ***   photons from 0.01 to 100", " ***   electrons from 0.002 to 100"], 0),
    # A name that begins as a set's does but names none scores 0; any other name stops the run
    # at the estimator's first score.
    ("PROTON", 1.0, "EAP75", "",
     [" ***   USRBIN      1 Behind      EAP75       all         (no such conversion set: the"
      " estimator scores 0, without a further word)"], [" *** Conversion set"], 0),
    ("PROTON", 1.0, "XAP74", "",
     [" ***   USRBIN      1 Behind      XAP74       all         (no such conversion set: the run"
      " stops at the first score of this estimator, \"Invalid fluence-to-dose conversion set\")"],
     [" *** Conversion set"], "nonzero"),
    ("PROTON", 1.0, "ENERGY", "", [],
     [" *** Dose-equivalent estimators", " *** Conversion set"], 0),
]
for particle, e, s, only, present, absent, status in CASES:
    text = re.sub(r"(?m)^BEAM .*$", f"BEAM {-e!r} 0 0 0 0 0 {particle}", deck)
    if s == "ENERGY":
        text = text.replace("USRBIN 12 DOSE-EQ", "USRBIN 12 ENERGY")
    elif s:
        text = re.sub(r"(?m)^START",
                      f"AUXSCORE USRBIN {only or 0} 0 Behind Behind 0 {s}\nSTART", text)
    run = os.path.join(work, f"case_{particle}_{e:g}_{s}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if (r.returncode != 0) != (status == "nonzero"):
        print(f"{particle} {e:g} GeV {s}: exit status {r.returncode}, expected {status}")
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
    if status == "nonzero" and "Invalid fluence-to-dose conversion set" not in \
            open(os.path.join(run, "fort.11"), errors="replace").read():
        print(f"{particle} {e:g} GeV {s}: the run did not stop for the invalid set")
        failures += 1
print(f"dose set notice: {len(CASES)} cases, {failures} failures")
sys.exit(1 if failures else 0)
PY
