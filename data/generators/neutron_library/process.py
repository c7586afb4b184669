"""Group constants of one nuclide from its evaluation, in ENDF-6 form or in the processed HDF5
layout (processed.py): both forms give their laws through the same methods (EndfForm), so that one
code makes the group constants of both.

Everything is kept as group-averaged cross sections (barn) or cross-section-weighted quantities,
so that the media of natural elements are abundance-weighted sums of their nuclides.
"""

import math

import numpy as np

import distributions as dist
import groups
import nubase
import processed
import resonance
import thermal
from endf import Evaluation
from reactions import LIGHT_ZA, LUMPS, OUT, particles_out  # noqa: F401 (names of this module too)

NS = 8  # incident sub-intervals per group for the transfer and kerma integrals
GAUSS2 = np.array([-1.0, 1.0]) / math.sqrt(3.0)  # two-point Gauss-Legendre abscissae
NQ_THERMAL = 8  # incident energies per sub-interval for the thermal table's transfer
NQ_LAW = 4  # incident energies per sub-interval for a scattering law's transfer
FREE_GAS_LIMIT = 4.0  # eV
AMU_EV = 931.49410242e6
MN_EV = 939.56542052e6

DISPLACEMENT_EV = 30.0  # a recoil below it displaces no atom (the transport's default threshold)
# Gauss-Legendre points and weights on [-1, 1]: the cosines over which a recoil's energy is
# averaged where the Lindhard partition (not linear) is taken per recoil energy
GL_MU, GL_W = np.polynomial.legendre.leggauss(8)


def lindhard(er, zr, ar, zl, al):
    """Damage energy (eV) of a recoil of charge zr, mass number ar and energy er (eV) in a lattice
    of atoms of charge zl and mass number al: the Lindhard partition (Robinson's fit), 0 below
    the displacement threshold DISPLACEMENT_EV."""
    z23 = zr ** (2.0 / 3.0) + zl ** (2.0 / 3.0)
    el = 30.724 * zr * zl * math.sqrt(z23) * (ar + al) / al
    k = (0.0793 * zr ** (2.0 / 3.0) * math.sqrt(zl) * (ar + al) ** 1.5
         / (z23 ** 0.75 * ar ** 1.5 * math.sqrt(al)))
    er = np.maximum(er, 0.0)
    eps = er / el
    g = 3.4008 * eps ** (1.0 / 6.0) + 0.40244 * eps ** 0.75 + eps
    return np.where(er >= DISPLACEMENT_EV, er / (1.0 + k * g), 0.0)


# Residual nuclei that break up at once, as (alphas, the other fragment (Z, A) or None): their
# alphas recoil in the lattice in their place
BREAKUP = {(4, 8): (2, None), (2, 5): (1, (0, 1)), (3, 5): (1, (1, 1))}


def residual_of(nuc, po, nmult):
    """(Z, A) of the residual nucleus of a reaction on nuc sending out nmult neutrons and the
    charged particles of po (None: the neutrons alone); None where no nucleus is left."""
    c = po[1:] if po is not None else (0, 0, 0, 0, 0)
    zr = nuc.z - (c[0] + c[1] + c[2] + 2 * c[3] + 2 * c[4])
    ar = nuc.a + 1 - int(round(nmult)) - (c[0] + 2 * c[1] + 3 * c[2] + 3 * c[3] + 4 * c[4])
    if zr < 1 or ar < zr:
        return None
    return zr, ar


def residual_damage(er, res, nuc):
    """Mean damage energy (eV) of the residual res = (Z, A) recoiling with energies er (eV, any
    shape) in the lattice of nuc's atoms.  A residual that breaks up at once (BREAKUP: 8Be into
    two alphas, 5He and 5Li into an alpha and a nucleon) counts as its alphas: each takes its
    mass share of the residual's energy and its share of the breakup's Q (NUBASE2020 masses) by
    momentum, at the breakup cosines of GL_MU (isotropic)."""
    if res is None:
        return np.zeros(np.shape(er))
    br = BREAKUP.get(res)
    if br is None:
        return lindhard(er, res[0], res[1], nuc.z, nuc.a)
    nalpha, other = br
    m = nubase.mass_excesses()
    q = m[res] - nalpha * m[(2, 4)] - (m[other] if other is not None else 0.0)
    frac = 4.0 / res[1]
    ecm = max(q, 0.0) * (1.0 - frac)  # the alpha's energy in the residual's frame
    e = np.maximum(np.asarray(er, dtype=float), 0.0)[..., None] * frac
    ea = e + ecm + 2.0 * np.sqrt(e * ecm) * GL_MU
    return nalpha * 0.5 * np.sum(GL_W * lindhard(ea, 2, 4, nuc.z, nuc.a), axis=-1)


def light_mass(po):
    """The mass (neutron masses, as mass numbers) of the charged particles of po (p, d, t, He-3,
    alpha counts after the neutrons)."""
    return po[1] + 2 * po[2] + 3 * po[3] + 3 * po[4] + 4 * po[5]


def breakup_damage(e, q, awr, mb, res, nuc):
    """Mean damage energy (eV) of the residual res of a reaction at incident energies e (eV) that
    sends out charged particles of mass mb (neutron masses) and no neutron: the centre of mass
    moves with the incident momentum, and the residual, of mass A + 1 - mb, recoils in it
    against the particles with the kinetic energy E A / (A + 1) + Q shared by momentum,
    isotropically; the Lindhard partition is taken at each centre-of-mass cosine."""
    ar = awr + 1.0 - mb
    if ar < 1.0:
        # no nucleus is left beside the light particles (9Be(n,2 alpha)... ): no recoil to count
        return np.zeros(len(e))
    ekin = np.maximum(e * awr / (awr + 1.0) + q, 0.0)
    return _cm_recoil_damage(e, awr, ar, (ekin * mb / (ar + mb))[:, None], res, nuc)[:, 0]


def _cm_recoil_damage(e, awr, ar, ecm, res, nuc):
    """Mean damage energy (eV) of a residual of mass ar (neutron masses) with the energies ecm
    (eV, shape (len(e), n)) in the centre of mass of incident energies e, isotropic there: its
    laboratory energy at the cosines of GL_MU."""
    ec = (ar * e / (awr + 1.0) ** 2)[:, None, None]  # its energy moving with the centre of mass
    em = np.maximum(ecm, 0.0)[:, :, None]
    erec = ec + em + 2.0 * np.sqrt(ec * em) * GL_MU
    return 0.5 * np.sum(GL_W * residual_damage(erec, res, nuc), axis=2)


def _groups_mid(up):
    """The groups' energies the emission spectra are taken at: their geometric middles."""
    return np.sqrt(up[1:] * np.maximum(up[:-1], 1e-5))


def charged_spectrum_damage(e, prods, awr, ar, res, nuc, up):
    """Mean damage energy (eV) of the residual res of mass ar (neutron masses) of a reaction
    without outgoing neutrons whose charged particles have energy spectra in the evaluation
    (MF6 products prods, [(mass, product)], heaviest first), taken as centre-of-mass energies
    (those of a laboratory table as well: a light particle's differ by the motion of the centre
    of mass, E m / (A + 1)^2, tens of keV):
    the residual recoils in the centre of mass against the momentum of the first particle, at
    each of its groups' middles, and the mean squared momenta of the others (independent
    directions), isotropically."""
    ep = _groups_mid(up)
    (m1, p1), others = prods[0], prods[1:]
    grp, means = p1.spectrum.grouped(up)
    rows, mean1 = p1.spectrum.rows_at(grp, means, e)
    y1 = p1.yld(e)
    extra = np.maximum(y1 - 1.0, 0.0) * m1 * mean1
    for m, p in others:
        g2, mn2 = p.spectrum.grouped(up)
        extra = extra + p.yld(e) * m * p.spectrum.rows_at(g2, mn2, e)[1]
    out = np.zeros(len(e))
    act = np.nonzero(rows.sum(axis=1) > 0)[0]
    for lo in range(0, len(act), 256):
        i = act[lo:lo + 256]
        ecm = (m1 * ep[None, :] + extra[i][:, None]) / ar
        out[i] = np.sum(rows[i] * _cm_recoil_damage(e[i], awr, ar, ecm, res, nuc), axis=1)
    return out


def continuum_damage(e, q, awr, po, mult, rows, mu1, up, res, nuc):
    """Mean damage energy (eV) of the residual of a continuum reaction at incident energies e
    (eV), of residual res: mult neutrons per collision with the outgoing groups' probabilities rows (per
    sub-interval, over the groups of limits up) and their mean laboratory cosines mu1, and the
    charged particles of po.  The residual's momentum is the incident one less those of the
    particles sent out; one neutron is taken at each outgoing group's energy and at the cosines
    of GL_MU (weighted by its law's first moment), the other neutrons and the charged particles
    by their mean squared momenta (independent directions: their cross terms average out), the
    charged particles sharing what the neutrons leave of E A / (A + 1) + Q with the residual by
    momentum."""
    out = np.zeros(len(e))
    act = np.nonzero((mult > 0) & (rows.sum(axis=1) > 0))[0]
    for lo in range(0, len(act), 1024):  # in pieces: (sub-intervals, groups, cosines) arrays
        i = act[lo:lo + 1024]
        out[i] = _continuum_damage(e[i], q, awr, po, mult[i], rows[i], mu1[i], up, res, nuc)
    return out


def _continuum_damage(e, q, awr, po, mult, rows, mu1, up, res, nuc):
    mb = light_mass(po) if po is not None else 0.0
    ar = awr + 1.0 - mult.max(initial=1.0) - mb
    if ar < 1.0:
        # no nucleus is left beside the light particles (12C(n,n')3 alpha): no recoil to count
        return np.zeros(len(e))
    ep = _groups_mid(up)  # the outgoing groups' energies
    norm = np.maximum(rows.sum(axis=1), 1e-300)
    p = rows / norm[:, None]
    mu = np.clip(mu1 / np.where(rows > 0, rows, 1.0), -1.0, 1.0)
    mean_ep = p @ ep
    # the other neutrons' squared momentum less their forward part, per collision
    fwd = np.sum(p * np.sqrt(ep)[None, :] * mu, axis=1)
    others = np.maximum(mult - 1.0, 0.0) * (mean_ep - 2.0 * np.sqrt(e) * fwd)
    charged = 0.0
    if mb > 0:
        left = np.maximum(e * awr / (awr + 1.0) + q - mult * mean_ep, 0.0)
        charged = left * ar / (ar + mb) * mb  # m_x E_x, the charged particles' squared momentum / 2
    # (ns, ng, nmu) recoil energies of the one neutron taken exactly
    cross = 2.0 * np.sqrt(e[:, None, None] * ep[None, :, None]) * GL_MU[None, None, :]
    erec = (e[:, None, None] + ep[None, :, None] - cross + (others + charged)[:, None, None]) / ar
    wmu = np.maximum(1.0 + 3.0 * mu[:, :, None] * GL_MU[None, None, :], 0.0) * GL_W[None, None, :]
    wmu = wmu / np.maximum(wmu.sum(axis=2, keepdims=True), 1e-300)
    d = np.sum(wmu * residual_damage(erec, res, nuc), axis=2)
    return np.sum(p * d, axis=1)


class Nuclide:
    pass


class EndfForm(Evaluation):
    """An ENDF-6 evaluation with the readers process() takes its laws through; the processed
    form (processed.Processed) gives the same objects from its own layout."""

    form = "ENDF-6"

    def angular(self, mt):
        return dist.read_mf4(self, mt)

    def spectrum(self, mt):
        return dist.read_mf5(self, mt)

    def products(self, mt):
        return dist.read_mf6(self, mt)

    def levels(self):
        return dist.level_scheme(self)

    def photon_lines(self, mt, scheme):
        return dist.photon_lines_mf12_13(self, mt, scheme)


def open_evaluation(path):
    """The evaluation at path in its form: the processed HDF5 layout (a .h5 file) or ENDF-6."""
    if path.endswith(".h5"):
        return processed.Processed(path)
    return EndfForm(path)


def reaction_list(ev):
    """The non-redundant partial reactions of MF3 (elastic first)."""
    mts = ev.mts(3)
    out = []
    has_levels = any(51 <= m <= 91 for m in mts)
    for mt in mts:
        if mt in (1, 3, 101, 27, 10) or mt >= 200:
            if not (600 <= mt < 850):
                continue
        if mt == 4 and has_levels:
            continue
        if mt in (19, 20, 21, 38) and 18 in mts:
            continue
        if 600 <= mt < 850:
            lump = [k for k, r in LUMPS.items() if mt in r][0]
            if lump in mts:
                continue
        if mt in LUMPS and not any(m in LUMPS[mt] for m in mts) or mt not in LUMPS:
            out.append(mt)
        elif mt in LUMPS:
            out.append(mt)
    return out


def elastic_is_total(elastic, total, nonel):
    """Points where an evaluation's elastic and non-elastic sections exceed its total by more
    than 5 %: far beyond what the different interpolation of the sections explains (that stays
    near 1 % at most), a file whose elastic section is (nearly) its total, as Ar-36 and Ar-40 give
    above their resonance ranges."""
    return (total > 0) & (elastic + nonel > 1.05 * total)


class Grid:
    """The point-wise cross sections of one nuclide on its integration grid and the
    sub-intervals of the groups (cross_sections): what every later stage integrates over."""

    def subint(self, f):
        """Integral of f times the weighting over each sub-interval (increasing energy), summed
        interval by interval: a difference of running sums from the lowest energy loses the top
        groups to rounding where the thermal integral is large (Gd-157: 30 % of its capture in
        the highest group)."""
        per = (f * self.wde).reshape(-1, 2).sum(axis=1)
        return np.add.reduceat(per, self.idx_sub[:-1])

    def gavg(self, f):
        s = self.subint(f).reshape(self.ng, NS).sum(axis=1)
        return (s / self.wgrp)[::-1]  # decreasing-group order (group 1 = highest)

    def subavg(self, f):
        return self.subint(f) / np.maximum(self.wsub, 1e-300)


def new_nuclide(ev, path):
    nuc = Nuclide()
    nuc.form = ev.form
    nuc.z, nuc.a, nuc.awr, nuc.path = ev.z, ev.a, ev.awr, path
    nuc.notes = []
    return nuc


def cross_sections(ev, tsl, nuc):
    """The cross-section stage: the partial reactions' sections point-wise on one grid (MF3 with
    the resonance ranges, the bound scattering below the thermal data's top), their group
    averages and the sub-interval shares the other stages weight with.  Sets the nuclide's flux,
    group total (and the evaluation's own), and point-wise total and elastic; returns the Grid."""
    g = Grid()
    g.ev = ev
    g.awr = ev.awr
    edges = groups.neutron_edges()  # decreasing
    up = edges[::-1]
    ng = len(edges) - 1
    g.up, g.ng = up, ng
    g.gup = groups.gamma_edges()[::-1]
    g.ngg = len(g.gup) - 1

    ranges, _ = resonance.read_mf2(ev)
    sub = np.concatenate([np.geomspace(up[i], up[i + 1], NS + 1)[:-1] for i in range(ng)] + [[up[-1]]])
    pts = [groups.base_grid(), sub]
    if tsl is not None:
        pts.append(tsl.nodes)
    rx = reaction_list(ev)
    tabs = {}
    for mt in rx + [1]:
        if ev.has(3, mt):
            t = ev.mf3(mt)
            tabs[mt] = t
            pts.append(t.x[(t.x >= up[0]) & (t.x <= up[-1])])
    res_pts = []
    for r in ranges:
        er, _ = resonance.reconstruct(r, [])
        res_pts.append((r, er))
        pts.append(er)
    nodes = np.unique(np.concatenate(pts))
    nodes = nodes[(nodes >= up[0]) & (nodes <= up[-1])]
    # Each section is evaluated with its own interpolation law at two Gauss points (in ln E) of
    # every interval between the nodes (all tabulated points, resonance grids, sub-interval
    # limits): inside an interval every section is smooth, and a jump of a section (a doubled
    # point of its table, the limit of a resonance range) falls on a node, where no section is
    # evaluated, so the jump is integrated on its proper sides.
    la, lb = np.log(nodes[:-1]), np.log(nodes[1:])
    half = 0.5 * (lb - la)
    e = np.exp((0.5 * (la + lb))[:, None] + half[:, None] * GAUSS2[None, :]).ravel()
    dwe = (half[:, None] * np.ones(2)[None, :]).ravel() * e  # dE of each point (Gauss weights 1)
    sig = {mt: tabs[mt](e) for mt in rx}
    res_tot = []
    taken = np.zeros(len(e), dtype=bool)  # ranges that overlap: the lower one's
    for r, _ in res_pts:
        m = (e >= r.el) & (e <= r.eh) & ~taken
        taken |= m
        t, parts = r.partials(e[m])
        res_tot.append((m, t))
        for mt, v in parts.items():
            lump = [k for k, r in LUMPS.items() if mt in r]
            if mt not in sig and lump and lump[0] in sig:
                mt = lump[0]  # a channel to one final level (MT600...) into its lumped reaction
            if mt in sig:
                sig[mt][m] += v
            elif np.any(v != 0):
                # a resonance channel without an MF3 background: its reaction is kept as
                # capture, so the partials still add up to the total
                if 102 in sig:
                    sig[102][m] += v
                nuc.notes.append("resonance reaction MT%d has no MF3 section; counted as capture" % mt)
    # The group total is the sum of the partial reactions, each evaluated with its own
    # interpolation law, and the absorption follows from the reactions without an outgoing
    # neutron themselves.  The evaluation's total (MT1 plus the resonance totals) need not agree:
    # its points are often interpolated by another law than the partials' (in H-1 the total is
    # linear above 10 meV where the capture is log-log, 18 % of the capture at 65 meV).  It is kept
    # only to name the largest difference in the manifest.
    tot_eval = None
    if 1 in tabs:
        tot_eval = tabs[1](e)
        for m, t in res_tot:
            tot_eval[m] += t
        if 2 in sig:
            nonel = sum([sig[mt] for mt in rx if mt != 2] + [np.zeros_like(e)])
            fix = elastic_is_total(sig[2], tot_eval, nonel)
            if fix.any():
                # an elastic section that is the total where non-elastic reactions are open:
                # the elastic is the total less them
                sig[2][fix] = np.maximum(tot_eval[fix] - nonel[fix], 0.0)
                nuc.notes.append("MT2 and the non-elastic sections exceed MT1 by more than 5 %% "
                                 "(%.4g to %.4g eV): the elastic taken as MT1 less the "
                                 "non-elastic"
                                 % (e[fix][0], e[fix][-1]))
    tot = np.zeros_like(e)
    for mt in rx:
        tot += sig[mt]
    if tsl is not None and 2 in sig:
        # bound scattering: below the thermal data's top the bound scattering cross section
        # replaces the free-atom elastic one
        m = e < tsl.top
        bound = tsl.xs(e[m])
        if tot_eval is not None:
            tot_eval[m] += bound - sig[2][m]
        tot[m] += bound - sig[2][m]
        sig[2][m] = bound
    g.sub, g.nodes, g.e, g.rx, g.tabs, g.sig = sub, nodes, e, rx, tabs, sig
    g.wde = groups.weight(e) * dwe
    g.idx_sub = np.searchsorted(nodes, sub)
    g.wsub = g.subint(np.ones_like(e))  # flux of each sub-interval (increasing energy)
    g.wgrp = g.wsub.reshape(ng, NS).sum(axis=1)
    g.esub = np.sqrt(sub[:-1] * sub[1:])
    nuc.flux = g.wgrp[::-1]
    nuc.sigt = g.gavg(tot)
    nuc.sigt_eval = g.gavg(tot_eval) if tot_eval is not None else None
    if nuc.sigt_eval is not None:
        rel = np.abs(nuc.sigt_eval / np.maximum(nuc.sigt, 1e-300) - 1.0)
        gm = int(np.argmax(rel))
        if rel[gm] > 1e-3:
            nuc.notes.append("group total: the sum of the partials; the evaluation's MT1 differs "
                             "by up to %.3g %% (group %d)" % (100.0 * rel[gm], gm + 1))
    nuc.point = (e, tot, sig.get(2, np.zeros_like(e)))
    # the group index of each sub-interval in the library's order
    g.gsub = ng - 1 - np.repeat(np.arange(ng), NS)
    g.wsub_g = g.wsub / np.repeat(g.wgrp, NS)  # sub-interval share of the group average
    return g


class Tallies:
    """The group constants of one nuclide as the reaction stages add them up: transfers with
    their angular quantities, photon production, kerma, reaction sums, residual nuclei, light
    particles and fission."""

    def __init__(self, g):
        ng, ngg = g.ng, g.ngg
        self.g = g
        self.S = np.zeros((ng, ng))
        self.M = np.zeros((dist.NQ, ng, ng))  # the angular quantities of each transfer
        # the part of each transfer from emissions uniform in the cosine (no angular law given)
        self.Siso = np.zeros((ng, ng))
        # the part of each transfer whose angular law is known in the cosine bins (all but the
        # thermal scattering laws, known by their cosine moments)
        self.Sbin = np.zeros((ng, ng))
        self.gam = np.zeros((ng, ngg))
        self.kerma = np.zeros((ng, 19))
        self.parts = {k: np.zeros(ng) for k in ("nonel", "pxn", "pfis", "pngam", "pnp", "pna",
                                                 "prod", "fis")}
        self.resid = {}
        self.light = np.zeros((ng, 5))
        self.resev = np.zeros(ng)  # the collisions that make residues or light particles
        self.nu3 = np.zeros((ng, 3))
        self.chi = np.zeros(ng)
        self.chid = np.zeros(ng)

    def add_sig(self, arr, v):
        """Adds per-sub-interval values to the groups of arr."""
        np.add.at(arr, self.g.gsub, v)

    def add_rows(self, gin, rows_sub, mom, sigw, iso=None, binned=True):
        """Adds per-sub-interval outgoing group rows (in increasing-energy index) weighted by sigw,
        their angular quantities (the cosine moments alone, the bins' quantities 0, where binned
        is false) and the part of the rows that is uniform in the cosine."""
        ng = self.g.ng
        if len(gin) != len(self.g.esub):
            raise RuntimeError("add_rows needs full-length arrays")
        add = (rows_sub[:, ::-1] * sigw[:, None]).reshape(ng, NS, ng).sum(axis=1)[::-1]
        self.S[:] += add
        if binned:
            self.Sbin[:] += add
        for k in range(dist.NQ):
            self.M[k] += (mom[k][:, ::-1] * sigw[:, None]).reshape(ng, NS, ng).sum(axis=1)[::-1]
        if iso is not None:
            self.Siso[:] += (iso[:, ::-1] * sigw[:, None]).reshape(ng, NS, ng).sum(axis=1)[::-1]

    def add_subset(self, idx, rows, mom, sigsub, binned=True):
        """add_rows for the rows of the sub-intervals idx alone."""
        ng, esub = self.g.ng, self.g.esub
        full = np.zeros((len(esub), ng))
        full[idx] = rows
        fm = []
        for k in range(dist.NQ):
            x = np.zeros((len(esub), ng))
            if k < len(mom):
                x[idx] = mom[k]
            fm.append(x)
        self.add_rows(self.g.gsub, full, fm, sigsub, binned=binned)

    def store(self, nuc):
        nuc.S = self.S
        nuc.M = self.M
        nuc.Siso = self.Siso
        nuc.Sbin = self.Sbin
        nuc.gam = self.gam
        nuc.kerma = self.kerma
        nuc.parts = self.parts
        nuc.resid = self.resid
        nuc.light = self.light
        nuc.resev = self.resev
        nuc.nu3 = self.nu3
        nuc.chi = self.chi
        nuc.chid = self.chid
        nuc.gup = self.g.gup


def _bin_rows(ii, gi, w, n, ng):
    return np.bincount((ii * ng + gi).ravel(), weights=np.ravel(w), minlength=n * ng).reshape(n, ng)


def two_body(g, tal, nuc, mt, ang, q, sigsub, mult=1.0):
    """Two-body kinematics: outgoing rows, moments, mean E' and mean recoil damage.  Each
    sub-interval is taken at the two Gauss points of its ln E: the part of a transfer that
    stays in its group has a kink where the backward neutrons begin to leave it."""
    awr, sub, esub, up, ng, gsub = g.awr, g.sub, g.esub, g.up, g.ng, g.gsub
    half = 0.5 * np.log(sub[1:] / sub[:-1]) / math.sqrt(3.0)

    def at(ein):
        a = awr
        arg_all = 1.0 + (a + 1.0) * q / (a * ein)
        act = np.nonzero((sigsub > 0) & (arg_all > 0))[0]
        meanep_f = np.zeros(len(ein))
        erec_f = np.zeros(len(ein))
        dmg_f = np.zeros(len(ein))
        if len(act) == 0:
            return (np.zeros((len(ein), ng)), [np.zeros((len(ein), ng)) for _ in range(dist.NQ)],
                    meanep_f, erec_f, dmg_f)
        es = ein[act]
        pdf = ang.at(es)
        c = np.sqrt(arg_all[act])
        mu = dist.MU[None, :]
        lab_law = ang.frame == "lab" and q == 0.0 and a > 1.0
        if lab_law:
            # lab cosines converted to the centre-of-mass cosines of elastic scattering
            ml = mu
            mu = ml * np.sqrt(np.maximum(a * a - 1.0 + ml * ml, 0.0)) / a - (1.0 - ml * ml) / a

        def lab_cosine(m):
            xx = 1.0 + a * a * c[:, None] ** 2 + 2.0 * a * c[:, None] * m
            return np.clip((1.0 + a * c[:, None] * m) / np.sqrt(np.maximum(xx, 1e-300)), -1.0, 1.0)

        x = 1.0 + a * a * c[:, None] ** 2 + 2.0 * a * c[:, None] * mu
        ep = es[:, None] / (a + 1.0) ** 2 * x
        mul = lab_cosine(mu)
        # each cell of the law's cosines spread over its laboratory cosines
        if lab_law:
            lo = np.broadcast_to(dist.MU_LO, mul.shape)
            hi = np.broadcast_to(dist.MU_HI, mul.shape)
        else:
            lo = lab_cosine(dist.MU_LO[None, :])
            hi = lab_cosine(dist.MU_HI[None, :])
        quant = dist.quantities(mul, lo, hi)
        gi = np.clip(np.searchsorted(up, ep) - 1, 0, ng - 1)
        ii = np.repeat(np.arange(len(es)), len(dist.MU)).reshape(gi.shape)
        n = len(ein)
        rows = np.zeros((n, ng))
        rows[act] = _bin_rows(ii, gi, pdf, len(es), ng)
        mom = []
        for k in range(dist.NQ):
            mk = np.zeros((n, ng))
            mk[act] = _bin_rows(ii, gi, pdf * quant[k], len(es), ng)
            mom.append(mk)
        del quant
        meanep = np.sum(pdf * ep, axis=1)
        erec = np.maximum(es + q - meanep, 0.0)
        # the residual takes what the neutron leaves of E + Q (the level's excitation goes to
        # its photons), at each cosine
        dmg = np.sum(pdf * lindhard(es[:, None] + q - ep, nuc.z, nuc.a, nuc.z, nuc.a), axis=1)
        meanep_f[act], erec_f[act], dmg_f[act] = meanep, erec, dmg
        return rows, mom, meanep_f, erec_f, dmg_f

    r1, m1, e1, rec1, d1 = at(esub * np.exp(-half))
    r2, m2, e2, rec2, d2 = at(esub * np.exp(half))
    tal.add_rows(gsub, 0.5 * (r1 + r2), [0.5 * (x + y) for x, y in zip(m1, m2)], sigsub * mult)
    return 0.5 * (e1 + e2), 0.5 * (rec1 + rec2), 0.5 * (d1 + d2)

def free_gas(g, tal, sigsub, a, mask):
    """Elastic scattering on a free gas at 296 K for the sub-intervals in mask."""
    esub, up, ng = g.esub, g.up, g.ng
    rs = np.random.RandomState(12345)
    n = 4000
    idx = np.nonzero(mask)[0]
    rows = np.zeros((len(idx), ng))
    mom = [np.zeros((len(idx), ng)) for _ in range(dist.NQ)]
    meanep = np.zeros(len(idx))
    sd = math.sqrt(groups.KT296 / (2.0 * a))
    for j, i in enumerate(idx):
        v = math.sqrt(esub[i])
        vt = rs.normal(0.0, sd, size=(n, 3))
        vn = np.array([0.0, 0.0, v])
        vr = vn[None, :] - vt
        speed = np.linalg.norm(vr, axis=1)
        wt = speed / v
        vcm = (vn[None, :] + a * vt) / (a + 1.0)
        om = rs.normal(size=(n, 3))
        om /= np.linalg.norm(om, axis=1)[:, None]
        vo = vcm + (a / (a + 1.0)) * speed[:, None] * om
        ep = np.sum(vo * vo, axis=1)
        mul = np.clip(vo[:, 2] / np.sqrt(np.maximum(ep, 1e-300)), -1, 1)
        gi = np.clip(np.searchsorted(up, ep) - 1, 0, ng - 1)
        wt = wt / wt.sum()
        rows[j] += np.bincount(gi, weights=wt, minlength=ng)
        quant = dist.quantities(mul)
        for k in range(dist.NQ):
            mom[k][j] += np.bincount(gi, weights=wt * quant[k], minlength=ng)
        meanep[j] = np.sum(wt * ep)
    tal.add_subset(idx, rows, mom, sigsub)
    return idx, meanep

def thermal_table(g, tal, tsl, sigsub, mask):
    """Scattering on hydrogen bound in water from the thermal table, for the sub-intervals in
    mask.  The table gives, at each of its incident energies, equally probable outgoing
    energies (lighter weights for the outermost ones of a skewed set), each with equally
    probable cosines.  Each sub-interval is integrated over NQ_THERMAL incident energies
    weighted by flux times bound cross section; at each, the j-th outgoing energy is
    interpolated between the j-th ones of the two table energies around it, and its
    probability spread over the interval between the midpoints to its neighbours, so that a
    group receives the share of that interval it overlaps.  Binning the discrete outgoing
    energies themselves left narrow groups with too many or too few of them, and the
    spectrum of a medium jumped by several per cent from one group to the next."""
    sub, up, ng = g.sub, g.up, g.ng
    idx = np.nonzero(mask)[0]
    te, eout, muout, txs = tsl.e, tsl.eout, tsl.mu, tsl.xs_tab
    nout = eout.shape[1]
    pw = np.ones(nout)
    if tsl.skewed:
        pw[0] = pw[-1] = 0.1
        pw[1] = pw[-2] = 0.4
    pw /= pw.sum()
    # mean angular quantities of the cosines of each outgoing energy of each table energy
    mmu = dist.quantities(muout).mean(axis=3)  # (NQ, ne, nout)
    rows = np.zeros((len(idx), ng))
    mom = [np.zeros((len(idx), ng)) for _ in range(dist.NQ)]
    meanep = np.zeros(len(idx))
    nq = NQ_THERMAL
    for j, i in enumerate(idx):
        # incident energies: midpoints of nq equal logarithmic parts of the sub-interval
        lo, hi = sub[i], sub[i + 1]
        eq = lo * (hi / lo) ** ((np.arange(nq) + 0.5) / nq)
        wq = groups.weight(eq) * np.interp(eq, te, txs) * eq  # flux x sigma per log interval
        if wq.sum() <= 0:
            wq = np.ones(nq)
        wq /= wq.sum()
        k = np.clip(np.searchsorted(te, eq) - 1, 0, len(te) - 2)
        t = np.clip((eq - te[k]) / (te[k + 1] - te[k]), 0.0, 1.0)
        ep = (1 - t)[:, None] * eout[k] + t[:, None] * eout[k + 1]  # (nq, nout)
        mq = (1 - t)[None, :, None] * mmu[:, k] + t[None, :, None] * mmu[:, k + 1]
        mid = 0.5 * (ep[:, 1:] + ep[:, :-1])
        a = np.concatenate([np.maximum(2 * ep[:, :1] - mid[:, :1], 0.0), mid], axis=1)
        b = np.concatenate([mid, 2 * ep[:, -1:] - mid[:, -1:]], axis=1)
        width = np.maximum(b - a, 1e-300)
        # share of each outgoing interval below each inner group limit; below the lowest
        # limit counts in the lowest group, above the highest in the highest
        inner = up[1:-1]
        below = np.clip((inner[None, None, :] - a[:, :, None]) / width[:, :, None], 0.0, 1.0)
        cdf = np.concatenate([np.zeros(below.shape[:2] + (1,)), below,
                              np.ones(below.shape[:2] + (1,))], axis=2)
        share = np.diff(cdf, axis=2)  # (nq, nout, ng)
        wj = wq[:, None] * pw[None, :]
        rows[j] = np.einsum("qj,qjg->g", wj, share)
        for q in range(dist.NQ):
            mom[q][j] = np.einsum("qj,qjg->g", wj * mq[q], share)
        meanep[j] = np.sum(wj * ep)
    tal.add_subset(idx, rows, mom, sigsub)
    return idx, meanep

def thermal_law(g, tal, tsl, sigsub, mask):
    """Bound scattering from a thermal scattering law, for the sub-intervals in mask: each
    sub-interval is integrated over NQ_LAW incident energies weighted by flux times bound
    cross section; at each, the incoherent inelastic kernel integrated over every outgoing
    group with its cosine moments (thermal.Kernel.inelastic), and the coherent elastic
    scattering, which keeps the energy, in the incident energy's own group with the mean
    powers of the Bragg cosines.  The law is known by its cosine moments only: these
    transfers have no bins' quantities."""
    sub, up, ng = g.sub, g.up, g.ng
    idx = np.nonzero(mask)[0]
    k = tsl.kernel
    rows = np.zeros((len(idx), ng))
    mom = [np.zeros((len(idx), ng)) for _ in range(dist.NMOM)]
    meanep = np.zeros(len(idx))
    nq = NQ_LAW
    for j, i in enumerate(idx):
        lo, hi = sub[i], sub[i + 1]
        eq = lo * (hi / lo) ** ((np.arange(nq) + 0.5) / nq)
        s_in = tsl.xs_inelastic(eq)
        s_co, m_co = k.coherent(eq)
        wq = groups.weight(eq) * (s_in + s_co) * eq  # flux x sigma per log interval
        if wq.sum() <= 0:
            wq = np.ones(nq)
        wq /= wq.sum()
        gq = np.clip(np.searchsorted(up, eq) - 1, 0, ng - 1)
        for q in range(nq):
            tot = s_in[q] + s_co[q]
            f_in = s_in[q] / tot if tot > 0 else 1.0
            s, r, mo, me = k.inelastic(eq[q], up)
            if s > 0:
                rows[j] += wq[q] * f_in * r / s
                for p in range(dist.NMOM):
                    mom[p][j] += wq[q] * f_in * mo[p] / s
            rows[j, gq[q]] += wq[q] * (1.0 - f_in)
            for p in range(dist.NMOM):
                mom[p][j, gq[q]] += wq[q] * (1.0 - f_in) * m_co[p][q]
            meanep[j] += wq[q] * (f_in * me + (1.0 - f_in) * eq[q])
    tal.add_subset(idx, rows, mom, sigsub, binned=False)
    return idx, meanep



class Reaction:
    """One partial reaction as the stages take it: its sub-interval sections, Q values, particles
    out, MF6 products and neutron multiplicity."""


def reaction(ev, g, nuc, mt):
    """The data of reaction mt the stages share: sigw, its sub-interval section times the
    sub-interval's share of the group flux; q and qm, the reaction and mass-difference Q of MF3;
    the particles out; the MF6 products (neutrons nprod); the neutron multiplicity per
    sub-interval (yld, from MF6 where it gives one)."""
    esub = g.esub
    r = Reaction()
    r.mt = mt
    r.s_sub = g.subavg(g.sig[mt])
    r.sigw = r.s_sub * g.wsub_g  # sub-interval share of the group average
    # The incident energy at which the continuum emission of each sub-interval is taken: its
    # middle, but in the sub-interval of the reaction's threshold the mean energy of its
    # collisions, the section-weighted mean above the threshold.  The middle may lie below the
    # threshold, where the spectrum is the threshold's own, squeezed to E' near 0.
    r.e_emit = esub.copy()
    on = np.nonzero(g.sig[mt] > 0)[0]
    if len(on) and on[0] > 0:
        k = int(np.searchsorted(g.sub, g.e[on[0]], side="right")) - 1
        if 0 <= k < len(esub):
            se = g.subint(g.sig[mt] * g.e)[k]
            ss = g.subint(g.sig[mt])[k]
            if ss > 0:
                r.e_emit[k] = se / ss
    r.q = g.tabs[mt].c2 if mt in g.tabs else 0.0
    r.qm = g.tabs[mt].c1 if mt in g.tabs else 0.0
    r.po = po = particles_out(mt)
    prods = []
    if ev.has(6, mt):
        try:
            prods = ev.products(mt)
        except Exception as exc:  # a section the reader does not know: noted, skipped
            nuc.notes.append("MF6/MT%d not read (%s)" % (mt, exc))
            prods = []
    nprod = [p for p in prods if p.zap == 1]
    yld = None
    if nprod:
        yld = sum(p.yld(esub) for p in nprod)
    nmult = (po[0] if po else 0)
    if mt == 18:
        nmult = 0
    mult_sub = yld if (yld is not None and mt != 18) else np.full(len(esub), float(nmult))
    if mt == 5 and yld is None:
        mult_sub = np.zeros(len(esub))
    r.prods, r.nprod, r.yld, r.mult_sub = prods, nprod, yld, mult_sub
    return r


def neutron_transfers(ev, g, tal, nuc, tsl, r):
    """The transfers-and-angles stage of reaction r: its outgoing neutrons' group rows and
    angular quantities added to the tallies (two-body, continuum and thermal laws).  Returns the
    mean energy of the outgoing neutrons per collision and the mean damage energy of the recoil
    (two-body and thermal scattering), per sub-interval."""
    mt, sigw, q = r.mt, r.sigw, r.q
    nprod, mult_sub = r.nprod, r.mult_sub
    esub, up, ng, gsub, awr = g.esub, g.up, g.ng, g.gsub, g.awr
    eout_n = np.zeros(len(esub))
    dmg = np.zeros(len(esub))
    # ---- neutron emission
    if mt == 2:
        lowmask = esub < (FREE_GAS_LIMIT if tsl is None else tsl.top)
        ang = ev.angular(2) if ev.has(4, 2) else (
            nprod[0].angular if nprod and nprod[0].angular is not None else dist.isotropic())
        meanep, erec, dmg = two_body(g, tal, nuc, 2, ang, 0.0, np.where(lowmask, 0.0, sigw))
        eout_n = meanep
        if lowmask.any():
            if isinstance(tsl, thermal.BoundScatter):
                idx, mep = thermal_law(g, tal, tsl, sigw, lowmask)
            elif tsl is not None:
                idx, mep = thermal_table(g, tal, tsl, sigw, lowmask)
            else:
                idx, mep = free_gas(g, tal, sigw, awr, lowmask)
            eout_n[idx] = mep
            dmg[idx] = lindhard(np.maximum(esub[idx] - mep, 0), nuc.z, nuc.a, nuc.z, nuc.a)
    elif 51 <= mt <= 90 or (nprod and nprod[0].law == 2):
        ang = None
        if ev.has(4, mt):
            ang = ev.angular(mt)
        elif nprod and nprod[0].angular is not None:
            ang = nprod[0].angular
        else:
            ang = dist.isotropic()
        meanep, erec, dmg = two_body(g, tal, nuc, mt, ang, q, sigw, 1.0)
        eout_n = meanep
    elif np.any(mult_sub > 0) and mt != 18:
        # Continuum emission: the energy spectrum with the angular law the evaluation gives
        # with it (MF6 LAW 1 Legendre, Kalbach-Mann or tabulated cosines, LAW 7, or the MF4
        # distribution of an MF5 spectrum), in the frame the evaluation gives it; without
        # an angular law the emission is uniform in the cosine.
        spectrum = None
        ang4 = None
        if nprod and nprod[0].spectrum is not None:
            spectrum = nprod[0].spectrum
        elif nprod and nprod[0].phase is not None:
            thr = max(-q * (awr + 1.0) / awr, 1e-5)
            spectrum = dist.phase_space(awr, q, nprod[0].phase[0], nprod[0].phase[1], thr)
        elif ev.has(5, mt):
            spectrum = ev.spectrum(mt)
            if spectrum is not None and ev.has(4, mt):
                ang4 = ev.angular(mt)
        if spectrum is None:
            nuc.notes.append("MT%d: no outgoing-neutron energy distribution read; neutrons kept "
                             "at the energy E+Q/(multiplicity)" % mt)
            rows = np.zeros((len(esub), ng))
            ep = np.maximum((r.e_emit + q) / np.maximum(mult_sub, 1.0), up[0])
            gi = np.clip(np.searchsorted(up, ep) - 1, 0, ng - 1)
            rows[np.arange(len(esub)), gi] = 1.0
            meanep = ep
        else:
            grp, means = spectrum.grouped(up)
            rows, meanep = spectrum.rows_at(grp, means, r.e_emit)
        if ang4 is not None and not ang4.isotropic:
            m4 = ang4.moments(r.e_emit)
            mom = [rows * m4[:, k][:, None] for k in range(dist.NQ)]
            iso = None
        elif spectrum is not None and spectrum.anisotropic():
            gmom, giso = spectrum.grouped_moments(up, grp)
            mom, iso = spectrum.moments_at(grp, gmom, giso, r.e_emit)
        else:
            mom = [rows * dist.ISO_Q[k] for k in range(dist.NQ)]
            iso = rows
        tal.add_rows(gsub, rows, mom, sigw * mult_sub, iso)
        eout_n = meanep * mult_sub
        nmult = r.po[0] if r.po is not None else float(np.max(mult_sub, initial=0.0))
        res = residual_of(nuc, r.po, nmult)
        dmg = continuum_damage(r.e_emit, q, awr, r.po, mult_sub, rows, mom[0], up, res, nuc)
    return eout_n, dmg


def fission(ev, g, tal, nuc, r):
    """The fission stage: nu-bar (total, delayed, prompt), the fission spectra and the kerma of
    the fragments, from reaction r (MT18)."""
    sigw, qm = r.sigw, r.qm
    nprod = r.nprod
    esub, up = g.esub, g.up
    add_sig, parts, nu3, kerma = tal.add_sig, tal.parts, tal.nu3, tal.kerma
    chi, chid = tal.chi, tal.chid
    add_sig(parts["fis"], sigw)
    nut = _nu(ev, 452, esub)
    nud = _nu(ev, 455, esub)
    nup = _nu(ev, 456, esub) if ev.has(1, 456) else nut - nud
    add_sig(nu3[:, 0], sigw * nut)
    add_sig(nu3[:, 1], sigw * nud)
    add_sig(nu3[:, 2], sigw * nup)
    spectrum = None
    if ev.has(5, 18):
        spectrum = ev.spectrum(18)
    elif nprod and nprod[0].spectrum is not None:
        spectrum = nprod[0].spectrum
    if spectrum is not None:
        grp, means = spectrum.grouped(up)
        rows, _ = spectrum.rows_at(grp, means, esub)
        chi += (rows[:, ::-1] * (sigw * nut)[:, None]).sum(axis=0)
    if ev.has(5, 455):
        spd = ev.spectrum(455)
        if spd is not None:
            grp, means = spd.grouped(up)
            rows, _ = spd.rows_at(grp, means, esub)
            chid += (rows[:, ::-1] * (sigw * nud)[:, None]).sum(axis=0)
    efr = _fission_fragment_energy(ev)
    if efr is None:
        efr = qm
        nuc.notes.append("fission: no MF1/MT458, the kerma takes the MF3 fission Q")
    k = sigw * efr * 1e-9
    add_sig(kerma[:, 5], k)
    add_sig(kerma[:, 0], k)
    add_sig(parts["pfis"], sigw)
    add_sig(parts["nonel"], sigw)


def reaction_photons(ev, g, tal, nuc, r, scheme, shared=(), avail=None):
    """The photon stage of reaction r: the photons its MF6 products or MF12/13 lines give (for a
    lumped charged-particle reaction those of its channels to single levels), and its share of
    the photons of the summed reactions in shared ([(summed MT, point-wise share)], from
    summed_photons), added to the photon production.  Lines are taken as sub-interval integrals
    of their production (the yield times the section, or the production cross section MF13
    gives) over the reaction's section.  avail (per collision per sub-interval, None: no bound)
    is the energy the reaction can give its photons, E + Q less the outgoing neutrons': where
    the evaluation's photons carry more, their production is scaled down to it, spectrum kept,
    and the groups and the smallest factor are said in the notes.  Returns the photon energy
    per collision per sub-interval, as added; their squared energies per collision (eV^2, the
    lines' exact) are left in r.photon_sq, for capture's recoil."""
    mt, s_sub, prods = r.mt, r.s_sub, r.prods
    subavg = g.subavg
    gam = np.zeros((len(g.esub), g.ngg))  # per sub-interval, summed into the groups at the end

    def tabs_c(c):
        return ev.mf3(c)(g.e)

    eg_sub = np.zeros(len(g.esub))
    sq = np.zeros(len(g.esub))  # the photons' squared energies per collision (eV^2)
    gph = [(p, None) for p in prods if p.zap == 0]
    sources = []  # (MT, its section) of the MF12/13 lines
    if not gph:
        sources = [(mt, g.sig[mt])]
        if mt in LUMPS and ev.photon_lines(mt, scheme) is None:
            # photons given per level of a lumped charged-particle reaction: each part's own
            # with its level's section, from its MF6 products where they hold photons, else from
            # its MF12/13 lines (Si-28 gives its levels' cascades in MF12 and the continuum's
            # photons in MF6: taking one kind for all dropped the other)
            sources = []
            for c in LUMPS[mt]:
                if not ev.has(3, c):
                    continue
                cp = lumped_part_photons(ev, c)
                if cp:
                    share = subavg(tabs_c(c)) / np.maximum(s_sub, 1e-300)
                    gph += [(p, share) for p in cp]
                elif ev.has(12, c) or ev.has(13, c):
                    sources.append((c, tabs_c(c)))
    for p, share in gph:
        eg_sub += _product_photons(g, gam, nuc, r, p, share, sq)
    for src_mt, sig_src in sources:
        ph = ev.photon_lines(src_mt, scheme)
        if ph is not None:
            eg_sub += _line_photons(g, gam, r, ph, sig_src, None, sq)
    for src_mt, frac in shared:
        sig_s = _summed_section(g, src_mt)
        sp = _summed_products(ev, src_mt)
        if sp:
            share = np.where(s_sub > 0, subavg(sig_s * frac) / np.maximum(s_sub, 1e-300), 0.0)
            for p in sp:
                eg_sub += _product_photons(g, gam, nuc, r, p, share, sq)
        else:
            eg_sub += _line_photons(g, gam, r, ev.photon_lines(src_mt, scheme), sig_s, frac, sq)
    if avail is not None:
        f = _photon_bound(g, nuc, r, eg_sub, avail)
        gam *= f[:, None]
        eg_sub = eg_sub * f
        sq = sq * f
    r.photon_sq = sq
    np.add.at(tal.gam, g.gsub, gam)
    return eg_sub


def lumped_part_photons(ev, c):
    """The photon products of MF6 of reaction c, a part of a lumped charged-particle reaction
    (empty where its MF6 holds none: its photons, if any, are its MF12/13 lines)."""
    if not ev.has(6, c):
        return []
    return [p for p in ev.products(c) if p.zap == 0]


def _photon_bound(g, nuc, r, eg_sub, avail):
    """The factor per sub-interval that brings reaction r's photon energy eg_sub down to the
    energy avail the reaction can give (1 where it does not exceed it), and a note naming the
    groups where it applies and the smallest factor of a group's photon energy."""
    # a departure below 1e-4 of the energy is the rounding of the file's line energies
    # Where the file's neutrons alone carry E + Q the photons are kept as the file gives them:
    # scaling them to nothing would drop real de-excitation photons for a departure of the
    # file's neutron energies.
    excess = eg_sub > avail + 1e-4 * (g.esub + np.abs(avail))
    over = excess & (avail > 0)
    f = np.where(over, avail / np.maximum(eg_sub, 1e-300), 1.0)
    k = np.repeat(np.arange(g.ng), NS)  # the ascending group of each sub-interval
    kept = len(np.unique(k[excess & ~over & (r.sigw > 0)]))
    if kept:
        nuc.notes.append("photons kept: MT%d in %d group(s) where E + Q less its neutrons leaves "
                         "them nothing (the kerma there is 0)" % (r.mt, kept))
    if not over.any():
        return f
    was = np.bincount(k, weights=r.sigw * eg_sub, minlength=g.ng)
    now = np.bincount(k, weights=r.sigw * eg_sub * f, minlength=g.ng)
    fg = np.where(was > 0, now / np.maximum(was, 1e-300), 1.0)
    hit = np.unique(k[over & (r.sigw > 0)])
    small = int(np.sum(fg[hit] >= 0.999))
    hit = hit[fg[hit] < 0.999]  # named; those scaled by less than 0.1 % only counted
    if len(hit) == 0:
        if small:
            nuc.notes.append("photons scaled: MT%d in %d group(s) by less than 0.1 %%: its "
                             "photons exceed E + Q less its neutrons" % (r.mt, small))
        return f
    runs, start = [], hit[0]
    for a, b in zip(hit[:-1], hit[1:]):
        if b != a + 1:
            runs.append((start, a))
            start = b
    runs.append((start, hit[-1]))
    span = ", ".join("%d%s (%.4g-%.4g MeV)" % (g.ng - b, "" if a == b else "-%d" % (g.ng - a),
                                               g.up[a] * 1e-6, g.up[b + 1] * 1e-6)
                     for a, b in runs[::-1])
    nuc.notes.append("photons scaled: MT%d groups %s to %.3g of the file's%s: its photons "
                     "exceed E + Q less its neutrons"
                     % (r.mt, span, fg[hit].min(), " (%d more group(s) by less than 0.1 %%)"
                        % small if small else ""))
    return f


def _product_photons(g, gam, nuc, r, p, share, sq):
    """Adds the photons of the MF6 product p of reaction r (its yield times share, where given,
    per collision of r) to gam (per sub-interval) and their squared energies (eV^2) per
    collision to sq; returns their energy per collision per sub-interval."""
    mt, sigw, qm, po = r.mt, r.sigw, r.qm, r.po
    esub, gup, ngg, awr = g.esub, g.gup, g.ngg, g.awr
    y = p.yld(esub) * (1.0 if share is None else share)
    if p.spectrum is not None:
        grp, means, sqs = _photon_groups(p.spectrum, gup)
        rows, meang = p.spectrum.rows_at(grp, means, esub)
        sq += y * p.spectrum.rows_at(grp, sqs, esub)[1]
        gam += rows[:, ::-1] * (sigw * y)[:, None]
        return y * meang
    if p.law in (2, 3, 4) and po is not None and po[0] == 0 and sum(po[1:]) == 0:
        # capture to the ground state: one photon carrying E A/(A+1) + Q
        egl = np.maximum(qm + esub * awr / (awr + 1.0), 1.0)
        gi = np.clip(np.searchsorted(gup, egl) - 1, 0, ngg - 1)
        rows = np.zeros((len(esub), ngg))
        rows[np.arange(len(esub)), gi] = 1.0
        gam += rows[:, ::-1] * (sigw * y)[:, None]
        sq += y * egl * egl
        return y * egl
    nuc.notes.append("MT%d: photon law %d not read" % (mt, p.law))
    return np.zeros(len(esub))


def _line_photons(g, gam, r, ph, sig_src, frac, sq):
    """Adds the photons of the MF12/13 lines ph = (kind, lines, continuum) to reaction r (to gam,
    per sub-interval): each
    line's point-wise production (its production cross section, or its yield times the section
    sig_src of the reaction that gives it), times frac where r takes that share of it,
    integrated over each sub-interval and taken per collision of r; their squared energies
    (eV^2) per collision added to sq.  Returns their energy per collision per sub-interval."""
    s_sub, sigw = r.s_sub, r.sigw
    esub, gup, ngg = g.esub, g.gup, g.ngg
    kind, lines, cont = ph
    eg_sub = np.zeros(len(esub))
    for eg, tb in lines:
        prod = tb(g.e) if kind == "xs" else tb(g.e) * sig_src
        if frac is not None:
            prod = prod * frac
        y = np.where(s_sub > 0, g.subavg(prod) / np.maximum(s_sub, 1e-300), 0.0)
        if eg > 0:
            gi = int(np.clip(np.searchsorted(gup, eg) - 1, 0, ngg - 1))
            gam[:, ngg - 1 - gi] += sigw * y
            eg_sub += y * eg
            sq += y * eg * eg
        elif cont is not None:
            grp, means, sqs = _photon_groups(cont, gup)
            rows, meang = cont.rows_at(grp, means, esub)
            gam += rows[:, ::-1] * (sigw * y)[:, None]
            eg_sub += y * meang
            sq += y * cont.rows_at(grp, sqs, esub)[1]
    return eg_sub


# Summed reactions whose photons an evaluation may give on the sum alone, with the partial
# reactions they are made of (None: every non-elastic one), in the order they are shared out:
# a partial that takes a share of one sum's photons takes none of a later sum's.
SUMMED = ((4, range(50, 92)), (101, range(102, 118)), (27, range(102, 118)), (3, None))


def _members(g, s):
    members = dict(SUMMED)[s]
    return [mt for mt in g.rx if mt != 2 and (members is None or mt in members)]


def _summed_section(g, s):
    """The point-wise section of summed reaction s: the sum of its partials in the library."""
    return sum([g.sig[mt] for mt in _members(g, s)] + [np.zeros(len(g.e))])


def _summed_products(ev, s):
    if not ev.has(6, s):
        return []
    try:
        return [p for p in ev.products(s) if p.zap == 0]
    except Exception:  # a section the reader does not know: taken as giving no photons
        return []


def own_photons(ev, g, mt, scheme):
    """Where (point-wise on the grid, a boolean array) the evaluation gives reaction mt photons
    of its own: MF6 photon yields or MF12/13 lines above 0 (Na-23 gives its first level's line
    up to 2 MeV only, and above that in MT3's photons); everywhere for a lumped reaction whose
    channels to single levels give photons."""
    own = np.zeros(len(g.e), dtype=bool)
    for p in _summed_products(ev, mt):
        own |= p.yld(g.e) > 0
    ph = ev.photon_lines(mt, scheme)
    if ph is not None:
        for _, tb in ph[1]:
            own |= tb(g.e) > 0
    if mt in LUMPS and any(ev.has(3, c) and (_summed_products(ev, c) or ev.has(12, c) or
                                            ev.has(13, c)) for c in LUMPS[mt]):
        own[:] = True
    return own


def summed_photons(ev, g, nuc, scheme):
    """The photons an evaluation gives on a summed reaction that the library does not take as a
    reaction of its own (MT4 where the levels are given, MT3, MT101, MT27), shared over the
    partial reactions of the sum, each by its cross section, at every energy over the partials
    that give no photons of their own there and take no share of an earlier sum's: a partial
    takes the sum's photon production times its section over the sections of all partials
    sharing it.  Fission takes no share (its photons are not in the library).  Returns
    {MT: [(summed MT, point-wise share)]}."""
    free = {mt: ~own_photons(ev, g, mt, scheme) for mt in g.rx if mt not in (2, 18, 19, 20, 21, 38)}
    out = {}
    for s, _ in SUMMED:
        if s in g.rx or not (_summed_products(ev, s) or ev.photon_lines(s, scheme) is not None):
            continue
        share = [mt for mt in _members(g, s) if mt in free and free[mt].any()]
        tot = sum([np.where(free[mt], g.sig[mt], 0.0) for mt in share] + [np.zeros(len(g.e))])
        # the photon production of the sum where no partial can take it is lost: said
        prod = _summed_production(ev, g, s, scheme)
        whole = g.subint(prod).sum()
        lost = g.subint(np.where(tot > 0, 0.0, prod)).sum() / whole if whole > 0 else 0.0
        share = [mt for mt in share if np.any(free[mt] & (g.sig[mt] > 0))]
        if not share:
            nuc.notes.append("MT%d photons: every partial reaction of the sum gives its own; "
                             "left out" % s)
            continue
        for mt in share:
            out.setdefault(mt, []).append(
                (s, np.where(free[mt] & (tot > 0), g.sig[mt] / np.maximum(tot, 1e-300), 0.0)))
            free[mt] = free[mt] & ~(g.sig[mt] > 0)
        nuc.notes.append("MT%d photons shared over MT%s by their cross sections%s"
                         % (s, ",".join(str(m) for m in share),
                            "; %.3g %% of them where none of these is open, left out" % (100 * lost)
                            if lost > 1e-6 else ""))
    return out


def _summed_production(ev, g, s, scheme):
    """The point-wise photon production (photons times barn) the evaluation gives summed
    reaction s."""
    sig_s = _summed_section(g, s)
    sp = _summed_products(ev, s)
    if sp:
        return sum(p.yld(g.e) for p in sp) * sig_s
    kind, lines, _ = ev.photon_lines(s, scheme)
    return sum([tb(g.e) if kind == "xs" else tb(g.e) * sig_s for _, tb in lines] +
               [np.zeros(len(g.e))])


# the largest departure of a file's Q from its products' mass difference taken as the rounding
# of an older mass table (eV)
Q_OFF = 1.0e5


def kerma_q(nuc, r):
    """The Q of reaction r's energy balance, E + Q = neutrons + photons + kerma: the
    mass-difference Q, so that the residual nucleus's excitation is in the photons where the
    evaluation gives them and in the kerma where it does not.  0 for elastic scattering; for
    inelastic scattering (MT4, MT51-91) the file's mass-difference Q, which is 0 but for levels
    that break up (C-12's levels above 7.3 MeV into three alphas, -7.275 MeV), and 0 where the
    file gives one Q for both (the processed form gives a level only its QI).  For the other
    reactions the file's mass-difference Q; where it is 0 for a reaction that changes the
    nucleus (ENDF/B-VII.1 O-16's MT103-107), or departs by more than Q_OFF from the Q of the
    NUBASE2020 masses of its products (Ar-36's MT103 and MT107 in ENDF/B-VIII.1 give -0.681
    and -0.486 MeV for +0.073 and +2.001 MeV), the Q of the masses."""
    mt, po = r.mt, r.po
    if mt == 2:
        return 0.0
    if mt == 4 or 51 <= mt <= 91:
        return r.qm if r.qm != r.q else 0.0
    if po is None or po == (1, 0, 0, 0, 0, 0):
        return r.qm
    qn = nubase.reaction_q(nuc.z, nuc.a, po)
    if r.qm != 0.0:
        if qn is None or abs(r.qm - qn) <= Q_OFF:
            return r.qm
        nuc.notes.append("MT%d: the file's Q, %.6g MeV, is not the mass difference of its "
                         "products, %.6g MeV (NUBASE2020): the kerma takes the masses'"
                         % (mt, r.qm * 1e-6, qn * 1e-6))
        return qn
    if qn is None:
        nuc.notes.append("MT%d: Q 0 in the file and no NUBASE2020 mass of its products: the kerma "
                         "takes Q = 0" % mt)
        return 0.0
    nuc.notes.append("MT%d: Q 0 in the file; the kerma takes the mass-difference Q of NUBASE2020, "
                     "%.6g MeV" % (mt, qn * 1e-6))
    return qn


# Residues that are not bound and count as what they break into: (A, Z) -> (particles p, d, t,
# He-3, alpha).  8Be is two alphas, 5He an alpha and a neutron, 5Li a proton and an alpha.
UNBOUND = {(8, 4): (0, 0, 0, 0, 2), (5, 2): (0, 0, 0, 0, 1), (5, 3): (1, 0, 0, 0, 1)}
# The break-up flags LR of an inelastic level (MF3) that the residues take: the level breaks up as
# the reaction MT = LR (LR 39 and 40, conversion and pair emission, leave the target).
BREAKUP_LR = (22, 23, 24, 25, 28, 29, 30, 32, 33, 34, 35, 36)


def reaction_residues(g, nuc, r):
    """The residues of one collision of reaction r: [(yield per collision, (A, Z) or None, light
    particle counts p, d, t, He-3, alpha)], the yields per sub-interval or scalars.  Elastic
    scattering and inelastic scattering to a bound level leave the target and make none;
    a level that breaks up (its flag LR) gives the products of the reaction LR; the lumped
    reaction MT5 takes its products from MF6 (the yield of each nucleus); an unbound residue
    counts as what it breaks into (UNBOUND)."""
    mt, po = r.mt, r.po
    if mt in (2, 18):
        return []
    if mt == 5:
        out = []
        for p in r.prods:
            if p.zap <= 1:
                continue
            za = (p.zap // 1000, p.zap % 1000)
            y = np.asarray(p.yld(g.esub), dtype=float)
            if (za[0], za[1]) in LIGHT_ZA:
                lt = [0] * 5
                lt[LIGHT_ZA.index(za)] = 1
                out.append((y, None, tuple(lt)))
            elif (za[1], za[0]) in UNBOUND:
                out.append((y, None, UNBOUND[(za[1], za[0])]))
            else:
                out.append((y, (za[1], za[0]), (0, 0, 0, 0, 0)))
        return out
    if po is None:
        return []
    if (51 <= mt <= 91 or mt == 4) and mt in g.tabs:
        lr = g.tabs[mt].l2
        po = OUT[lr] if lr in BREAKUP_LR else po
    if po == OUT[4]:
        return []
    zr = nuc.z - (po[1] + po[2] + po[3] + 2 * po[4] + 2 * po[5])
    ar = nuc.a + 1 - po[0] - (po[1] + 2 * po[2] + 3 * po[3] + 3 * po[4] + 4 * po[5])
    lt = list(po[1:6])
    res = None
    if (ar, zr) in UNBOUND:
        lt = [a + b for a, b in zip(lt, UNBOUND[(ar, zr)])]
    elif zr >= 1 and ar >= zr:
        res = (ar, zr)
    return [(1.0, res, tuple(lt))]


def residues(g, tal, nuc, r):
    """The residue stage of reaction r: its part in the reaction sums (non-elastic, (n,xn),
    capture, (n,p), (n,alpha), neutron production), its residual nucleus and light particles
    (reaction_residues; those of the reactions with one neutron out, which the transport takes
    as scattering, too) and the collisions that make them (resev)."""
    mt, sigw, po = r.mt, r.sigw, r.po
    yld, mult_sub = r.yld, r.mult_sub
    ng = g.ng
    add_sig, parts, resid, light = tal.add_sig, tal.parts, tal.resid, tal.light
    if mt != 2:
        pronel = not (po is not None and po[0] == 1 and yld is None) or mt == 5
        if po is not None and po[0] == 1 and mt != 5:
            pronel = False
        if pronel:
            add_sig(parts["nonel"], sigw)
            if mt == 102:
                add_sig(parts["pngam"], sigw)
            if mt == 103 or 600 <= mt < 650:
                add_sig(parts["pnp"], sigw)
            if mt == 107 or 800 <= mt < 850:
                add_sig(parts["pna"], sigw)
            if po is not None and po[0] >= 2:
                add_sig(parts["pxn"], sigw)
        made = False
        nres = np.zeros(len(sigw))
        for y, res, lt in reaction_residues(g, nuc, r):
            w = sigw * y
            if not np.any(w > 0):
                continue  # the reaction makes none in the library's groups (MT5 above them)
            made = True
            if res is not None:
                resid.setdefault(res, np.zeros(ng))
                add_sig(resid[res], w)
                nres = nres + y
            for k in range(5):
                if lt[k]:
                    add_sig(light[:, k], w * lt[k])
        if made:
            # one collision each, or as many as its residual nuclei where their yields sum above 1
            add_sig(tal.resev, sigw * np.maximum(nres, 1.0))
    add_sig(parts["prod"], sigw * mult_sub)


def photons_and_damage(ev, g, tal, nuc, r, scheme, shared, avail, dmg):
    """The photon stage of reaction r (reaction_photons, its arguments) and, for a reaction
    without an outgoing neutron, whose residual's recoil its photons take part in, its damage
    (no_neutron_damage) and for capture the recoil energy (capture_recoil).  Returns the photon
    energy per collision, the damage (dmg as given for the other reactions) and the recoil
    (None but for capture), per sub-interval."""
    absorbed = r.po is not None and r.po[0] == 0
    gam0 = tal.gam.copy() if absorbed else None
    eg_sub = reaction_photons(ev, g, tal, nuc, r, scheme, shared, avail)
    recoil = None
    if absorbed:
        gam = tal.gam - gam0
        dmg = no_neutron_damage(ev, g, nuc, r, eg_sub, gam)
        if r.po[1:] == (0, 0, 0, 0, 0):
            recoil = capture_recoil(g, nuc, r, eg_sub, gam)
    return eg_sub, dmg, recoil


def capture_recoil(g, nuc, r, eg_sub, gam):
    """Mean recoil energy (eV) of the residual of capture r per sub-interval: the incident
    momentum and those of its photons in independent directions (the squares of the momenta
    add), eg_sub their energy per collision and r.photon_sq their squared energies per
    collision as the photon stage left them (the lines at their own energies, a continuum by
    its groups); one photon of E A / (A + 1) + Q where the evaluation gives none.  (Taken at the
    middles of their photon groups, hydrogen's 2.22 MeV line gave 0.967 of the recoil.)"""
    esub, awr = g.esub, g.awr
    one = np.maximum(esub * awr / (awr + 1.0) + kerma_q(nuc, r), 0.0) ** 2
    eg2 = np.where(eg_sub > 0, r.photon_sq, one)
    return esub / (awr + 1.0) + eg2 / (2.0 * (awr + 1.0) * MN_EV)


def no_neutron_damage(ev, g, nuc, r, eg_sub, gam):
    """Mean damage energy (eV) per collision of reaction r without an outgoing neutron, per
    sub-interval.  Capture: the residual recoils with the incident momentum and those of its
    photons (capture_recoil; eg_sub and gam their energy and production).  A lumped charged-particle reaction whose
    channels to single levels the evaluation gives goes channel by channel, each with its own
    section, Q and products (channel_damage); another, as its own channel."""
    esub = g.esub
    if r.po[1:] == (0, 0, 0, 0, 0):
        return residual_damage(capture_recoil(g, nuc, r, eg_sub, gam), (nuc.z, nuc.a + 1), nuc)
    levels = [c for c in LUMPS.get(r.mt, ()) if ev.has(3, c)]
    if not levels:
        return channel_damage(g, nuc, r.po, kerma_q(nuc, r), r.prods)
    dam = np.zeros(len(esub))
    for c in levels:
        share = g.subavg(ev.mf3(c)(g.e)) / np.maximum(r.s_sub, 1e-300)
        prods = []
        if ev.has(6, c):
            try:
                prods = ev.products(c)
            except Exception as exc:  # a section the reader does not know: noted, two-body
                nuc.notes.append("MF6/MT%d not read (%s)" % (c, exc))
        dam += np.where(r.s_sub > 0, share, 0.0) * channel_damage(g, nuc, r.po, ev.mf3(c).c2, prods)
    return dam


def channel_damage(g, nuc, po, q, prods):
    """Mean damage energy (eV) per collision of one channel without an outgoing neutron that
    sends out the charged particles of po, with Q q and the MF6 products prods: from its charged
    particles' spectra where the evaluation gives them (charged_spectrum_damage; not from the
    residual's own spectrum, which some evaluations give at centre-of-mass energies under a
    laboratory frame: Si-28's (n,p) continuum), else by two-body kinematics at q
    (breakup_damage: the residual's excitation goes to photons)."""
    esub, awr, up = g.esub, g.awr, g.up
    res = residual_of(nuc, po, 0)
    mb = light_mass(po)
    ar = awr + 1.0 - mb
    if res is None or ar < 1.0:
        return np.zeros(len(esub))
    mass = {1001: 1.0, 1002: 2.0, 1003: 3.0, 2003: 3.0, 2004: 4.0}
    light = sorted([(mass[p.zap], p) for p in prods if p.zap in mass and p.law == 1
                    and p.spectrum is not None], key=lambda x: -x[0])
    if light:
        return charged_spectrum_damage(esub, light, awr, ar, res, nuc, up)
    return breakup_damage(esub, q, awr, mb, res, nuc)


def reaction_kerma(g, tal, nuc, r, eout_n, eg_sub, dmg, clip=True, recoil=None):
    """The kerma-and-energy-balance stage of reaction r: the energy left to charged particles
    and recoils, E + Q (kerma_q) less the outgoing neutrons' (eout_n) and photons' (eg_sub)
    energy per collision, by reaction class, and the damage energy dmg; recoil (capture) is
    the residual's recoil energy, the least kerma the reaction leaves, as the damage energy is
    for every reaction.  With clip false (a
    reaction taking a share of a summed reaction's photons, which a single partial may carry
    more of than its own energy) a negative balance is kept, so that the sum of the partials
    keeps the sum's energy."""
    mt, sigw, po = r.mt, r.sigw, r.po
    esub = g.esub
    add_sig, kerma = tal.add_sig, tal.kerma
    # ---- kerma: energy balance E + Q - neutrons - photons, per collision of the reaction
    qk = kerma_q(nuc, r)
    kr = esub + qk - eout_n - eg_sub
    if clip:
        kr = np.maximum(kr, 0.0)
    if recoil is not None and clip:
        # the capture photons of an evaluation carry E + Q whole, the residual's recoil aside (a
        # capture sharing a sum's photons keeps its balance)
        kr = np.maximum(kr, recoil)
    if mt == 2:
        kr = np.maximum(esub - eout_n, 0.0)
    if clip:
        # the recoils take at least their damage energy: where the evaluation's neutrons and
        # photons leave them less, the kerma is raised to it (named in the notes; a reaction
        # sharing a sum's photons keeps its balance, and the medium's total is raised at the end)
        low = (kr < dmg * (1.0 - 1e-3)) & (sigw > 0)  # a departure below 1e-3 only rounding
        if low.any():
            ng = len(np.unique(g.gsub[low]))
            nuc.notes.append("kerma: MT%d's raised to its recoils' damage energy in %d group(s), "
                             "where its neutrons and photons leave less (by up to %.3g keV per "
                             "collision)" % (mt, ng, 1e-3 * np.max((dmg - kr)[low])))
        kr = np.maximum(kr, dmg)
    k = sigw * kr * 1e-9
    add_sig(kerma[:, 0], k)
    dk = sigw * dmg * 1e-9
    if mt == 2:
        add_sig(kerma[:, 1], k)
        add_sig(kerma[:, 16], dk)
        add_sig(kerma[:, 15], dk)
    else:
        add_sig(kerma[:, 2], k)
        if 51 <= mt <= 91 or mt == 4:
            add_sig(kerma[:, 3], k)
            add_sig(kerma[:, 17], dk)
            add_sig(kerma[:, 15], dk)
        else:
            add_sig(kerma[:, 4], k)
            if po is None or po[0] > 0:
                # the other reactions with neutrons out ((n,2n), (n,n alpha), (n,np) ...): total damage
                add_sig(kerma[:, 15], dk)
        if mt == 22:
            add_sig(kerma[:, 6], k)
        if mt == 108:
            add_sig(kerma[:, 7], k)
        if mt == 109:
            add_sig(kerma[:, 8], k)
        if mt == 28:
            add_sig(kerma[:, 9], k)
        if po is not None and po[0] == 0:
            add_sig(kerma[:, 10], k)
            if po[1:] != (0, 0, 0, 0, 0):
                add_sig(kerma[:, 11], k)
            # the residual's recoil (no_neutron_damage)
            dd = sigw * dmg * 1e-9
            add_sig(kerma[:, 18], dd)
            add_sig(kerma[:, 15], dd)
        if mt == 103 or 600 <= mt < 650:
            add_sig(kerma[:, 12], k)
        if mt == 107 or 800 <= mt < 850:
            add_sig(kerma[:, 13], k)
        if nuc.z == 6 and nuc.a == 12 and mt == 51:
            add_sig(kerma[:, 14], k)


def process(path, tsl=None, log=None):
    """The group constants of the evaluation at path (tsl: its thermal scattering data, if
    any), stage by stage: cross sections, then per reaction its transfers and angles, fission,
    photons, residues and kerma."""
    ev = open_evaluation(path)
    nuc = new_nuclide(ev, path)
    g = cross_sections(ev, tsl, nuc)
    tal = Tallies(g)
    scheme = ev.levels()
    shared = summed_photons(ev, g, nuc, scheme)
    for mt in g.rx:
        r = reaction(ev, g, nuc, mt)
        eout_n, dmg = neutron_transfers(ev, g, tal, nuc, tsl, r)
        if mt == 18:
            fission(ev, g, tal, nuc, r)
            continue
        # the photons of a reaction of its own are bound by its energy; those shared from a sum
        # are not, as one partial may carry more of them than its own energy (the sum keeps it)
        avail = None if mt in shared or mt == 2 else g.esub + kerma_q(nuc, r) - eout_n
        eg_sub, dmg, recoil = photons_and_damage(ev, g, tal, nuc, r, scheme, shared.get(mt, ()),
                                                 avail, dmg)
        residues(g, tal, nuc, r)
        reaction_kerma(g, tal, nuc, r, eout_n, eg_sub, dmg, clip=mt not in shared, recoil=recoil)
    neg = tal.kerma < 0.0
    if neg.any():
        # the partials sharing a sum's photons carry, together, more than their energy
        nuc.notes.append("kerma: the photons of a summed reaction exceed its partials' energy in "
                         "%d group(s) and kerma class(es) (largest %.3g MeV per collision "
                         "weighted by barn); set to 0" % (neg.sum(), -1e3 * tal.kerma[neg].min()))
        tal.kerma[neg] = 0.0
    lost = (tal.resev > 0) & (tal.parts["nonel"] - tal.parts["fis"] <= 0)
    if lost.any():
        # the transport samples residues in the non-elastic collisions: without them none
        nuc.notes.append("residues: %d group(s) make residues or light particles without a "
                         "non-elastic non-fission reaction; they are not counted there" % lost.sum())
    short = np.maximum(tal.kerma[:, 15] - tal.kerma[:, 0], 0.0)
    if np.any(short > 1e-3 * tal.kerma[:, 15]):
        # the partials sharing a sum's photons leave the recoils less than their damage energy
        nuc.notes.append("kerma: raised to the damage energy in %d group(s) where the partials "
                         "sharing a summed reaction's photons leave less (non-elastic kerma)"
                         % np.sum(short > 1e-3 * tal.kerma[:, 15]))
    tal.kerma[:, 0] += short
    tal.kerma[:, 2] += short
    tal.store(nuc)
    return nuc


def _photon_groups(spectrum, gup):
    """The photon groups (ascending) of spectrum per incident energy of its table, its mean
    energy and its mean squared energy (eV^2): the lines' exact, the continuum's from its groups
    (each at its middle, scaled to the continuum's mean energy)."""
    grp, means = spectrum.grouped(gup)
    ng = len(gup) - 1
    emid = np.sqrt(gup[1:] * gup[:-1])
    e1 = grp @ emid
    sq = np.where(e1 > 0, means * (grp @ emid ** 2) / np.maximum(e1, 1e-300), 0.0)
    for i, d in enumerate(spectrum.discrete):
        if not d:
            continue
        tot = sum(p for _, p in d)
        row = np.zeros(ng)
        m = m2 = 0.0
        for eg, p in d:
            gi = int(np.clip(np.searchsorted(gup, eg) - 1, 0, ng - 1))
            row[gi] += p
            m += p * eg
            m2 += p * eg * eg
        cont_w = max(0.0, 1.0 - tot)  # the continuum takes what the lines leave
        grp[i] = row + cont_w * grp[i]
        means[i] = m + cont_w * means[i]
        sq[i] = m2 + cont_w * sq[i]
    return grp, means, sq


def _nu(ev, mt, e):
    if not ev.has(1, mt):
        return np.zeros(len(e))
    s = ev.section(1, mt)
    za, awr, ld, lnu, _, _ = s.cont()
    if mt == 455:
        if ld == 0:
            s.list_record()
        else:
            (_, _, _, _, nr), _ = s.tab2()
        c = s.cont()
        s.pos -= 1
    if lnu == 1:
        (_, _, _, _, nc, _), coef = s.list_record()
        return sum(c * e ** k for k, c in enumerate(coef))
    return s.tab1()(e)


def _fission_fragment_energy(ev):
    if not ev.has(1, 458):
        return None
    s = ev.section(1, 458)
    s.cont()
    (_, _, _, _, _, _), vals = s.list_record()
    return vals[0]
