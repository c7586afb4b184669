"""Angular and energy distributions of ENDF-6 files MF4, MF5, MF6, MF12, MF13, MF15."""

import math

import numpy as np

from endf import legendre_table

# The cells of the cosine on which the angular laws are tabulated: 1/128 wide up to 0.875, 1/1024
# above, where the forward peaks of elastic scattering lie (at 14 MeV on lead within 0.02 of 1);
# a law on MU holds the probabilities of these cells.
MU_EDGES = np.concatenate([np.arange(240) / 128.0 - 1.0, 0.875 + np.arange(129) / 1024.0])
MU_LO, MU_HI = MU_EDGES[:-1], MU_EDGES[1:]
MU = 0.5 * (MU_LO + MU_HI)
MU_W = MU_HI - MU_LO
NLEG = 64  # Legendre orders of an angular law taken at most
LEG = legendre_table(NLEG, MU)
# The angular quantities kept per transfer, all linear in the law: the cosine moments <mu^k>,
# k = 1..NMOM, then per cosine bin of BIN_EDGES the probability of the bin and the integral of the
# cosine over it (the bin's probability times its mean cosine).  The library's discrete cosines are
# the bins' mean cosines with the bins' probabilities; the moments serve a transfer whose law is
# only known by its moments (the thermal scattering laws).
NMOM = 5
NBIN = 10
BIN_EDGES = np.linspace(-1.0, 1.0, NBIN + 1)
# Then, for the shape within the forward bins that one cosine per bin cannot hold (the forward
# elastic peaks of heavy nuclei, with minima and maxima inside [0.8, 1]), the probability and the
# first moment of each cell of SUB_EDGES: the last NFWD bins cut into NSUB cells each.
NFWD = 2
NSUB = 4
SUB_EDGES = np.linspace(BIN_EDGES[NBIN - NFWD], 1.0, NFWD * NSUB + 1)
NQ = NMOM + 2 * NBIN + 2 * NFWD * NSUB
PROB = slice(NMOM, NMOM + NBIN)  # the bins' probabilities among the quantities
FIRST = slice(NMOM + NBIN, NMOM + 2 * NBIN)  # the bins' first moments
SUBP = slice(NMOM + 2 * NBIN, NMOM + 2 * NBIN + NFWD * NSUB)  # the forward cells' probabilities
SUBF = slice(NMOM + 2 * NBIN + NFWD * NSUB, NQ)  # the forward cells' first moments


def quantities(mu, lo=None, hi=None):
    """The NQ angular quantities of the cosines mu (an array of shape (NQ,) + mu.shape).  Without
    lo and hi each cosine is a point; with them each stands for a cell of probability spread
    evenly over [lo, hi] (the cell of a law tabulated on cells, mapped to the laboratory), so that
    a bin receives the part of the cell it overlaps and that part's cosines."""
    mu = np.asarray(mu, dtype=float)
    out = np.empty((NQ,) + mu.shape)
    for k in range(NMOM):
        out[k] = mu ** (k + 1)
    if lo is None:
        a = c = mu
    else:
        a, c = np.minimum(lo, hi), np.maximum(lo, hi)
    width = c - a
    point = width <= 1e-12
    ws = np.where(point, 1.0, width)
    f0 = np.zeros(mu.shape)
    g0 = np.zeros(mu.shape)
    for j in range(1, NBIN + 1):
        if j == NBIN:
            f1 = np.ones(mu.shape)
            g1 = np.where(point, mu, 0.5 * (a + c))
        else:
            e = BIN_EDGES[j]
            y = np.clip(e, a, c)
            f1 = np.where(point, (mu < e).astype(float), (y - a) / ws)
            g1 = np.where(point, np.where(mu < e, mu, 0.0), 0.5 * (y * y - a * a) / ws)
        out[NMOM + j - 1] = f1 - f0
        out[NMOM + NBIN + j - 1] = g1 - g0
        f0, g0 = f1, g1
    # the forward cells, as the bins: the part below each cell's upper limit, less the part below
    # its lower one (the last cell's upper limit holds everything)
    ncell = NFWD * NSUB
    f0, g0 = _below(SUB_EDGES[0], mu, a, c, ws, point)
    for j in range(1, ncell + 1):
        if j == ncell:
            f1 = np.ones(mu.shape)
            g1 = np.where(point, mu, 0.5 * (a + c))
        else:
            f1, g1 = _below(SUB_EDGES[j], mu, a, c, ws, point)
        out[SUBP.start + j - 1] = f1 - f0
        out[SUBF.start + j - 1] = g1 - g0
        f0, g0 = f1, g1
    return out


def _below(e, mu, a, c, ws, point):
    """The probability of the cosines below e and their integral of the cosine, for points mu
    or cells [a, c] (of widths ws) of probability spread evenly."""
    y = np.clip(e, a, c)
    f = np.where(point, (mu < e).astype(float), (y - a) / ws)
    g = np.where(point, np.where(mu < e, mu, 0.0), 0.5 * (y * y - a * a) / ws)
    return f, g


# the quantities of each cell of MU, and those of the uniform law on [-1, 1]
QMAT = quantities(MU, MU_LO, MU_HI)  # (NQ, len(MU))
ISO_Q = QMAT @ (MU_W / 2.0)
ISO_Q[:NMOM] = [0.0 if k % 2 else 1.0 / (k + 1) for k in range(1, NMOM + 1)]
ISO_MOMENTS = ISO_Q[:NMOM]
NCM = len(MU)  # cells in the centre-of-mass cosine of an emission taken to the laboratory


class Angular:
    """Angular distribution f(mu) at a set of incident energies; frame 'cm' or 'lab'."""

    def __init__(self, energies, pdfs, frame, isotropic=False):
        self.e = np.asarray(energies, dtype=float)
        self.pdf = np.asarray(pdfs, dtype=float)  # (ne, len(MU)), each row normalised on MU
        self.frame = frame
        self.isotropic = isotropic  # the law is uniform in the cosine at every energy

    def at(self, e):
        """Normalised weights on MU for the incident energies e (shape (len(e), len(MU)))."""
        e = np.atleast_1d(e)
        if len(self.e) == 1:
            return np.repeat(self.pdf[:1], len(e), axis=0)
        i = np.clip(np.searchsorted(self.e, e) - 1, 0, len(self.e) - 2)
        t = np.clip((e - self.e[i]) / (self.e[i + 1] - self.e[i]), 0.0, 1.0)
        return self.pdf[i] * (1 - t)[:, None] + self.pdf[i + 1] * t[:, None]

    def moments(self, e):
        """The angular quantities at the incident energies e (shape (len(e), NQ))."""
        return self.at(e) @ QMAT.T


def isotropic():
    return Angular([1.0], [MU_W / 2.0], "cm", isotropic=True)


def _norm(f):
    """The cell probabilities of the density f at MU (negative parts dropped)."""
    p = np.maximum(f, 0.0) * MU_W
    s = p.sum()
    return p / s if s > 0 else MU_W / 2.0


def _legendre_pdf(coef):
    """f(mu) on MU from the coefficients a_1..a_NL (a_0 = 1)."""
    f = 0.5 * np.ones(len(MU))
    for l, a in enumerate(coef[:NLEG], start=1):
        f = f + 0.5 * (2 * l + 1) * a * LEG[l]
    return _norm(f)


def _tab_pdf(mu, p, law=2):
    """The cell probabilities of a law tabulated at the cosines mu, interpolated linearly (law 2)
    or with its logarithm linear in the cosine (law 4)."""
    if law == 4:
        lp = np.log(np.maximum(np.asarray(p, dtype=float), 1e-300))
        return _norm(np.where(np.interp(MU, mu, p) > 0, np.exp(np.interp(MU, mu, lp)), 0.0))
    return _norm(np.interp(MU, mu, p))


def read_mf4(ev, mt):
    s = ev.section(4, mt)
    za, awr, ltv, ltt, _, _ = s.cont()
    _, _, li, lct, _, _ = s.cont()
    frame = "lab" if lct == 1 else "cm"
    if ltt == 0 or li == 1:
        return Angular([1.0], [MU_W / 2.0], frame, isotropic=True)
    es, pdfs = [], []
    if ltt in (1, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            (t, e, _, _, nl, _), coef = s.list_record()
            es.append(e)
            pdfs.append(_legendre_pdf(coef))
    if ltt in (2, 3):
        (_, _, _, _, ne), _ = s.tab2()
        for _ in range(ne):
            tb = s.tab1()
            es.append(tb.c2)
            pdfs.append(_norm(tb(MU)))  # with the table's own interpolation laws
    order = np.argsort(es, kind="stable")
    return Angular(np.array(es)[order], np.array(pdfs)[order], frame)


class Spectrum:
    """Outgoing-energy distribution: per incident energy a tabulated density in E' (eV).

    With cm set (the target's mass in neutron masses) the energies and cosines of the table are
    those of the centre of mass: grouped and grouped_moments then give the laboratory emission
    (each outgoing energy and centre-of-mass cosine cell moved by the velocity of the centre of
    mass), and cm_pdf holds per incident energy None (uniform in the centre-of-mass cosine) or
    the probabilities of the centre-of-mass cosine cells of MU at the points x of its table."""

    def __init__(self, energies, tables, discrete=None, angles=None, cm=None, cm_pdf=None,
                 interp=None):
        self.e = np.asarray(energies, dtype=float)
        self.tables = tables  # list of (x, pdf) piecewise linear (or histogram converted)
        self.discrete = discrete or [[] for _ in energies]  # list of (E', probability)
        # the angular law of the emission: per incident energy None (uniform in the cosine) or
        # its angular quantities at the points x of its table (NQ, len(x))
        self.angles = angles or [None for _ in energies]
        self.cm = cm
        self.cm_pdf = cm_pdf or [None for _ in energies]
        # the angular law's coefficients times the density linear between the points of a table
        # (MF6 LAW 1, LANG 1), else the normalised law linear there
        self.coefficients_linear = False
        self._lab_cache = None
        if interp is None:
            self._unit_base_refine()
        else:
            self._file_law(interp)

    def _file_law(self, interp):
        """The tables between the incident energies made to follow the file's interpolation
        law interp ([NBT1, INT1, NBT2, INT2, ...] of its TAB2) under the linear interpolation
        every reader of a Spectrum makes between its rows (photon spectra): a histogram
        interval (INT 1) gets a copy of its lower table just below its upper energy; a
        corresponding-point or unit-base interval (INT 11-15, 21-25) its unit-base tables
        (_unit_base_refine); a linear interval (INT 2, and the others) none, the rows'
        interpolation being its own.  Read as the unit-base refinement everywhere, an MF6
        photon continuum given with INT 2 put its photons at energies no row gives."""
        nbt, ints = list(interp[0::2]), list(interp[1::2])

        def law(i):  # of the interval between rows i and i + 1 (0-based)
            for n, it in zip(nbt, ints):
                if i + 2 <= n:
                    return it
            return ints[-1] if ints else 2

        laws = [law(i) for i in range(len(self.e) - 1)]
        for i in reversed(range(len(laws))):
            at = self.e[i + 1] * (1.0 - 1e-9)
            if laws[i] != 1 or not self.e[i] < at < self.e[i + 1]:
                continue
            self.e = np.insert(self.e, i + 1, at)
            for name in ("tables", "discrete", "angles", "cm_pdf"):
                v = getattr(self, name)
                v.insert(i + 1, v[i])
            laws[i:i + 1] = [2, 2]
        self._unit_base_refine({i for i, it in enumerate(laws) if 11 <= it <= 25})

    def _unit_base_refine(self, only=None):
        """Tables added between two incident energies whose tables span outgoing-energy ranges
        of very different widths (a table at a threshold, where the emission is still squeezed
        to E' near 0, beside one whose neutrons reach 1 MeV), made by unit-base interpolation:
        each table taken on its range scaled to [0, 1], mixed with the incident energy's weights
        and put back on the range interpolated between the two.  Without them the groups,
        interpolated linearly between the two tables, would keep a share of the threshold
        table's neutrons at E' near 0 throughout the interval (up to half of them at its
        middle), which two-body kinematics sets at the energy of the centre of mass, or at 0
        in the laboratory: neutrons in groups far below any the reaction can give.  The added
        tables' ranges grow by factors of at most 2 from one to the next.  Tables with discrete
        lines (photons) are left as they are; with only (a set of interval indices) the other
        intervals are too."""
        span = [float(x[-1] - x[0]) if len(x) >= 2 else 0.0 for x, _ in self.tables]
        new = [(self.e[0], self.tables[0], self.angles[0], self.cm_pdf[0])]
        for i in range(len(self.e) - 1):
            s1, s2 = span[i], span[i + 1]
            lo, hi = min(s1, s2), max(s1, s2)
            # (not between tables with discrete lines, photons', which keep their lines and
            # the rows' linear interpolation)
            if (lo > 0 and hi > 2.0 * lo and self.e[i + 1] > self.e[i] and not self.discrete[i]
                    and not self.discrete[i + 1] and (only is None or i in only)):
                n = min(int(math.ceil(math.log(hi / lo) / math.log(2.0))), 60)
                for k in range(1, n):
                    sk = s1 * (s2 / s1) ** (k / n)
                    t = (sk - s1) / (s2 - s1)
                    e = self.e[i] + t * (self.e[i + 1] - self.e[i])
                    if self.e[i] < e < self.e[i + 1]:
                        new.append((e,) + _unit_base(
                            self.tables[i], self.tables[i + 1], t, self.angles[i:i + 2],
                            self.cm_pdf[i:i + 2]))
            new.append((self.e[i + 1], self.tables[i + 1], self.angles[i + 1], self.cm_pdf[i + 1]))
        if len(new) == len(self.e):
            return
        old_disc = {float(e): d for e, d in zip(self.e, self.discrete)}
        self.e = np.array([n[0] for n in new], dtype=float)
        self.tables = [n[1] for n in new]
        self.angles = [n[2] for n in new]
        self.cm_pdf = [n[3] for n in new]
        self.discrete = [old_disc.get(float(e), []) for e in self.e]

    def anisotropic(self):
        return self.cm is not None or any(a is not None for a in self.angles)

    def _lab(self, edges_up):
        """The laboratory emission of a centre-of-mass table: per incident energy the group
        probabilities, the mean energy and the angular quantities of each group (normalised as
        the probabilities).  A neutron of centre-of-mass energy E' and cosine mu has the
        laboratory energy E = E' + Ec + 2 mu (E' Ec)^(1/2), Ec = E_in / (A + 1)^2 the energy of a
        neutron moving with the centre of mass, and the cosine (E'^(1/2) mu + Ec^(1/2)) / E^(1/2).
        For each cell of MU (at its middle) the group limits are taken back to
        limits in E' (E'^(1/2) = (E - Ec (1 - mu^2))^(1/2) - mu Ec^(1/2)), between which the
        density of the table is integrated exactly; the angular law is taken at the middle of
        each such interval, and the cell's cosines there spread over its laboratory cosines.  A
        backward cell (mu < 0) has two branches: below E' = mu^2 Ec the laboratory energy falls
        from Ec to its least value Ec (1 - mu^2) as E' grows (E'^(1/2) = -mu Ec^(1/2) - (E - Ec
        (1 - mu^2))^(1/2)), above it rises again; each branch's neutrons go to the groups their
        laboratory energies lie in, so that none goes below Ec (1 - mu^2)."""
        key = (len(edges_up), float(edges_up[0]), float(edges_up[-1]))
        if self._lab_cache is not None and self._lab_cache[0] == key:
            return self._lab_cache[1]
        up = np.asarray(edges_up, dtype=float)
        ng = len(up) - 1
        ne = len(self.e)
        grouped = np.zeros((ne, ng))
        means = np.zeros(ne)
        gq = np.zeros((ne, NQ, ng))
        a = float(self.cm)
        mc = MU
        for i, (x, p) in enumerate(self.tables):
            x = np.asarray(x, dtype=float)
            p = np.asarray(p, dtype=float)
            if len(x) < 2:
                continue
            ec = self.e[i] / (a + 1.0) ** 2
            sc = math.sqrt(ec)
            dx = np.diff(x)
            cum = np.concatenate([[0.0], np.cumsum(0.5 * (p[1:] + p[:-1]) * dx)])
            total = cum[-1]
            if total <= 0:
                continue

            def integral(y):
                """The integral of the density from x[0] to y (piecewise linear)."""
                y = np.clip(y, x[0], x[-1])
                j = np.clip(np.searchsorted(x, y, side="right") - 1, 0, len(x) - 2)
                h = y - x[j]
                slope = np.where(dx[j] > 0, (p[j + 1] - p[j]) / np.where(dx[j] > 0, dx[j], 1.0), 0.0)
                return cum[j] + p[j] * h + 0.5 * slope * h * h

            # E' limits (ng + 1, NCM) of the laboratory groups for each cell's cosine: the
            # rising branch (E' from max(mu^2 Ec, 0) up) and, for mu < 0, the falling one (E'
            # from mu^2 Ec down to 0, the laboratory energy from Ec (1 - mu^2) up to Ec)
            floor = np.where(mc < 0, mc * mc * ec, 0.0)  # where the laboratory energy turns
            root = np.sqrt(np.maximum(up[:, None] - ec * (1.0 - mc * mc)[None, :], 0.0))
            rise = np.maximum(root - mc[None, :] * sc, 0.0) ** 2
            rise = np.maximum(rise, floor[None, :])
            fall = np.maximum(-mc[None, :] * sc - root, 0.0) ** 2
            w = np.zeros((ng, NCM))
            wel = np.zeros((ng, NCM))
            wq = np.zeros((NQ, ng))
            pdf = self.cm_pdf[i]
            for mass, mid in ((np.diff(integral(rise), axis=0), 0.5 * (rise[1:] + rise[:-1])),
                              (-np.diff(integral(fall), axis=0), 0.5 * (fall[1:] + fall[:-1]))):
                # (ng, NCM) of the density and the middles of the branch's E' intervals
                if pdf is None:
                    ang = np.broadcast_to(MU_W / 2.0, mid.shape)
                else:
                    j = np.clip(np.searchsorted(x, mid) - 1, 0, len(x) - 2)
                    span = x[j + 1] - x[j]
                    tt = np.clip((mid - x[j]) / np.where(span > 0, span, 1.0), 0.0, 1.0)
                    k = np.arange(NCM)[None, :]
                    ang = pdf[j, k] * (1 - tt) + pdf[j + 1, k] * tt
                wb = np.maximum(mass, 0.0) * ang
                sm = np.sqrt(mid)

                def lab_cosine(m):
                    el = np.maximum(mid + ec + 2.0 * m * sm * sc, 1e-300)
                    return np.clip((sm * m + sc) / np.sqrt(el), -1.0, 1.0)

                w += wb
                wel += wb * (mid + ec + 2.0 * mc[None, :] * sm * sc)
                q = quantities(lab_cosine(mc[None, :]), lab_cosine(MU_LO[None, :]),
                               lab_cosine(MU_HI[None, :]))
                wq += np.einsum("kgc,gc->kg", q, wb)
            row = w.sum(axis=1)
            norm = row.sum()
            if norm <= 0:
                continue
            grouped[i] = row / norm
            means[i] = np.sum(wel) / norm
            gq[i] = wq / norm
        self._lab_cache = (key, (grouped, means, gq))
        return grouped, means, gq

    def grouped(self, edges_up):
        """(ne, ngroups) probabilities of the groups with increasing edges edges_up, and the mean E'."""
        if self.cm is not None:
            grouped, means, _ = self._lab(edges_up)
            return grouped, means
        ng = len(edges_up) - 1
        out = np.zeros((len(self.e), ng))
        mean = np.zeros(len(self.e))
        for i, (x, p) in enumerate(self.tables):
            row = np.zeros(ng)
            m = 0.0
            if len(x) >= 2:
                xx = np.unique(np.concatenate([x, edges_up[(edges_up > x[0]) & (edges_up < x[-1])]]))
                pp = np.interp(xx, x, p)
                seg = 0.5 * (pp[:-1] + pp[1:]) * np.diff(xx)
                segm = 0.5 * (pp[:-1] * xx[:-1] + pp[1:] * xx[1:]) * np.diff(xx)
                mid = 0.5 * (xx[:-1] + xx[1:])
                # a neutron below the lowest edge (an evaporation just above its threshold) is
                # in the lowest group
                gi = np.maximum(np.searchsorted(edges_up, mid) - 1, 0)
                ok = gi < ng
                np.add.at(row, gi[ok], seg[ok])
                tot = seg.sum()
                if tot > 0:
                    m = segm.sum() / tot
                    row /= max(row.sum(), 1e-300)
            for ed, pd in self.discrete[i]:
                pass
            out[i] = row
            mean[i] = m
        return out, mean

    def grouped_moments(self, edges_up, grouped):
        """The cosine moments of each outgoing group: per incident energy and group the integral
        of the density times the angular quantities, normalised as grouped's row (shape (ne, NQ,
        ngroups)), and per incident energy 1 where the emission is uniform in the cosine, else 0."""
        ng = len(edges_up) - 1
        if self.cm is not None:
            return self._lab(edges_up)[2], np.zeros(len(self.e))
        out = np.zeros((len(self.e), NQ, ng))
        iso = np.zeros(len(self.e))
        for i, (x, p) in enumerate(self.tables):
            ang = self.angles[i]
            if ang is None:
                iso[i] = 1.0
                out[i] = ISO_Q[:, None] * grouped[i][None, :]
                continue
            if len(x) < 2:
                continue
            xx = np.unique(np.concatenate([x, edges_up[(edges_up > x[0]) & (edges_up < x[-1])]]))
            pp = np.interp(xx, x, p)
            mid = 0.5 * (xx[:-1] + xx[1:])
            gi = np.searchsorted(edges_up, mid) - 1
            ok = (gi >= 0) & (gi < ng)
            seg = 0.5 * (pp[:-1] + pp[1:]) * np.diff(xx)
            row = np.zeros(ng)
            np.add.at(row, gi[ok], seg[ok])
            norm = max(row.sum(), 1e-300)
            # the density times each quantity is linear between the table's points (the law's
            # coefficients are given as such products), not the quantity alone
            for k in range(NQ):
                mm = np.interp(xx, x, np.asarray(p) * ang[k])
                segk = 0.5 * (mm[:-1] + mm[1:]) * np.diff(xx)
                np.add.at(out[i, k], gi[ok], segk[ok])
            out[i] /= norm
        return out, iso

    def moments_at(self, grouped, gmom, iso, e):
        """The moments of grouped_moments at the incident energies e, interpolated as rows_at
        interpolates the rows (shape (NQ, len(e), ngroups)), and the part of the rows that
        comes from incident energies whose emission is uniform in the cosine (len(e), ngroups)."""
        e = np.atleast_1d(e)
        if len(self.e) == 1:
            mom = np.repeat(gmom[:1], len(e), axis=0)
            return mom.transpose(1, 0, 2), np.repeat(grouped[:1] * iso[0], len(e), axis=0)
        i = np.clip(np.searchsorted(self.e, e) - 1, 0, len(self.e) - 2)
        t = np.clip((e - self.e[i]) / (self.e[i + 1] - self.e[i]), 0.0, 1.0)
        mom = gmom[i] * (1 - t)[:, None, None] + gmom[i + 1] * t[:, None, None]
        isor = (grouped[i] * (iso[i] * (1 - t))[:, None] + grouped[i + 1] * (iso[i + 1] * t)[:, None])
        return mom.transpose(1, 0, 2), isor

    def rows_at(self, grouped, means, e):
        e = np.atleast_1d(e)
        if len(self.e) == 1:
            return np.repeat(grouped[:1], len(e), axis=0), np.repeat(means[:1], len(e))
        i = np.clip(np.searchsorted(self.e, e) - 1, 0, len(self.e) - 2)
        t = np.clip((e - self.e[i]) / (self.e[i + 1] - self.e[i]), 0.0, 1.0)
        rows = grouped[i] * (1 - t)[:, None] + grouped[i + 1] * t[:, None]
        return rows, means[i] * (1 - t) + means[i + 1] * t


def _unit_base(tab1, tab2, t, ang=(None, None), pdf=(None, None)):
    """The table at the fraction t of the way from the table tab1 = (x, density) of one incident
    energy to tab2 of the next, by unit-base interpolation: (x, density), the angular quantities
    of each point (or None) and the centre-of-mass cosine probabilities of each point (or None),
    the last two (given per table in ang and pdf) mixed with the densities' weights, as the
    groups take them."""
    (x1, p1), (x2, p2) = tab1, tab2
    x1, p1, x2, p2 = [np.asarray(v, dtype=float) for v in (x1, p1, x2, p2)]
    s1, s2 = x1[-1] - x1[0], x2[-1] - x2[0]
    u = np.unique(np.concatenate([(x1 - x1[0]) / s1, (x2 - x2[0]) / s2]))
    f1 = np.interp(u, (x1 - x1[0]) / s1, p1) * s1
    f2 = np.interp(u, (x2 - x2[0]) / s2, p2) * s2
    mix = (1.0 - t) * f1 + t * f2
    st = (1.0 - t) * s1 + t * s2
    x = (1.0 - t) * x1[0] + t * x2[0] + u * st
    safe = np.where(mix > 0, mix, 1.0)

    def blend(a1, a2, axis_pts, uniform):
        """Per-point quantities a (points along axis_pts) mixed by the densities' weights."""
        if a1 is None and a2 is None:
            return None
        a1 = uniform(len(x1)) if a1 is None else np.asarray(a1, dtype=float)
        a2 = uniform(len(x2)) if a2 is None else np.asarray(a2, dtype=float)
        b1 = np.stack([np.interp(u, (x1 - x1[0]) / s1, c) for c in np.moveaxis(a1, axis_pts, 0).T])
        b2 = np.stack([np.interp(u, (x2 - x2[0]) / s2, c) for c in np.moveaxis(a2, axis_pts, 0).T])
        m = ((1.0 - t) * f1 * b1 + t * f2 * b2) / safe
        m = np.where(mix > 0, m, 0.5 * (b1 + b2))  # (quantities, points)
        return m if axis_pts == 1 else m.T

    ang = blend(ang[0], ang[1], 1, lambda n: np.repeat(ISO_Q[:, None], n, axis=1))
    pdf = blend(pdf[0], pdf[1], 0, lambda n: np.repeat((MU_W / 2.0)[None, :], n, axis=0))
    return (x, mix / st), ang, pdf


def _analytic_table(kind, e, theta, u, b=0.0):
    """Evaporation (9), Maxwellian (7) and Watt (11) spectra at incident energy e."""
    top = e - u
    if top <= 0 or theta <= 0:
        return np.array([0.0, 1e-5]), np.array([1.0, 1.0])
    x = np.concatenate([[0.0], np.geomspace(max(top * 1e-6, 1e-5), top, 300)])
    if kind == 9:
        p = x * np.exp(-x / theta)
    elif kind == 7:
        p = np.sqrt(x) * np.exp(-x / theta)
    else:
        p = np.exp(-x / theta) * np.sinh(np.sqrt(b * x))
    s = np.trapz(p, x)
    return x, (p / s if s > 0 else p)


def _analytic_energies(es):
    """The incident energies at which an analytic spectrum (evaporation, Maxwellian, Watt) is
    tabulated: its parameters' energies and between them steps of at most 10 %, since the
    spectrum is a function of the incident energy that interpolating two tables misses (C-12's
    continuum is given at its threshold, where it is empty, and at 20 MeV)."""
    out = []
    es = [float(e) for e in es]
    for a, b in zip(es[:-1], es[1:]):
        n = int(np.ceil(np.log(b / a) / np.log(1.1))) if a > 0 and b > a else 1
        out += list(np.geomspace(a, b, n + 1)[:-1]) if n > 1 else [a]
    return out + es[-1:]


def read_mf5(ev, mt):
    """The outgoing spectrum of MF5 (sum of its partial distributions) or None."""
    s = ev.section(5, mt)
    za, awr, _, _, nk, _ = s.cont()
    parts = []
    for _ in range(nk):
        pk = s.tab1()
        lf, u = pk.l2, pk.c1
        if lf == 1:
            (_, _, _, _, ne), _ = s.tab2()
            es, tabs = [], []
            for _ in range(ne):
                tb = s.tab1()
                es.append(tb.c2)
                x, y = tb.x, tb.y
                if any(it == 1 for it in tb.ints):
                    x, y, _ = neutron_histogram(x, y)
                tabs.append((x, y))
            parts.append((pk, es, tabs))
        elif lf in (7, 9):
            th = s.tab1()
            es = _analytic_energies(th.x)
            parts.append((pk, es, [_analytic_table(lf, e, th(np.array([e]))[0], u) for e in es]))
        elif lf == 11:
            ta = s.tab1()
            tb_ = s.tab1()
            es = _analytic_energies(ta.x)
            parts.append((pk, es, [_analytic_table(11, e, ta(np.array([e]))[0], u,
                                                   tb_(np.array([e]))[0]) for e in es]))
        elif lf == 5:
            s.tab1()
            s.tab1()
            return None
        elif lf == 12:
            s.tab1()
            return None
        else:
            return None
    if not parts:
        return None
    if len(parts) == 1:
        _, es, tabs = parts[0]
        return Spectrum(es, tabs)
    # several partial distributions: combined at the union of their incident energies, each
    # part's table taken at that energy (between its own energies by unit-base interpolation)
    # with its weight there
    allx = sorted(set(e for _, es, _ in parts for e in es))
    tabs = []
    for e in allx:
        pieces = []
        for pk, es, tb in parts:
            w = float(pk(np.array([e]))[0])
            if w > 0:
                pieces.append((w,) + _table_at(es, tb, e))
        if not pieces:
            tabs.append((np.array([0.0, 1e-5]), np.array([0.0, 0.0])))
            continue
        # each piece's density ends at its own limits: points just outside them, so that the
        # sum does not ramp a piece down over the next piece's interval
        edges = [np.array([x[0] * (1 - 1e-9) - 1e-12, x[-1] * (1 + 1e-9) + 1e-12])
                 for _, x, _ in pieces]
        xs = np.unique(np.maximum(np.concatenate([x for _, x, _ in pieces] + edges), 0.0))
        tot = np.zeros(len(xs))
        for w, x, pp in pieces:
            tot += w * np.interp(xs, x, pp, left=0, right=0)
        tabs.append((xs, tot))
    return Spectrum(allx, tabs)


def _table_at(es, tables, e):
    """(x, density) of a list of tables at incident energies es, at the energy e: the table of
    e, the first or last beyond the list, otherwise the unit-base interpolation of the two
    about e."""
    j = int(np.searchsorted(es, e, side="right")) - 1
    if j < 0:
        return tuple(np.asarray(v, dtype=float) for v in tables[0])
    if j >= len(es) - 1 or es[j] == e:
        return tuple(np.asarray(v, dtype=float) for v in tables[min(j, len(es) - 1)])
    (x1, _), (x2, _) = tables[j], tables[j + 1]
    if len(x1) < 2 or len(x2) < 2 or x1[-1] <= x1[0] or x2[-1] <= x2[0]:
        k = j if e - es[j] <= es[j + 1] - e else j + 1
        return tuple(np.asarray(v, dtype=float) for v in tables[k])
    t = (e - es[j]) / (es[j + 1] - es[j])
    return _unit_base(tables[j], tables[j + 1], t)[0]


# a photon table's lines and continuum whose probabilities add up to 1 within this are taken as
# they are
PHOTON_SUM_TOL = 1e-3


def _photons_normalised(d, x, p):
    """The discrete lines [(E', probability)] and the continuum's density p of one incident
    energy of an MF6 LAW 1 photon table, scaled together to a total probability of 1 where the
    file's add up to more or less (beyond PHOTON_SUM_TOL).  The format normalises the table as a
    whole, lines and continuum together; the readers take the continuum's share as what the
    lines leave (1 less their sum), which, where the sum falls short, gave the continuum what was
    missing: Cu-65's (n,2n) photons at 12 MeV, whose lines add up to 0.978 and whose continuum
    holds 6.5e-5, had 330 times the continuum and 5 % more energy than the evaluation."""
    area = float(np.sum(0.5 * (p[1:] + p[:-1]) * np.diff(x))) if len(x) >= 2 else 0.0
    total = sum(pr for _, pr in d) + area
    if total <= 0 or abs(total - 1.0) <= PHOTON_SUM_TOL:
        return d, p
    return [(eg, pr / total) for eg, pr in d], p / total


def _histogram_to_points(x, y):
    xs, ys = [], []
    for i in range(len(x) - 1):
        xs += [x[i], x[i + 1] * (1 - 1e-9)]
        ys += [y[i], y[i]]
    return np.array(xs), np.array(ys)


ROOT_POINTS = 16  # points of a neutron histogram's first interval from E' = 0


def neutron_histogram(x, y):
    """A histogram in the energy of emitted neutrons as a piecewise linear table, with the index
    of the histogram interval of each point (for the angular values of each interval).  An
    interval is held constant (two points), but a first interval that starts at E' = 0: no
    neutron emission has a density that stays finite down to E' = 0 (the density of an emission
    in velocity space is finite, so that in energy it falls as E'^(1/2) or faster: a fission-like
    spectrum as E'^(1/2), an evaporation as E'), and a histogram's constant first interval,
    which some files give up to a few keV, would put its neutrons at E' near 0, and in the
    laboratory at the speed of the centre of mass or below, 10-1000 times more of them than the
    physics allows.  That interval keeps its integral with the density 3/2 y (E'/x1)^(1/2) (on
    ROOT_POINTS points, the table's linear interpolation normalised to the interval's integral)."""
    xs, ys, idx = [], [], []
    for i in range(len(x) - 1):
        if i == 0 and x[0] == 0.0 and x[1] > 0.0 and y[0] > 0.0:
            top = x[1] * (1 - 1e-9)
            pts = top * (np.arange(ROOT_POINTS + 1) / ROOT_POINTS) ** 2
            vals = 1.5 * y[0] * np.sqrt(pts / top)
            vals *= y[0] * top / np.trapz(vals, pts)
            xs += list(pts)
            ys += list(vals)
            idx += [0] * len(pts)
            continue
        xs += [x[i], x[i + 1] * (1 - 1e-9)]
        ys += [y[i], y[i]]
        idx += [i, i]
    return np.array(xs), np.array(ys), np.array(idx)


class MF6Product:
    def __init__(self, zap, law, yld):
        self.zap, self.law, self.yld = zap, law, yld
        self.spectrum = None
        self.angular = None
        self.phase = None


def read_mf6(ev, mt):
    """Products of an MF6 section: neutrons (zap 1) and photons (zap 0) with their data."""
    s = ev.section(6, mt)
    za, awr, jp, lct, nk, _ = s.cont()
    prods = []
    for _ in range(nk):
        yt = s.tab1()
        zap, law = int(round(yt.c1)), yt.l2
        pr = MF6Product(zap, law, yt)
        if law == 1:
            (_, _, lang, lep, ne), interp = s.tab2()
            es, tabs, disc, angs, pdfs = [], [], [], [], []
            # the neutrons' energies and cosines in the centre of mass (LCT 2, or 3 for a light
            # particle): the spectrum takes them to the laboratory
            cm = zap == 1 and lct in (2, 3)
            for _ in range(ne):
                (_, e, nd, na, nw, nep), vals = s.list_record()
                arr = np.array(vals).reshape(nep, na + 2)
                d = [(arr[j, 0], arr[j, 1]) for j in range(nd)]
                x, p = arr[nd:, 0], arr[nd:, 1]
                ang = pdf = None
                if zap == 1:
                    pdf = _law1_pdf(lang, e, x, arr[nd:, 1:], ev)
                    if pdf is not None and not cm:
                        ang = (pdf @ QMAT.T).T
                if lep == 1 and len(x) >= 2 and zap == 1:
                    x, p, k = neutron_histogram(x, p)
                    if ang is not None:
                        ang = ang[:, k]
                    if pdf is not None:
                        pdf = pdf[k]
                elif lep == 1 and len(x) >= 2:
                    x, p = _histogram_to_points(x, p)
                if zap == 0 and d:
                    d, p = _photons_normalised(d, x, p)
                es.append(e)
                tabs.append((x, p))
                disc.append(d)
                angs.append(ang)
                pdfs.append(pdf)
            if cm:
                pr.spectrum = Spectrum(es, tabs, disc, None, cm=awr, cm_pdf=pdfs)
            elif zap == 0:
                # photons: between the incident energies as the file's law says
                pr.spectrum = Spectrum(es, tabs, disc, angs, interp=interp)
            else:
                pr.spectrum = Spectrum(es, tabs, disc, angs)
            # Legendre coefficients (LANG 1) are given times the density, each linear in E'
            # between the table's points: the law between two points is their density-weighted
            # mean, not the linear mean of their normalised laws
            pr.spectrum.coefficients_linear = lang == 1
        elif law == 2:
            (_, _, _, _, ne), _ = s.tab2()
            es, pdfs = [], []
            for _ in range(ne):
                (_, e, lang, _, nw, nl), vals = s.list_record()
                es.append(e)
                if lang == 0:
                    pdfs.append(_legendre_pdf(vals[:nl]))
                else:
                    a = np.array(vals).reshape(-1, 2)
                    pdfs.append(_tab_pdf(a[:, 0], a[:, 1], 4 if lang == 14 else 2))
            pr.angular = Angular(es, pdfs, "cm")
        elif law == 5:
            (_, _, _, _, ne), _ = s.tab2()
            for _ in range(ne):
                s.list_record()
        elif law == 6:
            apsx, _, _, _, _, npsx = s.cont()
            pr.phase = (apsx, npsx)
        elif law == 7:
            (_, _, _, _, ne), _ = s.tab2()
            es, tabs, angs = [], [], []
            for _ in range(ne):
                (_, e, _, _, nmu), _ = s.tab2()
                rows = [s.tab1() for _ in range(nmu)]
                if zap == 1:
                    x, p, ang = _law7_table(rows)
                    es.append(e)
                    tabs.append((x, p))
                    angs.append(ang)
            if zap == 1:
                pr.spectrum = Spectrum(es, tabs, None, angs)
        prods.append(pr)
    return prods


def _separation_energy(zc, ac, zb, ab, ib):
    """Energy (MeV) to separate particle b (Z, A, binding ib) from compound nucleus (zc, ac), by
    the mass formula the Kalbach systematics use (Phys. Rev. C 37 (1988) 2350; ENDF-6 File 6,
    LAW 1, LANG 2): no shell or pairing terms."""
    za, aa = zc - zb, ac - ab
    nc, na = ac - zc, aa - za
    return (15.68 * (ac - aa)
            - 28.07 * ((nc - zc) ** 2 / ac - (na - za) ** 2 / aa)
            - 18.56 * (ac ** (2.0 / 3.0) - aa ** (2.0 / 3.0))
            + 33.22 * ((nc - zc) ** 2 / ac ** (4.0 / 3.0) - (na - za) ** 2 / aa ** (4.0 / 3.0))
            - 0.717 * (zc ** 2 / ac ** (1.0 / 3.0) - za ** 2 / aa ** (1.0 / 3.0))
            + 1.211 * (zc ** 2 / ac - za ** 2 / aa)
            - ib)


def kalbach_slope(e_in, e_out, z, a):
    """The slope a(E, E') of the Kalbach systematics for a neutron in and a neutron out of target
    (z, a): E the incident laboratory energy, E' the centre-of-mass emission energy (eV)."""
    ac, zc = a + 1, z
    s = _separation_energy(zc, ac, 0, 1, 0.0)  # the neutron in and the neutron out
    ea = e_in * 1e-6 * a / (a + 1.0) + s
    eb = np.asarray(e_out, dtype=float) * 1e-6 * ac / (ac - 1.0) + s
    x1 = eb * min(ea, 130.0) / ea
    x3 = eb * min(ea, 41.0) / ea
    # C1 x1 + C2 x1^3 + C3 Ma mb x3^4, Ma = 1 for an incident neutron, mb = 1/2 for a neutron out
    return 0.04 * x1 + 1.8e-6 * x1 ** 3 + 6.7e-7 * 1.0 * 0.5 * x3 ** 4


def _law1_pdf(lang, e, x, coef, ev):
    """The angular law (probabilities on the cells of MU, shape (len(x), len(MU))) of the
    emission at the outgoing energies x of one incident energy e of MF6 LAW 1: coef holds per x
    the energy density and the NA angular values; None where the emission is uniform in the
    cosine (no angular values, or Legendre coefficients all 0)."""
    na = coef.shape[1] - 1
    if na == 0:
        return None
    f0 = coef[:, 0]
    if lang == 1:
        a = np.where(f0[:, None] > 0, coef[:, 1:] / np.where(f0 > 0, f0, 1.0)[:, None], 0.0)
        if not np.any(a != 0):
            return None
        nl = min(na, NLEG)
        pdf = 0.5 + 0.5 * (a[:, :nl] * (2 * np.arange(1, nl + 1) + 1)) @ LEG[1:nl + 1]
    elif lang == 2:
        r = coef[:, 1]
        if na >= 2:
            slope = coef[:, 2]
        else:
            z = ev.z
            atgt = ev.a if ev.a > 0 else int(round(ev.awr * 1.00866491595))
            slope = kalbach_slope(e, x, z, atgt)
        slope = np.maximum(slope, 1e-9)
        am = slope[:, None] * MU[None, :]
        pdf = np.cosh(am) + r[:, None] * np.sinh(am)
    elif 11 <= lang <= 15:
        pdf = np.zeros((len(x), len(MU)))
        for j in range(len(x)):
            pairs = coef[j, 1:].reshape(-1, 2)
            pdf[j] = np.interp(MU, pairs[:, 0], pairs[:, 1])
    else:
        raise ValueError("MF6 LAW 1 angular representation LANG=%d" % lang)
    pdf = np.maximum(pdf, 0.0) * MU_W[None, :]
    tot = pdf.sum(axis=1)
    return np.where(tot[:, None] > 0, pdf / np.where(tot > 0, tot, 1.0)[:, None], MU_W[None, :] / 2.0)


def _law7_table(rows):
    """One incident energy of MF6 LAW 7 (laboratory angle-energy law): per cosine a TAB1 of the
    outgoing energy.  Returns the energy density (the integral over the cosine, linear between
    the tabulated cosines), on the union of the outgoing energies, and its angular quantities
    (the law cut at the tabulated cosines, the bin limits and 400 equal steps into cells, each
    spread evenly over its width)."""
    mus = np.array([t.c2 for t in rows])
    order = np.argsort(mus, kind="stable")
    mus = mus[order]
    rows = [rows[k] for k in order]
    x = np.unique(np.concatenate([t.x for t in rows]))
    if any(np.any(np.asarray(t.ints) == 1) for t in rows) and len(x) >= 2:
        # histograms in E' (Be-9): each interval of the union of the tables' energies at its
        # middle, held constant over it (two points per interval)
        f = np.array([np.repeat(t(0.5 * (x[1:] + x[:-1])), 2) for t in rows])
        x = np.ravel(np.column_stack([x[:-1], x[1:] - 1e-9 * (x[1:] - x[:-1])]))
    else:
        f = np.array([t(x) for t in rows])  # (nmu, len(x))
    if len(mus) < 2:
        return x, f[0], None
    p = np.trapz(f, mus, axis=0)
    mg = np.unique(np.concatenate([mus, BIN_EDGES, np.linspace(-1.0, 1.0, 401)]))
    mg = mg[(mg >= mus[0]) & (mg <= mus[-1])]
    j = np.clip(np.searchsorted(mus, mg) - 1, 0, len(mus) - 2)
    t = np.clip((mg - mus[j]) / (mus[j + 1] - mus[j]), 0.0, 1.0)
    fg = f[j] * (1 - t)[:, None] + f[j + 1] * t[:, None]  # (len(mg), len(x))
    cell = 0.5 * (fg[1:] + fg[:-1]) * np.diff(mg)[:, None]  # (cells, len(x))
    q = quantities(0.5 * (mg[1:] + mg[:-1]), mg[:-1], mg[1:])  # (NQ, cells)
    ang = q @ cell
    ang = np.where(p[None, :] > 0, ang / np.where(p > 0, p, 1.0)[None, :], ISO_Q[:, None])
    tot = np.trapz(p, x)
    return x, (p / tot if tot > 0 else p), ang


def photon_lines_mf12_13(ev, mt, scheme=None):
    """Photons of a reaction from MF12 (LO=1 multiplicities) or MF13 (production cross sections).

    Returns (kind, list of (EG, TAB1)) with kind 'yield' or 'xs', and the MF15 continuum spectrum
    (or None); EG = 0 marks the continuum.  LO=2 (transition probability arrays): the lines of
    the cascade from the reaction's level down the levels of its residual nucleus that scheme
    (level_scheme) gives.
    """
    if ev.has(12, mt):
        s = ev.section(12, mt)
        za, awr, lo, lg, nk, _ = s.cont()
        if lo == 2:
            es, tr = _level_record(s, lg)
            k = residual_of_levels(mt)
            own = (scheme or {}).get(k, {}) if k is not None else {}
            return "yield", _cascade_lines(es, tr, own), None
        if lo != 1:
            return None
        if nk > 1:
            s.tab1()  # total multiplicity
        lines = []
        for _ in range(nk):
            tb = s.tab1()
            lines.append((tb.c1, tb))
        return "yield", lines, _mf15(ev, mt)
    if ev.has(13, mt):
        s = ev.section(13, mt)
        za, awr, _, _, nk, _ = s.cont()
        if nk > 1:
            s.tab1()
        lines = []
        for _ in range(nk):
            tb = s.tab1()
            lines.append((tb.c1, tb))
        return "xs", lines, _mf15(ev, mt)
    return None


def _mf15(ev, mt):
    if not ev.has(15, mt):
        return None
    s = ev.section(15, mt)
    za, awr, _, _, nc, _ = s.cont()
    pk = s.tab1()
    if pk.l2 != 1:
        return None
    (_, _, _, _, ne), interp = s.tab2()
    es, tabs = [], []
    for _ in range(ne):
        tb = s.tab1()
        x, y = tb.x, tb.y
        if any(it == 1 for it in tb.ints):
            x, y = _histogram_to_points(x, y)
        es.append(tb.c2)
        tabs.append((x, y))
    return Spectrum(es, tabs, interp=interp)


class _Const:
    def __init__(self, y):
        self.y = y

    def __call__(self, e):
        return np.full(len(np.atleast_1d(e)), self.y)


def _level_record(s, lg):
    """(level energy, [(final level, probability, photon fraction)]) of an MF12 LO=2 section's
    LIST record, whose transitions hold LG + 1 values each: LG is the section's HEAD (its L2),
    2 where each transition gives the fraction that is a photon (else 1: all photons); the
    LIST's own L2 is 0."""
    (es, _, _, _, _, nt), vals = s.list_record()
    step = lg + 1
    if lg not in (1, 2) or len(vals) < step * nt:
        raise ValueError("MF12 LO=2 with LG=%d and %d values for %d transitions"
                         % (lg, len(vals), nt))
    tr = []
    for i in range(nt):
        gp = vals[step * i + 2] if lg == 2 else 1.0
        tr.append((vals[step * i], vals[step * i + 1], gp))
    return es, tr


def transition_record(s):
    """The level energy and transitions of an MF12 section read from its start: None unless it
    gives transition probabilities (LO = 2)."""
    _, _, lo, lg, _, _ = s.cont()
    if lo != 2:
        return None
    return _level_record(s, lg)


# The MT ranges whose levels belong to one residual nucleus: inelastic scattering (the target),
# (n,2n), (n,p), (n,d), (n,t), (n,3He), (n,alpha) to single levels of their residuals.
RESIDUAL_LEVELS = ((51, 91), (875, 891), (600, 649), (650, 699), (700, 749), (750, 799),
                   (800, 849))


def residual_of_levels(mt):
    """The index in RESIDUAL_LEVELS of the residual whose level reaction mt populates, None for
    a reaction to no single level of a scheme (capture among them: its compound nucleus's lower
    levels are given by no section)."""
    for k, (lo, hi) in enumerate(RESIDUAL_LEVELS):
        if lo <= mt < hi:
            return k
    return None


def level_scheme(ev):
    """{residual (residual_of_levels): {level energy: transitions (final level, probability,
    photon fraction)}}, from the transition probability arrays (MF12 LO=2) of the reactions to
    single levels: each residual nucleus its own scheme, so that a level's cascade goes down
    the levels of the nucleus it is in."""
    scheme = {}
    for k, (lo, hi) in enumerate(RESIDUAL_LEVELS):
        for mt in range(lo, hi):
            if ev.has(12, mt):
                got = transition_record(ev.section(12, mt))
                if got is not None:
                    scheme.setdefault(k, {})[got[0]] = got[1]
    return scheme


def _cascade_lines(es, tr, levels):
    """Photon lines of the cascade from the level es a reaction populates (MF12 LO=2): its own
    transitions tr, then those of the lower levels of the same nucleus as levels ({level
    energy: transitions}) gives them."""
    levels = dict(levels)
    levels[es] = tr
    keys = np.array(sorted(levels))
    lines = {}

    def find(e):
        if len(keys) == 0:
            return None
        k = keys[np.argmin(np.abs(keys - e))]
        return k if abs(k - e) <= 1e-4 * max(e, 1.0) + 1.0 else None

    def walk(e, w, depth):
        tot = sum(tp for _, tp, _ in levels[e])
        if depth > 60 or tot <= 0:
            return
        for ef, tp, gp in levels[e]:
            p = w * tp / tot
            eg = e - ef
            if eg > 0:
                lines[eg] = lines.get(eg, 0.0) + p * gp
            nxt = find(ef) if ef > 0 else None
            if nxt is not None and nxt < e:
                walk(nxt, p, depth + 1)

    walk(es, 1.0, 0)
    return [(eg, _Const(y)) for eg, y in sorted(lines.items()) if y > 0]


def phase_space(awr, q, apsx, npsx, e_low):
    """N-body phase-space spectrum (MF6 law 6) of the centre-of-mass energy, per incident energy,
    uniform in the centre-of-mass cosine (taken to the laboratory by the spectrum)."""
    es = np.geomspace(max(e_low, 1e-5), 2.0e7, 80)
    tabs = []
    for e in es:
        emax = (apsx - 1.0) / apsx * (awr / (awr + 1.0) * e + q)
        if emax <= 0:
            tabs.append((np.array([0.0, 1e-5]), np.array([1.0, 1.0])))
            continue
        x = np.linspace(0.0, emax, 400)
        p = np.sqrt(x) * np.maximum(emax - x, 0.0) ** (1.5 * npsx - 4.0)
        tabs.append((x, p / max(np.trapz(p, x), 1e-300)))
    return Spectrum(es, tabs, cm=awr)
