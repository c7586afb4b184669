#!/usr/bin/python3
"""H*(10) of the 2 m concrete wall: per 10 cm layer and behind the wall, from the USRTRACK files
(fort.22) of the cycles of a run, against the figures of a reference table.

    wall_dose.py <cycles folder> <reference.csv> [--tolerance T]

The cycles folder holds one sub-folder per cycle (001, 002, ...) with its fort.22. The fluence
of each low-energy neutron group is folded with the ICRP 74 H*(10) coefficient averaged over the
group in lethargy (log-log between the table's energies); the mean and its standard error come
from the spread of the cycles. With --tolerance the run fails when H*(10) behind the wall or any
layer's differs from the reference by more than T (relative), or by more than four of the two
figures' combined standard errors where that is larger.
"""
import glob
import lzma
import math
import os
import sys

here = os.path.dirname(os.path.realpath(__file__))
root = os.path.normpath(os.path.join(here, "..", "..", ".."))
sys.path.insert(0, os.path.join(root, "tools"))
import read_usrbdx_usrtrack as rt  # noqa: E402

COEFFICIENTS = os.path.join(root, "data", "sources", "dose-coefficients",
                            "icrp74_hstar10_neutron.txt.xz")


def coefficient_table():
    e, h = [], []
    with lzma.open(COEFFICIENTS, "rt") as f:
        for line in f:
            p = line.split()
            if not p or p[0].startswith("#"):
                continue
            e.append(float(p[0]) * 1e-3)  # GeV
            h.append(float(p[1]))
    return e, h


def coefficient(e, table):
    te, th = table
    if e <= te[0]:
        return th[0]
    if e >= te[-1]:
        return th[-1]
    lo, hi = 0, len(te) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if te[mid] <= e:
            lo = mid
        else:
            hi = mid
    t = math.log(e / te[lo]) / math.log(te[hi] / te[lo])
    return math.exp(math.log(th[lo]) + t * math.log(th[hi] / th[lo]))


def group_coefficient(lo, hi, table, n=200):
    """The coefficient averaged over [lo, hi] in lethargy (midpoint rule in ln E)."""
    u = math.log(hi / lo)
    return sum(coefficient(lo * math.exp(u * (i + 0.5) / n), table) for i in range(n)) / n


def read_cycle(path):
    """Per estimator name: list of (low, high, fluence) per group, fluence per primary."""
    _, found = rt.read(path)
    out = {}
    for est in found:
        edges = est["group_edges"]
        vals = est["group_values"][0]
        groups = []
        for g, v in enumerate(vals):
            hi, lo = edges[g], edges[g + 1]
            groups.append((lo, hi, v * (hi - lo)))
        out[est["name"]] = groups
    return out


def mean_err(xs):
    n = len(xs)
    m = sum(xs) / n
    if n < 2:
        return m, 0.0
    var = sum((x - m) ** 2 for x in xs) / (n - 1)
    return m, math.sqrt(var / n) / m if m else 0.0


def main(argv):
    args = list(argv[1:])
    tol = None
    if "--tolerance" in args:
        i = args.index("--tolerance")
        tol = float(args[i + 1])
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    folder, ref_path = args
    files = sorted(glob.glob(os.path.join(folder, "[0-9]*", "fort.22")))
    if not files:
        print(f"wall_dose.py: no cycle with a fort.22 in {folder}", file=sys.stderr)
        return 1
    table = coefficient_table()
    cycles = [read_cycle(f) for f in files]
    coef = {}

    def dose(groups, elo=0.0, ehi=1e30):
        s = 0.0
        for lo, hi, phi in groups:
            if lo < elo * 0.999 or hi > ehi * 1.001:
                continue
            key = (lo, hi)
            if key not in coef:
                coef[key] = group_coefficient(lo, hi, table)
            s += phi * coef[key]
        return s

    ref = {}
    with open(ref_path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("quantity"):
                continue
            p = line.strip().split(",")
            if len(p) < 4:
                continue
            err = float(p[4]) if len(p) > 4 and p[4] else 0.0
            ref[(p[0], p[1], p[2])] = (float(p[3]), err)

    failures = []

    def compare(label, ours, theirs):
        m, e = mean_err(ours)
        rv, re = theirs
        ratio = m / rv
        sig = ratio * math.hypot(e, re)
        print(f"{label:28s} {m:12.5e} {rv:12.5e}  ratio {ratio:6.3f} +- {sig:5.3f}")
        if tol is not None and abs(ratio - 1) > max(tol, 4 * sig):
            failures.append(f"{label}: {ratio:.3f} of the reference")

    print(f"{len(files)} cycles; VORAN, reference, ratio")
    behind = [dose(c["Behind"]) for c in cycles]
    compare("H*(10) behind", behind, ref[("HStar10Behind_total", "", "")])
    for (q, lo, hi), v in ref.items():
        if q == "HStar10Behind" and lo:
            elo, ehi = float(lo) * 1e-9, float(hi) * 1e-9
            compare(f"  {float(lo) / 1e6:.3g}-{float(hi) / 1e6:.3g} MeV",
                    [dose(c["Behind"], elo, ehi) for c in cycles], v)
    for layer in range(1, 21):
        key = ("layer_HStar10", str((layer - 1) * 10), str(layer * 10))
        if key not in ref:
            continue
        name = f"L{layer:02d}"
        compare(f"H*(10) layer {key[1]}-{key[2]} cm", [dose(c[name]) for c in cycles], ref[key])
    if failures:
        print("outside the tolerance:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
