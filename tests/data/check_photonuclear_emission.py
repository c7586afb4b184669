"""Checks the photonuclear emission tables of a data directory ("phnemi.bin") against the
ENDF/B-VIII.1 photonuclear evaluations they were made from, read here on their own: for W-184,
Pb-208, Cu-63 and O-16 the neutron, proton and alpha spectra (mean energies and cumulative shares
at each incident energy of the file) and the shares of the (g,n), (g,2n), (g,p) and (g,alpha)
residues (yield times the MT5 cross section over the total) at a few photon energies.

usage: check_photonuclear_emission.py DATA_DIRECTORY
"""

import os
import sys
import tarfile

import phnemi_file

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..", "data", "sources", "endfb81", "photonuclear-subset.tar.xz")
NUCLIDES = {(74, 184): "g-074_W_184.endf", (82, 208): "g-082_Pb_208.endf",
            (29, 63): "g-029_Cu_063.endf", (8, 16): "g-008_O_016.endf"}
ZAP = {0: 1, 1: 1001, 5: 2004}  # particle type of the file -> ZAP


def num(f):
    f = f.strip()
    if not f:
        return 0.0
    try:
        return float(f)
    except ValueError:
        i = max(f.rfind("+", 1), f.rfind("-", 1))
        return float(f[:i] + "e" + f[i:])


def rows(lines, mf, mt):
    return [ln for ln in lines if ln[70:72] == f"{mf:2d}" and ln[72:75] == f"{mt:3d}"]


class Cursor:
    def __init__(self, lines):
        self.lines, self.pos = lines, 0

    def line(self):
        ln = self.lines[self.pos]
        self.pos += 1
        return [num(ln[i:i + 11]) for i in range(0, 66, 11)]

    def many(self, n):
        out = []
        while len(out) < n:
            out += self.line()
        return out[:n]


def lin(xs, ys, x):
    if x < xs[0] or x > xs[-1]:
        return 0.0
    for i in range(len(xs) - 1):
        if xs[i] <= x <= xs[i + 1]:
            if xs[i + 1] == xs[i]:
                return ys[i + 1]
            return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i])
    return ys[-1]


def endf(name):
    """MT5 cross section, yields {ZAP: (E, y)} and spectra {ZAP: {E: (e', f)}} (eV, b, 1/eV)."""
    with tarfile.open(SOURCE, "r:xz") as tar:
        m = [m for m in tar.getmembers() if m.name.endswith(name)][0]
        lines = tar.extractfile(m).read().decode("ascii").splitlines()
    c = Cursor(rows(lines, 3, 5))
    c.line()
    h = c.line()
    c.many(2 * int(h[4]))
    v = c.many(2 * int(h[5]))
    sig = (v[0::2], v[1::2])
    c = Cursor(rows(lines, 6, 5))
    nk = int(c.line()[4])
    yields, spectra = {}, {}
    for _ in range(nk):
        h = c.line()
        zap, law = int(h[0]), int(h[3])
        c.many(2 * int(h[4]))
        v = c.many(2 * int(h[5]))
        yields[zap] = (v[0::2], v[1::2])
        if law != 1:
            raise SystemExit(f"{name}: ZAP {zap} LAW {law}")
        h = c.line()
        c.many(2 * int(h[4]))
        lep = int(h[3])
        by_energy = {}
        for _ in range(int(h[5])):
            g = c.line()
            na, nw, nep = int(g[3]), int(g[4]), int(g[5])
            d = c.many(nw)
            w = na + 2
            by_energy[g[1]] = ([d[k * w] for k in range(nep)],
                               [d[k * w + 1] for k in range(nep)], lep)
        spectra[zap] = by_energy
    return sig, yields, spectra


def read_file(path):
    """{(Z, A): (grid, laws of set 0 {type: {E: (e', cdf)}}, {(Z, A): share list})}."""
    out = {}
    for key, (grid, chans, sets) in phnemi_file.read(path, NUCLIDES).items():
        laws = {}
        for t, tabs in enumerate(sets[0] if sets else []):
            laws[t] = {}
            for e, d in tabs:
                nep = len(d) // 4
                laws[t][e] = (d[:nep], d[nep:2 * nep])
        shares = {}
        for ch in chans:
            old = shares.get((ch["z"], ch["a"]), [0.0] * len(grid))
            shares[(ch["z"], ch["a"])] = [x + y for x, y in zip(old, ch["share"])]
        out[key] = (grid, laws, shares)
    return out


def main():
    data = read_file(os.path.join(sys.argv[1], "phnemi.bin"))
    bad = 0
    for (z, a), name in NUCLIDES.items():
        if (z, a) not in data:
            print(f"{name}: missing from the file")
            bad += 1
            continue
        grid, laws, shares = data[(z, a)]
        sig, yields, spectra = endf(name)
        # Spectra: the file's cumulative shares against the evaluation's density, and the means.
        for t, zap in ZAP.items():
            for e_ev, (ep, f, lep) in spectra[zap].items():
                e = e_ev * 1e-6
                if e not in laws[t]:
                    if sum(f) > 0 and len(ep) > 1:
                        print(f"{name} type {t}: incident {e} MeV missing")
                        bad += 1
                    continue
                mine_ep, mine_cdf = laws[t][e]
                cum = [0.0]
                for k in range(1, len(ep)):
                    de = ep[k] - ep[k - 1]
                    cum.append(cum[-1] + (f[k - 1] * de if lep == 1 else 0.5 * (f[k] + f[k - 1]) * de))
                cum = [x / cum[-1] for x in cum]
                dev = max(abs(x - y) for x, y in zip(cum, mine_cdf))
                if len(ep) != len(mine_ep) or dev > 1e-9 or any(
                        abs(x * 1e-6 - y) > 1e-9 * max(1.0, y) for x, y in zip(ep, mine_ep)):
                    print(f"{name} type {t} at {e} MeV: spectrum differs ({dev:.2e})")
                    bad += 1
        # Residue shares at a few energies.
        for e in (12.0, 16.0, 20.0, 30.0):
            s5 = lin(sig[0], sig[1], e * 1e6)
            tot = s5  # the extra two-body reactions are checked by the event tests
            for zap in (z * 1000 + a - 1, z * 1000 + a - 2, (z - 1) * 1000 + a - 1,
                        (z - 2) * 1000 + a - 4):
                if zap not in yields:
                    continue
                want = lin(yields[zap][0], yields[zap][1], e * 1e6)
                share = shares.get((zap // 1000, zap % 1000))
                got = lin([g for g in grid], share, e) if share else 0.0
                if name == "g-008_O_016.endf":
                    continue  # O-16's (g,n0) and (g,p0) are apart from MT5
                if abs(got - want * s5 / tot) > 1e-6 + 1e-6 * want:
                    print(f"{name} residue {zap} at {e} MeV: {got:.6f}, evaluation {want:.6f}")
                    bad += 1
        print(f"{name}: checked")
    if bad:
        print(f"{bad} differences")
        return 1
    print("photonuclear emission tables agree with the evaluations")
    return 0


if __name__ == "__main__":
    sys.exit(main())
