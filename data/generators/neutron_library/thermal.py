"""Thermal scattering laws (ENDF-6 MF7) and their group integrals.

Reads the incoherent inelastic scattering law S(alpha, beta) (MF7/MT4) and the coherent elastic
Bragg edges (MF7/MT2, LTHR=1) of a bound scatterer, brings them to the temperature of the library
by the file's own interpolation laws between its temperatures, and integrates the scattering
kernel over outgoing energy and angle:

  d2sigma/dE' dmu = sigma_b / (2 kT) sqrt(E'/E) exp(-beta/2) S(alpha, |beta|)
  alpha = (E + E' - 2 mu sqrt(E E')) / (A kT),  beta = (E' - E) / kT,
  sigma_b = sigma_free ((A + 1) / A)^2 per atom of the principal scatterer;

with LAT=1 the table's alpha and beta are those of kT = 0.0253 eV at every temperature.  At fixed
E and E' the cosine is linear in alpha, so the integral over the cosine is one over alpha,
done on the table's alpha grid (its own interpolation law per interval, four Gauss points), with
the short-collision-time form above the last alpha and S taken linear from 0 below the first.
Coherent elastic scattering keeps the energy: sigma(E) = S_i / E above the i-th edge, each edge
j <= i scattering the share (S_j - S_(j-1)) / S_i at the cosine 1 - 2 E_j / E.

Sections are split by their MF/MT columns and end at their SEND records (the MF1 directory's line
counts are not used).
"""

import math
import re

import numpy as np

KB = 8.617333262e-5  # eV/K
KT0 = 0.0253  # eV, the scale of alpha and beta of LAT=1 tables
_EXP_RE = re.compile(r"(?<=[0-9.])([+-])(?=[0-9])")
GX4, GW4 = np.polynomial.legendre.leggauss(4)
# powers of alpha integrated with the law: the cosine moments <mu^k> up to k = NPOW - 1
NPOW = 6


def _sections(path):
    """{(MF, MT): [lines]} of the first material of an ENDF-6 tape, up to each SEND record."""
    out = {}
    with open(path, errors="replace") as f:
        for line in f:
            if len(line) < 75:
                continue
            try:
                mf, mt = int(line[70:72]), int(line[72:75])
            except ValueError:
                continue
            if mf > 0 and mt > 0:
                out.setdefault((mf, mt), []).append(line)
    return out


class _Reader:
    """Sequential reader of one section's records."""

    def __init__(self, lines):
        self.lines, self.pos = lines, 0

    def _take(self, n):
        if self.pos + n > len(self.lines):
            raise ValueError("MF7 section ends early (line %d of %d)" % (self.pos + n, len(self.lines)))
        out = self.lines[self.pos:self.pos + n]
        self.pos += n
        return out

    def cont(self):
        ln = self._take(1)[0]
        f = [ln[11 * k:11 * k + 11] for k in range(6)]
        return (_num(f[0]), _num(f[1])) + tuple(int(x) if x.strip() else 0 for x in f[2:])

    def floats(self, n):
        lines = self._take((n + 5) // 6)
        fields = [ln[11 * k:11 * k + 11] for ln in lines for k in range(6)][:n]
        vals = np.array(_EXP_RE.sub(r"e\1", " ".join(fields)).split(), dtype=float)
        if len(vals) != n:
            raise ValueError("MF7 record: %d numbers expected, %d read" % (n, len(vals)))
        return vals

    def ints(self, n):
        lines = self._take((n + 5) // 6)
        fields = [ln[11 * k:11 * k + 11] for ln in lines for k in range(6)][:n]
        return [int(x) for x in fields]

    def list_record(self):
        c = self.cont()
        return c, self.floats(c[4])

    def tab1(self):
        c = self.cont()
        nr, np_ = c[4], c[5]
        law = self.ints(2 * nr)
        xy = self.floats(2 * np_)
        return c, law[0::2], law[1::2], xy[0::2].copy(), xy[1::2].copy()

    def tab2(self):
        c = self.cont()
        law = self.ints(2 * c[4])
        return c, law[0::2], law[1::2]


def _num(s):
    s = s.strip()
    return float(_EXP_RE.sub(r"e\1", s)) if s else 0.0


def _laws(nbt, ints, n):
    """Interpolation law of each of the n-1 intervals."""
    law = np.full(max(n - 1, 0), 2, dtype=int)
    lo = 0
    for nb, it in zip(nbt, ints):
        law[lo:max(nb - 1, lo)] = it
        lo = nb - 1
    return law


def _interp2(x0, x1, y0, y1, x, law):
    """Value at x between (x0, y0) and (x1, y1) with an ENDF law (arrays broadcast)."""
    t = (x - x0) / (x1 - x0)
    lin = y0 + t * (y1 - y0)
    if law == 1:
        return np.broadcast_to(y0, np.shape(lin)).copy()
    if law in (3, 5) and x0 > 0:
        t = math.log(x / x0) / math.log(x1 / x0)
        lin = y0 + t * (y1 - y0)
    if law in (4, 5):
        ok = (y0 > 0) & (y1 > 0)
        lg = y0 * np.exp(t * np.log(np.where(ok, y1, 1.0) / np.where(ok, y0, 1.0)))
        return np.where(ok, lg, lin)
    return lin


class ThermalLaw:
    """The MF7 data of one bound scatterer, at all temperatures of its file."""

    def __init__(self, path, origin):
        self.path, self.origin = path, origin
        sec = _sections(path)
        if (7, 4) not in sec:
            raise ValueError("%s: no MF7/MT4 section" % path)
        r = _Reader(sec[(7, 4)])
        za, awr, _, lat, lasym, _ = r.cont()
        (_, _, lln, _, ni, ns), b = r.list_record()
        if lasym != 0:
            raise ValueError("%s: an asymmetric S(alpha, beta) (LASYM=%d) is not read" % (path, lasym))
        if b[5] <= 0:
            raise ValueError("%s: no principal atoms (B(6)=%g)" % (path, b[5]))
        self.mat = int(sec[(7, 4)][0][66:70])
        self.lat, self.lln = lat, lln
        self.sigma_free = b[0] / b[5]  # per principal atom
        self.a = b[2]
        self.e_max = b[3]
        self.sigma_b = self.sigma_free * ((self.a + 1.0) / self.a) ** 2
        (_, _, _, _, _, nb), nbt, bint = r.tab2()
        self.beta_law = _laws(nbt, bint, nb)
        betas, s_t, alpha, temps, li = [], [], None, None, None
        for j in range(nb):
            (t0, beta, lt, _, _, na), anbt, aint, x, y = r.tab1()
            rows, ts, lis = [y], [t0], []
            for _ in range(lt):
                (ti, _, lii, _, _, _), v = r.list_record()
                rows.append(v)
                ts.append(ti)
                lis.append(lii)
            if alpha is None:
                alpha, temps, li = x, ts, lis
                self.alpha_law = _laws(anbt, aint, na)
            elif len(x) != len(alpha) or np.any(x != alpha) or ts != temps:
                raise ValueError("%s: the alpha grid or temperatures change with beta" % path)
            betas.append(beta)
            s_t.append(rows)
        self.alpha = alpha
        self.beta = np.array(betas)
        self.temps = np.array(temps)
        self.t_law = li  # law between temperature i and i+1
        s = np.array(s_t)  # (beta, T, alpha)
        if lln:
            s = np.exp(s)
        self.s = np.transpose(s, (1, 0, 2)).copy()  # (T, beta, alpha)
        _, tnbt, tint, tx, ty = r.tab1()  # effective temperatures of the principal atom
        self.teff_x, self.teff_y, self.teff_law = tx, ty, _laws(tnbt, tint, len(tx))
        self.bragg = None
        if (7, 2) in sec:
            r2 = _Reader(sec[(7, 2)])
            _, _, lthr, _, _, _ = r2.cont()
            if lthr == 1:
                (t0, _, lt, _, _, np_), _, _, ex, sy = r2.tab1()
                rows, ts, lis = [sy], [t0], []
                for _ in range(lt):
                    (ti, _, lii, _, _, _), v = r2.list_record()
                    rows.append(v)
                    ts.append(ti)
                    lis.append(lii)
                self.bragg = (ex, np.array(rows), np.array(ts), lis)
            elif lthr != 0:
                raise ValueError("%s: MT2 with LTHR=%d (incoherent elastic) is not read" % (path, lthr))

    def covers(self, temperature):
        return self.temps[0] - 1e-6 <= temperature <= self.temps[-1] + 1e-6

    @staticmethod
    def _at_t(temps, laws, tables, temperature):
        """A table at the temperature: a tabulated one, or the two around it combined with the
        law given for that temperature interval."""
        if len(temps) == 1 or abs(temperature - temps[0]) < 1e-6:
            return tables[0].copy()
        i = int(np.clip(np.searchsorted(temps, temperature) - 1, 0, len(temps) - 2))
        if abs(temperature - temps[i + 1]) < 1e-6:
            return tables[i + 1].copy()
        return _interp2(temps[i], temps[i + 1], tables[i], tables[i + 1], temperature, laws[i])

    def at(self, temperature):
        if not self.covers(temperature):
            raise ValueError("%s: %.1f K outside %.1f-%.1f K" % (self.path, temperature, self.temps[0],
                                                                   self.temps[-1]))
        return Kernel(self, temperature)


class Kernel:
    """The scattering law of one scatterer at one temperature and its integrals."""

    def __init__(self, law, temperature):
        self.law, self.t = law, temperature
        self.kt = KB * temperature
        self.kts = KT0 if law.lat == 1 else self.kt  # energy scale of the table's alpha and beta
        self.a, self.sigma_b = law.a, law.sigma_b
        self.s = law._at_t(law.temps, law.t_law, law.s, temperature)  # (beta, alpha)
        self.s = np.maximum(self.s, 0.0)
        i = int(np.clip(np.searchsorted(law.teff_x, temperature) - 1, 0, max(len(law.teff_x) - 2, 0)))
        if len(law.teff_x) == 1:
            self.teff = law.teff_y[0]
        else:
            self.teff = float(_interp2(law.teff_x[i], law.teff_x[i + 1], law.teff_y[i], law.teff_y[i + 1],
                                       temperature, law.teff_law[i]))
        self._cumulate()
        self.bragg = None
        if law.bragg is not None:
            ex, rows, ts, lis = law.bragg
            self.bragg = (ex, law._at_t(ts, lis, rows, temperature))

    # ---- integrals over alpha at the tabulated betas
    def _seg_values(self, j, k, x):
        """S at alpha values x inside interval k of the alpha grid, row j (arrays of equal shape)."""
        al = self.law.alpha
        y0, y1 = self.s[j, k], self.s[j, k + 1]
        x0, x1 = al[k], al[k + 1]
        t = (x - x0) / (x1 - x0)
        lin = y0 + t * (y1 - y0)
        law = self.law.alpha_law[k]
        ok = (law == 4) & (y0 > 0) & (y1 > 0)
        lg = y0 * np.exp(t * np.log(np.where(ok, y1, 1.0) / np.where(ok, y0, 1.0)))
        out = np.where(ok, lg, lin)
        return np.where(law == 1, y0, out)

    def _cumulate(self):
        """C[n][j, k]: integral of S alpha^n from 0 to alpha_k at beta_j, n = 0..NPOW-1 (S linear from 0
        below the first alpha)."""
        al = self.law.alpha
        nb, na = self.s.shape
        h = 0.5 * (al[1:] - al[:-1])
        xm = 0.5 * (al[1:] + al[:-1])
        xq = xm[:, None] + h[:, None] * GX4[None, :]  # (na-1, 4)
        jj = np.arange(nb)[:, None, None]
        kk = np.arange(na - 1)[None, :, None]
        sq = self._seg_values(jj, kk, xq[None, :, :])  # (nb, na-1, 4)
        self.c = []
        for n in range(NPOW):
            seg = np.sum(sq * (xq ** n)[None] * (GW4 * h[:, None])[None], axis=2)
            first = self.s[:, 0] * al[0] ** (n + 1) / (n + 2)
            self.c.append(np.concatenate([first[:, None], first[:, None] + np.cumsum(seg, axis=1)], axis=1))

    def _sct(self, alpha, beta):
        """Short-collision-time S (symmetric form) at alpha, |beta| in the table's scale."""
        # the physical alpha and beta of the material's temperature; width Teff / T
        a = np.maximum(alpha, 1e-300) * self.kts / self.kt
        b = np.abs(beta) * self.kts / self.kt
        w = self.teff / self.t
        return np.exp(-(a - b) ** 2 / (4.0 * a * w) - b / 2.0) / np.sqrt(4.0 * math.pi * a * w)

    def _cum_at(self, j, x):
        """[integral of S alpha^n from 0 to x at beta_j for n = 0..NPOW-1]; j and x arrays of one shape."""
        al = self.law.alpha
        na = len(al)
        k = np.clip(np.searchsorted(al, x) - 1, 0, na - 2)
        below = x <= al[0]
        above = x >= al[-1]
        mid = ~below & ~above
        out = [np.zeros(x.shape) for _ in range(NPOW)]
        # inside the grid: the cumulative value at alpha_k plus the partial interval
        if mid.any():
            jm, km, xmv = j[mid], k[mid], x[mid]
            x0 = al[km]
            hh = 0.5 * (xmv - x0)
            xq = (0.5 * (xmv + x0))[:, None] + hh[:, None] * GX4[None, :]
            sq = self._seg_values(jm[:, None], km[:, None], xq)
            for n in range(NPOW):
                out[n][mid] = self.c[n][jm, km] + np.sum(sq * xq ** n * GW4[None, :], axis=1) * hh
        if below.any():
            jb, xb = j[below], x[below]
            for n in range(NPOW):
                out[n][below] = self.s[jb, 0] / al[0] * xb ** (n + 2) / (n + 2)
        if above.any():
            ja, xa = j[above], x[above]
            hh = 0.5 * (xa - al[-1])
            xq = (0.5 * (xa + al[-1]))[:, None] + hh[:, None] * GX16[None, :]
            sq = self._sct(xq, self.law.beta[ja][:, None])
            for n in range(NPOW):
                out[n][above] = self.c[n][ja, -1] + np.sum(sq * xq ** n * GW16[None, :], axis=1) * hh
        return out

    def _alpha_integrals(self, j, lo, hi):
        a = self._cum_at(j, hi)
        b = self._cum_at(j, lo)
        return [np.maximum(x - y, 0.0) if n == 0 else x - y for n, (x, y) in enumerate(zip(a, b))]

    def transfer(self, e, eout):
        """At incident energy e (eV): the kernel sigma(e -> E') (barn/eV) and its first NPOW-1 cosine
        moments (barn/eV times the mean mu^k) at the outgoing energies eout (positive)."""
        bt = self.law.beta
        b0 = (eout - e) / self.kts
        ab = np.abs(b0)
        rt = 2.0 * np.sqrt(e * eout)
        lo = (e + eout - rt) / (self.a * self.kts)
        hi = (e + eout + rt) / (self.a * self.kts)
        j = np.clip(np.searchsorted(bt, ab) - 1, 0, len(bt) - 2)
        on = np.isclose(ab, bt[j], rtol=1e-9, atol=1e-14)
        j1 = np.minimum(j + 1, len(bt) - 1)
        on1 = np.isclose(ab, bt[j1], rtol=1e-9, atol=1e-14)
        j = np.where(on1 & ~on, j1, j)
        exact = on | on1
        beyond = ab >= bt[-1]
        ia = self._alpha_integrals(j, lo, hi)
        need = ~exact & ~beyond
        if need.any():
            ib = self._alpha_integrals(j1[need], lo[need], hi[need])
            t = (ab[need] - bt[j[need]]) / (bt[j1[need]] - bt[j[need]])
            laws = self.law.beta_law[j[need]]
            for n in range(NPOW):
                y0, y1 = ia[n][need], ib[n]
                lin = y0 + t * (y1 - y0)
                if n == 0:
                    ok = (laws == 4) & (y0 > 0) & (y1 > 0)
                    g = y0 * np.exp(t * np.log(np.where(ok, y1, 1.0) / np.where(ok, y0, 1.0)))
                    v = np.where(ok, g, lin)
                    ratio = np.where(lin != 0, v / np.where(lin != 0, lin, 1.0), 1.0)
                    ia[0][need] = v
                else:
                    # higher moments follow the zeroth's interpolation (same mean powers)
                    ia[n][need] = lin * ratio
        if beyond.any():
            # beyond the last beta: short-collision time over the whole alpha range
            lb, hb = lo[beyond], hi[beyond]
            hh = 0.5 * (hb - lb)
            xq = (0.5 * (hb + lb))[:, None] + hh[:, None] * GX16[None, :]
            sq = self._sct(xq, ab[beyond][:, None])
            for n in range(NPOW):
                ia[n][beyond] = np.sum(sq * xq ** n * GW16[None, :], axis=1) * hh
        beta = (eout - e) / self.kt
        pref = self.sigma_b * self.a * self.kts / (4.0 * self.kt * e) * np.exp(-beta / 2.0)
        k0 = pref * ia[0]
        # mu = c - d alpha
        c = (e + eout) / rt
        d = self.a * self.kts / rt
        i0 = np.where(ia[0] > 0, ia[0], 1.0)
        m1 = (c * ia[0] - d * ia[1]) / i0
        m2 = (c * c * ia[0] - 2 * c * d * ia[1] + d * d * ia[2]) / i0
        m3 = (c ** 3 * ia[0] - 3 * c * c * d * ia[1] + 3 * c * d * d * ia[2] - d ** 3 * ia[3]) / i0
        moms = [np.clip(m1, -1, 1), np.clip(m2, 0, 1), np.clip(m3, -1, 1)]
        for k in range(4, NPOW):
            # <mu^k> = sum_j C(k, j) c^(k-j) (-d)^j <alpha^j>
            mk = sum(math.comb(k, j) * c ** (k - j) * (-d) ** j * ia[j] for j in range(k + 1)) / i0
            moms.append(np.clip(mk, -1.0 if k % 2 else 0.0, 1.0))
        return k0, tuple(k0 * m for m in moms)

    def outgoing_grid(self, e, edges):
        """Outgoing energies for the integral at incident energy e: the energies of the table's
        betas on both sides of e, the group limits and four points inside each group interval."""
        top = e + 40.0 * max(self.kt, self.teff * KB)
        pts = [e + self.kts * self.law.beta, e - self.kts * self.law.beta, edges, [e, top]]
        ed = np.asarray(edges)
        ed = ed[(ed > 0) & (ed < top)]
        if len(ed) > 1:
            f = np.linspace(0, 1, 6)[1:-1]
            pts.append((ed[:-1, None] + (ed[1:] - ed[:-1])[:, None] * f[None, :]).ravel())
        lo = max(min(ed.min() if len(ed) else e, e) * 1e-3, 1e-9 * e)
        pts.append(np.geomspace(lo, top, 200))
        x = np.unique(np.concatenate([np.asarray(p, dtype=float).ravel() for p in pts]))
        return x[(x >= lo) & (x <= top)]

    def inelastic(self, e, edges):
        """Incoherent inelastic scattering at e: cross section (barn), the outgoing-group shares
        and cosine moments (shares per group, increasing-energy order of edges) and the mean E'."""
        x = self.outgoing_grid(e, edges)
        k0, km = self.transfer(e, x)
        dx = np.diff(x)
        seg0 = 0.5 * (k0[1:] + k0[:-1]) * dx
        segm = [0.5 * (m[1:] + m[:-1]) * dx for m in km]
        sege = 0.5 * (k0[1:] * x[1:] + k0[:-1] * x[:-1]) * dx
        mid = 0.5 * (x[1:] + x[:-1])
        ng = len(edges) - 1
        g = np.clip(np.searchsorted(edges, mid) - 1, 0, ng - 1)
        # the low tail below the grid goes with the lowest group (a share below 1e-3 of e)
        sig = seg0.sum()
        rows = np.bincount(g, weights=seg0, minlength=ng)
        mom = [np.bincount(g, weights=s, minlength=ng) for s in segm]
        meanep = sege.sum() / sig if sig > 0 else e
        return sig, rows, mom, meanep

    def coherent(self, e):
        """Coherent elastic cross section (barn) at energies e and the mean cosine powers."""
        e = np.asarray(e, dtype=float)
        if self.bragg is None:
            z = np.zeros(e.shape)
            return z, tuple(z for _ in range(1, NPOW))
        ex, sv = self.bragg
        i = np.searchsorted(ex, e, side="right") - 1
        s_here = np.where(i >= 0, sv[np.clip(i, 0, len(sv) - 1)], 0.0)
        sig = s_here / e
        ds = np.diff(np.concatenate([[0.0], sv]))
        mom = []
        for q in range(1, NPOW):
            acc = np.zeros(e.shape)
            for k, (ek, dk) in enumerate(zip(ex, ds)):
                m = i >= k
                if not m.any():
                    break
                acc[m] += dk * (1.0 - 2.0 * ek / e[m]) ** q
            mom.append(np.where(s_here > 0, acc / np.where(s_here > 0, s_here, 1.0), 0.0))
        return sig, tuple(mom)

    def edges(self):
        return np.array([]) if self.bragg is None else self.bragg[0].copy()


GX16, GW16 = np.polynomial.legendre.leggauss(16)


class BoundScatter:
    """The thermal data a nuclide's processing uses below `top` (eV): the bound scattering cross
    section at any energy (incoherent inelastic, smooth, interpolated in ln-ln from a dense grid;
    coherent elastic exact, with its edges among the integration nodes) and the transfer per
    incident energy."""

    def __init__(self, kernel, top, edges, label):
        self.kernel, self.top, self.label = kernel, top, label
        edges = np.asarray(edges, dtype=float)
        self.group_edges = edges
        self.grid = np.unique(np.concatenate([np.geomspace(1e-5, top, 401), edges[edges <= top]]))
        self.inel = np.array([kernel.inelastic(x, self.group_edges)[0] for x in self.grid])
        self.nodes = np.unique(np.concatenate([self.grid, kernel.edges()[kernel.edges() < top]]))

    def xs_inelastic(self, e):
        e = np.asarray(e, dtype=float)
        return np.exp(np.interp(np.log(e), np.log(self.grid), np.log(np.maximum(self.inel, 1e-300))))

    def xs(self, e):
        return self.xs_inelastic(e) + self.kernel.coherent(e)[0]


class ProcessedTable:
    """An older processed thermal table (incoherent inelastic only): cross section at its incident
    energies (linear between them) and, per incident energy, equally probable outgoing energies
    with equally probable cosines."""

    def __init__(self, e, xs, eout, mu, skewed, label):
        self.e, self.xs_tab, self.eout, self.mu, self.skewed = e, xs, eout, mu, skewed
        self.top, self.nodes, self.label = e[-1], e, label

    def xs(self, e):
        return np.interp(e, self.e, self.xs_tab)
