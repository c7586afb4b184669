#!/usr/bin/env python3
"""The optical photons of a listing (fort.11): how many were generated per unit primary weight,
and their fates.

Every photon generated ends absorbed, escaped or time-killed: the weights of these fates, printed
with four significant digits, add up to the weight generated within their rounding; a run with
optical photons has absorptions, escapes and diffusions.

Imported by the optical decks' check.sh scripts: check(path) makes these checks and returns
(photons generated, total primary weight), for the deck's own check of the yield.
"""
import re
import sys


def check(path):
    text = open(path, errors="replace").read()
    lines = text.split("\n")
    m = re.search(r"Total number of primaries run: +(\d+) for a weight of: +(\S+)", text)
    if not m:
        sys.exit("no primaries line")
    weight = float(m.group(2))
    n = re.search(r"Total number of optical photons generated: +(\d+)", text)
    w = re.search(r"Total weight of the optical photons generated: +(\S+)", text)
    if not n or not w:
        sys.exit("no optical-photon totals")
    generated = float(w.group(1)) / weight
    start = next(i for i, l in enumerate(lines)
                 if "Number of optical photon interactions per beam" in l)
    fates, rounding = {}, 0.0
    for l in lines[start + 2:start + 7]:
        f = re.match(r"^ +(\S+) +\( *[\d.*]+%\) +(\S+) +\( *[\d.*]+%\)\s*(.*)$", l)
        if not f:
            sys.exit("unexpected line in the optical table: " + l)
        name = f.group(3).strip() or "total"
        fates[name] = float(f.group(1))
        if name in ("absorptions", "escapes", "time-kill") and fates[name] != 0:
            rounding += 0.5 * 10.0 ** (int(f.group(1).split("E")[1]) - 4)
    ended = fates["absorptions"] + fates["escapes"] + fates["time-kill"]
    if abs(ended - generated) > rounding + 1e-9 * generated:
        sys.exit("absorbed + escaped + time-killed %.6e, generated %.6e" % (ended, generated))
    if fates["absorptions"] <= 0 or fates["escapes"] <= 0 or fates["diffusions"] <= 0:
        sys.exit("a fate is missing: %r" % fates)
    return int(n.group(1)), weight
