#!/usr/bin/env bash
# The damage files come from the installation (none in the working directory).  The silicon
# 1 MeV neutron-equivalent fluence of the sphere is the neutron fluence weighted by the relative
# damage of each neutron, so their ratio lies inside the range of the neutron damage function
# (about 1e-5 to 2.1; the recoil protons add little track length) and, for neutrons that start
# at 10 MeV where the damage is near 1.5 and spend most of their path fast, is of order 1.
set -u
work=$1
tools=$(cd "$(dirname "$0")/../../../tools" && pwd)
ls "$work"/sida*.dat > /dev/null 2>&1 && { echo "a damage file in the working directory"; exit 1; }
/usr/bin/python3 - "$work" "$tools" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import read_usrbin
header, binnings = read_usrbin.read(sys.argv[1] + "/fort.21")
v = {b["name"]: b["values"][0] for b in binnings}
n, d = v["Neutrons"], v["SiDamage"]
if not (n > 0 and d > 0):
    sys.exit("fluences %r" % v)
if not (0.3 < d / n < 2.1):
    sys.exit("damage-equivalent to neutron fluence ratio %g" % (d / n))
PY
