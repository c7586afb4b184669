#!/usr/bin/python3
"""Photons leaving the 1 m concrete sphere and the energy deposited in it, from the cycles of a
run, against the figures of a reference table.

    sphere_photons.py <cycles folder> <reference.csv> [--check]

The cycles folder holds one sub-folder per cycle (001, 002, ...) with the photon current leaving
the sphere (USRBDX "GamLeak", fort.23, 0.5 MeV bins) and the energy deposited in it (USRBIN
"Edep", all of it, and "EdepEM", its electromagnetic part, fort.26). The heating of the
reference's neutrons, the kerma of their reactions, is the deposit less its electromagnetic part.
The means and their standard errors come from the spread of the cycles. With --check the run
fails where a figure differs from the reference by more than its window (relative) or by more
than four of the two figures' combined standard errors where that is larger: the photons
leaving and each heating 2 %, the photons of each 1 MeV bin of 1-10 MeV 10 %.
"""
import glob
import math
import os
import sys

here = os.path.dirname(os.path.realpath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "tools"))
import read_usrbdx_usrtrack as rt  # noqa: E402
import read_usrbin  # noqa: E402

PHOTONS_WINDOW = 0.02
HEATING_WINDOW = 0.02
BIN_WINDOW = 0.10


def read_cycle(folder):
    """Photons leaving per 0.5 MeV bin (low MeV, high MeV, number per source neutron) and the
    two deposits (MeV per source neutron)."""
    _, found = rt.read(os.path.join(folder, "fort.23"))
    leak = [e for e in found if e["name"] == "GamLeak"][0]
    edges = leak["edges"]
    bins = [(edges[i] * 1e3, edges[i + 1] * 1e3, v * (edges[i + 1] - edges[i]) * 2 * math.pi)
            for i, v in enumerate(leak["values"][0])]
    _, meshes = read_usrbin.read(os.path.join(folder, "fort.26"))
    deposit = {m["name"]: float(m["values"][0]) * 1e3 for m in meshes}
    return bins, deposit["Edep"], deposit["EdepEM"]


def mean_err(xs):
    n = len(xs)
    m = sum(xs) / n
    var = sum((x - m) ** 2 for x in xs) / (n - 1)
    return m, math.sqrt(var / n) / m if m else 0.0


def main(argv):
    args = list(argv[1:])
    check = "--check" in args
    if check:
        args.remove("--check")
    if len(args) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    folder, ref_path = args
    cycles = [read_cycle(d) for d in sorted(glob.glob(os.path.join(folder, "[0-9]*")))
              if os.path.isfile(os.path.join(d, "fort.26"))]
    if len(cycles) < 2:
        print(f"sphere_photons.py: fewer than two cycles with results in {folder}", file=sys.stderr)
        return 1
    ref = {}
    with open(ref_path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("quantity"):
                continue
            p = line.strip().split(",")
            key = (p[0], float(p[1]) / 1e6 if p[1] else None)
            ref[key] = (float(p[3]), float(p[4]))
    failures = []

    def compare(label, ours, theirs, window):
        m, e = mean_err(ours)
        rv, re = theirs
        ratio = m / rv
        sig = ratio * math.hypot(e, re)
        print(f"{label:34s} {m:11.4e} {rv:11.4e}  ratio {ratio:6.3f} +- {sig:5.3f}")
        if abs(ratio - 1) > max(window, 4 * sig):
            failures.append(f"{label}: {ratio:.3f} +- {sig:.3f} of the reference")

    print(f"{len(cycles)} cycles; VORAN, reference, ratio")
    compare("photons leaving", [sum(b[2] for b in c[0]) for c in cycles],
            ref[("GamLeak_total", None)], PHOTONS_WINDOW)
    for lo in range(1, 10):
        # the reference's two 0.5 MeV bins of each 1 MeV bin, and their errors
        a, b = ref[("GamLeak", float(lo))], ref[("GamLeak", lo + 0.5)]
        both = (a[0] + b[0], math.hypot(a[0] * a[1], b[0] * b[1]) / (a[0] + b[0]))
        compare(f"  photons of {lo}-{lo + 1} MeV",
                [sum(v for l, h, v in c[0] if l >= lo - 1e-6 and h <= lo + 1 + 1e-6)
                 for c in cycles], both, BIN_WINDOW)
    compare("heating, photons and electrons", [c[2] for c in cycles],
            ref[("heating_photons_electrons_MeV", None)], HEATING_WINDOW)
    compare("heating, neutrons' kerma", [c[1] - c[2] for c in cycles],
            ref[("heating_neutrons_MeV", None)], HEATING_WINDOW)
    if check and failures:
        print("outside the windows:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
