"""The low-energy-neutron fluence per group of a printed USRTRACK file (fort.22 and the like).

group_fluence(path) returns (phi, edges): the fluence of each group per source particle (cm-2,
the printed value per GeV times the group's width) and the group bounds in eV, decreasing; a
file without the group block, or with a bound count that does not fit, stops the check.
"""
import re
import sys

import numpy as np

NUMBER = r"-?\d\.\d{4}E[+-]\d\d"


def group_fluence(path):
    text = open(path, errors="replace").read()
    if "Low energy neutron data from group 1 to group" not in text:
        sys.exit("%s: no low-energy neutron group block" % path)
    part, bounds = text.split("Low energy neutron data from group 1 to group")[1].split(
        "Low energy neutron group energy bounds (GeV)")
    vals = np.array([float(x) for x in re.findall(NUMBER, part.split("\n", 1)[1])])
    edges = np.array([float(x) for x in re.findall(NUMBER, bounds.split("\n", 1)[1])]) * 1e9
    if len(vals) == 0 or len(edges) != len(vals) + 1:
        sys.exit("%s: %d group values, %d bounds" % (path, len(vals), len(edges)))
    return vals * (edges[:-1] - edges[1:]) * 1e-9, edges
