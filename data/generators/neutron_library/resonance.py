"""Resolved-resonance cross sections at 0 K from ENDF-6 MF2/MT151 parameters.

Formalisms: multi-level Breit-Wigner (LRF=2; single-level files are read with the same formula),
Reich-Moore (LRF=3, with up to two fission channels) and R-matrix limited (LRF=7, rmatrix.py).
Unresolved ranges (LRU=2): with LSSF=1 the file's MF3 holds the whole cross section and the range
is only noted; with LSSF=0 the dilute averages of the parameters (unresolved.py) are added to
MF3.  The curves are refined until linear interpolation between neighbouring points reproduces
the formula to 0.1 %.
"""

import math

import numpy as np

import rmatrix
import unresolved as urr
from channels import KCONST, Unsupported, pen_shift_phase


class ResolvedRange:
    def __init__(self, el, eh, lrf, spi, ap, naps, awri_default, ls):
        self.el, self.eh, self.lrf = el, eh, lrf
        self.spi, self.ap, self.naps = spi, ap, naps
        self.ls = ls  # list of (l, awri, apl, resonances array (n, 6) [ER, AJ, GN, GG, GFA, GFB] )
        self.awri_default = awri_default

    def partials(self, e):
        """Total and the partial cross sections {MT: barn}."""
        t, el_, cap, fis = self.evaluate(e)
        return t, {2: el_, 102: cap, 18: fis}

    def seed_points(self):
        pts = []
        for _, _, _, res in self.ls:
            if len(res) == 0:
                continue
            er = res[:, 0]
            if self.lrf == 3:
                w = np.abs(res[:, 2]) + np.abs(res[:, 3]) + np.abs(res[:, 4]) + np.abs(res[:, 5])
            else:
                w = np.abs(res[:, 2])
            w = np.maximum(w, 1e-6 * np.abs(er) + 1e-9)
            for f in (-4.0, -1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0, 4.0):
                pts.append(er + f * w)
        return pts

    def _radii(self, awri, apl):
        ac = 0.123 * awri ** (1.0 / 3.0) + 0.08
        a_phase = apl if apl > 0 else self.ap
        a_pen = a_phase if self.naps == 1 else ac
        return a_pen, a_phase

    def evaluate(self, e):
        """Total, elastic, capture, fission (barn) at the energies e (all inside the range)."""
        e = np.asarray(e, dtype=float)
        nres = max(1, sum(len(r[3]) for r in self.ls))
        block = max(64, 2000000 // nres)
        if len(e) > block:
            parts = [self._evaluate(e[i:i + block]) for i in range(0, len(e), block)]
            return tuple(np.concatenate([p[k] for p in parts]) for k in range(4))
        return self._evaluate(e)

    def _evaluate(self, e):
        tot = np.zeros_like(e)
        ela = np.zeros_like(e)
        cap = np.zeros_like(e)
        fis = np.zeros_like(e)
        for l, awri, apl, res in self.ls:
            k = KCONST * awri / (awri + 1.0) * np.sqrt(e)
            a_pen, a_phase = self._radii(awri, apl)
            rho = k * a_pen
            rhohat = k * a_phase
            pe, se, phi = pen_shift_phase(l, rho, rhohat)
            pik2 = math.pi / (k * k)
            gsum = 0.0
            jvals = sorted(set(res[:, 1])) if len(res) else []
            for aj in jvals:
                sel = res[res[:, 1] == aj]
                j = abs(aj)
                g = (2.0 * j + 1.0) / (2.0 * (2.0 * self.spi + 1.0))
                gsum += g
                er = sel[:, 0]
                rho_r = KCONST * awri / (awri + 1.0) * np.sqrt(np.abs(er)) * a_pen
                pr, sr, _ = pen_shift_phase(l, rho_r, rho_r)
                pr = np.where(pr > 0, pr, 1.0)
                # Neutron widths at e: Gamma_n(E) = Gamma_n(E_r) P(E)/P(E_r)
                ratio = pe[:, None] / pr[None, :] if (self.lrf == 3 and np.any(sel[:, 4:6] != 0)) else None
                if self.lrf == 3:
                    gfa, gfb = sel[:, 4], sel[:, 5]
                    nf = 1 if (np.any(gfa != 0) or np.any(gfb != 0)) else 0
                    if not nf:
                        cr = np.abs(sel[:, 2]) / pr
                        h = 0.5 * sel[:, 3]
                        x = er[None, :] - e[:, None]
                        d = 1.0 / (x * x + (h * h)[None, :])
                        sr_ = pe * ((cr[None, :] * x) * d).sum(axis=1)
                        si_ = pe * ((cr * h)[None, :] * d).sum(axis=1)
                        # K = (i/2)(sr_ + i si_) = -si_/2 + i sr_/2
                        kk = -0.5 * si_ + 0.5j * sr_
                        inv = 1.0 / (1.0 - kk)
                        u = np.exp(-2j * phi) * (2.0 * inv - 1.0)
                        t = 2.0 * pik2 * g * (1.0 - u.real)
                        el_ = pik2 * g * np.abs(1.0 - u) ** 2
                        tot += t
                        ela += el_
                        cap += t - el_
                    else:
                        gn = sel[:, 2][None, :] * ratio
                        denom = (er[None, :] - e[:, None]) - 0.5j * sel[:, 3][None, :]
                        sq = [np.sqrt(np.abs(gn)) * np.sign(sel[:, 2])[None, :],
                              np.broadcast_to(np.sqrt(np.abs(gfa)) * np.sign(gfa), gn.shape),
                              np.broadcast_to(np.sqrt(np.abs(gfb)) * np.sign(gfb), gn.shape)]
                        kmat = np.zeros((len(e), 3, 3), dtype=complex)
                        for a in range(3):
                            for b in range(3):
                                kmat[:, a, b] = 0.5j * np.sum(sq[a] * sq[b] / denom, axis=1)
                        inv = np.linalg.inv(np.eye(3)[None, :, :] - kmat)
                        u = np.exp(-2j * phi) * (2.0 * inv[:, 0, 0] - 1.0)
                        t = 2.0 * pik2 * g * (1.0 - u.real)
                        el_ = pik2 * g * np.abs(1.0 - u) ** 2
                        f_ = 4.0 * pik2 * g * (np.abs(inv[:, 0, 1]) ** 2 + np.abs(inv[:, 0, 2]) ** 2)
                        tot += t
                        ela += el_
                        fis += f_
                        cap += t - el_ - f_
                else:
                    gt_r, gn_r, gg_r, gf_r = sel[:, 2], sel[:, 3], sel[:, 4], sel[:, 5]
                    cr = gn_r / pr
                    gx = np.maximum(gt_r - gn_r - gg_r - gf_r, 0.0)  # competitive width, constant
                    gn = cr[None, :] * pe[:, None]
                    gtot = gn + (gg_r + gf_r + gx)[None, :]
                    x = (er + 0.5 * cr * sr)[None, :] - 0.5 * cr[None, :] * se[:, None] - e[:, None]
                    d = 1.0 / (x * x + 0.25 * gtot * gtot)
                    gnd = gn * d
                    s = (gnd * x).sum(axis=1) + 0.5j * (gnd * gtot).sum(axis=1)
                    u = np.exp(-2j * phi) * (1.0 + 1j * s)
                    el_ = pik2 * g * np.abs(1.0 - u) ** 2
                    c_ = pik2 * g * (gnd * gg_r[None, :]).sum(axis=1)
                    f_ = pik2 * g * (gnd * gf_r[None, :]).sum(axis=1)
                    ela += el_
                    cap += c_
                    fis += f_
                    tot += el_ + c_ + f_
            # Hard-sphere scattering of the spin states without resonances
            rest = max(0.0, (2.0 * l + 1.0) - gsum)
            if rest > 0:
                pot = 4.0 * pik2 * rest * np.sin(phi) ** 2
                ela += pot
                tot += pot
        return tot, ela, cap, fis


def read_mf2(ev):
    """The ranges whose parameters give cross sections (resolved ranges, unresolved ranges with
    LSSF=0), in increasing energy, and the list (el, eh, LSSF) of every unresolved range."""
    ranges, unresolved = _read_ranges(ev)
    return ranges, [(el, eh, lssf) for el, eh, lssf, _ in unresolved]


def unresolved_ranges(ev):
    """[(UnresolvedRange, LSSF)] of every unresolved range of the evaluation, those of LSSF=1
    (whose parameters only describe the fluctuation about MF3) among them."""
    return [(rng, lssf) for _, _, lssf, rng in _read_ranges(ev)[1]]


def _read_ranges(ev):
    """read_mf2's ranges, and per unresolved range (el, eh, LSSF, UnresolvedRange)."""
    if not ev.has(2, 151):
        return [], []
    s = ev.section(2, 151)
    s.cont()
    zai, abn, _, lfw, ner, _ = s.cont()
    ranges, unresolved = [], []
    for _ in range(ner):
        el, eh, lru, lrf, nro, naps = s.cont()
        if lru == 0:
            s.cont()
            continue
        if nro != 0:
            # energy-dependent scattering radius: the table is read and its value at the range
            # centre is taken as the constant radius
            tab = s.tab1()
        else:
            tab = None
        if lru == 1:
            if lrf in (1, 2, 3):
                spi, ap, lad, _, nls, nlsc = s.cont()
                if tab is not None:
                    ap = float(tab(np.array([math.sqrt(el * eh)]))[0])
                ls = []
                for _ in range(nls):
                    (awri, apl, l, _, n6, nrs), vals = s.list_record()
                    res = np.array(vals, dtype=float).reshape(nrs, 6) if nrs else np.zeros((0, 6))
                    ls.append((l, awri, apl if lrf == 3 else 0.0, res))
                ranges.append(ResolvedRange(el, eh, 3 if lrf == 3 else 2, spi, ap, naps, ev.awr, ls))
            elif lrf == 7:
                ranges.append(rmatrix.read_lrf7(s, el, eh, ev.awr))
            else:
                raise Unsupported("resolved-resonance formalism LRF=%d" % lrf)
        elif lru == 2:
            rng, lssf = urr.read_unresolved(s, el, eh, lfw, lrf, nro, naps, tab)
            unresolved.append((el, eh, lssf, rng))
            if lssf == 0:
                ranges.append(rng)
    return ranges, unresolved


def _curves(rng, e):
    tot, parts = rng.partials(e)
    return np.array([tot] + [parts[mt] for mt in sorted(parts)])


def reconstruct(rng, seeds, tol=1e-3, max_points=400000):
    """Energy grid and the cross sections (total, then the partials by MT) of a range, refined
    until linear interpolation reproduces each of them to tolerance tol."""
    el, eh = rng.el, rng.eh
    pts = [np.geomspace(el, eh, 400)] + rng.seed_points()
    pts.append(np.asarray(seeds, dtype=float))
    e = np.unique(np.concatenate(pts))
    e = e[(e >= el) & (e <= eh)]
    e = np.unique(np.concatenate([e, [el, eh]]))
    vals = _curves(rng, e)
    todo = np.ones(len(e) - 1, dtype=bool)  # intervals still to be checked
    for _ in range(60):
        lo = np.nonzero(todo)[0]
        if len(lo) == 0 or len(e) > max_points:
            break
        mid = 0.5 * (e[lo] + e[lo + 1])
        mv = _curves(rng, mid)
        lin = 0.5 * (vals[:, lo] + vals[:, lo + 1])
        err = np.abs(mv - lin)
        bad = np.any(err > tol * np.abs(mv) + 1e-8, axis=0) & ((e[lo + 1] - e[lo]) > 1e-9 * e[lo + 1])
        # new points split the bad intervals; both halves are checked next time
        newe = mid[bad]
        newv = mv[:, bad]
        e2 = np.concatenate([e, newe])
        v2 = np.concatenate([vals, newv], axis=1)
        flag_pts = np.concatenate([np.zeros(len(e), dtype=bool), np.ones(len(newe), dtype=bool)])
        order = np.argsort(e2, kind="stable")
        e, vals, flag_pts = e2[order], v2[:, order], flag_pts[order]
        todo = flag_pts[:-1] | flag_pts[1:]
    return e, vals
