"""Unresolved-resonance ranges (ENDF-6 MF2, LRU=2) whose parameters give the cross sections
(LSSF=0): single-level Breit-Wigner averages at infinite dilution, at 0 K.

Per orbital momentum l and total spin J, with the level spacing D, the statistical factor g_J
and average widths (neutron Gn = GN0 V_l(E) sqrt(E) AMUN, capture Gg fixed, fission Gf and
competitive Gx), each fluctuating as a chi-square variable with its number of degrees of freedom
(neutron mu, fission nu, competitive lambda; capture not fluctuating):

    sigma_x  = (2 pi^2 / k^2) g_J / D <Gn Gx / G>              (x = capture, fission)
    sigma_nn = sigma_pot + (2 pi^2 / k^2) g_J / D (<Gn^2 / G> - 2 Gn sin^2 phi_l)
    sigma_pot = (4 pi / k^2) sum_l (2l + 1) sin^2 phi_l

The averages over the widths are done exactly through 1/G = int_0^inf exp(-t G) dt and the
Laplace transforms of the chi-square distributions,
    <exp(-t Gy)> = (1 + 2 t Gy / n)^(-n/2),  <Gy exp(-t Gy)> = Gy (1 + 2 t Gy / n)^(-n/2 - 1),
    <Gy^2 exp(-t Gy)> = Gy^2 (1 + 2/n) (1 + 2 t Gy / n)^(-n/2 - 2),
with the t integral done by the trapezoidal rule in ln t (exponentially convergent for these
smooth integrands).  V_l = P_l / rho, the hard-sphere penetrability over rho.

Energy dependence: with energy-independent parameters (LRF=1, LFW=0) the formula is evaluated
at every energy; with tabulated parameters (LFW=1 fission widths, LRF=2) the cross sections are
computed at the tabulated energies and interpolated between them (with the file's law for
LRF=2, linearly for LFW=1).  The competitive reaction is in MF3; its width only enters the
fluctuation averages.
"""

import math

import numpy as np

from channels import KCONST, Unsupported, pen_shift_phase

# ln t nodes of the width-fluctuation integral (t in units of 1 / mean total width)
_Y = np.arange(-36.0, 60.0, 0.2)
_T = np.exp(_Y)


def _lap(mean, dof, extra, t):
    """(1 + 2 t mean / dof)^(-dof/2 - extra) for a fluctuating width; exp(-t mean) for dof 0
    (fixed width), at the nodes t (shape (n,))."""
    if mean <= 0:
        return np.ones_like(t)
    if dof <= 0:
        return np.exp(-t * mean)
    return (1.0 + 2.0 * t * mean / dof) ** (-0.5 * dof - extra)


def fluctuation_averages(gn, gg, gf, gx, mu, nu, lam):
    """<Gn Gg/G>, <Gn Gf/G>, <Gn^2/G> with chi-square-distributed Gn (mu degrees of freedom),
    Gf (nu), Gx (lam) and a fixed Gg."""
    gtot = gn + gg + gf + gx
    if gn <= 0 or gtot <= 0:
        return 0.0, 0.0, 0.0
    t = _T / gtot
    wt = _T  # dt = t dy; the 1/gtot of dt is taken out below
    base = np.exp(-t * gg) * _lap(gx, lam, 0.0, t)
    fn0 = _lap(gn, mu, 0.0, t)
    fn1 = _lap(gn, mu, 1.0, t)
    fn2 = _lap(gn, mu, 2.0, t)
    ff0 = _lap(gf, nu, 0.0, t)
    ff1 = _lap(gf, nu, 1.0, t) if gf > 0 else np.zeros_like(t)
    h = _Y[1] - _Y[0]
    integ = lambda f: h * np.sum(f * wt) / gtot  # noqa: E731
    cap = gn * gg * integ(base * fn1 * ff0)
    fis = gn * gf * integ(base * fn1 * ff1) if gf > 0 else 0.0
    nmu = (1.0 + 2.0 / mu) if mu > 0 else 1.0
    nn = gn * gn * nmu * integ(base * fn2 * ff0)
    return cap, fis, nn


class UnresolvedRange:
    """The parameters of one LSSF=0 unresolved range: per (l, J) sequence the node energies and
    D, AMUX, AMUN, AMUF, GX, GN0, GG, GF at them."""

    def __init__(self, el, eh, spi, ap, naps, seqs, nodes, law):
        self.el, self.eh = el, eh
        self.spi, self.ap, self.naps = spi, ap, naps
        self.seqs = seqs  # list of dicts: l, awri, aj, amux, amun, amuf, es, d, gx, gn0, gg, gf
        self.nodes = nodes  # None: parameters independent of energy
        self.law = law
        self._node_xs = None  # the cross sections at the nodes, computed when first needed

    def _radii(self, awri):
        ac = 0.123 * awri ** (1.0 / 3.0) + 0.08
        return (self.ap if self.naps == 1 else ac), self.ap

    def sequences(self, en):
        """The potential scattering (b) at the energy en and, per (l, J) sequence of levels (D > 0),
        its parameters there: the statistical factor gj, spacing d, mean widths gn (GN0 V_l(E)
        sqrt(E) AMUN), gg, gf, gx, their degrees of freedom mu, nu, lam, the orbital momentum's
        awri, wave number k and hard-sphere phase phi, and "mean", the sequence's dilute
        (elastic less potential, capture, fission) in barn."""
        pot, out = 0.0, []
        by_l = {}
        for s in self.seqs:
            by_l.setdefault(s["l"], []).append(s)
        for l, seqs in sorted(by_l.items()):
            awri = seqs[0]["awri"]
            k = KCONST * awri / (awri + 1.0) * math.sqrt(en)
            a_pen, a_phase = self._radii(awri)
            p, _, phi = pen_shift_phase(l, np.array([k * a_pen]), np.array([k * a_phase]))
            vl = float(p[0]) / (k * a_pen)
            ph = float(phi[0])
            sin2 = math.sin(ph) ** 2
            pik2 = math.pi / (k * k)
            pot += 4.0 * pik2 * (2 * l + 1) * sin2
            for s in seqs:
                d, gx, gn0, gg, gf = (self._param(s, key, en) for key in ("d", "gx", "gn0", "gg", "gf"))
                if d <= 0:
                    continue
                gj = (2.0 * abs(s["aj"]) + 1.0) / (2.0 * (2.0 * self.spi + 1.0))
                gn = gn0 * vl * math.sqrt(en) * s["amun"]
                c, f, nn = fluctuation_averages(gn, gg, gf, gx, s["amun"], s["amuf"], s["amux"])
                fac = 2.0 * math.pi * pik2 * gj / d
                out.append({"gj": gj, "d": d, "gn": gn, "gg": gg, "gf": gf, "gx": gx, "mu": s["amun"],
                            "nu": s["amuf"], "lam": s["amux"], "awri": awri, "k": k, "phi": ph,
                            "mean": (fac * (nn - 2.0 * gn * sin2), fac * c, fac * f)})
        return pot, out

    def direct(self, e):
        """Total, elastic, capture, fission (barn) from the parameters at the energies e."""
        e = np.atleast_1d(np.asarray(e, dtype=float))
        ela, cap, fis = (np.zeros_like(e) for _ in range(3))
        for i, en in enumerate(e):
            pot, seqs = self.sequences(en)
            ela[i] = pot + sum(s["mean"][0] for s in seqs)
            cap[i] = sum(s["mean"][1] for s in seqs)
            fis[i] = sum(s["mean"][2] for s in seqs)
        tot = ela + cap + fis
        return tot, ela, cap, fis

    @staticmethod
    def _param(s, key, en):
        v = s[key]
        if np.ndim(v) == 0:
            return float(v)
        return float(np.interp(en, s["es"], v))

    def evaluate(self, e):
        e = np.asarray(e, dtype=float)
        if self.nodes is None:
            return self.direct(e)
        if self._node_xs is None:
            self._node_xs = np.array(self.direct(self.nodes))
        x, ys = self.nodes, self._node_xs
        out = []
        i = np.clip(np.searchsorted(x, e, side="right") - 1, 0, len(x) - 2)
        x0, x1 = x[i], x[i + 1]
        t = (e - x0) / (x1 - x0)
        tl = np.log(e / x0) / np.log(x1 / x0)
        for y in ys:
            y0, y1 = y[i], y[i + 1]
            lin = y0 + t * (y1 - y0)
            # logarithmic laws where both values are positive, linear elsewhere
            ok = (y0 > 0) & (y1 > 0)
            ratio = np.log(np.where(ok, y1, 1.0) / np.where(ok, y0, 1.0))
            if self.law == 5:
                v = np.where(ok, y0 * np.exp(tl * ratio), lin)
            elif self.law == 4:
                v = np.where(ok, y0 * np.exp(t * ratio), lin)
            elif self.law == 3:
                v = y0 + tl * (y1 - y0)
            elif self.law == 1:
                v = y0
            else:
                v = lin
            out.append(v)
        # the total stays the sum of its interpolated parts
        out[0] = out[1] + out[2] + out[3]
        return tuple(out)

    def partials(self, e):
        t, el_, cap, fis = self.evaluate(e)
        return t, {2: el_, 102: cap, 18: fis}

    def seed_points(self):
        pts = [np.geomspace(self.el, self.eh, 60)]
        if self.nodes is not None:
            pts.append(self.nodes)
        return pts


def read_unresolved(s, el, eh, lfw, lrf, nro, naps, ap_tab):
    """Reads one LRU=2 range (after its range CONT record and the optional radius table)."""
    if lrf == 1 and lfw == 0:
        spi, ap, lssf, _, nls, _ = s.cont()
        ne, es = 0, None
    elif lrf == 1:
        # energy-dependent fission widths: the head SPI, AP, LSSF, 0, NE, NLS is that of a LIST
        # record whose body is the NE energies of the widths
        spi, ap, lssf, _, ne, nls = s.cont()
        es = np.array(s.values(ne), dtype=float)
    elif lrf == 2:
        spi, ap, lssf, _, nls, _ = s.cont()
        es = None
    else:
        raise Unsupported("unresolved formalism LRF=%d" % lrf)
    if ap_tab is not None:
        ap = float(ap_tab(np.array([math.sqrt(el * eh)]))[0])
    seqs, nodes, law = [], None, 2
    for _ in range(nls):
        if lrf == 1 and lfw == 0:
            (awri, _, l, _, _, njs), v = s.list_record()
            for j in range(njs):
                d, aj, amun, gn0, gg, _ = v[6 * j:6 * j + 6]
                seqs.append({"l": l, "awri": awri, "aj": aj, "amux": 0, "amun": amun, "amuf": 0,
                             "es": None, "d": d, "gx": 0.0, "gn0": gn0, "gg": gg, "gf": 0.0})
        elif lrf == 1:
            awri, _, l, _, njs, _ = s.cont()
            for _ in range(njs):
                (_, _, l2, muf, _, _), v = s.list_record()
                d, aj, amun, gn0, gg, _ = v[0:6]
                gf = np.array(v[6:6 + ne], dtype=float)
                seqs.append({"l": l, "awri": awri, "aj": aj, "amux": 0, "amun": amun, "amuf": muf,
                             "es": es, "d": d, "gx": 0.0, "gn0": gn0, "gg": gg, "gf": gf})
            nodes = es
        else:
            awri, _, l, _, njs, _ = s.cont()
            for _ in range(njs):
                (aj, _, intl, _, _, ne2), v = s.list_record()
                amux, amun, amug, amuf = v[2:6]
                tab = np.array(v[6:6 + 6 * ne2], dtype=float).reshape(ne2, 6)
                seqs.append({"l": l, "awri": awri, "aj": aj, "amux": amux, "amun": amun, "amuf": amuf,
                             "es": tab[:, 0], "d": tab[:, 1], "gx": tab[:, 2], "gn0": tab[:, 3],
                             "gg": tab[:, 4], "gf": tab[:, 5]})
                law = intl
                nodes = tab[:, 0] if nodes is None else np.union1d(nodes, tab[:, 0])
    if nodes is not None:
        nodes = np.unique(np.concatenate([nodes[(nodes > el) & (nodes < eh)], [el, eh]]))
    rng = UnresolvedRange(el, eh, spi, ap, naps, seqs, nodes, law)
    return rng, lssf
