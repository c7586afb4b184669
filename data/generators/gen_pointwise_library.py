#!/usr/bin/python3
"""Writes the point-wise neutron data file of argon-40 at 293 K, "180400-293.pwx", in the record
layout of the program's reader, and beside it "180400-293.pwx.txt", the header that names the
sources and rules.  Deterministic; needs numpy (Debian's /usr/bin/python3); run by
scripts/make_data.

usage: gen_pointwise_library.py OUTPUT_FILE (the header is written to OUTPUT_FILE.txt)

Sources: the ENDF/B-VIII.1 incident-neutron evaluation n-018_Ar_040 (NNDC, 2024) in
data/sources/endfb81/neutrons-subset.tar.xz, read and its Reich-Moore resonances reconstructed
(0 K, to 0.1 %) by the group-library generator data/generators/neutron_library/; the RIPL-3 discrete
level schemes of 40Ar and 41Ar (z018.dat of data/sources/ripl3/levels_2020.tar.xz; R. Capote
et al., Nucl. Data Sheets 110 (2009) 3107, IAEA Nuclear Data Section).

Content and rules:
* Channels: 1 total (the sum of the channels written: the evaluation's MT1 lies below MT2 plus
  MT4 from 4.5 to 20 MeV, by 1.3 b at 10 MeV), 2 elastic (MT2), 3 inelastic (MT4), 4 (n,2n) (MT16), 6 capture
  (MT102), 7..24 inelastic to levels 1..18 (MT51..68), 47 continuum (MT91), 49 (n,n alpha)
  (MT22), 53 (n,np) (MT28), 64..68 (n,p), (n,d), (n,t), (n,3He), (n,alpha) (MT103..107), each
  on the evaluation's energies joined with the resonance grid (resonance parts added to MT1,
  MT2 and MT102); energies in GeV, cross sections in barn, 1e-5 eV to 20 MeV.
* Elastic angular block: MF4 MT2 Legendre coefficients (centre of mass) as density
  coefficients c_l = (2l+1)/2 a_l, the third header word 2 (centre of mass).
* Discrete-inelastic block (40Ar): level 1 the ground state, level j+1 the level of MT50+j at
  the evaluation's energy; branchings from RIPL-3 (probabilities Pe, normalised), the RIPL
  level matched in order within 5 keV; a transition to a RIPL level that is not among them goes
  to the ground state; a level without RIPL transitions is marked to decay to the ground state.
* Capture-gamma block (41Ar): the RIPL-3 levels below 4.5 MeV, then the capture state at the
  evaluation's Q value (6.099 MeV).  Its branchings (the primary transitions, which no source
  here gives) are the net flows of the evaluation's thermal capture lines (MF6 MT102): for each
  level the intensity of its RIPL transitions found among the lines (within 1.5 keV) less that
  of the lines feeding it from the levels above, negative nets set to 0.
* Continuum (MT91), (n,2n), (n,n alpha), (n,np) blocks: per incident energy of the neutron's
  MF6 spectrum its limits E'min, E'max and the mean, variance and cumulants of orders 3 to 6 of
  t = ln((1+e)/(1-e)), e the secondary energy mapped onto [-1, 1] (descriptor 30000133: law 2,
  13 words of moments, from parameter 3).  The centre-of-mass energies of the evaluation are
  taken as laboratory energies (the centre of mass moves with 1/41 of the neutron's velocity).
* Left out: channel 48 (n,3n) (MT17, no final-state treatment), fission (none), the channels
  50-52, 54, 55, 59-63, 69-76 (no reaction in the evaluation), the evaluation's photon data
  (MF6, MF12, MF14: the cascades come from the level blocks), (n,nd), (n,nt), (n,n 3He) and
  (n,3n) secondary-energy blocks (no such reactions but MT17), and the light-particle spectra of
  the emission channels.  The evaluation ends at 20 MeV, as does the set: no extension.
"""
import math
import os
import struct
import sys
import tarfile
import tempfile

import numpy as np

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "data", "generators", "neutron_library"))
sys.path.insert(0, os.path.join(REPO, "data", "generators"))
import distributions  # noqa: E402
import endf  # noqa: E402
import resonance  # noqa: E402
import ripl_levels  # noqa: E402

ARCHIVE = os.path.join(REPO, "data", "sources", "endfb81", "neutrons-subset.tar.xz")
CHANNELS = [(1, 1), (2, 2), (3, 4), (4, 16), (6, 102)] + [(6 + j, 50 + j) for j in range(1, 41)] + \
    [(47, 91), (49, 22), (53, 28), (64, 103), (65, 104), (66, 105), (67, 106), (68, 107)]
EMISSION = [91, 28, 22, None, None, None, 16, None]  # file order of the eight blocks
DESCRIPTOR = 30000133


class Writer:
    def __init__(self, path):
        self.f = open(path, "wb")

    def rec(self, fmt, values):
        payload = struct.pack("<%d%s" % (len(values), fmt), *values)
        self.f.write(struct.pack("<I", len(payload)) + payload + struct.pack("<I", len(payload)))

    def ints(self, v):
        self.rec("i", [int(x) for x in v])

    def reals(self, v):
        self.rec("f", [float(x) for x in v])


def cross_sections(ev):
    ranges, _ = resonance.read_mf2(ev)
    pts = []
    tabs = {mt: ev.mf3(mt) for mt in ev.mts(3)}
    for t in tabs.values():
        pts.append(t.x)
    rec = []
    for r in ranges:
        er, _ = resonance.reconstruct(r, [])
        rec.append(r)
        pts.append(er)
    e_all = np.unique(np.concatenate(pts))
    e_all = e_all[(e_all >= 1e-5) & (e_all <= 2e7)]
    # the energies the file can hold (single precision, GeV), each once
    e_all = np.unique(np.float32(e_all * 1e-9)).astype(np.float64) * 1e9
    out = {}
    for ch, mt in CHANNELS:
        if mt not in tabs:
            continue
        t = tabs[mt]
        e = e_all if mt in (1, 2, 102) else np.unique(t.x[(t.x >= 1e-5) & (t.x <= 2e7)])
        e = np.clip(e, 1e-5, 2e7)
        v = t(e)
        if mt in (1, 2, 102):
            taken = np.zeros(len(e), dtype=bool)
            for r in rec:
                m = (e >= r.el) & (e <= r.eh) & ~taken
                taken |= m
                tot, parts = r.partials(e[m])
                if mt == 1:
                    v[m] += tot
                elif mt in parts:
                    v[m] += parts[mt]
        v = np.maximum(v, 0.0)
        # a threshold reaction starts at its last zero
        nz = np.nonzero(v > 0)[0]
        if len(nz) == 0:
            continue
        lo = max(nz[0] - 1, 0)
        out[ch] = (e[lo:] * 1e-9, v[lo:])
    # the total as the sum of the channels written
    e = out[1][0]
    tot = np.zeros_like(e)
    for ch, (ec, vc) in out.items():
        if ch == 2 or ch >= 4:
            tot += np.interp(e, ec, vc, left=0.0, right=0.0)
    out[1] = (e, tot)
    return out


def elastic_block(ev):
    s = ev.section(4, 2)
    s.cont()
    _, _, li, lct, _, _ = s.cont()
    (_, _, _, _, ne), _ = s.tab2()
    rows = []
    for _ in range(ne):
        (_, e, _, _, nl, _), c = s.list_record()
        rows.append((e, c))
    nl = max(len(c) for _, c in rows)
    out = []
    for e, c in rows:
        cc = [(2 * l + 1) / 2.0 * (c[l - 1] if l <= len(c) else 0.0) for l in range(1, nl + 1)]
        out.append([e * 1e-9] + cc)
    return nl, out


def level_table(energies, branches):
    """Triangular rows: energy (GeV), cumulative branchings to the lower levels."""
    words = []
    for j, (en, br) in enumerate(zip(energies, branches), start=1):
        row = [en * 1e-3]
        if j > 1:
            tot = sum(br[:j - 1])
            if tot <= 0:
                row += [-1.0] + [0.0] * (j - 2)
            else:
                c = np.cumsum(br[:j - 1]) / tot
                c[-1] = 1.0
                row += list(c)
        words += row
    return words


def ripl_branches(levels, chosen):
    """Branchings among the chosen RIPL levels (indices, 1-based): a list per chosen level."""
    pos = {k: i for i, k in enumerate(chosen)}
    out = []
    for i, k in enumerate(chosen):
        br = [0.0] * len(chosen)
        for (f, eg, pg, pe, icc) in levels[k - 1]["gammas"]:
            j = pos.get(f, 0)
            if j < i:
                br[j] += pe
        out.append(br)
    return out


def inelastic_block(ev, ripl40):
    qs = [-ev.mf3(50 + j).c2 * 1e-6 for j in range(1, 41) if ev.has(3, 50 + j)]
    lv = ripl40["levels"]
    chosen = [1]
    k = 1
    for q in qs:
        while k < len(lv) and lv[k]["energy"] < q - 0.005:
            k += 1
        if k >= len(lv) or abs(lv[k]["energy"] - q) > 0.005:
            raise SystemExit("no RIPL level of 40Ar at %.4f MeV" % q)
        chosen.append(k + 1)
        k += 1
    br = ripl_branches(lv, chosen)
    return len(chosen), level_table([0.0] + qs, br)


def capture_block(ev, ripl41):
    lv = ripl41["levels"]
    chosen = [k + 1 for k in range(len(lv)) if lv[k]["energy"] < 4.5]
    br = ripl_branches(lv, chosen)
    q = ev.mf3(102).c2 * 1e-6
    # thermal capture lines of the evaluation
    s = ev.section(6, 102)
    s.cont()
    s.tab1()
    s.tab2()
    (_, _, nd, na, _, nep), v = s.list_record()
    arr = np.array(v).reshape(nep, na + 2)
    lines = [[arr[j, 0] * 1e-6, arr[j, 1], False] for j in range(nd)]
    pos = {k: i for i, k in enumerate(chosen)}
    outflow = np.zeros(len(chosen))
    inflow = np.zeros(len(chosen))
    for i, k in enumerate(chosen):
        for (f, eg, pg, pe, icc) in lv[k - 1]["gammas"]:
            for ln in lines:
                if not ln[2] and abs(ln[0] - eg) < 0.0015:
                    ln[2] = True
                    outflow[i] += ln[1]
                    if f in pos:
                        inflow[pos[f]] += ln[1]
                    break
    primary = list(np.maximum(outflow - inflow, 0.0))
    primary[0] = 0.0
    energies = [lv[k - 1]["energy"] for k in chosen] + [q]
    return len(energies), level_table(energies, br + [primary + [0.0]])


def t_moments(x, p):
    """Limits and the mean, variance and cumulants 3-6 of t = ln((1+e)/(1-e))."""
    lo, hi = x[0], x[-1]
    # fine midpoint rule on each interval of the piecewise-linear density
    xx = np.concatenate([np.linspace(x[i], x[i + 1], 41)[:-1] for i in range(len(x) - 1)] + [[hi]])
    pp = np.interp(xx, x, p)
    mid = 0.5 * (xx[:-1] + xx[1:])
    w = 0.5 * (pp[:-1] + pp[1:]) * np.diff(xx)
    if w.sum() <= 0 or hi <= lo:
        return None
    w = w / w.sum()
    eps = 2 * (mid - lo) / (hi - lo) - 1
    t = np.log((1 + eps) / (1 - eps))
    m1 = np.sum(w * t)
    c = [np.sum(w * (t - m1) ** k) for k in range(2, 7)]
    k2, m3, m4, m5, m6 = c
    k3 = m3
    k4 = m4 - 3 * k2 ** 2
    k5 = m5 - 10 * m3 * k2
    k6 = m6 - 15 * m4 * k2 - 10 * m3 ** 2 + 30 * k2 ** 3
    return [lo * 1e-9, hi * 1e-9, m1, k2, k3, k4, k5, k6]


def emission_block(ev, mt):
    if mt is None or not ev.has(6, mt):
        return None
    for p in distributions.read_mf6(ev, mt):
        if p.zap == 1 and p.spectrum is not None:
            rows = []
            for e, (x, pdf) in zip(p.spectrum.e, p.spectrum.tables):
                if len(x) < 2:
                    continue
                m = t_moments(np.asarray(x), np.asarray(pdf))
                if m is not None:
                    rows.append([e * 1e-9] + m)
            return rows or None
    return None


def main():
    path = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        with tarfile.open(ARCHIVE) as t:
            t.extract("neutrons/n-018_Ar_040.endf", tmp)
        ev = endf.Evaluation(os.path.join(tmp, "neutrons", "n-018_Ar_040.endf"))
        xs = cross_sections(ev)
    ripl = ripl_levels.read_levels([18])
    nl, elastic = elastic_block(ev)
    ninel, inel = inelastic_block(ev, ripl[(40, 18)])
    ncap, cap = capture_block(ev, ripl[(41, 18)])
    w = Writer(path)
    chans = sorted(xs)
    w.ints([180400, 293, len(chans)])
    w.reals([1e-14, 0.02])
    d, cum = [], 0
    for ch in chans:
        cum += len(xs[ch][0])
        d += [ch, len(xs[ch][0]), cum]
    w.ints(d)
    for ch in chans:
        e, v = xs[ch]
        w.reals([z for pair in zip(e, v) for z in pair])
    w.ints([len(elastic), nl, 2])
    for row in elastic:
        w.reals(row)
    w.ints([ncap])
    w.reals(cap)
    w.ints([ninel])
    w.reals(inel)
    for mt in EMISSION:
        rows = emission_block(ev, mt)
        if rows:
            w.ints([len(rows), len(rows[0]), DESCRIPTOR])
            w.reals([z for r in rows for z in r])
        else:
            w.ints([0, 0, 0])
    w.f.close()
    with open(path + ".txt", "w") as f:
        f.write("180400-293.pwx: point-wise neutron data of argon-40 at 293 K, written by "
                "data/generators/gen_pointwise_library.py.\n\n" + __doc__.split("Sources:")[1].strip() +
                "\n\nChannels written: %s\n" % " ".join(str(c) for c in chans))


if __name__ == "__main__":
    main()
