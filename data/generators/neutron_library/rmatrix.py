"""R-matrix-limited resolved resonances (ENDF-6 MF2 LRF=7) at 0 K.

The Reich-Moore approximation (KRM=3): the photon channel is eliminated and its width enters
each level as an imaginary part of the level energy,

    R_cc'(E) = sum_l gamma_lc gamma_lc' / (E_l - E - i Gamma_l,gamma / 2),

over the other channels c of a spin-parity group J.  With the boundary condition equal to the
shift factor (the shift is not computed), L_c = i P_c and, with Rt = P^1/2 R P^1/2,

    W = 2 (1 - i Rt)^-1 - 1,   U_cc' = exp(-i phi_c) W_cc' exp(-i phi_c'),

computed as 1 - W = -2i (1 - i Rt)^-1 Rt, which keeps its digits far from the levels.

From a neutron entrance channel c (statistical factor g_J = (2J+1)/((2i+1)(2I+1))):
total (2 pi/k^2) g_J (1 - Re U_cc), to channel c' (pi/k^2) g_J |delta_cc' - U_cc'|^2, capture
the rest.  Widths are given at the level energies (IFG=0): gamma_lc^2 = |Gamma_lc| / (2 P_c(|E_l|)),
with the sign of the width.  Penetrabilities: the hard-sphere functions for neutrons, the
Coulomb functions for charged particles (PNT=1), 1 where the file says they are not computed;
the true channel radius APT enters the penetrabilities, the effective radius APE the phases.
"""

import math

import numpy as np

from channels import KCONST, Unsupported, pen_shift_phase

# fine-structure constant; the Coulomb parameter eta = Z1 Z2 alpha sqrt(mu c^2 / (2 E))
ALPHA = 7.2973525693e-3
MN_EV = 939.56542052e6


def _asymptotic_fg(l, eta, rho):
    """Regular and irregular Coulomb functions (F, G) and derivatives at large rho, up to a
    common rotation (the Coulomb phase is left out: F^2 + G^2 does not depend on it)."""
    theta = rho - eta * np.log(2.0 * rho) - 0.5 * l * math.pi
    f, g, fs, gs = np.ones_like(rho), np.zeros_like(rho), np.zeros_like(rho), 1.0 - eta / rho
    sf, sg, sfs, sgs = f.copy(), g.copy(), fs.copy(), gs.copy()
    for k in range(40):
        ak = (2 * k + 1) * eta / ((2 * k + 2) * rho)
        bk = (l * (l + 1) - k * (k + 1) + eta * eta) / ((2 * k + 2) * rho)
        f1 = ak * f - bk * g
        g1 = ak * g + bk * f
        fs1 = ak * fs - bk * gs - f1 / rho
        gs1 = ak * gs + bk * fs - g1 / rho
        f, g, fs, gs = f1, g1, fs1, gs1
        sf, sg, sfs, sgs = sf + f, sg + g, sfs + fs, sgs + gs
        if np.all(np.abs(f) + np.abs(g) + np.abs(fs) + np.abs(gs) < 1e-15):
            break
    c, s = np.cos(theta), np.sin(theta)
    return (sg * c + sf * s, sf * c - sg * s, sgs * c + sfs * s, sfs * c - sgs * s)


def coulomb_penetrability(l, eta, rho, steps=4000):
    """P_l = rho / (F_l^2 + G_l^2) for arrays eta, rho (rho > 0).

    The two solutions start from their asymptotic series far outside the barrier and are
    integrated inwards (fourth-order Runge-Kutta), in equal steps of rho down to rho = 2 and in
    equal steps of ln rho below; the irregular one grows inwards, which keeps the integration
    stable."""
    eta = np.asarray(eta, dtype=float)
    rho = np.asarray(rho, dtype=float)
    r0 = np.full_like(rho, 60.0) + 4.0 * eta + 2.0 * l
    y = np.array(_asymptotic_fg(l, eta, r0))  # F, G, F', G'
    ll = l * (l + 1.0)

    def q(r):
        return ll / (r * r) + 2.0 * eta / r - 1.0

    def rk4(f, x, y, h, n):
        for _ in range(n):
            k1 = f(x, y)
            k2 = f(x + 0.5 * h, y + 0.5 * h * k1)
            k3 = f(x + 0.5 * h, y + 0.5 * h * k2)
            k4 = f(x + h, y + h * k3)
            y = y + h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4)
            x = x + h
        return y

    # in rho: (F, G, F', G')
    rmid = np.maximum(rho, 2.0)
    y = rk4(lambda r, u: np.array([u[2], u[3], q(r) * u[0], q(r) * u[1]]), r0, y, (rmid - r0) / steps,
            steps)
    # in s = ln rho: (F, G, rho F', rho G')
    y[2:] *= rmid
    s0 = np.log(rmid)

    def fs(s, u):
        r = np.exp(s)
        return np.array([u[2], u[3], u[2] + r * r * q(r) * u[0], u[3] + r * r * q(r) * u[1]])

    y = rk4(fs, s0, y, (np.log(rho) - s0) / (steps // 2), steps // 2)
    return rho / (y[0] ** 2 + y[1] ** 2)


class Channel:
    pass


class RMatrixRange:
    """One LRF=7 resolved range: spin groups, channels, levels."""

    def __init__(self, el, eh, awri, pairs, groups_):
        self.el, self.eh = el, eh
        self.awri = awri
        self.pairs = pairs
        self.groups = groups_  # list of (g_J, channels, er, gamma_capture, reduced amplitudes)
        self.mts = sorted({p["mt"] for p in pairs if p["mt"] not in (102,)})
        self._coul = {}

    # ---- channel kinematics
    def _k(self, pair, e):
        """Wave number (1/(1e-12 cm)) and centre-of-mass energy of a pair at the neutron energy e."""
        ecm = e * self.awri / (self.awri + 1.0) + pair["q"]
        mu = pair["ma"] * pair["mb"] / (pair["ma"] + pair["mb"])
        return KCONST * np.sqrt(mu * np.maximum(ecm, 0.0)), ecm, mu

    def _penetrability(self, ch, e):
        pair = ch.pair
        k, ecm, mu = self._k(pair, e)
        rho = k * ch.apt
        if pair["pnt"] == 0 or (pair["pnt"] == -1 and pair["mt"] != 2):
            return np.where(ecm > 0, 1.0, 0.0)
        if pair["za"] * pair["zb"] == 0:
            p, _, _ = pen_shift_phase(ch.l, rho, rho)
            return np.where(ecm > 0, p, 0.0)
        return self._coulomb_table(ch)(e)

    def _coulomb_table(self, ch):
        """Coulomb penetrability of a charged-particle channel, tabulated over the range on a
        logarithmic grid of the channel energy and interpolated log-log (a smooth function)."""
        key = (id(ch.pair), ch.l, ch.apt)
        if key in self._coul:
            return self._coul[key]
        pair = ch.pair
        # neutron energies from the range's bottom to well beyond its top (the levels above it)
        eg = np.geomspace(min(self.el, 1e-5), max(self.eh, 1.0) * 20.0, 800)
        ecm = eg * self.awri / (self.awri + 1.0) + pair["q"]
        mu = pair["ma"] * pair["mb"] / (pair["ma"] + pair["mb"])
        open_ = ecm > 0
        pt = np.zeros_like(eg)
        if np.any(open_):
            k = KCONST * np.sqrt(mu * ecm[open_])
            eta = pair["za"] * pair["zb"] * ALPHA * np.sqrt(mu * MN_EV / (2.0 * ecm[open_]))
            pt[open_] = coulomb_penetrability(ch.l, eta, k * ch.apt)
        ecm_g = ecm

        def table(e):
            e = np.asarray(e, dtype=float)
            ec = e * self.awri / (self.awri + 1.0) + pair["q"]
            out = np.zeros_like(e)
            m = ec > 0
            ok = open_ & (pt > 0)
            if np.any(m) and np.count_nonzero(ok) > 1:
                out[m] = np.exp(np.interp(np.log(ec[m]), np.log(ecm_g[ok]), np.log(pt[ok])))
            elif np.any(m) and np.count_nonzero(ok) == 1:
                out[m] = pt[ok][0]
            return out

        self._coul[key] = table
        return table

    # ---- cross sections
    def partials(self, e):
        """Total and the partial cross sections {MT: barn} (elastic 2, capture 102, others by the
        MT of their particle pair) at the energies e."""
        e = np.asarray(e, dtype=float)
        nres = max([1] + [len(g[2]) for g in self.groups])
        block = max(256, 2000000 // nres)
        if len(e) > block:
            parts = [self._partials(e[i:i + block]) for i in range(0, len(e), block)]
            tot = np.concatenate([p[0] for p in parts])
            return tot, {mt: np.concatenate([p[1][mt] for p in parts]) for mt in parts[0][1]}
        return self._partials(e)

    def evaluate(self, e):
        """Total, elastic, capture, fission, as the other resolved formalisms give them; the other
        reactions are in partials()."""
        tot, p = self.partials(e)
        z = np.zeros_like(tot)
        return tot, p.get(2, z), p.get(102, z), p.get(18, z)

    def _partials(self, e):
        tot = np.zeros_like(e)
        parts = {mt: np.zeros_like(e) for mt in self.mts + [102]}
        kn = KCONST * self.awri / (self.awri + 1.0) * np.sqrt(e)
        pik2 = math.pi / (kn * kn)
        for gj, chans, er, ggam, amp in self.groups:
            nc = len(chans)
            pen = np.array([self._penetrability(c, e) for c in chans])  # (nc, ne)
            sq = np.sqrt(pen)
            # reduced R-matrix Rt_ab = sqrt(P_a P_b) sum_l amp_la amp_lb / (E_l - E - i Gg/2)
            rt = np.zeros((len(e), nc, nc), dtype=complex)
            if len(er):
                den = 1.0 / ((er[None, :] - e[:, None]) - 0.5j * ggam[None, :])
                for a in range(nc):
                    for b in range(a, nc):
                        v = (den * (amp[:, a] * amp[:, b])[None, :]).sum(axis=1) * sq[a] * sq[b]
                        rt[:, a, b] = v
                        rt[:, b, a] = v
            # 1 - W = -2i (1 - i Rt)^-1 Rt, kept in this form: no cancellation far from the levels
            x = np.linalg.solve(np.eye(nc)[None, :, :] - 1j * rt, rt)
            for a, ca in enumerate(chans):
                if ca.pair["mt"] != 2:
                    continue
                ka = kn * ca.ape
                _, _, phia = pen_shift_phase(ca.l, ka, ka)
                # 1 - U_aa = (1 - exp(-2i phi)) + exp(-2i phi) (1 - W_aa)
                one_u = 2j * np.sin(phia) * np.exp(-1j * phia) - 2j * np.exp(-2j * phia) * x[:, a, a]
                t = 2.0 * pik2 * gj * one_u.real
                tot += t
                out = np.zeros_like(e)
                for b, cb in enumerate(chans):
                    if b == a:
                        s = pik2 * gj * np.abs(one_u) ** 2
                    else:
                        s = 4.0 * pik2 * gj * np.abs(x[:, a, b]) ** 2
                    parts[cb.pair["mt"]] += s
                    out += s
                parts[102] += t - out
        return tot, parts

    def seed_points(self):
        pts = []
        for _, _, er, ggam, amp in self.groups:
            if len(er) == 0:
                continue
            w = np.abs(ggam) + np.abs(amp).sum(axis=1) ** 2
            w = np.maximum(w, 1e-6 * np.abs(er) + 1e-9)
            for f in (-4.0, -1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0, 4.0):
                pts.append(er + f * w)
        return pts


def read_lrf7(s, el, eh, awr):
    """Reads the LRF=7 part of a resolved range (after its range CONT record)."""
    _, _, ifg, krm, njs, krl = s.cont()
    if krm != 3:
        raise Unsupported("R-matrix-limited formalism KRM=%d" % krm)
    if krl != 0:
        raise Unsupported("R-matrix-limited range with relativistic kinematics")
    (_, _, npp, _, _, _), v = s.list_record()
    pairs = []
    for i in range(npp):
        ma, mb, za, zb, ia, ib, q, pnt, shf, mt, pa, pb = v[12 * i:12 * i + 12]
        pairs.append({"ma": ma, "mb": mb, "za": za, "zb": zb, "ia": ia, "ib": ib, "q": q,
                      "pnt": int(pnt), "shf": int(shf), "mt": int(mt)})
    awri = None
    for p in pairs:
        if p["mt"] == 2:
            awri = p["mb"] / p["ma"] if p["ma"] > 0 else p["mb"]
    if awri is None:
        raise Unsupported("R-matrix-limited range without a neutron channel")
    rng = RMatrixRange(el, eh, awri, pairs, [])
    neutron = [p for p in pairs if p["mt"] == 2][0]
    for _ in range(njs):
        (aj, _, kbk, kps, _, nch), cv = s.list_record()
        if kbk or kps:
            raise Unsupported("R-matrix-limited background R-matrix or tabulated phase shifts")
        chans = []
        for c in range(nch):
            ppi, l, sch, bnd, ape, apt = cv[6 * c:6 * c + 6]
            ch = Channel()
            ch.pair = pairs[int(ppi) - 1]
            ch.l, ch.sch, ch.ape, ch.apt = int(l), sch, ape, apt
            chans.append(ch)
        (_, _, _, nrs, _, nx), rv = s.list_record()
        per = len(rv) // nx if nx else 0
        er = np.array([rv[per * i] for i in range(nrs)], dtype=float)
        gam = np.array([rv[per * i + 1:per * i + 1 + nch] for i in range(nrs)], dtype=float).reshape(nrs, nch)
        capture = [c for c, ch in enumerate(chans) if ch.pair["mt"] == 102]
        other = [c for c in range(nch) if c not in capture]
        for c in other:
            if chans[c].pair["shf"] == 1:
                raise Unsupported("R-matrix-limited channel with computed shift factor")
        ggam = gam[:, capture].sum(axis=1) if capture else np.zeros(nrs)
        kept = [chans[c] for c in other]
        amp = np.zeros((nrs, len(kept)))
        for j, c in enumerate(other):
            g = gam[:, c]
            if ifg == 1:
                amp[:, j] = g  # already reduced amplitudes
                continue
            # the penetrability at the level: at |E_l| for the neutron channel of a bound level,
            # at E_l for a channel that is open there
            ch = kept[j]
            el_ = er if ch.pair["mt"] != 2 else np.abs(er)
            ecm = el_ * awri / (awri + 1.0) + ch.pair["q"]
            el_ = np.where(ecm > 0, el_, np.abs(er))
            pr = rng._penetrability(ch, el_) if nrs else np.zeros(0)
            # at a level where the channel is closed the width is taken as a reduced width
            pr = np.where(pr > 0, pr, 1.0)
            amp[:, j] = np.sign(g) * np.sqrt(np.abs(g) / (2.0 * pr))
        gj = (2.0 * abs(aj) + 1.0) / ((2.0 * abs(neutron["ia"]) + 1.0) * (2.0 * abs(neutron["ib"]) + 1.0))
        rng.groups.append((gj, kept, er, ggam, amp))
    return rng
