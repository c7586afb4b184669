#!/usr/bin/env bash
# Energy bins below the top of the low-energy neutron groups are given to the groups, and the
# run says so: standard output carries the notice of the boundary estimator (all 20 bins given
# to groups 1 to 218), of the track-length estimator (13 of 30 bins, 17 left above 20 MeV) and
# of the yield estimator (20 of 30 linear bins, all 260 groups, 10 bins left).
# The USRBDX and USRTRACK reader tools/read_usrbdx_usrtrack.py reads the binary files back (bin
# edges, group edges, values), and the printed files hold the same group bounds and group
# values as the binary ones; a truncated file makes the reader fail with a message.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
/usr/bin/python3 - "$work" "$tools" <<'PY'
import re, subprocess, sys
work, tools = sys.argv[1], sys.argv[2]
sys.path.insert(0, tools)
import read_usrbdx_usrtrack as reader

out = open(f"{work}/stdout.txt").read()
for want in (' *** USRBDX estimator n.    1 "Leak      ":    20 of its    20 energy bins lie below',
             ' *** below it the neutrons are scored in groups 1 to 218 (of 260) of the neutron '
             'library instead, and 0 bins are left above it',
             ' *** USRTRACK estimator n.    1 "Track     ":    13 of its    30 energy bins lie below',
             ' *** below it the neutrons are scored in groups 1 to 39 (of 260) of the neutron '
             'library instead, and 17 bins are left above it',
             ' *** USRYIELD estimator n.    1 "Yield     ":    20 of its    30 energy bins lie below',
             ' *** below it the neutrons are scored in groups 1 to 260 (of 260) of the neutron '
             'library instead, and 10 bins are left above it'):
    if want not in out:
        sys.exit(f"standard output lacks {want!r}:\n{out}")

_, (bdx,) = reader.read(f"{work}/fort.24")
_, (trk,) = reader.read(f"{work}/fort.25")
if (bdx["kind"], bdx["name"], bdx["energy"][2], len(bdx["group_edges"])) != ("USRBDX", "Leak", 0, 219):
    sys.exit(f"USRBDX read back: {bdx['kind']} {bdx['name']} {bdx['energy']} {len(bdx['group_edges'])}")
if (trk["kind"], trk["name"], len(trk["edges"]), len(trk["group_edges"])) != ("USRTRACK", "Track", 18, 40):
    sys.exit(f"USRTRACK read back: {trk['kind']} {trk['name']} {len(trk['edges'])} {len(trk['group_edges'])}")
for e in (bdx, trk):
    g = e["group_edges"]
    if abs(g[0] - 0.02) > 1e-8 or any(b >= a for a, b in zip(g, g[1:])):
        sys.exit(f"{e['name']}: group edges {g[:3]} ... not decreasing from 20 MeV")
    if not sum(e["group_values"][0]) > 0 or min(e["group_values"][0]) < 0:
        sys.exit(f"{e['name']}: group values out of range")
if abs(trk["edges"][0] - 0.02) > 1e-6 or abs(trk["edges"][-1] - 1.0) > 1e-6:
    sys.exit(f"USRTRACK energy edges {trk['edges'][0]} .. {trk['edges'][-1]}")

number = r"-?\d\.\d{4}E[+-]\d\d"
for unit, e in ((26, bdx), (27, trk)):
    text = open(f"{work}/fort.{unit}").read()
    if "Low energy neutron group energy bounds (GeV)" not in text:
        sys.exit(f"fort.{unit}: no group bounds")
    values, bounds = text.split("Low energy neutron data from group 1 to group")[1].split(
        "Low energy neutron group energy bounds (GeV)")
    values = [float(x) for x in re.findall(number, values)]
    bounds = [float(x) for x in re.findall(number, bounds)]
    for what, got, want in (("bounds", bounds, e["group_edges"]),
                            ("group values", values, e["group_values"][0])):
        if len(got) != len(want) or any(abs(a - b) > 5e-5 * abs(b) + 1e-30 for a, b in zip(got, want)):
            sys.exit(f"fort.{unit}: printed {what} differ from the binary file's")

data = open(f"{work}/fort.25", "rb").read()
open(f"{work}/cut.bin", "wb").write(data[:len(data) - 10])
run = subprocess.run([sys.executable, f"{tools}/read_usrbdx_usrtrack.py", f"{work}/cut.bin"],
                     capture_output=True, text=True)
if run.returncode == 0 or "runs past the end" not in run.stderr:
    sys.exit(f"reader on a truncated file: status {run.returncode}, {run.stderr!r}")
run = subprocess.run([sys.executable, f"{tools}/read_usrbdx_usrtrack.py", f"{work}/fort.25"],
                     capture_output=True, text=True)
if run.returncode != 0 or "cm-2 GeV-1 per unit primary weight" not in run.stdout:
    sys.exit("reader table:\n" + run.stdout + run.stderr)
PY
