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
readers on their own refined grid), as the library's groups have it (the resolved resonances
unbroadened), and integrated over the group by the trapezoidal rule on a grid of its own (every tabulated and resonance point,
each interval cut in eight in ln E), with the library's weighting spectrum, to the flux-weighted
and current-weighted totals and the capture (MT102) with the weight w / (sigma_t + sigma0);
their ratios to the dilute averages must be the file's factors within 0.5 %.  For Au-197 the
same integration of the sections broadened to 296 K (doppler.py, on this grid) must miss the
file by more than 3 % somewhere: the file's factors belong to the library's groups, not to
other sections.  The factors must also fall from 1 as sigma0 falls (a shielding, never a rise,
for the total), and be 1 at the largest sigma0.  Every medium of the library's manifest must have
its composition in the file, and every nuclide and group of the file must have the dilute data
of the installed library's groups (every medium).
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


def library_agreement(shield):
    """Every nuclide and group of the factors' file against the installed library's dilute groups,
    for every medium: a medium of one nuclide has the file's dilute total and absorption in each
    group with factors (within 0.5 % of its total), a natural one at least the sum of its
    nuclides' shares of them (the isotopes without factors in a group are not listed there).  The
    program applies the factors as ratios to these very groups."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import check_neuxsc  # noqa: E402  (the library's reader of the library checks)
    _, _, _, _, media, ints, reals = check_neuxsc.load(os.path.join(DATA_DIR, "neuxsc.bin"))
    comp, groups_of, name = {}, {}, None
    for line in open(shield):
        w = line.split()
        if w and w[0] == "medium":
            comp[(w[1], int(w[2]), int(w[3]))] = [(w[5 + 2 * i], float(w[6 + 2 * i])) for i in range(int(w[4]))]
        elif w and w[0] == "nuclide":
            name = w[1]
            groups_of[name] = {}
        elif w and w[0] == "g":
            groups_of[name][int(w[1])] = [float(x) for x in w[2:8]]
    worst, media_seen = 0.0, 0
    for m in media:
        parts = comp.get((m.name, m.id1, m.id2))
        if not parts:
            continue
        media_seen += 1
        sigt = check_neuxsc.vec(m, reals, "xst")
        ab = np.maximum(m.partials[:, 0] - m.partials[:, 1] - m.partials[:, 2], 0.0) * sigt
        alone = len(parts) == 1
        for g in range(1, 261):
            lt = sum(f * groups_of[n][g][5] for n, f in parts if g in groups_of.get(n, {}))
            la = sum(f * groups_of[n][g][2] for n, f in parts if g in groups_of.get(n, {}))
            if lt == 0:
                continue
            st = sigt[g - 1]
            miss = (lt - st) / st
            worst = max(worst, abs(miss) if alone else miss)
            check(abs(miss) <= 5e-3 if alone else miss <= 5e-3,
                  "medium %s group %d: the factors' dilute total %.6g b, the library's %.6g b"
                  % (m.name, g, lt, st))
            check(la <= ab[g - 1] + 5e-3 * st,
                  "medium %s group %d: the factors' dilute absorption %.6g b, the library's %.6g b"
                  % (m.name, g, la, ab[g - 1]))
    check(media_seen > 100, "%d media of the library compared with the factors" % media_seen)
    print("%d media: the factors' dilute data are the library's groups (largest excess %.2g)"
          % (media_seen, worst))


def main():
    shield = os.path.join(DATA_DIR, "selfshield.dat")
    media_coverage(shield)
    library_agreement(shield)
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
            e, tot, cap, tot_h, cap_h = pointwise(path)
            w = groups.weight(e)
            hot_miss = 0.0  # the largest departure of the broadened sections' factors from the file's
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
                    phi_h = w / (tot_h + s0)
                    dil_h = trap(e, tot_h * w, lo, hi) / trap(e, w, lo, hi)
                    st_h = trap(e, tot_h * phi_h, lo, hi) / trap(e, phi_h, lo, hi)
                    hot_miss = max(hot_miss, abs(st_h / dil_h / fac[g]["f"]["t"][k] - 1.0))
                    for c, v in got.items():
                        want = fac[g]["f"][c][k]
                        ok = abs(v / want - 1) < 5e-3
                        print("%-6s group %3d  sigma0 %6g b  %-2s  direct %.5f  file %.5f%s"
                              % (name, g, s0, c, v, want, "" if ok else "  <-- FAIL"))
                        check(ok, "%s group %d sigma0 %g: factor %s %.5f, direct %.5f"
                              % (name, g, s0, c, want, v))
            if name == "AU-197":
                check(hot_miss > 0.03, "%s: the file's total factors are within %.3g of those of "
                      "the sections broadened to 296 K, not of the library's own" % (name, hot_miss))
    finally:
        shutil.rmtree(work, True)
    if FAILS:
        sys.exit("%d check(s) failed" % len(FAILS))
    print("self-shielding factors agree with the direct integration")


if __name__ == "__main__":
    main()
