"""The photon tables of a point-wise set (the file "ZA-293.pwg" beside its ".pwx"), made from the
evaluation's photon production through the group library's own readers (process.py,
distributions.py): per reaction channel the photons its MF6 products give (lines and continua),
else its MF12 multiplicities or MF13 production cross sections with the MF15 continuum, and its
share of the photons an evaluation gives on a summed reaction only (MT4, MT3, MT101, MT27: shared
over the partial reactions without photons of their own by their cross sections, as the library
shares them, process.summed_photons); a lumped charged-particle reaction takes the photons of its
channels to single levels.  The photons' directions: a line for which MF14 gives a Legendre
law (LI = 0, LTT = 1: the laboratory cosine about the incident neutron's direction; C-12's
4.439 MeV line of MT51, O-16's lines of MT4, 16, 22, 103, 104, 107) carries the density
coefficients c_l = (2l+1)/2 a_l of that law at each row's incident energy (where sources mix,
their mean weighted by their numbers of the line in the row, an isotropic source adding none;
the rows hold the law's own energies); every other photon is isotropic, as MF14 (LI = 1, or
the isotropic photons of LI = 0), the MF6 photon laws (no angles) and the processed files (flat
tables) give them.  A tabulated MF14 law (LTT = 2), one for a continuum, or one for photons of
MF12 LO = 2 stops the generator (none of the evaluations has one).  The photons' energy is
bound only for capture, to Q + E A/(A+1)
(gen_pointwise_library.write_photon_tables); the library bounds every reaction's to E + Q less
its neutrons, which the tables here do not know; the other channels' are as the evaluation
gives them.

Per channel and incident energy the table gives the mean number of photons of each line (its
energy fixed) and of the continuum, with the continuum's energies at the cumulative
probabilities PROBS: k/64 up to 7/8, then every 1/400 up to 0.995 and ever closer up to 1, so
that the tail of a spectrum that reaches far above its bulk (an MF6 continuum up to the
incident energy) is not spread evenly over its last quantile interval, nor the few per cent
between the narrow bins of an MF15 capture spectrum (its primary transitions near Q + E, a
bin above them) over the gap between them: with k/32 up to 7/8 and 1/40 above, iron-56's
capture photons above 8 MeV at 60-200 keV were 1.1-1.2 times the evaluation's.  The incident
energies are the evaluation's own energies of the photon data (yields, production sections,
spectra) and five per decade (forty but for capture), from the channel's threshold to
20 MeV, at most MAX_ROWS; the numbers at an incident energy are, for capture, the ratio of the
photon production to the channel's cross section integrated over its cell (the geometric
midpoints to its neighbours), as the library integrates them over its sub-intervals; for the
other channels the least-squares fit of the production at the rows (the cell's ratio where the
channel's section is 0 about a row), whose rows are refined (_refined) wherever the evaluation's
photon energy per collision at the geometric middle of two rows departs from their linear
interpolation by more than REFINE_TOL = 2 % of it (or of 0.5 MeV where it carries less): a yield
and a mean photon energy each linear between the evaluation's energies make a product that is
not.  An MF6 photon table's lines and continuum are read as the format normalises them, together
(distributions: scaled to 1 where they add up to more or less, beyond 1e-3).

Layout (FORMAT 2): 5 integers (ZA, temperature, channels, NQUANT, FORMAT); one record of the
NQUANT + 1 probabilities PROBS; per channel 5 integers (channel 2..76, incident energies ne,
lines nl, anisotropic lines na, coefficients nc), if na > 0 one record of the na indices
(1..nl, increasing) of the anisotropic lines, if nl > 0 one record of the nl line energies
(GeV, increasing), then ne records of 2 + nl + NQUANT + 1 + na nc reals: the incident energy
(GeV, increasing), the lines' numbers, the continuum's number, its energies at the
probabilities (GeV, all 0 where its number is 0), and for each anisotropic line in turn the
coefficients c_1..c_nc of its laboratory cosine's density 1/2 + sum c_l P_l(mu).
"""
import numpy as np

import process  # noqa: E402  (the library's photon readers and summed-photon sharing)

PROBS = ([k / 64.0 for k in range(57)] + [0.875 + 0.0025 * k for k in range(1, 49)]
         + [0.9955, 0.996, 0.9965, 0.997, 0.9975, 0.998, 0.9985, 0.999, 0.9993, 0.9995, 0.9997,
            0.9998, 0.9999, 1.0])
NQUANT = len(PROBS) - 1
MAX_ROWS = 200
MAX_LINES = 500
PER_DECADE = 5
# rows per decade of the tables taken at their rows (all but capture's): a share of a summed
# reaction's photons follows the partials' sections, which the photon data's own energies do
# not resolve (Na-23's levels' share of its MT3 photons varies by 5 % within 0.3 MeV near 6 MeV)
PER_DECADE_AT_ROWS = 40
# the rows refined where the evaluation's photon energy per collision departs from their linear
# interpolation by more than REFINE_TOL of it (of REFINE_FLOOR where it is less)
REFINE_TOL = 0.02
REFINE_FLOOR = 0.5e6  # eV
REFINE_ROUNDS = 6
TOP = 2.0e7  # eV
# the relative distance below a source's step at which its lower side is held (sixteen units
# of the file's single precision at least)
STEP = 2.0e-6
FORMAT = 2  # the layout's version, which the program's reader requires
MAX_COEF = 24  # Legendre coefficients of a line's angular law


def _cum(e, f):
    """The running trapezoid integral of f over the grid e."""
    c = np.zeros(len(e))
    c[1:] = np.cumsum(0.5 * (f[1:] + f[:-1]) * np.diff(e))
    return c


class _Source:
    """One photon source of a channel: its production (photons times barn) on the library's
    grid, made when it is integrated (prod, a function: a channel's hundreds of lines kept on the
    grid at once took gigabytes), and a line energy (eV) or a spectrum (distributions.Spectrum,
    lines and continuum)."""

    def __init__(self, prod, eg=None, spectrum=None, nodes=(), ang=None):
        self.prod, self.eg, self.spectrum, self.ang = prod, eg, spectrum, ang
        self.nodes = np.asarray(nodes, dtype=float)


class _Legendre:
    """A line's MF14 Legendre law: the density coefficients c_l = (2l+1)/2 a_l (l = 1..nc) of
    the laboratory cosine at the law's incident energies, linear in between (the interpolation
    law 2 every MF14 law of these evaluations has), the end rows beyond them."""

    def __init__(self, energies, rows):
        self.e = np.asarray(energies, dtype=float)
        nc = max(len(r) for r in rows)
        a = np.zeros((len(rows), nc))
        for i, r in enumerate(rows):
            a[i, :len(r)] = r
        while nc > 0 and not np.any(a[:, nc - 1]):
            nc -= 1
        self.nc = nc
        self.c = a[:, :nc] * (2 * np.arange(1, nc + 1) + 1) / 2.0

    def __call__(self, e):
        """(nc, len(e)) coefficients at the energies e."""
        return np.array([np.interp(e, self.e, self.c[:, k]) for k in range(self.nc)])


def mf14_laws(ev, mt):
    """{(EG, ES): _Legendre} of the anisotropic photons MF14 gives reaction mt (eV); empty for a
    processed file (its photon angles are flat tables), without MF14, or with LI = 1."""
    if getattr(ev, "form", None) != "ENDF-6" or not ev.has(14, mt):
        return {}
    s = ev.section(14, mt)
    _, _, li, ltt, nk, ni = s.cont()
    if li == 1:
        return {}
    for _ in range(ni):
        s.cont()  # (EG, ES) of an isotropic photon
    if nk > ni and ltt != 1:
        raise SystemExit("%s MF14/MT%d: photon angular law LTT=%d not read" % (ev.path, mt, ltt))
    out = {}
    for _ in range(nk - ni):
        (eg, es, _, _, ne), interp = s.tab2()
        if any(law != 2 for law in interp[1::2]):
            raise SystemExit("%s MF14/MT%d: interpolation %s of a photon law not read"
                             % (ev.path, mt, interp[1::2]))
        energies, rows = [], []
        for _ in range(ne):
            (_, e, _, _, _, _), a = s.list_record()
            energies.append(e)
            rows.append(a)
        if eg <= 0:
            raise SystemExit("%s MF14/MT%d: angular law of a photon continuum not read"
                             % (ev.path, mt))
        law = _Legendre(energies, rows)
        if law.nc > MAX_COEF:
            raise SystemExit("%s MF14/MT%d: %d Legendre coefficients (at most %d)"
                             % (ev.path, mt, law.nc, MAX_COEF))
        if law.nc > 0:
            out[(float(eg), float(es))] = law
    return out


def _law_of(laws, eg, es):
    """The law of laws for the photon (eg, es) of MF12/13, None for an isotropic one."""
    for (e, s), law in laws.items():
        if abs(e - eg) <= 1e-6 * e + 1e-3 and abs(s - es) <= 1e-6 * max(s, 1.0) + 1e-3:
            return law
    return None


def _nodes(f):
    return getattr(f, "x", ())


def _products(ev, mt, nuc):
    if not ev.has(6, mt):
        return []
    try:
        return [p for p in ev.products(mt) if p.zap == 0]
    except Exception as exc:  # a section the reader does not know: noted, skipped
        nuc.notes.append("MF6/MT%d not read (%s)" % (mt, exc))
        return []


def _product_source(g, p, sig_src, notes, mt):
    if p.spectrum is None:
        notes.append("MT%d: photon law %d not read" % (mt, p.law))
        return []
    return [_Source(lambda: p.yld(g.e) * sig_src, spectrum=p.spectrum,
                    nodes=list(_nodes(p.yld)) + list(p.spectrum.e))]


def _line_sources(ev, g, mt, ph, sig_src, frac):
    kind, lines, cont = ph
    laws = mf14_laws(ev, mt)
    if laws and ev.has(12, mt) and ev.section(12, mt).cont()[2] == 2:
        raise SystemExit("%s MF14/MT%d: angular laws of MF12 LO=2 photons not read"
                         % (ev.path, mt))
    out = []
    for eg, tb in lines:
        def prod(tb=tb):
            v = tb(g.e) if kind == "xs" else tb(g.e) * sig_src
            return v if frac is None else v * frac
        if eg > 0:
            law = _law_of(laws, eg, tb.c2) if laws else None
            nodes = list(_nodes(tb)) + (list(law.e) if law is not None else [])
            out.append(_Source(prod, eg=float(eg), nodes=nodes, ang=law))
        elif cont is not None:
            out.append(_Source(prod, spectrum=cont, nodes=list(_nodes(tb)) + list(cont.e)))
    return out


def reaction_sources(ev, g, nuc, mt, scheme, shared, notes):
    """The photon sources of reaction mt, as process.reaction_photons takes them."""
    lumps = process.LUMPS
    sig = g.sig[mt]
    out = []
    gph = [(p, sig) for p in _products(ev, mt, nuc)]
    sources = []  # (MT, its section) of the MF12/13 lines
    if not gph:
        sources = [(mt, sig)]
        if mt in lumps and ev.photon_lines(mt, scheme) is None:
            # a lumped reaction's parts each with their own photons, MF6 where it holds them,
            # else MF12/13, as the library takes them (process.reaction_photons)
            sources = []
            for c in lumps[mt]:
                if not ev.has(3, c):
                    continue
                cp = _products(ev, c, nuc)
                if cp:
                    sc = ev.mf3(c)(g.e)
                    gph += [(p, sc) for p in cp]
                elif ev.has(12, c) or ev.has(13, c):
                    sources.append((c, ev.mf3(c)(g.e)))
    for p, sc in gph:
        out += _product_source(g, p, sc, notes, mt)
    for src_mt, sig_src in sources:
        ph = ev.photon_lines(src_mt, scheme)
        if ph is not None:
            out += _line_sources(ev, g, src_mt, ph, sig_src, None)
    for s, frac in shared.get(mt, ()):
        sig_s = process._summed_section(g, s)
        sp = process._summed_products(ev, s)
        if sp:
            for p in sp:
                out += _product_source(g, p, sig_s * frac, notes, s)
        else:
            out += _line_sources(ev, g, s, ev.photon_lines(s, scheme), sig_s, frac)
    return out


def _spectrum_at(sp, e):
    """[(weight, x, density normalised)] of the continuum and {E': probability} of the lines of
    spectrum sp at incident energy e, interpolated linearly between its two neighbouring
    incident energies (as the library interpolates its rows)."""
    if len(sp.e) == 1:
        parts = [(0, 1.0)]
    else:
        i = int(np.clip(np.searchsorted(sp.e, e) - 1, 0, len(sp.e) - 2))
        t = float(np.clip((e - sp.e[i]) / (sp.e[i + 1] - sp.e[i]), 0.0, 1.0))
        parts = [(i, 1.0 - t), (i + 1, t)]
    cont, lines = [], {}
    for i, w in parts:
        if w <= 0:
            continue
        d = sp.discrete[i] if sp.discrete else []
        tot = 0.0
        for eg, pr in d:
            lines[float(eg)] = lines.get(float(eg), 0.0) + w * pr
            tot += pr
        x, p = (np.asarray(v, dtype=float) for v in sp.tables[i])
        area = float(np.sum(0.5 * (p[1:] + p[:-1]) * np.diff(x))) if len(x) >= 2 else 0.0
        cw = max(0.0, 1.0 - tot) if d else 1.0
        if area > 0 and cw > 0:
            cont.append((w * cw, x, p / area))
    return cont, lines


def _line_key(eg):
    """A line's energy (eV) as the file holds it (single precision, in GeV): lines that it
    cannot tell apart are one."""
    return float(np.float32(eg * 1e-9)) * 1e9


def _rows(lo, srcs, per_decade=PER_DECADE):
    """The incident energies (eV) of a channel's table from lo to TOP."""
    base = np.geomspace(lo, TOP, max(int(np.ceil(np.log10(TOP / lo) * per_decade)), 1) + 1)
    nodes = np.concatenate([base] + [s.nodes for s in srcs])
    nodes = np.unique(nodes[(nodes >= lo) & (nodes <= TOP)])
    if len(nodes) > MAX_ROWS:
        # the nodes thinned to about MAX_ROWS, evenly in ln E; the ends kept
        k = np.unique(np.round(np.interp(np.linspace(np.log(lo), np.log(TOP), MAX_ROWS),
                                         np.log(nodes), np.arange(len(nodes)))).astype(int))
        nodes = nodes[k]
    # A step of a source (a histogram interval of the evaluation: its lower table repeated just
    # below the upper energy, closer to it than the file's single precision tells apart) keeps
    # both sides: the lower side moves STEP below the upper energy.  Kept once, the step's row
    # held its lower side, and the program's interpolation up to the next row spread that over
    # the interval above: iron-56's capture photons at 14.1 MeV were mostly those of its 10 MeV
    # spectrum (up to 17.5 MeV, 15.2 MeV a capture, for the 14 MeV one's 21.5 and 21.4 MeV).
    # (not at the table's top, where no row lies above the step)
    single = np.float32(nodes * 1e-9)
    lower = np.nonzero(single[:-1] == single[1:])[0]
    lower = lower[nodes[lower + 1] < TOP * (1.0 - 1e-6)]
    nodes = nodes.copy()
    nodes[lower] = nodes[lower + 1] * (1.0 - STEP)
    # (in order, each once in the file's single precision, in GeV: a lower side moved below a
    # node of its own keeps the first of the two)
    nodes = np.sort(nodes)
    _, first = np.unique(np.float32(nodes * 1e-9), return_index=True)
    return nodes[np.sort(first)]


class _HatFit:
    """The numbers per collision at the rows that, interpolated linearly between the rows as the
    program interpolates them, best give a source's production (in the least squares weighted by
    the channel's section, sig): the numbers y solve M y = b, M_jk the integral of sig phi_j
    phi_k and b_j that of the production times phi_j, phi_j the rows' hat functions, integrated
    exactly on the grid with the rows put in (sections and productions linear between its
    points: Simpson's rule on each interval).  A yield linear between two rows comes out exact
    however unequal the rows are, and a yield with structure between them keeps its integrals
    over the hats.  A row where the section is 0 over its hat takes its cell's ratio; negative
    numbers (a step's undershoot) are set to 0."""

    def __init__(self, e, sig, rows):
        self.rows = rows
        x = np.unique(np.concatenate([e[(e > rows[0]) & (e < rows[-1])], rows]))
        self.x = x
        self.sig = np.interp(x, e, sig)
        self.e = e
        n = len(rows)
        k = np.clip(np.searchsorted(rows, x[:-1], side="right") - 1, 0, n - 2)
        h = np.diff(rows)[k]
        ta = (x[:-1] - rows[k]) / h
        tb = (x[1:] - rows[k]) / h
        self.k, self.dx = k, np.diff(x)
        self.ta, self.tb = ta, tb
        sa, sb = self.sig[:-1], self.sig[1:]
        diag = np.zeros(n)
        off = np.zeros(n - 1)
        np.add.at(diag, k, self._simpson(sa, sb, 1 - ta, 1 - tb, 1 - ta, 1 - tb))
        np.add.at(diag, k + 1, self._simpson(sa, sb, ta, tb, ta, tb))
        np.add.at(off, k, self._simpson(sa, sb, 1 - ta, 1 - tb, ta, tb))
        # a row is fitted where the section over its hat is at least 1 % of the hat's top
        # section times the hat's area (else, about a threshold, a row would follow the few
        # collisions there)
        one = np.ones(len(k))
        mass = np.zeros(n)
        np.add.at(mass, k, self._simpson(sa, sb, 1 - ta, 1 - tb, one, one))
        np.add.at(mass, k + 1, self._simpson(sa, sb, ta, tb, one, one))
        top = np.zeros(n)
        np.maximum.at(top, k, np.maximum(sa, sb))
        np.maximum.at(top, k + 1, np.maximum(sa, sb))
        area = 0.5 * (np.concatenate([[0.0], np.diff(rows)]) + np.concatenate([np.diff(rows), [0.0]]))
        self.free = (mass > 0.01 * top * area) & (diag > 0)
        self.diag, self.off = diag, off

    def _simpson(self, fa, fb, ga, gb, pa, pb):
        """The integrals over the grid's intervals of f g p, each linear on the interval."""
        fm, gm, pm = 0.5 * (fa + fb), 0.5 * (ga + gb), 0.5 * (pa + pb)
        return self.dx / 6.0 * (fa * ga * pa + 4.0 * fm * gm * pm + fb * gb * pb)

    def fit(self, prod, cells):
        n = len(self.rows)
        p = np.interp(self.x, self.e, prod)
        pa, pb = p[:-1], p[1:]
        one = np.ones(len(pa))
        b = np.zeros(n)
        np.add.at(b, self.k, self._simpson(pa, pb, 1 - self.ta, 1 - self.tb, one, one))
        np.add.at(b, self.k + 1, self._simpson(pa, pb, self.ta, self.tb, one, one))
        fixed = cells(prod)
        # rows without section: their cell's ratio, moved to the right-hand side
        a = np.where(self.free, self.diag, 1.0)
        lo = np.where(self.free[1:] & self.free[:-1], self.off, 0.0)  # (symmetric)
        rhs = np.where(self.free, b, fixed)
        for j in range(n - 1):
            if self.free[j + 1] and not self.free[j]:
                rhs[j + 1] -= self.off[j] * fixed[j]
            if self.free[j] and not self.free[j + 1]:
                rhs[j] -= self.off[j] * fixed[j + 1]
        # the tridiagonal system (Thomas)
        c = np.zeros(n - 1)
        d = np.zeros(n)
        c0, d0 = a[0], rhs[0]
        d[0] = d0 / c0
        if n > 1:
            c[0] = lo[0] / c0
        for j in range(1, n):
            m = a[j] - lo[j - 1] * c[j - 1]
            if j < n - 1:
                c[j] = lo[j] / m
            d[j] = (rhs[j] - lo[j - 1] * d[j - 1]) / m
        y = np.zeros(n)
        y[-1] = d[-1]
        for j in range(n - 2, -1, -1):
            y[j] = d[j] - c[j] * y[j + 1]
        return np.maximum(y, 0.0)


def _energy_per_collision(srcs, prods, e, sig, at):
    """The evaluation's photon energy (eV) per collision at the energies at: each source's
    production over the channel's section times its photons' mean energy (a line's own, a
    spectrum's lines and continuum at that incident energy)."""
    s_at = np.interp(at, e, sig)
    out = np.zeros(len(at))
    for s, prod in zip(srcs, prods):
        n = np.divide(np.interp(at, e, prod), s_at, out=np.zeros(len(at)), where=s_at > 0)
        if s.eg is not None:
            out += n * s.eg
            continue
        for k, ea in enumerate(at):
            if n[k] <= 0:
                continue
            cont, lines = _spectrum_at(s.spectrum, ea)
            m = sum(eg * pr for eg, pr in lines.items())
            for w, x, p in cont:
                h = np.diff(x)
                m += w * float(np.sum(h * (p[:-1] * (2 * x[:-1] + x[1:]) +
                                           p[1:] * (x[:-1] + 2 * x[1:]))) / 6.0)
            out[k] += n[k] * m
    return out


def _refined(rows, e, sig, srcs, prods):
    """The rows with the geometric middle of two neighbours with collisions (the channel's section
    above 0 at both and between them) added wherever the evaluation's photon energy per collision
    there departs from the rows' linear interpolation (the program's) by
    more than REFINE_TOL of its value (or of REFINE_FLOOR), in rounds while any is added, up to
    REFINE_ROUNDS rounds and MAX_ROWS rows.  A channel's yield and its photons' mean energy are
    each linear between the evaluation's energies, their product is not: Cu-65's (n,2n) yield
    falls from 1.58 to 0.57 between 12 and 13 MeV while its photons' mean energy rises from 0.23
    to 1.22 MeV, and the rows of forty per decade gave 0.87 of the evaluation's photon energy at
    12.3 MeV."""
    f = _energy_per_collision(srcs, prods, e, sig, rows)
    for _ in range(REFINE_ROUNDS):
        if len(rows) >= MAX_ROWS:
            break
        mid = np.sqrt(rows[1:] * rows[:-1])
        # (a middle the file's single precision cannot tell from its neighbours is not added)
        m32 = np.float32(mid * 1e-9)
        fresh = (m32 > np.float32(rows[:-1] * 1e-9)) & (m32 < np.float32(rows[1:] * 1e-9))
        fm = _energy_per_collision(srcs, prods, e, sig, mid)
        t = (mid - rows[:-1]) / (rows[1:] - rows[:-1])
        lin = (1 - t) * f[:-1] + t * f[1:]
        # (only where the channel has collisions: at both rows and between them)
        s_row, s_mid = np.interp(rows, e, sig), np.interp(mid, e, sig)
        live = (s_row[:-1] > 0) & (s_row[1:] > 0) & (s_mid > 0)
        add = fresh & live & (np.abs(fm - lin) > REFINE_TOL * np.maximum(fm, REFINE_FLOOR))
        if not add.any():
            break
        k = np.nonzero(add)[0][:MAX_ROWS - len(rows)]
        rows = np.concatenate([rows, mid[k]])
        f = np.concatenate([f, fm[k]])
        order = np.argsort(rows)
        rows, f = rows[order], f[order]
    return rows


def _closed(x, p):
    """The table (x, p) of a density with its drops to 0 at its ends made points of its own: a
    histogram's table ends on its last bin's density, and the sum of the parts on the union of
    their points would otherwise fall from it to 0 only at the next point of another part,
    adding a triangle of probability there (an MF15 capture spectrum that ends on a narrow bin
    beside one that ends 0.15 MeV higher took 1.6 times its photons above 8 MeV)."""
    x, p = np.asarray(x, dtype=float), np.asarray(p, dtype=float)
    if len(x) >= 1 and p[-1] > 0:
        x, p = np.append(x, x[-1] * (1 + 1e-9)), np.append(p, 0.0)
    if len(x) >= 1 and p[0] > 0 and x[0] > 0:
        x, p = np.insert(x, 0, x[0] * (1 - 1e-9)), np.insert(p, 0, 0.0)
    return x, p


def channel_table(g, sig, srcs, quantiles, at_rows=True):
    """(incident energies eV, line energies eV, rows [numbers of the lines, of the continuum,
    continuum quantiles eV], (indices of the anisotropic lines, their coefficients per line, rows
    of their coefficients)) of the channel whose cross section on the grid is sig, or None.
    With at_rows, the numbers at the rows are the least-squares fit of the production (_HatFit);
    else the ratio of the production to the section integrated over each row's cell (capture's
    tables keep the cells).  A cell's ratio puts its mean at the row: where the yield rises
    steeply (the photons of (n,2n) and of the continuum near 14 MeV) and the cells about a row
    are unequal, that took Fe-57's (n,2n) photons 4 % below the evaluation's."""
    e = g.e
    on = np.nonzero(sig > 0)[0]
    if len(on) == 0 or not srcs:
        return None
    lo = e[max(on[0] - 1, 0)] if on[0] > 0 else e[0]
    lo = max(lo, 1e-5)
    rows = _rows(lo, srcs, PER_DECADE_AT_ROWS if at_rows else PER_DECADE)
    mid = np.sqrt(rows[1:] * rows[:-1])
    edges_lo = np.concatenate([[rows[0]], mid])
    edges_hi = np.concatenate([mid, [rows[-1]]])
    if len(rows) == 1:
        edges_lo, edges_hi = np.array([lo]), np.array([TOP])

    def cell(f):
        c = _cum(e, f)
        return np.interp(edges_hi, e, c) - np.interp(edges_lo, e, c)

    s_cell = cell(sig)

    def cells(prod):
        return np.where(s_cell > 0, cell(prod) / np.where(s_cell > 0, s_cell, 1.0), 0.0)

    prods = [s.prod() for s in srcs]
    if at_rows and len(rows) >= 2:
        rows = _refined(rows, e, sig, srcs, prods)
        mid = np.sqrt(rows[1:] * rows[:-1])
        edges_lo = np.concatenate([[rows[0]], mid])
        edges_hi = np.concatenate([mid, [rows[-1]]])
        s_cell = cell(sig)
    hat = _HatFit(e, sig, rows) if at_rows and len(rows) >= 2 else None
    line_y = {}
    line_c = {}  # the anisotropic lines' coefficients times their numbers
    cont_rows = [[] for _ in rows]
    for s, prod in zip(srcs, prods):
        y = hat.fit(prod, cells) if hat is not None else cells(prod)
        if not np.any(y > 0):
            continue
        if s.eg is not None:
            eg = _line_key(s.eg)
            line_y.setdefault(eg, np.zeros(len(rows)))
            line_y[eg] += y
            if s.ang is not None:
                c = y * s.ang(rows)
                old = line_c.get(eg, np.zeros((0, len(rows))))
                nc = max(len(old), len(c))
                line_c[eg] = np.pad(old, ((0, nc - len(old)), (0, 0))) + \
                    np.pad(c, ((0, nc - len(c)), (0, 0)))
            continue
        for k, er in enumerate(rows):
            if y[k] <= 0:
                continue
            cont, lines = _spectrum_at(s.spectrum, er)
            for eg, pr in lines.items():
                eg = _line_key(eg)
                if eg > 0 and pr > 0:
                    line_y.setdefault(eg, np.zeros(len(rows)))
                    line_y[eg][k] += y[k] * pr
            cont_rows[k] += [(y[k] * w, x, p) for w, x, p in cont]
    energies = sorted(eg for eg, v in line_y.items() if np.any(v > 0))
    if len(energies) > MAX_LINES:
        raise SystemExit("more than %d photon lines in one channel" % MAX_LINES)
    out = []
    probs = PROBS
    for k in range(len(rows)):
        yl = [float(line_y[eg][k]) for eg in energies]
        parts = cont_rows[k]
        yc = sum(w for w, _, _ in parts)
        q = [0.0] * (NQUANT + 1)
        if yc > 0:
            parts = [(w,) + _closed(xx, pp) for w, xx, pp in parts]
            x = np.unique(np.concatenate([xx for _, xx, _ in parts]))
            p = sum(w * np.interp(x, xx, pp, left=0.0, right=0.0) for w, xx, pp in parts)
            if np.sum(0.5 * (p[1:] + p[:-1]) * np.diff(x)) > 0:
                q = list(quantiles(x, p, probs))
            else:
                yc = 0.0
        out.append(yl + [yc] + q)
    if not energies and not any(r[len(energies)] > 0 for r in out):
        return None
    # the anisotropic lines: their indices (1..nl) and coefficients per row, the mean of their
    # sources' laws at the row's energy weighted by the sources' numbers there (0 where a row
    # has none of the line), so that the program's interpolation between rows gives the
    # evaluation's law where the rows hold its energies
    aniso = [(k + 1, eg) for k, eg in enumerate(energies) if eg in line_c]
    nc = max([len(line_c[eg]) for _, eg in aniso] + [0])
    coef = []
    for k in range(len(rows)):
        r = []
        for _, eg in aniso:
            c = np.zeros(nc)
            n = len(line_c[eg])
            if line_y[eg][k] > 0:
                c[:n] = line_c[eg][:, k] / line_y[eg][k]
            r += [float(v) for v in c]
        coef.append(r)
    return rows, energies, out, ([i for i, _ in aniso], nc, coef)


def mean_energy(energies, row):
    """Photon energy per collision (eV) of a row: lines and the continuum's mean, its density
    uniform between its quantiles as the program samples it (each interval of PROBS weighted by
    its probability: the intervals are not equal, those of the tail ever narrower)."""
    nl = len(energies)
    el = sum(y * eg for y, eg in zip(row[:nl], energies))
    q = np.asarray(row[nl + 1:])
    return el + row[nl] * float(np.sum(0.5 * (q[1:] + q[:-1]) * np.diff(PROBS)))
