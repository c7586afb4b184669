"""The bins a result file's reader prints, read back for the deck checks.

bins(path) runs tools/read_usrbdx_usrtrack.py on a binary USRBDX or USRTRACK file and returns its
printed rows "low high value" as (low GeV, high GeV, value per GeV), in the printed order: the
energy bins of each estimator, then its low-energy neutron groups.
"""
import os
import subprocess
import sys

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tools",
                      "read_usrbdx_usrtrack.py")


def bins(path):
    out = subprocess.run([sys.executable, READER, path], capture_output=True, text=True,
                         check=True).stdout
    rows = []
    for line in out.splitlines():
        p = line.split()
        if len(p) != 3:
            continue
        try:
            rows.append(tuple(map(float, p)))
        except ValueError:
            continue
    return rows
