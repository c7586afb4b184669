"""Reader of processed incident-neutron evaluations in the HDF5 layout of
data/sources/neutrons-processed/ (one temperature, resonances reconstructed and Doppler-broadened):

  /<name>                      attributes Z, A, atomic_weight_ratio, metastable
  /<name>/energy/<T>K          the point energy grid (eV)
  /<name>/reactions/reaction_<MT>
                               attributes mt, Q_value (eV), center_of_mass, redundant
      <T>K/xs                  the cross section (b) from the grid point threshold_idx on,
                               linear in energy and cross section
      product_<i>              attributes particle, emission_mode; yield (Polynomial or
                               Tabulated1D); distribution_0 of type
          uncorrelated         angle (mu tables per incident energy) and energy ("level":
                               two-body to a level; "continuous": tabulated spectra, discrete
                               lines first; "discrete_photon": one line), or no energy (elastic)
          kalbach-mann         per incident energy E', density, cumulative, r, a
          correlated           per incident energy E', density, cumulative, and per E' a table
                               of the cosine

process.py takes an evaluation of this form through the same methods as an ENDF-6 one
(process.EndfForm): the cross sections as Tab1 tables, the angular law of a two-body or
uncorrelated emission as an MF4 law (distributions.Angular), an uncorrelated spectrum as an MF5
one (distributions.Spectrum), correlated neutron laws and photons as MF6 products
(distributions.MF6Product, their angular laws as the cell probabilities on the cosine cells MU
the ENDF-6 readers give: the Kalbach-Mann law of distributions._law1_pdf, the tabulated cosines
by distributions._tab_pdf; a law of the centre of mass, by the reaction's flag, taken to the
laboratory by the spectrum as read_mf6 takes one of LCT 2).  So the group constants, transfers, photons, kerma and residual nuclei of both forms
come from one code.  The differences to the ENDF-6 form of the same evaluation:
  - the cross sections are the processed ones at the file's temperature (294 K), linear between
    the points of the grid, instead of the 0 K sections from the resonance parameters; there are
    no unresolved-range tables and no total (MT1) to compare with;
  - one Q value per reaction, taken for the mass-difference and the reaction Q alike (the kerma
    of the inelastic levels takes Q = 0, as for the ENDF-6 form);
  - photons given by the evaluation for a summed reaction that the library does not take as a
    reaction of its own (the inelastic sum MT4 where the levels are given) come as its products
    and are shared over its partials as the ENDF-6 path shares them; primary photons keep their
    tabulated energy, as the ENDF-6 path keeps them;
  - fission is not read from this form (no such nuclide comes in it): a fissile file fails.
"""

import h5py
import numpy as np

import distributions as dist
import groups
import reactions
from endf import Tab1

FORM = "processed HDF5"
# Reactions the group constants do not take (heating, damage, gas production sums)
_SKIP = (301, 444) + tuple(range(203, 208))
_FISSION = (18, 19, 20, 21, 38)


class _Polynomial:
    def __init__(self, coef):
        self.coef = np.asarray(coef, dtype=float)

    def __call__(self, e):
        e = np.asarray(e, dtype=float)
        return sum(c * e ** k for k, c in enumerate(self.coef)) + np.zeros_like(e)


def _function(ds):
    """A yield or an applicability of the layout as a callable of the incident energy."""
    kind = ds.attrs["type"]
    kind = kind.decode() if isinstance(kind, bytes) else str(np.atleast_1d(kind)[0].decode())
    if kind == "Polynomial":
        return _Polynomial(np.array(ds))
    if kind == "Tabulated1D":
        xy = np.array(ds)
        return Tab1(0.0, 0.0, 0, 0, [int(b) for b in ds.attrs["breakpoints"]],
                    [int(i) for i in ds.attrs["interpolation"]], xy[0], xy[1])
    raise ValueError("function of type %s" % kind)


def _slices(offsets, n):
    ends = list(offsets[1:]) + [n]
    return [(int(a), int(b)) for a, b in zip(offsets, ends)]


def _points(x, p, interp, neutrons=False):
    """A histogram table (interpolation 1) as the piecewise linear one the readers take (of
    emitted neutrons as dist.neutron_histogram takes them)."""
    if interp == 1 and len(x) >= 2:
        return dist.neutron_histogram(x, p)[:2] if neutrons else dist._histogram_to_points(x, p)
    return x, p


def _mu_points(mu, p, interp):
    """A histogram cosine table as a piecewise linear one (steps 1e-9 wide in the cosine)."""
    if interp == 1 and len(mu) >= 2:
        x = np.repeat(mu, 2)[1:-1]
        x[0::2] = mu[:-1]
        x[1::2] = mu[1:] - 1e-9
        return x, np.repeat(p[:-1], 2)
    return mu, p


def _flat(p):
    return len(p) == 0 or np.ptp(p) <= 1e-9 * max(abs(np.max(p)), 1e-300)


def _angular(g, frame):
    """The mu tables of an uncorrelated law as distributions.Angular."""
    es = np.array(g["energy"])
    mu = np.array(g["mu"])
    interp = g["mu"].attrs["interpolation"]
    pdfs, flat = [], True
    for i, (a, b) in enumerate(_slices(g["mu"].attrs["offsets"], mu.shape[1])):
        x, p = _mu_points(mu[0, a:b], mu[1, a:b], int(interp[i]))
        flat = flat and _flat(p)
        pdfs.append(dist._tab_pdf(x, p))
    return dist.Angular(es, np.array(pdfs), frame, isotropic=flat)


def _tabular(g, e_key, d_key):
    """Tabulated outgoing-energy densities per incident energy: the incident energies and per
    incident energy (E', density, discrete lines [(E', probability)], slice of the table)."""
    es = np.array(g[e_key])
    d = g[d_key]
    arr = np.array(d)
    interp = d.attrs["interpolation"]
    nds = d.attrs["n_discrete_lines"]
    out = []
    for i, (a, b) in enumerate(_slices(d.attrs["offsets"], arr.shape[1])):
        nd = int(nds[i])
        cdf = arr[2, a:b]
        disc = [(arr[0, a + j], cdf[j] - (cdf[j - 1] if j > 0 else 0.0)) for j in range(nd)]
        out.append((arr[0, a + nd:b], arr[1, a + nd:b], disc, int(interp[i]), (a + nd, b)))
    return es, out, arr


class Processed:
    """One processed evaluation, read whole (the files are a few MB)."""

    form = FORM

    def __init__(self, path):
        self.path = path
        with h5py.File(path, "r") as f:
            name = list(f.keys())[0]
            g = f[name]
            self.z, self.a = int(g.attrs["Z"]), int(g.attrs["A"])
            self.awr = float(g.attrs["atomic_weight_ratio"])
            if int(g.attrs.get("metastable", 0)):
                raise ValueError("%s: a metastable target" % path)
            temps = list(g["energy"].keys())
            if len(temps) != 1:
                raise ValueError("%s: %d temperatures, one expected" % (path, len(temps)))
            self.temperature = temps[0]
            grid = np.array(g["energy"][temps[0]])
            self._xs, self._frame, self._ang, self._spec, self._prods = {}, {}, {}, {}, {}
            for rk in g["reactions"]:
                r = g["reactions"][rk]
                mt = int(r.attrs["mt"])
                if mt in _SKIP:
                    continue
                if mt in _FISSION:
                    raise ValueError("%s: fission (MT%d) is not read from the processed form"
                                     % (path, mt))
                xs = r[temps[0]]["xs"]
                i0 = int(xs.attrs["threshold_idx"])
                y = np.array(xs)
                q = float(r.attrs["Q_value"])
                # QM in c1, QI in c2, as process() takes them from MF3
                self._xs[mt] = Tab1(q, q, 0, 0, [len(y)], [2], grid[i0:i0 + len(y)], y)
                self._frame[mt] = "cm" if int(r.attrs["center_of_mass"]) else "lab"
                self._prods[mt] = []
                for pk in sorted((k for k in r if k.startswith("product_")),
                                 key=lambda k: int(k.split("_")[1])):
                    self._product(mt, r[pk])

    def _product(self, mt, p):
        particle = p.attrs["particle"].decode()
        if particle not in ("neutron", "photon"):
            return
        if p.attrs["emission_mode"].decode() != "prompt":
            raise ValueError("%s MT%d: %s emission %s" % (self.path, mt, particle,
                                                          p.attrs["emission_mode"].decode()))
        if int(p.attrs["n_distribution"]) != 1:
            raise ValueError("%s MT%d: %d distributions of one product"
                             % (self.path, mt, int(p.attrs["n_distribution"])))
        yld = _function(p["yield"])
        d = p["distribution_0"]
        kind = d.attrs["type"].decode()
        if particle == "photon":
            if kind != "uncorrelated" or "energy" not in d:
                raise ValueError("%s MT%d: photon law %s" % (self.path, mt, kind))
            en = d["energy"]
            ek = en.attrs["type"].decode()
            pr = dist.MF6Product(0, 1, yld)
            if ek == "discrete_photon":
                # one line at every incident energy: no continuum
                pr.spectrum = dist.Spectrum([1.0], [(np.array([0.0, 1e-5]), np.zeros(2))],
                                            [[(float(en.attrs["energy"]), 1.0)]])
            elif ek == "continuous":
                es, tabs, _ = _tabular(en, "energy", "distribution")
                # between the incident energies as the file's law ([NBT], [INT]) says
                law = np.array(en["energy"].attrs["interpolation"], dtype=int).reshape(2, -1)
                pr.spectrum = dist.Spectrum(es, [_points(x, q, it) for x, q, _, it, _ in tabs],
                                            [disc for _, _, disc, _, _ in tabs],
                                            interp=[int(v) for v in law.T.ravel()])
            else:
                raise ValueError("%s MT%d: photon energy law %s" % (self.path, mt, ek))
            self._prods[mt].append(pr)
            return
        frame = self._frame[mt]
        if kind == "uncorrelated":
            if "angle" in d:
                self._ang[mt] = _angular(d["angle"], frame)
            if "energy" not in d:
                return  # elastic: two-body with the angular law
            en = d["energy"]
            ek = en.attrs["type"].decode()
            if ek == "level":
                return  # two-body to the level of the reaction's Q
            if ek != "continuous":
                raise ValueError("%s MT%d: neutron energy law %s" % (self.path, mt, ek))
            es, tabs, _ = _tabular(en, "energy", "distribution")
            self._spec[mt] = dist.Spectrum(es, [_points(x, q, it, True) for x, q, _, it, _ in tabs])
            self._yield_check(mt, yld)
            return
        if kind not in ("kalbach-mann", "correlated"):
            raise ValueError("%s MT%d: neutron law %s" % (self.path, mt, kind))
        if "applicability" in d:
            # one law for the whole emission where it has a yield within the library's range
            app = _function(d["applicability"])
            x = getattr(app, "x", np.array([1.0]))
            x = x[(x <= groups.neutron_edges()[0]) & (yld(x) > 0)]
            if np.any(np.abs(app(x) - 1.0) > 1e-6):
                raise ValueError("%s MT%d: a neutron law applicable in part" % (self.path, mt))
        key = "distribution" if kind == "kalbach-mann" else "energy_out"
        es, tabs, arr = _tabular(d, "energy", key)
        # the neutrons' energies and cosines in the centre of mass (the reaction's flag): the
        # spectrum takes them to the laboratory, as read_mf6 does for LCT 2
        cm = self._frame[mt] == "cm"
        spec_t, angs, pdfs = [], [], []
        mu = np.array(d["mu"]) if kind == "correlated" else None
        mu_slices = (_slices(arr[4].astype(int), mu.shape[1]) if kind == "correlated" else None)
        for i, (x, q, _, it, (a, b)) in enumerate(tabs):
            if kind == "kalbach-mann":
                pdf = dist._law1_pdf(2, es[i], x, np.column_stack([q, arr[3, a:b], arr[4, a:b]]),
                                     self) if len(x) else None
            else:
                pdf, flat = np.zeros((len(x), len(dist.MU))), True
                for j in range(a, b):
                    ma, mb = mu_slices[j]
                    mx, mp = _mu_points(mu[0, ma:mb], mu[1, ma:mb], int(arr[3, j]))
                    flat = flat and _flat(mp)
                    pdf[j - a] = dist._tab_pdf(mx, mp)
                if flat:
                    pdf = None  # uniform in the cosine at every E', as an MF6 law without angles
            ang = (pdf @ dist.QMAT.T).T if pdf is not None and not cm else None
            if it == 1 and len(x) >= 2:
                x, q, k = dist.neutron_histogram(x, q)
                if ang is not None:
                    ang = ang[:, k]
                if pdf is not None:
                    pdf = pdf[k]
            spec_t.append((x, q))
            angs.append(ang)
            pdfs.append(pdf)
        pr = dist.MF6Product(1, 1, yld)
        if cm:
            pr.spectrum = dist.Spectrum(es, spec_t, None, None, cm=self.awr, cm_pdf=pdfs)
        else:
            pr.spectrum = dist.Spectrum(es, spec_t, None, angs)
        self._prods[mt].append(pr)

    def _yield_check(self, mt, yld):
        """An uncorrelated spectrum is taken with the reaction's own neutron number, as an MF5
        spectrum is: a yield that is not that number fails."""
        po = reactions.particles_out(mt)
        e = self._xs[mt].x
        if po is None or np.any(np.abs(yld(e) - po[0]) > 1e-6):
            raise ValueError("%s MT%d: an uncorrelated neutron spectrum of yield %s"
                             % (self.path, mt, yld(e[:1])))

    # ---- the methods process() takes an evaluation through (those of process.EndfForm)
    def mts(self, mf):
        return sorted(self._xs) if mf == 3 else []

    def has(self, mf, mt):
        """Whether the evaluation gives what ENDF-6 file mf would give for reaction mt: 3 a
        cross section, 4 an angular law apart from the energy, 5 an uncorrelated spectrum,
        6 correlated neutron laws or photons; never resonance parameters (2), fission data (1)
        or photons as MF12/13 (they come as products)."""
        if mf == 3:
            return mt in self._xs
        if mf == 4:
            return mt in self._ang
        if mf == 5:
            return mt in self._spec
        if mf == 6:
            return bool(self._prods.get(mt))
        return False

    def mf3(self, mt):
        return self._xs[mt]

    def angular(self, mt):
        return self._ang[mt]

    def spectrum(self, mt):
        return self._spec[mt]

    def products(self, mt):
        return list(self._prods[mt])

    def levels(self):
        return {}

    def photon_lines(self, mt, scheme):
        return None
