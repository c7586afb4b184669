#!/usr/bin/env python3
"""Checks the physical result of a run of water.inp (in the current folder) made with a user
source:  check_water.py <energy per primary started by the source, GeV>

- the summary's energy balance offers exactly that energy per primary, and the region deposits
  (black hole included) and its "missing" row add up to it; the missing energy is the binding
  energy of the nucleons the protons' nuclear reactions free, a few per cent of the beam;
- the water target receives energy, and the dose mesh that covers it exactly scores a dose in
  every slice the primaries reach: its cells times the water density (1 g/cm3) and the cell
  volume add up to the target's deposit of the region table.
"""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "decks"))
sys.path.insert(0, os.path.join(here, "..", "..", "tools"))
import energy_balance  # noqa: E402
import read_usrbin  # noqa: E402

beam = float(sys.argv[1])
listing = open("fort.11", errors="replace").read()
available = re.search(r"^ +(\S+) +\(100\.%\) GeV available", listing, re.M)
if not available or abs(float(available.group(1)) - beam) > 5e-5 * beam:
    sys.exit("energy available per primary %s, not the %g GeV the source started"
             % (available and available.group(1), beam))
dep, missing = energy_balance.deposits_with_binding("fort.11", beam, 0.1)
if dep.get("TARGET", 0) <= 0.5 * beam:
    sys.exit("the water target received %r GeV of %g" % (dep.get("TARGET"), beam))

header, binnings = read_usrbin.read("fort.21")
if header["histories"] != 20 or header["weight"] != 20:
    sys.exit("result file header %r" % header)
(b,) = [b for b in binnings if b["name"] == "Depth"]
dose = b["values"]
if min(dose) < 0 or dose[0] <= 0 or dose[1] <= 0:
    sys.exit("dose in the first slices %r" % dose[:3])
volume = 20.0 * 20.0 * 0.5
mesh = sum(dose) * 1.0 * volume
if abs(mesh - dep["TARGET"]) > 1e-5 * dep["TARGET"]:
    sys.exit("dose mesh integral %.7e GeV against the target's %.7e GeV" % (mesh, dep["TARGET"]))
print("water run: %g GeV per primary, %.4e GeV in the target, %.4e GeV missing"
      % (beam, dep["TARGET"], missing))
