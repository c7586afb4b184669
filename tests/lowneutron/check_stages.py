#!/usr/bin/python3
"""The stages of the neutron-library generator (data/generators/neutron_library/process.py) run
alone on O-16 of ENDF/B-VII.1, the ENDF-6 file the library takes:

1. the cross-section stage alone (process.cross_sections): the group averages of O-16(n,alpha),
   MT107, equal those of its MF3 table integrated here apart from the generator (4-point Gauss
   in ln E between the table's points and the group limits, the library's weighting) to 0.1 %
   in every group that holds 0.1 % of the largest;
2. the residue stage alone on that reaction (process.residues): the residual C-13, the alpha
   particles, the non-elastic and the (n,alpha) sums each take the reaction's group section and
   nothing else.
usage: check_stages.py <source dir>
"""

import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

SRC_DIR = sys.argv[1]
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
import groups  # noqa: E402
import process  # noqa: E402

GAPFILL = os.path.join(SRC_DIR, "data", "sources", "neutron-gapfill", "neutron-gapfill.tar.xz")
O16 = "gapfill/n-008_O_016-ENDFB7.1.endf"
GL_X, GL_W = np.polynomial.legendre.leggauss(4)
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def group_average(tab, edges):
    """Group averages (library order, group 1 the highest) of a Tab1 with the library's weighting,
    by 4-point Gauss in ln E on every interval between the table's points and the group limits."""
    up = edges[::-1]
    x = np.unique(np.concatenate([up, tab.x[(tab.x > up[0]) & (tab.x < up[-1])]]))
    la, lb = np.log(x[:-1]), np.log(x[1:])
    eq = np.exp(0.5 * (la + lb)[:, None] + 0.5 * (lb - la)[:, None] * GL_X[None, :])
    wq = 0.5 * (lb - la)[:, None] * GL_W[None, :] * eq * groups.weight(eq)
    gi = np.clip(np.searchsorted(up, 0.5 * (x[:-1] + x[1:])) - 1, 0, len(up) - 2)
    f = np.where(eq >= tab.x[0], tab(eq.ravel()).reshape(eq.shape), 0.0)
    s = np.bincount(gi, weights=(f * wq).sum(axis=1), minlength=len(up) - 1)
    w = np.bincount(gi, weights=wq.sum(axis=1), minlength=len(up) - 1)
    return (s / w)[::-1]


def stages_alone(ev, path):
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    edges = groups.neutron_edges()
    got = g.gavg(g.sig[107])
    want = group_average(ev.mf3(107), edges)
    sel = want > 1e-3 * want.max()
    rel = np.abs(got[sel] / want[sel] - 1.0)
    check(sel.sum() >= 20 and rel.max() <= 1e-3 and np.all(got[~sel] <= 2e-3 * want.max()),
          "O-16 MT107: group sections of the cross-section stage within 0.1 %% of MF3 in %d "
          "groups (worst %.3g)" % (sel.sum(), rel.max()))
    print("O-16 MT107 cross-section stage alone: %d groups within %.3g %% of MF3"
          % (sel.sum(), 100 * rel.max()))
    tal = process.Tallies(g)
    r = process.reaction(ev, g, nuc, 107)
    process.residues(g, tal, nuc, r)
    check(list(tal.resid) == [(13, 6)], "O-16 MT107: one residual nucleus, C-13: %s" % list(tal.resid))
    sums = {"residual C-13": tal.resid.get((13, 6), np.zeros_like(got)), "alpha": tal.light[:, 4],
            "non-elastic": tal.parts["nonel"], "(n,alpha)": tal.parts["pna"]}
    for name, v in sums.items():
        check(np.allclose(v, got, rtol=1e-12, atol=0), "O-16 MT107: the %s sum is the reaction's "
              "group section" % name)
    others = [k for k in ("pxn", "pfis", "pngam", "pnp", "prod", "fis") if np.any(tal.parts[k])]
    check(not others and not np.any(tal.light[:, :4]), "O-16 MT107: no other sums (%s)" % others)


def main():
    work = tempfile.mkdtemp(prefix="voran_stages_")
    try:
        with tarfile.open(GAPFILL) as t:
            t.extract(O16, work)
        path = os.path.join(work, O16)
        ev = process.open_evaluation(path)
        stages_alone(ev, path)
    finally:
        shutil.rmtree(work, True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("processing stages: all checks passed")


if __name__ == "__main__":
    main()
