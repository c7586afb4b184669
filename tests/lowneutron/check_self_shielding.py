#!/usr/bin/python3
"""The resonance self-shielding factors of the installed selfshield.dat against a direct
integration of the point-wise cross sections, apart from the generator's quadrature.

For Fe-56 (the evaluation of data/sources/neutrons-extra/, resolved resonances to 850 keV),
Mn-55 (the model file, its 337 eV capture resonance and the resolved range below) and Au-197
(ENDF/B-VIII.1, narrow resonances from its 4.9 eV one up, where the Doppler broadening counts),
in the three groups where each nuclide's total departs most from infinite dilution at 1 b and in
the groups of the Mn-55 337 eV and the Au-197 4.9 eV resonances and of 1 keV, at sigma0 = 1000,
10 and 1 b: the total cross section is made point-wise from the evaluation (the MF3 sections of
its partial reactions plus the resolved resonances, reconstructed by the generator's formalism
readers on their own refined grid), broadened to 296 K (doppler.py, on this grid) and integrated
over the group by the trapezoidal rule on a grid of its own (every tabulated and resonance point,
each interval cut in eight in ln E), with the library's weighting spectrum, to the flux-weighted
and current-weighted totals and the capture (MT102) with the weight w / (sigma_t + sigma0);
their ratios to the dilute averages must be the file's factors within 0.5 %.  For Au-197 the
same integration of the unbroadened sections must miss the file by more than 3 % somewhere (the
file's factors are those at 296 K, not at 0 K).  The factors must also fall from 1 as sigma0
falls (a shielding, never a rise, for the total), and be 1 at the largest sigma0.  Every
medium of the library's manifest must have its composition in the file.
usage: check_self_shielding.py <source dir> <data dir>
"""

import lzma
import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

from generator_checks import DATA_DIR, FAILS, SRC_DIR, check  # and the generator's path
import doppler  # noqa: E402
import groups  # noqa: E402
import resonance  # noqa: E402
from endf import Evaluation  # noqa: E402
import process  # noqa: E402


def read_factors(path, name):
    """{group: {"dil": [...], "f": {class: [...]}}} of nuclide name, and the sigma0 grid."""
    grid, out, cur, grp = None, {}, None, None
    for line in open(path):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "sigma0":
            grid = [float(x) for x in w[2:]]
        elif w[0] == "nuclide":
            cur = w[1]
        elif cur == name and w[0] == "g":
            grp = out.setdefault(int(w[1]), {"dil": [float(x) for x in w[2:8]], "f": {}})
        elif cur == name and w[0] == "f":
            grp["f"][w[1]] = [float(x) for x in w[2:]]
    return grid, out


def sections(ev, mts, recon, e):
    """(total, capture) of the evaluation at 0 K at the energies e."""
    tot = np.zeros_like(e)
    cap = np.zeros_like(e)
    for mt in mts:
        s = ev.mf3(mt)(e)
        tot += s
        if mt == 102:
            cap += s
    taken = np.zeros(len(e), dtype=bool)
    for r in recon:
        m = (e >= r.el) & (e <= r.eh) & ~taken
        taken |= m
        _, parts = r.partials(e[m])
        for mt, v in parts.items():
            tot[m] += v
            if mt == 102:
                cap[m] += v
    return tot, cap


def pointwise(path):
    """(energies, total and capture at 0 K, the same broadened to the library's 296 K above
    4 eV) of the evaluation: MF3 of the partial reactions plus the resolved resonances, on the
    union of all tabulated and resonance points, each interval cut in eight in ln E.  The
    broadening is made on the union itself (the resonances' points resolve them linearly) and
    its change interpolated linearly to the points between."""
    ev = Evaluation(path)
    ranges, _ = resonance.read_mf2(ev)
    mts = process.reaction_list(ev)  # the non-redundant partial reactions
    pts = [np.geomspace(1.0, 2e7, 20000)]
    for mt in mts:
        pts.append(ev.mf3(mt).x)
    recon = []
    for r in ranges:
        er, _ = resonance.reconstruct(r, [])
        recon.append(r)
        pts.append(er)
    x = np.unique(np.concatenate(pts))
    x = x[(x >= 1.0) & (x <= 2e7)]
    lx = np.log(x)
    e = np.exp(np.concatenate([lx[:-1, None] + (lx[1:] - lx[:-1])[:, None] * np.arange(8)[None, :] / 8.0]
                              ).ravel())
    e = np.unique(np.concatenate([e, x]))
    tot, cap = sections(ev, mts, recon, e)
    tx, cx = sections(ev, mts, recon, x)
    (rest_h, cap_h), _, _ = doppler.broaden(x, [tx - cx, cx], ev.awr, groups.KT296,
                                            process.FREE_GAS_LIMIT)
    tot_h = tot + np.interp(e, x, rest_h + cap_h - tx)
    cap_h = cap + np.interp(e, x, cap_h - cx)
    return e, tot, cap, tot_h, cap_h


def trap(e, f, lo, hi):
    m = (e >= lo) & (e <= hi)
    return np.trapz(f[m], e[m])


def media_coverage(shield):
    """Every medium of the library's manifest has its composition in the factors' file: a
    medium left out would keep its dilute groups without a word of it at START."""
    listed, nuclides = {}, set()
    for line in open(shield):
        w = line.split()
        if w and w[0] == "medium":
            n = int(w[4])
            shares = [(w[5 + 2 * i], float(w[6 + 2 * i])) for i in range(n)]
            listed[(w[1], int(w[2]), int(w[3]))] = shares
        elif w and w[0] == "nuclide":
            nuclides.add(w[1])
    manifest = os.path.join(SRC_DIR, "data", "neutron_library", "neuxsc.manifest")
    table, media = False, []
    for line in open(manifest):
        if line.startswith("media (name, Z, A or -2, T):"):
            table = True
        elif table and line.startswith("  "):
            w = line.split()
            media.append((w[0], int(w[1]), int(w[2])))
        elif table:
            break
    check(len(media) > 100, "%d media in the manifest's table" % len(media))
    for m in media:
        shares = listed.get(m)
        check(shares is not None, "medium %s Z %d A %d has no composition in %s" % (m + (shield,)))
        if shares:
            # isotopes of under 1 % without data are left out of an element: its shares sum
            # to the atoms it keeps
            total = sum(f for _, f in shares)
            check(0.99 < total < 1 + 1e-6, "medium %s: the shares of its nuclides sum to %g" % (m[0], total))
            for n, _ in shares:
                check(n in nuclides, "medium %s: nuclide %s is not in the file" % (m[0], n))
    print("%d media of the manifest, each with its composition in the factors' file" % len(media))


def main():
    shield = os.path.join(DATA_DIR, "selfshield.dat")
    media_coverage(shield)
    work = tempfile.mkdtemp()
    try:
        fe = os.path.join(work, "fe56.endf")
        with lzma.open(os.path.join(SRC_DIR, "data", "sources", "neutrons-extra",
                                    "n-026_Fe_056-ENDF7.1.endf.xz")) as fin, open(fe, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        with tarfile.open(os.path.join(SRC_DIR, "data", "sources", "neutrons-model",
                                       "neutrons-model-talys22.tar.xz")) as t:
            t.extract("neutrons-model/n-025_Mn_055-TALYS2.2.endf", work)
        mn = os.path.join(work, "neutrons-model", "n-025_Mn_055-TALYS2.2.endf")
        with tarfile.open(os.path.join(SRC_DIR, "data", "sources", "endfb81", "neutrons-subset.tar.xz")) as t:
            t.extract("neutrons/n-079_Au_197.endf", work)
        au = os.path.join(work, "neutrons", "n-079_Au_197.endf")
        edges = groups.neutron_edges()

        def at(en):
            return int(np.searchsorted(-edges, -en))  # the group holding en (1-based)

        cases = [("FE-56", fe, []), ("MN-55", mn, [at(337.0)]), ("AU-197", au, [at(4.9), at(1000.0)])]
        for name, path, extra in cases:
            grid, fac = read_factors(shield, name)
            check(bool(fac), "%s: no factors in %s" % (name, shield))
            if not fac:
                continue
            i1 = grid.index(1.0)
            worst = sorted(fac, key=lambda g: -abs(fac[g]["f"]["t"][i1] - 1.0))[:3]
            e, tot0, cap0, tot, cap = pointwise(path)
            w = groups.weight(e)
            cold_miss = 0.0  # the largest departure of the 0 K factors from the file's
            for g in sorted(set(worst + extra)):
                if g not in fac:
                    check(False, "%s: no factors in group %d" % (name, g))
                    continue
                lo, hi = edges[g], edges[g - 1]
                ft, fc = fac[g]["f"]["t"], fac[g]["f"]["c"]
                check(abs(ft[0] - 1) < 1e-5 and abs(fc[0] - 1) < 1e-5,
                      "%s group %d: factors at sigma0 %g are not 1" % (name, g, grid[0]))
                check(all(b <= a + 1e-6 for a, b in zip(ft, ft[1:])),
                      "%s group %d: the total's factor rises as sigma0 falls" % (name, g))
                dil_t = trap(e, tot * w, lo, hi) / trap(e, w, lo, hi)
                dil_c = trap(e, cap * w, lo, hi) / trap(e, w, lo, hi)
                check(abs(dil_t / fac[g]["dil"][5] - 1) < 5e-3,
                      "%s group %d: dilute total %.5g b, the file %.5g b" % (name, g, dil_t, fac[g]["dil"][5]))
                for s0 in (1000.0, 10.0, 1.0):
                    k = grid.index(s0)
                    phi = w / (tot + s0)
                    st = trap(e, tot * phi, lo, hi) / trap(e, phi, lo, hi)
                    sc = trap(e, tot * phi / (tot + s0), lo, hi) / trap(e, phi / (tot + s0), lo, hi)
                    got = {"t": st / dil_t, "c": sc / dil_t}
                    if dil_c > 1e-6 * dil_t and "ab" in fac[g]["f"]:
                        got["ab"] = trap(e, cap * phi, lo, hi) / trap(e, phi, lo, hi) / dil_c
                    phi0 = w / (tot0 + s0)
                    dil0 = trap(e, tot0 * w, lo, hi) / trap(e, w, lo, hi)
                    st0 = trap(e, tot0 * phi0, lo, hi) / trap(e, phi0, lo, hi)
                    cold_miss = max(cold_miss, abs(st0 / dil0 / fac[g]["f"]["t"][k] - 1.0))
                    for c, v in got.items():
                        want = fac[g]["f"][c][k]
                        ok = abs(v / want - 1) < 5e-3
                        print("%-6s group %3d  sigma0 %6g b  %-2s  direct %.5f  file %.5f%s"
                              % (name, g, s0, c, v, want, "" if ok else "  <-- FAIL"))
                        check(ok, "%s group %d sigma0 %g: factor %s %.5f, direct %.5f"
                              % (name, g, s0, c, want, v))
            if name == "AU-197":
                check(cold_miss > 0.03, "%s: the file's total factors are within %.3g of those at "
                      "0 K: not broadened" % (name, cold_miss))
    finally:
        shutil.rmtree(work, True)
    if FAILS:
        sys.exit("%d check(s) failed" % len(FAILS))
    print("self-shielding factors agree with the direct integration")


if __name__ == "__main__":
    main()
