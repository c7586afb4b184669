#!/usr/bin/python3
"""The energy balance of every medium of the group-wise neutron library, group by group: per
collision, the incident energy plus the reaction Q equals the energy of the outgoing neutrons,
of the photons and the kerma,

    E + Q = n + gamma + kerma,

with fission left out on both sides (its neutrons, photons and fragments are not in the
transfers and photon yields; the kerma's fission part, partial kerma 6, is taken off).  All but
Q come from the library as the transport reads it: E the group's mean energy, n the neutron
production probability times the transfer row over the groups' mean energies, gamma the photon
yield times its spectrum over the photon groups (each at its logarithmic middle), the kerma.
Q is made here from the masses of NUBASE2020 (data/sources/nubase2020), read here: the
mass-difference Q of each partial reaction of each isotope's evaluation (0 for elastic and
inelastic scattering), weighted by the group sections, which are
  - for capture, (n,p) and (n,alpha), the library's own partial probabilities of the isotope's
    medium (they hold the resonance contributions);
  - for every other reaction, the group average of its MF3 section integrated here (4-point
    Gauss in ln E, the library's weighting);
and a natural element's media sum their isotopes' at the shares the manifest names.

Tolerance per group: 1 % of E + |Q|, plus half the width of the photon groups the yield falls in
(a line may lie anywhere in its group), plus a quarter of the width of the group each outgoing
neutron reaches (the transport gives it that group's mean energy, while the kerma takes the
energy it lost: an elastic neutron that stays in its group has lost its recoil energy, and where
a resonance lies near the top of the group the collisions' mean energy is not the group's),
plus 1 eV (thermal groups, where the target's motion gives the scattered neutron energy).
A break this catches: the kerma of inelastic levels taken with the level's Q, so that the
excitation its photons carry is taken out of the kerma as well (42 media out of balance, not 13:
the tin isotopes at 4-5 MeV by 22-31 % of E + |Q|, O-17 at 10 MeV by 18 %).  It does not see
photons added or left out where the kerma, the balance's remainder, takes them up; the photon
and kerma stages' own tests do (check_stages.py).
Departures it found before the generator mended them (13 media): the photons of S-33
(ENDF/B-VIII.1, whose MF12 gives the continuum MT91 22 photons per reaction at 4.4 MeV), S-36
and K-39 at 4-8 MeV, 12-16 % over E + Q, and the capture photons of the iron isotopes at 1.0-1.4
and 2.8-3.0 keV, up to 17 % over (the photons scaled down to the energy the reaction has, named
in the manifest); Ar-36 at 4-16 MeV, 3-8 % under (its file's Q of (n,2n), (n,p), (n,d) and
(n,alpha) are not its masses'); C-12 at 10.8-12.6 MeV, 3.5 % over (its continuum's evaporation
spectrum, given at its threshold and at 20 MeV, interpolated from an empty table: 0.35 of the
neutrons at 12 MeV in the transfers, the rest renormalised in while the kerma took their energy).
usage: check_energy_balance.py <source dir> <data dir>
"""

import lzma
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (reads the same two arguments)
import process  # noqa: E402
import groups  # noqa: E402
from reactions import particles_out  # noqa: E402

NUBASE = os.path.join(cn.SRC_DIR, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz")
GL_X, GL_W = np.polynomial.legendre.leggauss(4)
# the light particles out (n, p, d, t, He-3, alpha) as (Z, A)
LIGHT = [(0, 1), (1, 1), (1, 2), (1, 3), (2, 3), (2, 4)]
FISSION = (18, 19, 20, 21, 38)
LIBRARY_PARTIAL = {102: 3, 103: 4, 107: 5}  # the library's partial column of these reactions
REL_TOL, ABS_TOL = 0.01, 1e-9  # GeV


def mass_excess():
    """{(z, a): mass excess in eV} of the ground states."""
    out = {}
    with lzma.open(NUBASE, "rt") as f:
        for line in f:
            if line.startswith("#") or len(line) < 31 or line[7] != "0":
                continue
            try:
                out[(int(line[4:7]), int(line[0:3]))] = float(line[18:31].replace("#", "")) * 1e3
            except ValueError:
                continue
    return out


def mass_q(dm, z, a, mt, qm, qi):
    """Mass-difference Q (eV) of reaction mt on (z, a); the file's QM where the products are
    not known (MT5) and for inelastic scattering (0, or the Q of a level that breaks up, as
    C-12's into three alphas; 0 where the file gives one Q for both, the level's QI)."""
    if mt == 2:
        return 0.0
    if mt == 4 or 51 <= mt <= 91:
        return qm if qm != qi else 0.0
    po = particles_out(mt)
    if po is None:
        return qm
    zr = z - sum(k * lz for k, (lz, _) in zip(po, LIGHT))
    ar = a + 1 - sum(k * la for k, (_, la) in zip(po, LIGHT))
    return (dm[(z, a)] + dm[(0, 1)] - dm[(zr, ar)] -
            sum(k * dm[LIGHT[i]] for i, k in enumerate(po)))


def group_average(tab, up):
    x = np.unique(np.concatenate([up, tab.x[(tab.x > up[0]) & (tab.x < up[-1])]]))
    la, lb = np.log(x[:-1]), np.log(x[1:])
    eq = np.exp(0.5 * (la + lb)[:, None] + 0.5 * (lb - la)[:, None] * GL_X[None, :])
    wq = 0.5 * (lb - la)[:, None] * GL_W[None, :] * eq * groups.weight(eq)
    gi = np.clip(np.searchsorted(up, 0.5 * (x[:-1] + x[1:])) - 1, 0, len(up) - 2)
    s = np.bincount(gi, weights=(tab(eq.ravel()).reshape(eq.shape) * wq).sum(axis=1),
                    minlength=len(up) - 1)
    w = np.bincount(gi, weights=wq.sum(axis=1), minlength=len(up) - 1)
    return (s / w)[::-1]


def isotope_q(ev, dm, medium, sigt, up):
    """Per group: the sum over the isotope's partial reactions of section times Q (b eV), fission
    left out, and its fission section (b)."""
    qs = np.zeros(len(up) - 1)
    fis = np.zeros(len(up) - 1)
    for mt in process.reaction_list(ev):
        t = ev.mf3(mt)
        lump = [k for k, r in process.LUMPS.items() if mt in r]
        key = lump[0] if lump else mt
        if mt in FISSION:
            fis += medium.partials[:, 2] * sigt
            continue
        q = mass_q(dm, ev.z, ev.a, key, t.c1, t.c2)
        if q == 0.0:
            continue
        if key in LIBRARY_PARTIAL:
            qs += medium.partials[:, LIBRARY_PARTIAL[key]] * sigt * q
        else:
            qs += group_average(t, up) * q
    return qs, fis


def balance(path, evaluation, names, shares):
    """The energy balance of every medium of the library at path, group by group (failures
    through cn.check); evaluation(name) is the evaluation of the isotope medium named, names the
    isotopes that have one, shares {(name, Z): the manifest's origin of a natural element's
    medium ("natural, 39:93.2581% 40:0.0117% ...")}.  Returns the media's largest departures."""
    edges, gedges, emean, vmean, media, ints, reals = cn.load(path)
    up = edges[::-1] * 1e9
    g_lo, g_hi = gedges[1:], gedges[:-1]
    gmid = np.sqrt(g_lo * g_hi)
    width = edges[:-1] - edges[1:]
    dm = mass_excess()
    iso = {}
    for m in media:
        if m.id2 > 0 and (m.id1, m.id2) not in iso and m.name in names:
            sigt = cn.vec(m, reals, "xst")
            iso[(m.id1, m.id2)] = isotope_q(evaluation(m.name), dm, m, sigt, up)
    worst = []
    for m in media:
        tag = "%s (%d,%d,%d)" % (m.name, m.id1, m.id2, m.id3)
        sigt = cn.vec(m, reals, "xst")
        pnabs = cn.vec(m, reals, "nab")
        gam = cn.vec(m, reals, "gag")
        if m.id2 > 0:
            if (m.id1, m.id2) not in iso:
                cn.check(False, tag + ": no evaluation named in the manifest")
                continue
            qs, fis = iso[(m.id1, m.id2)]
        else:
            qs, fis = np.zeros(260), np.zeros(260)
            words = shares[(m.name, m.id1)].split(";")[0].replace("natural,", "").split()
            for w in words:
                if ":" not in w:
                    continue
                a, pct = w.split(":")
                q_i, f_i = iso[(m.id1, int(a))]
                qs += float(pct.rstrip("%")) / 100.0 * q_i
                fis += float(pct.rstrip("%")) / 100.0 * f_i
        q = qs * 1e-9 / sigt  # GeV per collision
        pf = fis / sigt
        n = np.zeros(260)
        phot = np.zeros(260)
        half = np.zeros(260)
        spread = np.zeros(260)
        for g in range(260):
            nn = int(ints[m.jndwg + g + 1])
            e0 = int(ints[m.jsdwv + g + 1])
            base = m.ptr["pdw"] + m.off + e0
            row = reals[base + 1:base + nn + 1].astype(np.float64)
            first = g - m.nupsc  # the row's first entry is that group (0-based)
            gi = np.arange(first, first + nn)
            ok = (gi >= 0) & (gi < 260)
            n[g] = pnabs[g] * np.sum(row[ok] * emean[gi[ok]])
            # an outgoing neutron stands for energies anywhere in the group it reaches, its own
            # group as well: a quarter of that group's width per neutron
            spread[g] = 0.25 * pnabs[g] * np.sum(row[ok] * width[gi[ok]])
            n2g = m.ptr["n2g"] + m.off + g * m.ngrpg
            gr = reals[n2g + 1:n2g + m.ngrpg + 1].astype(np.float64)
            phot[g] = gam[g] * np.sum(gr * gmid)
            half[g] = 0.5 * gam[g] * np.sum(gr * (g_hi - g_lo))
        kerma = m.kerma - m.pkerma[:, 5]
        lhs = emean * (1.0 - pf) + q
        rhs = n + phot + kerma
        tol = REL_TOL * (emean + np.abs(q)) + half + spread + ABS_TOL
        bad = np.abs(lhs - rhs) > tol
        rel = (rhs - lhs) / tol
        g = int(np.argmax(np.abs(rel)))
        worst.append((abs(rel[g]), tag, g + 1, edges[g + 1] * 1e3, edges[g] * 1e3, rel[g],
                      (rhs[g] - lhs[g]) / (emean[g] + abs(q[g]))))
        for g in np.nonzero(bad)[0][:3]:
            cn.check(False, "%s group %d [%.4g, %.4g] MeV: E + Q = %.5g MeV, neutrons %.5g + photons "
                     "%.5g + kerma %.5g = %.5g MeV (tolerance %.3g)"
                     % (tag, g + 1, edges[g + 1] * 1e3, edges[g] * 1e3, lhs[g] * 1e3, n[g] * 1e3,
                        phot[g] * 1e3, kerma[g] * 1e3, rhs[g] * 1e3, tol[g] * 1e3))
        if bad.sum() > 3:
            cn.check(False, "%s: %d groups out of balance in all" % (tag, bad.sum()))
    return worst


def print_worst(worst, n=12):
    print("largest departures from the energy balance (outgoing minus E + Q, in tolerances and "
          "over E + |Q|):")
    for w in sorted(worst, reverse=True)[:n]:
        print("  %-22s group %3d [%.4g, %.4g] MeV %+.2f tolerances, %+.3f %%"
              % (w[1], w[2], w[3], w[4], w[5], 100 * w[6]))


def main():
    srcs, evals, mlist, libs = cn.sources_from_manifest(os.path.join(cn.DATA_DIR, "neuxsc.manifest"))
    evaluation = cn.evaluation_reader(srcs, evals)
    shares = {(n, z): o for n, z, a, t, o in mlist if a == -2}
    worst = balance(os.path.join(cn.DATA_DIR, "neuxsc.bin"), evaluation, evals, shares)
    print_worst(worst)
    if cn.FAILS:
        print("%d check(s) failed" % len(cn.FAILS))
        sys.exit(1)
    print("energy balance of %d media: all checks passed" % len(worst))


if __name__ == "__main__":
    main()
