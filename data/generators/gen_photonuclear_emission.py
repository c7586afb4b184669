"""Emission tables of photonuclear reactions, "phnemi.bin", from the ENDF/B-VIII.1 photonuclear
evaluations (data/sources/endfb81/photonuclear-subset.tar.xz, the same files that give the
photoabsorption cross sections of nuclear.bin; NNDC, Brookhaven National Laboratory, 30 August
2024, with the IAEA 2019 photonuclear evaluations, T. Kawano et al., Nucl. Data Sheets 163 (2020)
109).  Ground-state mass excesses for the thresholds of the light-particle decompositions from
NUBASE2020 (data/sources/nubase2020/nubase_4.mas20.txt.xz).

Per evaluated nuclide the file gives the reaction channels and the laws of the particles they emit:

* a nuclide evaluated in one lump (MF6/MT5, every product of every channel): one channel per
  residual product (a ZAP above 2004), with the share of the residue at energy E = its yield at
  E times sigma_5(E) over the total; the light particles of a channel (the difference in Z and A
  between target and residue) split into n, p, d, t, 3-He and alpha in every way the
  evaluation's products and the thresholds allow, each decomposition with a weight per energy.
  The weights are fitted so that the channels together give the evaluation's light-particle
  yields: starting from equal weights, each weight is multiplied by the ratio of wanted to
  obtained yield of every particle it holds, raised to the particle's share of its nucleons, and
  the weights of a channel are renormalised; at most 150 rounds, fewer when every ratio is
  within 1e-5 of 1.  A decomposition holds at most one
  deuteron, one triton, one 3-He and four alphas; one whose weight times the channel's share
  stays below 1e-6 at every energy is not written; one that needs more energy than the photon
  brings (by more than Q_TOLERANCE) is not open there, and a channel with none open at an
  energy has no share there.  The generator prints the largest
  remaining mismatch of the yields.  The emitted particles' energy-angle laws are the
  evaluation's laws of MT5 (Kalbach-Mann or isotropic, centre of mass).  The reactions that
  list no residue make a channel without residue (a break-up into light particles only: He-3's
  p + d, Li-6's d + alpha, C-12's three alphas) where the nucleus can break up so and the
  nucleons they miss are no unlisted bound residue (see breakup_channel); elsewhere they make
  only photons and are no channel.  In a break-up the two heaviest particles share what the
  others leave as a two-body decay, isotropic in their frame, so that only the others need a
  law.
* a nuclide evaluated reaction by reaction (MT16, 17, 22, 28, 50-91, 103-107, 600-849, ...),
  and the reactions an evaluation in one lump writes apart (O-16's MT50 and MT600, the
  actinides' (g,2n) and (g,3n)): one channel per reaction with its MF3 cross section; the
  emitted particles and the residue are those its MF6 section lists (none when its particles
  hold the whole nucleus, as Be-9's n + 2 alpha; where it lists neither a residue nor every
  particle, as W-180's MT22 its neutron alone, the MT number names them), from the MT number
  without MF6 (the light-nucleus evaluations name reactions loosely:
  Be-9's MT35, "n + d + 2 alpha" by its number, emits n, d and 6-Li); continuum reactions use
  their own MF6 laws, reactions to a discrete level (MT50-90, 600-648, ... and every MF6 LAW 2)
  are two-body reactions that leave the residue at the level's energy (the Q of the ground
  states from the masses less the QI of MF3: Be-9's MT601 gives QM = QI), with the evaluation's
  Legendre angular distribution where MF6 gives one, else isotropic in the centre of mass.  A reaction that emits one particle with no law in
  the file (a continuum without MF6: the (g,p), (g,t) and (g,alpha) of W-182, W-183 and W-186)
  takes the law of that particle from the evaluation of the same element's nearest isotope that
  has one, at the same energy above the particle's separation energy (its incident energies
  shifted by the difference of the two separation energies); the channel names that isotope
  (stand-in data, which the program says at START).  Another reaction whose emitted particles
  have no law is written without laws: the program hands such an event to its model.

Channels of fission (MT18) are left out: fission stays with the model.

Every channel is checked before it is written (check_nuclide): a residue outside 0 <= Z <= A
up to the target's, a break-up into fewer than two particles, a decomposition that does not hold
the target's nucleons and charge, a two-body channel of more than one particle or below its
ground state, or a channel open below its products' masses stops the generator naming it.

The evaluation's photon spectra are not written: the program releases the excitation of the
residue through its own gamma cascade, which closes the energy of every event.

Layout (little endian): "VRPHNEMI", int32 version 2, int32 number of nuclides; per nuclide int32
Z, A, int64 byte length of the rest of its block, then: float64 emin, emax (MeV); int32 ng,
float64 grid[ng] (MeV), float64 sigma[ng] (mb, the evaluation's total of the written channels);
int32 nlawsets, per set and particle type (n, p, d, t, 3-He, alpha): int32 nin (0: no law), per
incident energy float64 E (MeV), int32 lang (1 isotropic, 2 Kalbach-Mann), int32 lep (1 histogram,
2 linear), int32 nep, float64 e'[nep] (MeV), cdf[nep], density[nep] (1/MeV), r[nep]; int32 nchan, per channel int32 Z,
A of the residue (0, 0: none), int32 law set (-1 none), int32 two-body particle type (0 none), float64 level
energy (MeV), int32 mass number of the isotope whose law stands in (0: the nuclide's own), int32 nleg energies, per energy float64 E, int32 nl, float64 a_1..a_nl; float64
share[ng]; int32 ndec, per decomposition int32 counts[6], float64 weight[ng].
"""

import argparse
import lzma
import math
import os
import struct
import sys
import tarfile
import finite_pack  # noqa: E402  (every real of a record finite)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from photonuclear_data import _float  # noqa: E402  (the ENDF-6 number of 11 columns)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
DEFAULT_SOURCE = os.path.join(REPO, "data", "sources", "endfb81", "photonuclear-subset.tar.xz")
DEFAULT_NUBASE = os.path.join(REPO, "data", "sources", "nubase2020", "nubase_4.mas20.txt.xz")

# Light particles: (A, Z) and ZAP, in the program's order n, p, d, t, 3-He, alpha.
LIGHT = ((1, 0), (1, 1), (2, 1), (3, 1), (3, 2), (4, 2))
ZAP_TYPE = {1: 1, 1001: 2, 1002: 3, 1003: 4, 2003: 5, 2004: 6}
FIT_ROUNDS = 150
Q_TOLERANCE = 0.05  # MeV
PRUNE = 1e-6  # share of the total cross section below which a decomposition is not written
# Composite particles of one decomposition at most: deuterons, tritons and 3-He one each (their
# yields are a few per cent), alphas four.
MAX_COMPOSITE = (99, 99, 1, 1, 1, 4)

# Emitted particles (counts of n, p, d, t, 3-He, alpha) of the reaction numbers read.
MT_PARTICLES = {
    16: (2, 0, 0, 0, 0, 0), 17: (3, 0, 0, 0, 0, 0), 22: (1, 0, 0, 0, 0, 1), 23: (1, 0, 0, 0, 0, 3),
    24: (2, 0, 0, 0, 0, 1), 25: (3, 0, 0, 0, 0, 1), 28: (1, 1, 0, 0, 0, 0), 29: (1, 0, 0, 0, 0, 2),
    30: (2, 0, 0, 0, 0, 2), 32: (1, 0, 1, 0, 0, 0), 33: (1, 0, 0, 1, 0, 0), 34: (1, 0, 0, 0, 1, 0),
    35: (1, 0, 1, 0, 0, 2), 36: (1, 0, 0, 1, 0, 2), 37: (4, 0, 0, 0, 0, 0), 41: (2, 1, 0, 0, 0, 0),
    42: (3, 1, 0, 0, 0, 0), 44: (1, 2, 0, 0, 0, 0), 45: (1, 1, 0, 0, 0, 1),
    103: (0, 1, 0, 0, 0, 0), 104: (0, 0, 1, 0, 0, 0), 105: (0, 0, 0, 1, 0, 0),
    106: (0, 0, 0, 0, 1, 0), 107: (0, 0, 0, 0, 0, 1), 108: (0, 0, 0, 0, 0, 2),
    111: (0, 2, 0, 0, 0, 0), 112: (0, 1, 0, 0, 0, 1), 115: (0, 1, 1, 0, 0, 0),
    116: (0, 1, 0, 1, 0, 0), 117: (0, 0, 1, 0, 0, 1),
}
for _mt in range(50, 92):
    MT_PARTICLES[_mt] = (1, 0, 0, 0, 0, 0)
for _base, _t in ((600, 2), (650, 3), (700, 4), (750, 5), (800, 6)):
    for _mt in range(_base, _base + 50):
        _c = [0] * 6
        _c[_t - 1] = 1
        MT_PARTICLES[_mt] = tuple(_c)


class Reader:
    """Records of one MF/MT section."""

    def __init__(self, lines):
        self.lines, self.pos = lines, 0

    def cont(self):
        ln = self.lines[self.pos]
        self.pos += 1
        return [_float(ln[i:i + 11]) for i in range(0, 66, 11)]

    def values(self, n):
        out = []
        while len(out) < n:
            ln = self.lines[self.pos]
            self.pos += 1
            out += [_float(ln[i:i + 11]) for i in range(0, 66, 11)]
        return out[:n]

    def tab1(self):
        c = self.cont()
        nr, npts = int(c[4]), int(c[5])
        ints = self.values(2 * nr)
        v = self.values(2 * npts)
        return c, ints, v[0::2], v[1::2]

    def tab2(self):
        c = self.cont()
        return c, self.values(2 * int(c[4]))

    def list_(self):
        c = self.cont()
        return c, self.values(int(c[4]))


def section(lines, mf, mt):
    return [ln for ln in lines if ln[70:72] == f"{mf:2d}" and ln[72:75] == f"{mt:3d}"]


def linlin(ints, name):
    if any(int(law) != 2 for law in ints[1::2]):
        raise SystemExit(f"{name}: interpolation laws {ints[1::2]}, only lin-lin is read")


def interp(xs, ys, x):
    if x <= xs[0]:
        return ys[0] if x == xs[0] else 0.0
    if x >= xs[-1]:
        return ys[-1] if x == xs[-1] else 0.0
    lo, hi = 0, len(xs) - 1
    while hi - lo > 1:
        m = (lo + hi) // 2
        if xs[m] <= x:
            lo = m
        else:
            hi = m
    if xs[hi] == xs[lo]:
        return ys[hi]
    return ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / (xs[hi] - xs[lo])


def read_law1(rd, name):
    """The incident energies of an MF6 LAW 1 product: [(E, lang, lep, e', cdf, r)] (MeV)."""
    c, ints = rd.tab2()
    lang, lep, ne = int(c[2]), int(c[3]), int(c[5])
    # Between incident energies the program mixes the two neighbouring spectra with the linear
    # weights (lin-lin, also the unit-base and corresponding-point variants of the evaluations).
    if any(int(law) not in (2, 12, 22) for law in ints[1::2]):
        raise SystemExit(f"{name}: incident-energy interpolation {ints[1::2]} is not read")
    if lang not in (1, 2) or lep not in (1, 2):
        raise SystemExit(f"{name}: LAW 1 with LANG {lang}, LEP {lep} is not read")
    out = []
    for _ in range(ne):
        h, d = rd.list_()
        e_in, nd, na, nep = h[1] * 1e-6, int(h[2]), int(h[3]), int(h[5])
        if nd != 0:
            raise SystemExit(f"{name}: discrete lines in a LAW 1 spectrum are not read")
        w = na + 2
        ep = [d[k * w] * 1e-6 for k in range(nep)]
        f = [d[k * w + 1] * 1e6 for k in range(nep)]
        r = [d[k * w + 2] if (lang == 2 and na >= 1) else 0.0 for k in range(nep)]
        if any(b < a for a, b in zip(ep, ep[1:])) or any(v < 0.0 for v in f):
            raise SystemExit(f"{name}: outgoing energies not ascending or negative density")
        cdf = [0.0]
        for k in range(1, nep):
            de = ep[k] - ep[k - 1]
            cdf.append(cdf[-1] + (f[k - 1] * de if lep == 1 else 0.5 * (f[k - 1] + f[k]) * de))
        tot = cdf[-1]
        if nep < 2 or not tot > 0.0:
            continue  # an empty spectrum (the product's yield is 0 there)
        cdf = [v / tot for v in cdf]
        pdf = [v / tot for v in f]
        out.append((e_in, 2 if na >= 1 and lang == 2 else 1, lep, ep, cdf, pdf, r))
    return out


def skip_law(rd, law):
    if law == 1:
        c, _ = rd.tab2()
        for _ in range(int(c[5])):
            rd.list_()
    elif law in (2, 5):
        c, _ = rd.tab2()
        for _ in range(int(c[5])):
            rd.list_()
    elif law in (0, 3, 4):
        pass
    else:
        raise SystemExit(f"MF6 LAW {law} is not read")


def read_law2(rd, name):
    """Legendre angular distributions of a two-body product: [(E, [a_1..a_nl])]."""
    c, ints = rd.tab2()
    out = []
    for _ in range(int(c[5])):
        h, d = rd.list_()
        lang = int(h[2])
        if lang != 0:
            return None  # tabulated cosines: the program takes the emission isotropic
        out.append((h[1] * 1e-6, list(d[:int(h[5])])))
    return out


def read_mf6(lines, mt, name):
    """{product type or 'res' ZAP: (yield energies, yields, law)} of an MF6 section."""
    sec = section(lines, 6, mt)
    if not sec:
        return None, None
    rd = Reader(sec)
    h = rd.cont()
    lct, nk = int(h[3]), int(h[4])
    if lct not in (2, 3):
        raise SystemExit(f"{name} MT{mt}: LCT {lct}, only centre-of-mass laws are read")
    prods = {}
    for _ in range(nk):
        c, ints, e, y = rd.tab1()
        linlin(ints, name)
        zap, law = int(round(c[0])), int(c[3])
        e = [v * 1e-6 for v in e]
        if zap in ZAP_TYPE and law == 1:
            prods[ZAP_TYPE[zap]] = (e, y, read_law1(rd, f"{name} MT{mt} ZAP {zap}"))
        elif zap in ZAP_TYPE and law == 2:
            prods[ZAP_TYPE[zap]] = (e, y, ("two-body", read_law2(rd, name)))
        else:
            # The residue: a product beyond the alpha, or the recoil of a two-body reaction.
            if zap > 2004 or (law == 4 and zap in ZAP_TYPE):
                prods.setdefault("res", []).append((zap, e, y))
            skip_law(rd, law)
    return lct, prods


def mf6_products(prods, name, mt, z, a):
    """The emitted light particles (counts of n, p, d, t, 3-He, alpha) and the residue (Z, A;
    0, 0 for a break-up into light particles only) of one reaction as its MF6 section lists them
    (constant integer yields), checked to hold the target's nucleons and charge.  Without a
    residue among the products the particles hold the whole nucleus (Be-9's n + 2 alpha), or
    the section lists only some of them and the MT number names the particles (the residue is
    what they leave)."""
    counts = [0] * 6
    for t, p in prods.items():
        if t == "res":
            continue
        ys = [v for v in p[1] if v > 0.0]
        m = int(round(max(ys))) if ys else 0
        if ys and any(abs(v - m) > 1e-6 for v in ys):
            raise SystemExit(f"{name} MT{mt}: particle {t} with a yield {ys[0]} that is no count")
        counts[t - 1] = m
    res = prods.get("res", [])
    if len(res) > 1:
        raise SystemExit(f"{name} MT{mt}: {len(res)} residues")
    da = sum(m * LIGHT[k][0] for k, m in enumerate(counts))
    dz = sum(m * LIGHT[k][1] for k, m in enumerate(counts))
    if not res and (da, dz) != (a, z):
        # No residue and not the whole nucleus: the section lists only some of the particles
        # (W-180's MT22 its neutron, not its alpha); the MT number names the reaction.
        mt_counts = MT_PARTICLES[mt]
        if any(m > n for m, n in zip(counts, mt_counts)):
            raise SystemExit(f"{name} MT{mt}: products {counts} beyond the reaction's "
                             f"{mt_counts}")
        counts = mt_counts
        da = sum(m * LIGHT[k][0] for k, m in enumerate(counts))
        dz = sum(m * LIGHT[k][1] for k, m in enumerate(counts))
    rz, ra = (res[0][0] // 1000, res[0][0] % 1000) if res else (z - dz, a - da)
    if ra + da != a or rz + dz != z or not 0 <= rz <= ra or (ra == 0 and rz != 0):
        raise SystemExit(f"{name} MT{mt}: products {counts} and residue {rz}-{ra} do not hold "
                         f"the {a} nucleons and charge {z} of the target")
    return tuple(counts), rz, ra


def mass_q(excess, z, a, counts, rz, ra):
    """Q (MeV) of the reaction to the ground states of its products; None without the masses."""
    try:
        res = excess[(ra, rz)] if ra > 0 else 0.0
        return excess[(a, z)] - res - sum(m * excess[LIGHT[k]] for k, m in enumerate(counts))
    except KeyError:
        return None


def mf3(lines, mt):
    sec = section(lines, 3, mt)
    if not sec:
        return None
    rd = Reader(sec)
    rd.cont()  # HEAD
    c, ints, e, s = rd.tab1()
    linlin(ints, f"MF3 MT{mt}")
    return c[0] * 1e-6, c[1] * 1e-6, [v * 1e-6 for v in e], [v * 1e3 for v in s]


def decompositions(da, dz, types, excess, a, z):
    """Counts (n, p, d, t, h, alpha) with the given nucleons, only of the types present, each with
    its threshold (MeV)."""
    out = []
    allowed = [t in types for t in range(1, 7)]

    def rec(k, da, dz, counts):
        if k == 6:
            if da == 0 and dz == 0:
                out.append(tuple(counts))
            return
        pa, pz = LIGHT[k]
        top = da // pa
        if pz:
            top = min(top, dz // pz)
        if not allowed[k]:
            top = 0
        top = min(top, MAX_COMPOSITE[k])
        for m in range(top + 1):
            rec(k + 1, da - m * pa, dz - m * pz, counts + [m])

    rec(0, da, dz, [])
    res = []
    for c in out:
        q = excess.get((a - da, z - dz)) if a > da else 0.0
        if q is None or (a, z) not in excess:
            thr = 0.0
        else:
            thr = q + sum(m * excess[LIGHT[k]] for k, m in enumerate(c)) - excess[(a, z)]
        res.append((c, thr))
    return res


def fit_weights(channels, grid, yields):
    """Per channel and energy the weights of its decompositions (see the module text); returns
    the largest relative mismatch of a light-particle yield above 1 % of the total."""
    worst = 0.0
    for ch in channels:
        ch["w"] = [[0.0] * len(grid) for _ in ch["decs"]]
    for ig, e in enumerate(grid):
        # Flat list of the decompositions open at e: (channel, index, share, counts, exponents).
        flat = []
        for ch in channels:
            sh = ch["share"][ig]
            if sh <= 0.0:
                continue
            open_ = [k for k, (_, thr) in enumerate(ch["decs"]) if thr < e]
            if not open_:
                # The evaluation opens the channel a little below the threshold of the masses:
                # its lowest decomposition; far below, no decomposition can be made there and
                # the channel's share at e is dropped.
                low = min(range(len(ch["decs"])), key=lambda k: ch["decs"][k][1])
                if ch["decs"][low][1] >= e + Q_TOLERANCE:
                    ch["share"][ig] = 0.0
                    continue
                open_ = [low]
            for k in open_:
                c = ch["decs"][k][0]
                n = sum(c)
                flat.append([ch, k, sh, c, [(t, c[t] / n) for t in range(6) if c[t]], 0.0])
        groups = {}
        for f in flat:
            groups.setdefault(id(f[0]), []).append(f)
        for g in groups.values():
            for f in g:
                f[5] = 1.0 / len(g)
        # Channels of one decomposition are fixed: their yields are counted once.
        base = [0.0] * 6
        for g in groups.values():
            if len(g) == 1:
                for t in range(6):
                    base[t] += g[0][2] * g[0][3][t]
        groups = {k: g for k, g in groups.items() if len(g) > 1}
        fixed = flat
        flat = [f for g in groups.values() for f in g]
        want = [yields.get(t + 1, [0.0] * len(grid))[ig] for t in range(6)]

        def obtained():
            got = list(base)
            for f in flat:
                x = f[2] * f[5]
                for t in range(6):
                    if f[3][t]:
                        got[t] += x * f[3][t]
            return got

        for _ in range(FIT_ROUNDS):
            got = obtained()
            ratio = [want[t] / got[t] if got[t] > 0.0 and want[t] > 0.0 else
                     (1e-3 if want[t] <= 0.0 and got[t] > 0.0 else 1.0) for t in range(6)]
            if all(abs(x - 1.0) < 1e-5 for x in ratio):
                break
            for f in flat:
                m = 1.0
                for t, x in f[4]:
                    m *= ratio[t] ** x
                f[5] *= m
            for g in groups.values():
                tot = sum(f[5] for f in g)
                for f in g:
                    f[5] = f[5] / tot if tot > 0.0 else 1.0 / len(g)
        got = obtained()
        tot_y = sum(want)
        for t in range(6):
            if want[t] > 0.01 * tot_y:
                worst = max(worst, abs(got[t] - want[t]) / want[t])
        for f in fixed:
            f[0]["w"][f[1]][ig] = f[5]
    return worst


def unbound(excess, a, z):
    """True when the ground state of (A, Z) lies above one of its break-ups into n, p, d, t,
    3-He and alphas (8-Be, 5-He, 5-Li); False when bound or without a mass."""
    if a < 2 or (a, z) not in excess:
        return False
    return any(thr < 0.0 for _, thr in decompositions(a, z, range(1, 7), excess, a, z))


def breakup_channel(name, z, a, prods, laws, grid, tot, e5, s5, excess):
    """The channel without residue of an evaluation in one lump: the reactions that list no
    residue where the nucleus can break up into the evaluation's light particles, and where the
    nucleons those reactions miss cannot be an unlisted bound residue (the mean mass number
    missing per such reaction, from the evaluation's yields, is below 5 or an unbound nucleus
    such as C-12's 8-Be).  Elsewhere a reaction without a listed residue makes only photons and
    is not a channel.  The light particles but the two heaviest of a decomposition need a law
    (the two heaviest share what the others leave as a two-body decay)."""
    types = {t for t in prods if t != "res"}
    decs = []
    for c, thr in decompositions(a, z, types, excess, a, z):
        kinds = [t + 1 for t in range(6) for _ in range(c[t])]
        if len(kinds) >= 2 and all(k in laws for k in kinds[:-2]):
            decs.append((c, thr))
    if not decs:
        return None
    opens = min(thr for _, thr in decs)
    res = prods.get("res", [])
    share = []
    for x, t in zip(grid, tot):
        y_res = sum(interp(e, y, x) for _, e, y in res)
        s0 = 1.0 - y_res
        if x <= opens or s0 <= 1e-6 or t <= 0.0:
            share.append(0.0)
            continue
        listed_a = sum((zap % 1000) * interp(e, y, x) for zap, e, y in res)
        listed_z = sum((zap // 1000) * interp(e, y, x) for zap, e, y in res)
        for ty, p in prods.items():
            if ty != "res":
                listed_a += LIGHT[ty - 1][0] * interp(p[0], p[1], x)
                listed_z += LIGHT[ty - 1][1] * interp(p[0], p[1], x)
        miss_a, miss_z = (a - listed_a) / s0, (z - listed_z) / s0
        ma, mz = int(round(miss_a)), int(round(miss_z))
        if miss_a < 4.5 or unbound(excess, ma, mz):
            share.append(s0 * interp(e5, s5, x) / t)
        else:
            share.append(0.0)
    if max(share) <= 0.0:
        return None
    return {"z": 0, "a": 0, "set": 0, "two": 0, "ex": 0.0, "leg": [], "share": share,
            "decs": decs}


def nuclide_mt5(name, z, a, lines, excess):
    sig = mf3(lines, 5)
    lct, prods = read_mf6(lines, 5, name)
    if sig is None or prods is None:
        return None
    _, _, e5, s5 = sig
    # Two-body reactions written apart from MT5 (O-16: MT50 and MT600).
    extra = []
    for mt in sorted(MT_PARTICLES):
        t = mf3(lines, mt)
        if t is None:
            continue
        extra.append((mt, t))
    grid = sorted({x for x in e5 if x > 0.0} | {x for _, t in extra for x in t[2]}
                  | {x for r in prods.get("res", []) for x in r[1]})
    grid = [x for x in grid if x <= e5[-1]]
    tot = []
    for x in grid:
        v = interp(e5, s5, x) + sum(interp(t[2], t[3], x) for _, t in extra)
        tot.append(v)
    laws = {t: p[2] for t, p in prods.items() if t != "res" and isinstance(p[2], list)}
    yields = {t: [interp(p[0], p[1], x) for x in grid] for t, p in prods.items() if t != "res"}
    channels = []
    for zap, e, y in prods.get("res", []):
        rz, ra = zap // 1000, zap % 1000
        share = [interp(e, y, x) * interp(e5, s5, x) / s if s > 0 else 0.0
                 for x, s in zip(grid, tot)]
        if max(share) <= 0.0:
            continue
        decs = decompositions(a - ra, z - rz, laws.keys(), excess, a, z)
        if not decs:
            raise SystemExit(f"{name}: residue {zap} not reachable with the evaluation's products")
        channels.append({"z": rz, "a": ra, "set": 0, "two": 0, "ex": 0.0, "leg": [],
                         "share": share, "decs": decs})
    breakup = breakup_channel(name, z, a, prods, laws, grid, tot, e5, s5, excess)
    if breakup is not None:
        channels.append(breakup)
    # MT5's light-particle yields per MT5 reaction: the channels' shares add up to sigma_5.
    yields5 = {t: [yv * interp(e5, s5, x) / s if s > 0 else 0.0
                   for yv, x, s in zip(yields[t], grid, tot)] for t in yields}
    worst = fit_weights(channels, grid, yields5)
    sets = [laws]
    for mt, (qm, qi, e, s) in extra:
        share = [interp(e, s, x) / t if t > 0 else 0.0 for x, t in zip(grid, tot)]
        channels.append(reaction_channel(name, z, a, lines, mt, qm, qi, grid, share, excess,
                                         sets, apart=True))
    return {"z": z, "a": a, "grid": grid, "sigma": tot, "sets": sets, "channels": channels,
            "worst": worst, "name": name, "lump": True}


def reaction_channel(name, z, a, lines, mt, qm, qi, grid, share, excess, sets, apart=False):
    """One channel of a reaction written on its own (MF3 cross section, MF6 products): its
    products from MF6 where the section lists them (the MT number names the reaction loosely
    in some light-nucleus evaluations: Be-9's MT35 emits n, d and 6-Li), else from the MT number;
    a two-body reaction to a level leaves the residue at the level's energy, the Q to the
    ground states (from the masses) less the evaluation's QI."""
    _, prods = read_mf6(lines, mt, name)
    if prods:
        counts, rz, ra = mf6_products(prods, name, mt, z, a)
    else:
        counts = MT_PARTICLES[mt]
        ra = a - sum(m * LIGHT[k][0] for k, m in enumerate(counts))
        rz = z - sum(m * LIGHT[k][1] for k, m in enumerate(counts))
    ch = {"z": rz, "a": ra, "set": -1, "two": 0, "ex": 0.0, "leg": [], "share": share,
          "decs": [(counts, 0.0)], "w": [[1.0] * len(grid)], "mt": mt}
    kinds = [k + 1 for k, m in enumerate(counts) if m]
    laws = {t: p[2] for t, p in (prods or {}).items() if t != "res" and isinstance(p[2], list)}
    # A one-particle reaction that an evaluation in one lump writes apart (apart) without a law
    # of its own is a two-body reaction too: N-14's MT103, the protons of its 9.17 MeV resonance.
    two_body = ra > 0 and len(kinds) == 1 and sum(counts) == 1 and (
        mt in range(50, 91) or 600 <= mt < 849 and mt % 50 != 49 or
        any(isinstance(p[2], tuple) for t, p in (prods or {}).items() if t != "res") or
        (apart and kinds[0] not in laws))
    q0 = mass_q(excess, z, a, counts, rz, ra)
    if two_body:
        ch["two"] = kinds[0]
        ch["ex"] = max(0.0, (q0 if q0 is not None else qm) - qi)
        p = (prods or {}).get(kinds[0])
        if p and isinstance(p[2], tuple) and p[2][1]:
            ch["leg"] = p[2][1]
    elif kinds and all(k in laws for k in kinds):
        ch["set"] = len(sets)
        sets.append(laws)
    elif sum(counts) == 1:
        ch["borrow"] = kinds[0]  # its one particle's law comes from a neighbour
    return ch


def nuclide_by_mt(name, z, a, lines, excess):
    mts = [mt for mt in sorted(MT_PARTICLES) if section(lines, 3, mt)]
    if not mts:
        return None
    tabs = {mt: mf3(lines, mt) for mt in mts}
    tabs = {mt: t for mt, t in tabs.items() if len(t[2]) >= 2}
    mts = sorted(tabs)
    if not mts:
        return None
    top = min(t[2][-1] for t in tabs.values())
    grid = sorted({x for t in tabs.values() for x in t[2] if 0.0 < x <= top})
    tot = [sum(interp(t[2], t[3], x) for t in tabs.values()) for x in grid]
    sets, channels = [], []
    for mt in mts:
        qm, qi, e, s = tabs[mt]
        share = [interp(e, s, x) / t if t > 0 else 0.0 for x, t in zip(grid, tot)]
        channels.append(reaction_channel(name, z, a, lines, mt, qm, qi, grid, share, excess,
                                         sets))
    return {"z": z, "a": a, "grid": grid, "sigma": tot, "sets": sets, "channels": channels,
            "worst": 0.0, "name": name}


def read_excess(path):
    out = {}
    with lzma.open(path, "rt", encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or len(line) < 32:
                continue
            a, z, digit = int(line[0:3]), int(line[4:7]), line[7]
            exc = line[18:31].strip().replace("#", "")
            if digit == "0" and exc:
                out[(a, z)] = float(exc) / 1000.0
    return out


def read_all(path, excess, verbose=False):
    out = []
    with tarfile.open(path, "r:xz") as tar:
        for m in sorted(tar.getmembers(), key=lambda m: m.name):
            base = os.path.basename(m.name)
            if not m.isfile() or not base.startswith("g-") or not base.endswith(".endf"):
                continue
            lines = tar.extractfile(m).read().decode("ascii", "replace").splitlines()
            head = section(lines, 1, 451)
            za = int(round(_float(head[0][0:11])))
            z, a = za // 1000, za % 1000
            if section(lines, 6, 5):
                nuc = nuclide_mt5(base, z, a, lines, excess)
            else:
                nuc = nuclide_by_mt(base, z, a, lines, excess)
            if nuc is not None and nuc["channels"]:
                out.append(nuc)
                if verbose:
                    print(f"{nuc['name']}: {len(nuc['channels'])} channels, "
                          f"{len(nuc['grid'])} energies, {nuc['grid'][0]:.3f}-"
                          f"{nuc['grid'][-1]:.1f} MeV, largest yield mismatch "
                          f"{100 * nuc['worst']:.2f} %", flush=True)
    return out


def separation(excess, a, z, t):
    """Separation energy (MeV) of light particle type t (1 n .. 6 alpha) from (A, Z); None
    without the masses."""
    la, lz = LIGHT[t - 1]
    try:
        return excess[(a - la, z - lz)] + excess[LIGHT[t - 1]] - excess[(a, z)]
    except KeyError:
        return None


def own_law(nuc, t):
    """The nuclide's own law of particle type t: the law of all reactions of an evaluation in one
    lump, or that of a reaction emitting that one particle; None."""
    if nuc.get("lump"):
        return nuc["sets"][0].get(t)
    for ch in nuc["channels"]:
        c = ch["decs"][0][0]
        if ch["set"] >= 0 and not ch.get("donor") and sum(c) == 1 and c[t - 1] == 1:
            return nuc["sets"][ch["set"]].get(t)
    return None


def stand_in_laws(nucs, excess):
    """Gives each single-particle channel without a law the law of the same element's nearest
    isotope that has one (see the module text)."""
    for nuc in nucs:
        for ch in nuc["channels"]:
            t = ch.get("borrow")
            if t is None:
                continue
            best = None
            for other in nucs:
                if other["z"] != nuc["z"] or other is nuc:
                    continue
                law = own_law(other, t)
                if law and (best is None or abs(other["a"] - nuc["a"]) < abs(best[0]["a"] - nuc["a"])):
                    best = (other, law)
            s_own = separation(excess, nuc["a"], nuc["z"], t)
            if best is None or s_own is None:
                continue
            s_donor = separation(excess, best[0]["a"], best[0]["z"], t)
            if s_donor is None:
                continue
            shift = s_own - s_donor
            law = [(e + shift,) + tuple(rest) for e, *rest in best[1]]
            ch["set"] = len(nuc["sets"])
            nuc["sets"].append({t: law})
            ch["donor"] = best[0]["a"]


def check_nuclide(nuc, excess):
    """Refuses a nuclide with a channel that the program could not close: a residue outside
    0 <= Z <= A up to the target's (the target itself: its excitation goes to photons; A = 0
    only with Z = 0: a break-up into light particles only, which emits at least two), a decomposition whose particles and residue do not hold the
    target's nucleons and charge, a two-body channel that emits other than its one particle or
    to a negative level, or a channel open below the energy its products' masses need (by more
    than Q_TOLERANCE: the evaluations' thresholds and the mass table differ by some keV)."""
    z, a, name = nuc["z"], nuc["a"], nuc["name"]
    for ch in nuc["channels"]:
        rz, ra = ch["z"], ch["a"]
        where = f"{name}: channel to Z = {rz}, A = {ra}"
        if not (0 <= rz <= ra <= a and rz <= z) or (ra == 0 and rz != 0):
            raise SystemExit(f"{where}: no such residue")
        if ch["two"] and (ra == 0 or len(ch["decs"]) != 1 or sum(ch["decs"][0][0]) != 1 or
                          ch["decs"][0][0][ch["two"] - 1] != 1 or ch["ex"] < 0.0):
            raise SystemExit(f"{where}: a two-body channel that emits {ch['decs'][0][0]}")
        for (c, _), w in zip(ch["decs"], ch["w"]):
            da = sum(m * LIGHT[k][0] for k, m in enumerate(c))
            dz = sum(m * LIGHT[k][1] for k, m in enumerate(c))
            if ra + da != a or rz + dz != z or (ra == 0 and sum(c) < 2):
                raise SystemExit(f"{where}: the particles {c} do not close")
            q = mass_q(excess, z, a, c, rz, ra)
            if q is None:
                continue
            thr = -q + ch["ex"]
            for x, sh, wt in zip(nuc["grid"], ch["share"], w):
                if sh * wt > 0.0 and x < thr - Q_TOLERANCE:
                    raise SystemExit(f"{where}: the particles {c} at {x} MeV, below their "
                                     f"threshold {thr:.4f} MeV")


def pack(nuc):
    b = bytearray()
    grid = nuc["grid"]
    b += finite_pack.pack("<dd", grid[0], grid[-1])
    b += struct.pack("<i", len(grid)) + finite_pack.pack(f"<{len(grid)}d", *grid)
    b += finite_pack.pack(f"<{len(grid)}d", *nuc["sigma"])
    b += struct.pack("<i", len(nuc["sets"]))
    for laws in nuc["sets"]:
        for t in range(1, 7):
            tabs = laws.get(t, [])
            b += struct.pack("<i", len(tabs))
            for e_in, lang, lep, ep, cdf, pdf, r in tabs:
                b += finite_pack.pack("<diii", e_in, lang, lep, len(ep))
                for v in (ep, cdf, pdf, r):
                    b += finite_pack.pack(f"<{len(v)}d", *v)
    b += struct.pack("<i", len(nuc["channels"]))
    for ch in nuc["channels"]:
        b += finite_pack.pack("<iiiidi", ch["z"], ch["a"], ch["set"], ch["two"], ch["ex"],
                         ch.get("donor", 0))
        b += struct.pack("<i", len(ch["leg"]))
        for e_in, coef in ch["leg"]:
            b += finite_pack.pack("<di", e_in, len(coef))
            b += finite_pack.pack(f"<{len(coef)}d", *coef)
        b += finite_pack.pack(f"<{len(grid)}d", *ch["share"])
        # Decompositions that never reach PRUNE of the cross section are left out (the program
        # renormalises the weights of a channel).
        keep = [(c, w) for (c, _), w in zip(ch["decs"], ch["w"])
                if max(x * y for x, y in zip(w, ch["share"])) >= PRUNE]
        if not keep:
            keep = [max(((c, w) for (c, _), w in zip(ch["decs"], ch["w"])),
                        key=lambda cw: max(x * y for x, y in zip(cw[1], ch["share"])))]
        b += struct.pack("<i", len(keep))
        for counts, w in keep:
            b += finite_pack.pack("<6i", *counts) + finite_pack.pack(f"<{len(grid)}d", *w)
    return bytes(b)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("output")
    p.add_argument("--source", default=DEFAULT_SOURCE)
    p.add_argument("--nubase", default=DEFAULT_NUBASE)
    p.add_argument("--verbose", action="store_true")
    args = p.parse_args()
    excess = read_excess(args.nubase)
    nucs = read_all(args.source, excess, args.verbose)
    stand_in_laws(nucs, excess)
    for nuc in nucs:
        check_nuclide(nuc, excess)
    if args.verbose:
        for nuc in nucs:
            for ch in nuc["channels"]:
                if ch.get("donor"):
                    print(f"{nuc['name']}: residue {ch['z']}-{ch['a']} takes the law of "
                          f"A = {ch['donor']}", flush=True)
    out = bytearray(b"VRPHNEMI" + finite_pack.pack("<ii", 2, len(nucs)))
    for nuc in nucs:
        blk = pack(nuc)
        out += finite_pack.pack("<iiq", nuc["z"], nuc["a"], len(blk)) + blk
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(out)
    os.replace(tmp, args.output)


if __name__ == "__main__":
    sys.exit(main())
