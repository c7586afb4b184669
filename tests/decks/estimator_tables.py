"""Residual nuclei, fluences and atom densities of a run, read back for the deck checks.

resnucle(path): {estimator: {nuclide: nuclei per cm3 per primary}} of a RESNUCLE file, as
tools/read_resnucle.py prints it; usrtrack(path): {estimator: [(E low, E high, fluence in the
group per cm2 per primary)]} of a USRTRACK file, as tools/read_usrbdx_usrtrack.py prints it;
density(listing, name): the atom density of a material in the listing's material table.
"""
import os
import re
import subprocess
import sys

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools")


def _printed(reader, path):
    return subprocess.run([sys.executable, os.path.join(TOOLS, reader), path],
                          capture_output=True, text=True, check=True).stdout


def resnucle(path):
    res, cur = {}, None
    for line in _printed("read_resnucle.py", path).splitlines():
        m = re.match(r'RESNUCLE \d+ "(\S+)"', line)
        if m:
            cur = res.setdefault(m.group(1), {})
            continue
        p = line.split()
        if cur is not None and len(p) == 4 and p[1].isdigit():
            cur[p[0]] = float(p[3])
    return res


def usrtrack(path):
    res, cur = {}, None
    for line in _printed("read_usrbdx_usrtrack.py", path).splitlines():
        m = re.match(r'USRTRACK \d+ "(\S+)"', line)
        if m:
            cur = res.setdefault(m.group(1), [])
            continue
        p = line.split()
        if cur is not None and len(p) == 3:
            try:
                lo, hi, v = map(float, p)
            except ValueError:
                continue
            cur.append((lo, hi, v * (hi - lo)))
    return res


def density(listing, name):
    for line in open(listing, errors="replace"):
        p = line.split()
        if len(p) == 7 and p[1] == name:
            return float(p[3])
    raise SystemExit("no atom density of %s in the listing" % name)
