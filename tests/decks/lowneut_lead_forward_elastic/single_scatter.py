#!/usr/bin/python3
"""The neutrons of the 1 mm lead-208 deck crossing the plane behind it in the incident group and
the next (the elastic ones: Pb-208's first level lies at 2.6 MeV), per cell of 0.05 of the cosine,
against the single-scatter expectation from the evaluation (MF3 and MF4 of the ENDF-6 file the
library takes, the law at 14.1 MeV in the laboratory integrated apart from the generator).

A neutron of the pencil beam first collides at depth x with probability S e^(-S x) dx (S the
total macroscopic cross section), scatters elastically with probability Se/S into the cosine mu
of the law f, and leaves through the back face if it does not collide again over (t - x) / mu:
the share per source neutron in a cell is Se/S int_cell f(mu) A(mu) dmu, A(mu) = S (e^(-S t) -
e^(-S t / mu)) / (S / mu - S) (S t e^(-S t) at mu = 1), taken at the mean cosine of each cell.
Second collisions (about 2 % of the first in 1 mm) are left out.
usage: single_scatter.py <source dir> <data dir> <fort.21> <histories> <tolerance> [--fail]
prints per cell the scored share, its statistical error, the expectation and their ratio; exits
1 when a cell of the forward bins (0.6 to 1) departs by more than the tolerance (relative), or, with --fail, when
none of the cells above 0.8 does (the old in-bin law shown to miss it).
"""

import math
import os
import sys

import numpy as np

SRC, DATA, FILE, NHIST, TOL = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
EXPECT_FAIL = "--fail" in sys.argv
sys.argv = [sys.argv[0], SRC, DATA]
sys.path.insert(0, os.path.join(SRC, "tests", "lowneutron"))
sys.path.insert(0, os.path.join(SRC, "tools"))
import check_angles as ang  # noqa: E402
import read_usrbdx_usrtrack as rd  # noqa: E402

E_IN = 14.1e6
T = 0.1  # cm of lead-208
N = 11.35 * 0.602214076 / 207.98  # atoms per barn cm
CELLS = np.linspace(0.0, 1.0, 21)

_, ests = rd.read(FILE)
e = ests[0]
edges = np.array(e["group_edges"])  # GeV, decreasing
g = int(np.nonzero((edges[1:] <= E_IN * 1e-9) & (edges[:-1] > E_IN * 1e-9))[0][0])
gv = np.array(e["group_values"])  # (angle bins from mu = 1 down, groups)
dw = 2 * math.pi / e["nangles"]
scored = (gv[:, g] * (edges[g] - edges[g + 1]) + gv[:, g + 1] * (edges[g + 1] - edges[g + 2])) * dw
scored = scored[::-1]  # cells upward in the cosine
err = np.sqrt(np.maximum(scored, 1e-300) / NHIST)  # unit weights: Poisson counts

ev = ang.evaluations(["PB-208"])["PB-208"]
sig_t, sig_e = float(ev.mf3(1)(np.array([E_IN]))[0]), float(ev.mf3(2)(np.array([E_IN]))[0])
_, prob, first = ang.elastic_transfers(ev, E_IN * (1 - 1e-7), E_IN * (1 + 1e-7), [1.0], bins=CELLS)
prob, first = prob[0], first[0]
_, pall, _ = ang.elastic_transfers(ev, E_IN * (1 - 1e-7), E_IN * (1 + 1e-7), [1.0])
prob, first = prob / pall.sum(), first / pall.sum()
s = N * sig_t
mu = np.where(prob > 0, first / np.where(prob > 0, prob, 1.0), 0.5 * (CELLS[1:] + CELLS[:-1]))
b = s / mu
att = np.where(np.abs(b - s) < 1e-9, s * T * math.exp(-s * T),
               s * (np.exp(-s * T) - np.exp(-b * T)) / np.where(np.abs(b - s) < 1e-9, 1.0, b - s))
expect = sig_e / sig_t * prob * att
ratio = scored / expect
dr = err / expect
print("sigma_t %.4f b, sigma_el %.4f b at 14.1 MeV; N t = %.5f /b" % (sig_t, sig_e, N * T))
print("cell           scored      +-        expected    ratio  +-")
bad, off_fwd = [], 0
for k in range(len(CELLS) - 1):
    lo, hi = CELLS[k], CELLS[k + 1]
    print("%.2f-%.2f  %.4e  %.2e  %.4e  %.3f  %.3f" % (lo, hi, scored[k], err[k], expect[k], ratio[k], dr[k]))
    if lo >= 0.6 - 1e-9 and abs(ratio[k] - 1) > TOL:
        bad.append("%.2f-%.2f: %.3f" % (lo, hi, ratio[k]))
        off_fwd += lo >= 0.8 - 1e-9
if EXPECT_FAIL:
    if off_fwd == 0:
        sys.exit("the in-bin law alone keeps every cell above 0.8 within %g of the law" % TOL)
    print("the in-bin law alone misses %d cells above 0.8" % off_fwd)
elif bad:
    sys.exit("cells beyond %g of the single-scatter expectation: %s" % (TOL, ", ".join(bad)))
