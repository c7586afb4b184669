#!/usr/bin/env python3
"""Writes "sigmapi.bin", the meson-nucleon data file read by pisgrd at start-up.

usage: gen_sigmapi.py <output file> [pdg source directory]

Sources: masses and widths of the Particle Data Group, Review of Particle Physics 2026, file
for Monte Carlo programs (data/sources/pdg/mass_width_2026.txt.xz): the proton, neutron,
charged and neutral pion, kaon, Lambda and Sigma masses and the Delta(1232) mass and width.
The high-momentum joins use the program's own hadron-nucleon fits (rows 3, 4, 19 and 20 of
the fit table, copied below).

Pion-nucleon model (no measured partial waves are used):
- Resonant part: the Delta(1232) P33 wave as a unitarity-limited Breit-Wigner with elastic
  fraction 1, sigma = 8 pi / q^2 * (G^2/4) / ((W - M)^2 + G^2/4), with q the c.m. momentum of the
  initial state and the width G = G_PDG (q/q_D)^3 below the peak (the P-wave threshold
  factor; q_D the pi+p momentum at the peak, where sigma reaches the unitarity limit
  8 pi / q_D^2 of a J = 3/2 wave) and G = G_PDG above it; channel i carries brrein(i)*brreou(i) of it (1 : 2 : 9 for
  pi-p elastic, pi-p charge exchange, pi+p).  Its angular distribution is (1 + 3 cos^2)/2,
  tabulated at 1 - cos = 0, 0.1, .., 2 (sgpidf) with its cumulative integral (sgpicu; the
  linear table is renormalised so that sgpicu(20) is the resonant cross section).
- Non-resonant part: one real amplitude per isospin, a3 and a1 (in sqrt(mb)), with a common
  phase; pi+p = a3^2, pi-p elastic = (a3 + 2 a1)^2/9, charge exchange = 2 (a3 - a1)^2/9, and the
  other channels by their Clebsch-Gordan coefficients.  From 2 GeV/c on, a3 and a1 make the
  pi+p and pi-p elastic channel sums equal the fits 19 and 20; below, a_I(p) = a_I(2) *
  sqrt(h(p)/h(2)), h = q^2/(q^2 + q_D^2), q_D the c.m. momentum at the Delta peak.  It is the
  near-isotropic part (sgpiis) up to point 40 and the forward peak (spislo) above.
- Higher N* and Delta* resonances are absent (no branchings or couplings are assumed): the
  channels have no bumps above the Delta.
- Forward peak above point 40: slope b = sigma_tot^2 / (sigma_el * 19.5723...) (optical theorem
  with rho = 0, the program's own bslcrv without the dispersion estimate), no curvature; the
  charge-exchange channels take the slope of the elastic channel of their initial state.
- Inelastic (sgpiin) = total - elastic - charge exchange, with the total from fits 3 (pi+p) and 4
  (pi-p) from their lower ends (3.79 and 2.5 GeV/c) on; below, the inelastic cross section at
  that end scaled linearly in the kinetic energy above the two-pion threshold (0 below it).
  pi+n = pi-p, pi-n = pi+p, pi0 = the mean of both.
- sgrtrs (resonance normalisation per channel): 1 for every channel (no value is fixed for it).
- apithr: ln of the threshold, ln(1e-30) for the channels open at zero momentum.
Antikaon-nucleon records: energies W = 1.40 .. 2.30 GeV in 0.01 steps; the S wave from the
built-in coupled-channel K-matrix (evaluated with K- p masses and without the charge-exchange
refinement), made dimensionless (times kappa, sqrt(kappa kS), sqrt(kappa kL)); the ten higher
waves are 0 (a stated limitation: no P, D, .. waves above 1.48 GeV).
Kaon-nucleus reference records (kaxscm): seven reference nuclei of mass numbers 9.01, 12.01,
26.98, 55.85, 112.4, 207.2, 238.03 (akaxsc) and the momenta pkpmax = 0.3 .. 1.0 in 0.1, 1.2,
1.5 GeV/c (charged kaons) and pkloax = 0.3 .. 1.2 in 0.1, 1.5 GeV/c (neutral kaons).  Elastic
and inelastic cross sections from the program's own general hadron-nucleus parametrisations at
these momenta: inelastic = nizl's scaled hadron-nucleon totals (table totcrs with bet, alph and
the K- kinetic-energy factor, copied below), elastic = sigelh's kaon rule (kaon-nucleon total
sito x bet x A^alp minus nizl's inelastic value of code 15 or 16, copied below); the
neutral-kaon data are the means of the K0 (24) and anti-K0 (25) values.  Members no routine
reads (xskpnc, xskmnc, xsklnc, pkpmnc, pklonc, a23kxs and the third quantity of xskloa) are 0.
"""
import cmath
import lzma
import math
import os
import struct
import sys
import finite_pack  # noqa: E402  (every real of a record finite)

HBARC = 0.197327053
GEV2MB = 0.389379338  # (hbar c)^2 in GeV^2 mb

HERE = os.path.dirname(os.path.abspath(__file__))


def read_pdg(path):
    out = {}
    with lzma.open(path, "rt") as f:
        for line in f:
            if line.startswith("*") or len(line) < 34:
                continue
            ids = [line[i:i + 8].strip() for i in (0, 8, 16, 24)]
            ms = line[33:51].strip()
            ws = line[70:88].strip()
            if not ms:
                continue
            for n in ids:
                if n:
                    out[int(n)] = (float(ms), float(ws) if ws else 0.0)
    return out


def rec(payload):
    n = len(payload)
    return finite_pack.pack("<i", n) + payload + finite_pack.pack("<i", n)


def dbl(vals):
    return finite_pack.pack("<%dd" % len(vals), *vals)


def ints(vals):
    return finite_pack.pack("<%di" % len(vals), *vals)


# General hadron-nucleus parametrisation of the program (nizl, sigelh) for kaons below 1.5 GeV/c.
KN_PLAB = [0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.3, 1.4, 1.5, 2, 3, 4, 5, 6, 10]
KN_TOTCRS = [  # K- p, K- n, K+ p, K+ n
    (79.4, 54.2, 12, 13), (76.2, 51, 13.7, 14.5), (44.7, 36, 13, 14), (36.5, 26, 12.5, 13),
    (33.1, 29.1, 11.2, 14.5), (40.2, 30, 12, 15.8), (43.4, 30, 14.3, 16.9), (51.7, 36.6, 16, 18.5),
    (43.6, 33, 17.2, 20.6), (36.9, 29.6, 18.1, 20.9), (31.2, 28.3, 17.9, 20), (31.6, 27, 18.3, 19.4),
    (33.5, 26.4, 17.9, 19), (30.4, 22.7, 17.6, 18.8), (27.4, 21.8, 17.2, 17.8), (25.4, 20.5, 17.6, 17.8),
    (24.5, 21, 17.2, 17.8), (24, 21.9, 17, 17.5), (22.5, 20.6, 17.3, 17.5)]
KN_SITO = [  # negative kaons and anti-K0; positive kaons and K0
    [66.8, 63.6, 40.35, 31.25, 31.1, 35.1, 36.7, 44.15, 38.3, 33.25, 29.75, 29.3, 29.95, 26.55, 24.6, 22.95, 22.75, 22.95, 21.55],
    [12.5, 14.1, 13.5, 12.75, 12.85, 13.9, 15.6, 17.25, 18.9, 19.5, 18.95, 18.85, 18.45, 18.2, 17.5, 17.7, 17.5, 17.25, 17.4]]


def kaon_inelastic(code, a, p):
    """nizl for a kaon on a nucleus (A >= 2) at p <= 2 GeV/c: scaled hadron-nucleon totals."""
    g = 1 if code in (16, 25) else 2
    c1, c2 = (0, 1) if g == 1 else (2, 3)
    k = next(i for i, q in enumerate(KN_PLAB) if q >= p)
    s = 0.5 * (KN_TOTCRS[k][c1] + KN_TOTCRS[k][c2])
    if k > 0:
        s += 0.5 * (KN_TOTCRS[k - 1][c1] + KN_TOTCRS[k - 1][c2] - KN_TOTCRS[k][c1] - KN_TOTCRS[k][c2]) * \
            (p - KN_PLAB[k]) / (KN_PLAB[k - 1] - KN_PLAB[k])
    s *= (1.27 if g == 1 else 1.22) * a ** (0.748 if g == 1 else 0.803)
    if code == 16 and p < 1.41:
        s *= 0.5 * (1 + math.sqrt(p * p + 0.244) - 0.494)
    return s


def kaon_elastic(code, a, p):
    """sigelh's kaon rule: kaon-nucleus total from sito minus nizl of code 15 or 16."""
    c = 0 if code in (16, 25) else 1
    k = 0 if p <= 0.3 else next(i for i, q in enumerate(KN_PLAB) if q >= p)
    s = KN_SITO[c][0] if k == 0 else KN_SITO[c][k - 1] + (KN_SITO[c][k] - KN_SITO[c][k - 1]) * \
        (p - KN_PLAB[k - 1]) / (KN_PLAB[k] - KN_PLAB[k - 1])
    total = s * (1.26, 1.31)[c] * a ** (0.823, 0.843)[c]
    iv = {24: 15, 25: 16}.get(code, code)
    el = total - kaon_inelastic(iv, a, p)
    return el if el >= 5e-16 else 1e-30


def kaon_nucleus_records(mkc, mk0):
    akaxsc = [9.01, 12.01, 26.98, 55.85, 112.4, 207.2, 238.03]
    pkpmax = [0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.5]
    pkloax = [0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.5]
    xp, xm, xl = [], [], []
    for a in akaxsc:  # column-major (momentum, quantity, nucleus)
        for fn in (kaon_elastic, kaon_inelastic):
            xp += [fn(15, a, p) for p in pkpmax]
        for fn in (kaon_elastic, kaon_inelastic):
            xm += [fn(16, a, p) for p in pkpmax]
        for fn in (kaon_elastic, kaon_inelastic):
            xl += [0.5 * (fn(24, a, p) + fn(25, a, p)) for p in pkloax]
        xl += [0.0] * len(pkloax)
    return [rec(dbl([0.0] * 6 + [0.0] * 7 + pkpmax + pkloax)),
            rec(dbl(xp + xm + xl)),
            rec(dbl(akaxsc + [0.0] * 7))]


def main():
    outfile = sys.argv[1]
    src = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "data", "sources", "pdg")
    pdg = read_pdg(os.path.join(src, "mass_width_2026.txt.xz"))
    mp, mn = pdg[2212][0], pdg[2112][0]
    mpic, mpi0 = pdg[211][0], pdg[111][0]
    mkc, mk0 = pdg[321][0], pdg[311][0]
    mlam, msigm = pdg[3122][0], pdg[3112][0]
    mdel, gdel = pdg[2224]

    def wcm(m1, m2, p):
        return math.sqrt(m1 * m1 + m2 * m2 + 2.0 * m2 * math.sqrt(p * p + m1 * m1))

    def qcm(w, m1, m2):
        if w <= m1 + m2:
            return 0.0
        return math.sqrt((w * w - (m1 + m2) ** 2) * (w * w - (m1 - m2) ** 2)) / (2.0 * w)

    def plab(w, m1, m2):  # lab momentum of m1 on m2 at rest for c.m. energy w
        e1 = (w * w - m1 * m1 - m2 * m2) / (2.0 * m2)
        return math.sqrt(max(e1 * e1 - m1 * m1, 0.0))

    # Momentum grid: 21 linear points of step 0.02 with the Delta peak (pi+p) on point 15, then
    # 47 logarithmic intervals up to 5 GeV/c.
    dp = 0.02
    pdel = plab(mdel, mpic, mp)
    pmn = pdel - 14 * dp
    pmm = pmn + 20 * dp
    pmx = 5.0
    rt = (pmx / pmm) ** (1.0 / 47)
    grid = [pmn + (j - 1) * dp for j in range(1, 22)] + [pmm * rt ** (j - 21) for j in range(22, 69)]
    grid[67] = pmx

    # Channels: initial (pion, nucleon) masses, final masses, Delta weights, amplitude
    # coefficients (c3, c1) of the non-resonant isospin amplitudes.
    s2 = math.sqrt(2.0)
    chan = [
        ((mpic, mp), (mpic, mp), 1.0, 1.0, 0.0),
        ((mpic, mp), (mpic, mp), 1 / 9, 1 / 3, 2 / 3),
        ((mpic, mp), (mpi0, mn), 2 / 9, s2 / 3, -s2 / 3),
        ((mpi0, mp), (mpi0, mp), 4 / 9, 2 / 3, 1 / 3),
        ((mpi0, mp), (mpic, mn), 2 / 9, s2 / 3, -s2 / 3),
        ((mpic, mn), (mpic, mn), 1.0, 1.0, 0.0),
        ((mpic, mn), (mpic, mn), 1 / 9, 1 / 3, 2 / 3),
        ((mpic, mn), (mpi0, mp), 2 / 9, s2 / 3, -s2 / 3),
        ((mpi0, mn), (mpi0, mn), 4 / 9, 2 / 3, 1 / 3),
        ((mpi0, mn), (mpic, mp), 2 / 9, s2 / 3, -s2 / 3),
    ]

    def fit(a, b, n, c, d, p):
        al = math.log(p)
        return a + b * p ** n + c * al * al + d * al

    def fit19(p):
        return fit(0, 11.4, -0.4, 0.079, 0, p)

    def fit20(p):
        return fit(1.76, 11.2, -0.64, 0.043, 0, p)

    def fit3(p):
        return fit(16.4, 19.3, -0.42, 0.19, 0, p)

    def fit4(p):
        return fit(33, 14, -1.36, 0.456, -4.03, p)

    qd = qcm(mdel, mpic, mp)

    def sig_delta(p, m1, m2):
        w = wcm(m1, m2, p)
        q = qcm(w, m1, m2)
        if q <= 0.0:
            return 0.0
        g = gdel * min(q / qd, 1.0) ** 3  # P-wave threshold factor below the peak
        bw = (g * g / 4.0) / ((w - mdel) ** 2 + g * g / 4.0)
        return 8.0 * math.pi / (q * q) * GEV2MB * bw

    def hfac(p):
        q = qcm(wcm(mpic, mp, p), mpic, mp)
        return q * q / (q * q + qd * qd)

    def amps(p):
        pj = max(p, 2.0)
        r1 = sig_delta(pj, mpic, mp)
        r2 = r1 / 9.0
        a3 = math.sqrt(max(fit19(pj) - r1, 0.0))
        a1 = (3.0 * math.sqrt(max(fit20(pj) - r2, 0.0)) - a3) / 2.0
        if p < 2.0:
            f = math.sqrt(hfac(p) / hfac(2.0))
            a3 *= f
            a1 *= f
        return a3, a1

    thr = []
    for (mi, mt), (mf, mtf), _, _, _ in chan:
        wth = mf + mtf
        thr.append(plab(wth, mi, mt) if wth > mi + mt else 0.0)

    res = [[0.0] * 68 for _ in range(10)]
    nonres = [[0.0] * 68 for _ in range(10)]
    for j, p in enumerate(grid):
        a3, a1 = amps(p)
        for i, ((mi, mt), _, wd, c3, c1) in enumerate(chan):
            if p <= thr[i]:
                continue
            res[i][j] = wd * sig_delta(p, mi, mt)
            nonres[i][j] = (c3 * a3 + c1 * a1) ** 2

    # Angular tables of the resonant part.
    shape = [(1.0 + 3.0 * (1.0 - 0.1 * k) ** 2) / 2.0 for k in range(21)]
    trap = sum(0.05 * (shape[k - 1] + shape[k]) for k in range(1, 21))  # integral over x
    norm = 1.0 / (2.0 * math.pi * trap)
    sgpidf = [0.0] * (21 * 68 * 10)
    sgpicu = [0.0] * (21 * 68 * 10)
    for i in range(10):
        for j in range(68):
            s = res[i][j]
            cu = 0.0
            for k in range(21):
                idx = k + 21 * (j + 68 * i)
                sgpidf[idx] = s * norm * shape[k]
                if k > 0:
                    cu += 2.0 * math.pi * 0.05 * (sgpidf[idx - 1] + sgpidf[idx])
                sgpicu[idx] = cu
            sgpicu[20 + 21 * (j + 68 * i)] = s  # exact end, free of rounding

    # Inelastic per pair.
    def in_pair(p, fittot, lower, elch, cxch):
        def inel_at(q):
            a3, a1 = amps(q)
            el = (chan[elch][3] * a3 + chan[elch][4] * a1) ** 2 + chan[elch][2] * sig_delta(q, mpic, mp)
            cx = 0.0
            if cxch is not None:
                cx = (chan[cxch][3] * a3 + chan[cxch][4] * a1) ** 2 + chan[cxch][2] * sig_delta(q, mpic, mp)
            return max(fittot(q) - el - cx, 0.0)

        if p >= lower:
            return inel_at(p)
        wth = mp + 2.0 * mpic
        pth = plab(wth, mpic, mp)
        if p <= pth:
            return 0.0
        tk = lambda q: math.sqrt(q * q + mpic * mpic) - mpic
        return inel_at(lower) * (tk(p) - tk(pth)) / (tk(lower) - tk(pth))

    sgpiin = []
    pairs = []
    for j in range(14, 69):
        p = grid[j - 1]
        pip = in_pair(p, fit3, 3.79, 0, None)
        pim = in_pair(p, fit4, 2.5, 1, 2)
        pairs.append((pip, pim, pim, pip, 0.5 * (pip + pim), 0.5 * (pip + pim)))
    for r in range(6):
        for row in pairs:
            sgpiin.append(row[r])

    # Forward peak above point 40.
    bslo = [0.0] * (48 * 10)
    cslo = [0.0] * (48 * 10)
    sslo = [0.0] * (48 * 10)
    el_of = {0: 0, 1: 1, 2: 1, 3: 3, 4: 3, 5: 5, 6: 6, 7: 6, 8: 8, 9: 8}
    cx_of = {0: None, 1: 2, 3: 4, 5: None, 6: 7, 8: 9}
    inel_row = {0: 0, 1: 2, 3: 4, 5: 3, 6: 1, 8: 5}
    for i in range(10):
        for j in range(21, 69):
            ie = el_of[i]
            sel = res[ie][j - 1] + nonres[ie][j - 1]
            cx = cx_of.get(ie)
            scx = (res[cx][j - 1] + nonres[cx][j - 1]) if cx is not None else 0.0
            sin = pairs[j - 14][inel_row[ie]]
            stot = sel + scx + sin
            idx = (j - 21) + 48 * i
            bslo[idx] = stot * stot / (sel * 19.57235639143533) if sel > 0 else 0.0
            sslo[idx] = nonres[i][j - 1]

    sgpiis = [nonres[i][j] for i in range(10) for j in range(68)]

    chunks = []
    chunks.append(rec(ints([68, 21, 47, 41, 42, 10, 14, 6, 1])))
    pis, pex = grid[40], grid[41]
    chunks.append(rec(dbl([pmn, pmm, pis, pex, pmx, math.log(pmn), math.log(pmm), math.log(pis),
                           math.log(pex), math.log(pmx), dp, rt, math.log(rt)])))
    chunks.append(rec(dbl(thr + [math.log(max(t, 1e-30)) for t in thr])))
    chunks.append(rec(dbl(sgpicu)))
    chunks.append(rec(dbl(sgpidf)))
    chunks.append(rec(dbl(sgpiin)))
    chunks.append(rec(dbl(sgpiis)))
    chunks.append(rec(dbl([1.0] * 10)))
    t, d = 1.0 / 3.0, 2.0 / 3.0
    brrein = [1, t, t, d, d, 1, t, t, d, d]
    brreou = [1, t, d, d, t, 1, t, d, d, t]
    brdeou = [0.75, 0, 0.5, 0.25, 0.25, 0.5, 0, 0.75]
    brd3ou = [0.125, 0.3125, 0.3125, 0, 0.125, 0.2708333333, 0.2708333333, 0.08333333333,
              0.08333333333, 0.2708333333, 0.2708333333, 0.125, 0, 0.3125, 0.3125, 0.125]
    chunks.append(rec(dbl(brrein + brreou + brdeou + brd3ou)))
    chunks.append(rec(dbl(bslo + cslo + sslo)))
    kpiire = [13, 1, 14, 1, 14, 1, 23, 1, 23, 1, 14, 8, 13, 8, 13, 8, 23, 8, 23, 8]
    kpiore = [13, 1, 14, 1, 23, 8, 23, 1, 13, 8, 14, 8, 13, 8, 23, 1, 23, 8, 14, 1]
    ipirea = [1, 0, 7, 8, 2, 3, 6, 0, 4, 5, 9, 10]  # (kind, nucleon, pion), kind fastest
    ipiine = [1, 2, 3, 4, 5, 6]
    jstokp = [1, 8, 13, 14, 23]
    kptojs = [0] * 23
    for code, js in ((1, 1), (8, 2), (13, 3), (14, 4), (23, 5)):
        kptojs[code - 1] = js
    chunks.append(rec(ints(kpiire + kpiore + ipirea + ipiine + jstokp + kptojs)))
    names = ["PI+PPI+P", "PI-PPI-P", "PI-PPI0N", "PI0PPI0P", "PI0PPI+N", "PI-NPI-N", "PI+NPI+N",
             "PI+NPI0P", "PI0NPI0N", "PI0NPI-P"]
    chunks.append(rec("".join(names).encode("ascii")))

    # Antikaon-nucleon S wave from the K-matrix.
    energies = [1.40 + 0.01 * i for i in range(91)]
    chunks.append(rec(ints([len(energies)])))
    # kbnout(2, 6, 2, 2), ipkbar(6, 2, 2), lcxkbr(6, 2, 2): projectile index before target index
    out = [[(16, 1), (25, 1), (16, 8), (25, 8)], [(25, 8), (0, 0), (0, 0), (16, 1)],
           [(14, 21), (23, 21), (14, 22), (13, 20)], [(13, 20), (13, 22), (23, 20), (14, 21)],
           [(23, 17), (13, 17), (14, 17), (23, 17)], [(23, 22), (0, 0), (0, 0), (23, 22)]]
    typ = [[1, 1, 1, 1], [1, -1, -1, 1], [2, 2, 2, 2], [2, 2, 2, 2], [3, 3, 3, 3], [4, -4, -4, 4]]
    cxf = [0, 1, 0, 1, 0, 0]
    kbnout, ipkbar, lcx = [], [], []
    for t_ in range(2):
        for p_ in range(2):
            col = p_ + 2 * t_
            for r in range(6):
                kbnout += list(out[r][col])
    for t_ in range(2):
        for p_ in range(2):
            col = p_ + 2 * t_
            for r in range(6):
                ipkbar.append(typ[r][col])
                lcx.append(cxf[r])
    chunks.append(rec(ints(kbnout + ipkbar)))
    chunks.append(rec(ints(lcx)))
    mkm = mkc
    for w in energies:
        kappa = qcm(w, mkm, mp) / HBARC
        ks = qcm(w, msigm, mpic) / HBARC
        kl = qcm(w, mlam, mpic) / HBARC
        k, k2 = kappa, kappa * kappa
        d0 = complex(-1.1762 - k * ks + 0.8349 * k2 - 0.2398 * k2 * k2,
                     -1.94 * k + 0.07 * ks + (1.11 * k - 0.18 * ks) * k2)
        f0 = [(1.94 - 1.11 * k2 - 1j * ks) / d0, (1.02 - 0.2 * k2) / d0, 0j]
        d1 = complex(1.0 + 1.1653 * k * kl + 1.4562 * k * ks + 2.647 * ks * kl,
                     0.127745 * k * ks * kl - 0.27 * ks - 1.06 * k + 1.02 * kl)
        f1 = [(1.06 - 0.127745 * ks * kl + 1j * (1.7424 * ks + 0.0841 * kl - 1.06 * (0.27 * ks - 1.02 * kl))) / d1,
              (1.32 + 1.793j * kl) / d1, (-0.29 - 1.9545j * ks) / d1]
        scale = [kappa, math.sqrt(kappa * ks), math.sqrt(kappa * kl)]
        row = [w]
        for c in range(3):
            for wave in range(11):
                a0 = f0[c] * scale[c] if wave == 0 else 0j
                a1 = f1[c] * scale[c] if wave == 0 else 0j
                row += [a0.real, a1.real, a0.imag, a1.imag]
        chunks.append(rec(dbl(row)))
    chunks.append(rec(dbl([0.0] * (24 + 24 + 42))))
    chunks += kaon_nucleus_records(mkc, mk0)
    with open(outfile, "wb") as f:
        f.write(b"".join(chunks))


if __name__ == "__main__":
    main()
