"""Self-shielding of the unresolved resonance ranges (ENDF-6 MF2, LRU=2) from their average
parameters, for gen_self_shielding.py.

The library's point-wise sections in an unresolved range are its infinitely dilute averages
(LSSF=0: MF3 plus the single-level averages of unresolved.py; LSSF=1: MF3 alone).  Here the
fluctuation about them is made from sampled resonance ladders:

  - per group of the library overlapping the range (above 4 eV), at the group part's central
    energy E_ref = sqrt(lo hi), the parameters of every (l, J) sequence as unresolved.py takes
    them there (tabulated ones interpolated the same way, D, the mean widths
    Gn = GN0 V_l(E) sqrt(E) AMUN, Gg, Gf, Gx, their degrees of freedom);
  - a ladder per sequence over a window of NSPACE spacings of the widest-spaced sequence plus
    MARGIN of them on each side (sequences of less than WEAK of the dilute sections, the high
    orbital momenta of small neutron widths, are taken as smooth at their averages): spacings
    from the Wigner distribution
    p(s) = (pi s / 2 D^2) exp(-pi s^2 / 4 D^2), widths Gy = <Gy> chi^2_n / n with the file's
    degrees of freedom (neutron AMUN, fission AMUF, competitive AMUX; capture fixed, as in
    unresolved.py);
  - at energies on a regular grid of random offset over the window (POINTS to MAXPOINTS per
    resonance, two per line width where they fit), from the NEAR resonances of each
    sequence nearest to each energy, single-level Breit-Wigner sections
    at the library's temperature TEMPERATURE (296 K) with the Doppler-broadened line shapes
    psi + i chi = (sqrt(pi) G / 2 Delta) w((E - E_r + i G / 2) / Delta), Delta = sqrt(4 kT E / A),
    w the Faddeeva function:
        capture  sum_r s_r (Gg / G) psi,  fission sum_r s_r (Gf / G) psi,
        elastic  sigma_pot + sum_r s_r ((cos 2 phi_l - 1 + Gn / G) psi + sin 2 phi_l chi),
    s_r = (4 pi / k^2) g_J Gn_r / G_r, the potential and the phases phi_l those of unresolved.py
    (whose averages these sections have: the integral of psi over a resonance is pi G / 2,
    that of chi nothing); an elastic value below 0 (the single-level sum between close
    resonances) is taken as 0;
  - ratio method: each sampled elastic, capture and fission value is multiplied by the
    library's own dilute average of that section over the group part divided by the sample
    mean, so the dilute averages are the library's exactly (for LSSF=1 those are MF3's; the
    parameters give only the fluctuation); the rest of the total (inelastic, other absorption
    reactions) stays smooth at its dilute value.  The sampled values are the random energies'
    distribution, probability-table statistics: the part of the group in the range contributes
    W <sigma_x / (sigma_t + sigma_0)> and W <1 / (sigma_t + sigma_0)> (W its weighted width,
    squared denominators for the current-weighted total) to the group's sums, the rest of the
    group its point-wise integrals, so a group across the resolved/unresolved limit combines
    both by their share of the weighted width.

Convergence and reproducibility: the sets of ladders (batches) come from a generator seeded by
(SEED, Z, A, group); after each round of NBATCH batches the statistical error of every factor of
the group is the spread of the factors of the single batches (each normalised by itself) over the
square root of their number, for the classes carrying more than SHARE of the dilute total and at
sigma_0 >= SIGMA0_TESTED (below, the deep interference minima of the total make the
current-weighted total converge slowly; those factors are the same samples' but not tested), and
rounds are added until the largest is below TARGET or MAXROUNDS rounds were done; the factors are
then those of all batches pooled, and the largest error of a range's groups is written with it.

Not done: evaluations with probability tables of their own (none of the library's processed
files carries any); the inelastic class in a range (its competitive width shapes the lines, its
MF3 section is not fluctuated); overlap between sequences beyond the single-level sum; the
energy dependence of the parameters inside one group (taken at E_ref).
"""

import math
import os

import numpy as np
from scipy.special import wofz

import channels
import resonance

CLASSES = ("el", "in", "ab", "fi", "mu", "t")
TEMPERATURE = 296.0  # K, the library's temperature
KBOLTZ = 8.617333262e-5  # eV / K
SEED = 20270103
NSPACE = 400  # window of the random energies, in spacings of the widest-spaced sequence
NEAR = 16  # resonances of each sequence taken at an energy, the nearest ones
MARGIN = 10  # resonances sampled beyond the window on each side, in the same spacings
POINTS = 1  # random energies per resonance of the window, at least
MAXPOINTS = 4  # and at most
NBATCH = 16  # batches (one set of ladders each) per round
MAXROUNDS = 6
TARGET = 3e-3  # largest statistical error of a factor (sigma_0 >= SIGMA0_TESTED)
WEAK = 1e-3  # sequences of a smaller share of the dilute sections are taken as smooth
SIGMA0_TESTED = 1.0  # the error is tested at sigma_0 >= 1 b (below, the dips of the total rule)
SHARE = 1e-3  # classes with a smaller share of the group's dilute total are not tested
DEBUG = os.environ.get("URR_DEBUG") is not None


def unresolved_ranges(ev):
    """[(UnresolvedRange, LSSF)] of every LRU=2 range of the evaluation, LSSF=1 ones included."""
    return resonance.unresolved_ranges(ev)


def sequences_at(rng, e):
    """The sequences' parameters at energy e (UnresolvedRange.sequences): (potential scattering
    (b), list of dicts with the statistical factor gj, spacing d, mean widths gn, gg, gf, gx, their
    degrees of freedom mu, nu, lam, the peak factor pk = 4 pi g_J / k^2 (b), the phase's cos 2 phi
    and sin 2 phi and the dilute sections "mean"), awri)."""
    pot, seqs = rng.sequences(e)
    out = []
    for s in seqs:
        k, ph = s["k"], s["phi"]
        out.append({key: s[key] for key in ("gj", "d", "gn", "gg", "gf", "gx", "mu", "nu", "lam", "mean")})
        out[-1].update({"pk": 4.0 * math.pi / (k * k) * s["gj"], "c2": math.cos(2.0 * ph),
                        "s2": math.sin(2.0 * ph)})
    awri = max(rng.seqs, key=lambda s: s["l"])["awri"] if rng.seqs else None
    return pot, out, awri


def split_sequences(pot, seqs):
    """The sequences to sample, and the dilute (elastic, capture, fission) of the others, whose
    resonances are too weak to matter: those of less than WEAK of the dilute total and of the
    dilute capture and fission, taken as smooth at their averages."""
    tot = pot + sum(s["mean"][0] + s["mean"][1] + s["mean"][2] for s in seqs)
    capf = sum(s["mean"][1] + s["mean"][2] for s in seqs)
    keep, rest = [], np.array([pot, 0.0, 0.0])
    for s in seqs:
        m = s["mean"]
        if abs(m[0]) + m[1] + m[2] < WEAK * tot and m[1] + m[2] < WEAK * capf:
            rest += np.array(m)
        else:
            keep.append(s)
    return keep, rest


def wigner_spacings(rs, d, n):
    """n spacings of mean d from the Wigner distribution (inversion of its cumulative)."""
    return d * np.sqrt(-4.0 / math.pi * np.log1p(-rs.random(n)))


def chi2_widths(rs, mean, dof, n):
    """n widths of the mean given, chi-square with dof degrees of freedom (fixed for dof 0)."""
    if mean <= 0:
        return np.zeros(n)
    if dof <= 0:
        return np.full(n, mean)
    return mean * rs.chisquare(dof, n) / dof


def ladder(rs, seq, lo, hi):
    """Resonance energies (relative to E_ref) in [lo, hi] of one sequence and their widths
    (gn, gg, gf, gx): the first at a uniform offset below one spacing, then Wigner spacings."""
    n = int((hi - lo) / seq["d"] * 1.3) + 20
    er = lo + seq["d"] * rs.random() + np.concatenate([[0.0], np.cumsum(wigner_spacings(rs, seq["d"], n - 1))])
    er = er[er <= hi]
    m = len(er)
    return (er, chi2_widths(rs, seq["gn"], seq["mu"], m), np.full(m, seq["gg"]),
            chi2_widths(rs, seq["gf"], seq["nu"], m), chi2_widths(rs, seq["gx"], seq["lam"], m))


def line_shapes(de, gam, delta):
    """psi, chi at the distances de = E - E_r (matrix) of resonances of total width gam, with
    the Doppler width delta (delta 0: the natural Lorentzian shapes)."""
    if delta <= 0:
        x = 2.0 * de / gam
        d = 1.0 / (1.0 + x * x)
        return d, x * d
    z = (de + 0.5j * gam) / delta
    # far from the line the asymptotic series i / sqrt(pi) (1/z + 1/(2 z^3) + 3/(4 z^5)),
    # better than 1e-5 beyond |z| = 8, is much faster than the Faddeeva function
    far = np.abs(z) > 8.0
    w = np.empty_like(z)
    zf = z[far]
    r = 1.0 / zf
    r2 = r * r
    w[far] = (1j / math.sqrt(math.pi)) * r * (1.0 + r2 * (0.5 + 0.75 * r2))
    w[~far] = wofz(z[~far])
    c = math.sqrt(math.pi) * gam / (2.0 * delta)
    return c * w.real, c * w.imag


def sample_sections(rs, rest, seqs, delta):
    """Elastic, capture, fission at random energies of one set of ladders (one per sequence),
    POINTS random energies per resonance of the window: each energy takes the NEAR resonances of
    each sequence nearest to it (the line shapes of the others, beyond NEAR / 2 spacings, are
    negligible for psi, and their chi, of either sign, cancel)."""
    dmax = max(s["d"] for s in seqs)
    width = NSPACE * dmax
    ladders = [(s, ladder(rs, s, -MARGIN * dmax, width + MARGIN * dmax)) for s in seqs]
    nres = sum(int(np.count_nonzero((lad[0] >= 0) & (lad[0] <= width))) for _, lad in ladders)
    # energies on a regular grid of random offset over the window (each energy as random as in
    # plain sampling, the lines' shapes integrated far better), at least POINTS per resonance and
    # two per line width (the Doppler width or the narrowest sequence's mean total width), at
    # most MAXPOINTS per resonance
    line = min(max(delta, s["gn"] + s["gg"] + s["gf"] + s["gx"]) for s in seqs)
    npoint = int(min(max(POINTS * nres, 2.0 * width / line), MAXPOINTS * nres)) + 16
    e = (np.arange(npoint) + rs.random()) * (width / npoint)
    el = np.full(npoint, rest[0])
    cap = np.full(npoint, rest[1])
    fis = np.full(npoint, rest[2])
    for s, (er, gn, gg, gf, gx) in ladders:
        gam = gn + gg + gf + gx
        ok = gam > 0
        er, gn, gg, gf, gam = er[ok], gn[ok], gg[ok], gf[ok], gam[ok]
        if len(er) == 0:
            continue
        near = min(NEAR, len(er))
        first = np.clip(np.searchsorted(er, e) - near // 2, 0, len(er) - near)
        idx = first[:, None] + np.arange(near)[None, :]
        psi, chi = line_shapes(e[:, None] - er[idx], gam[idx], delta)
        peak = s["pk"] * gn / gam
        cap += (psi * (peak * gg / gam)[idx]).sum(axis=1)
        fis += (psi * (peak * gf / gam)[idx]).sum(axis=1)
        el += ((psi * (peak * (s["c2"] - 1.0 + gn / gam))[idx]).sum(axis=1)
               + (chi * (peak * s["s2"])[idx]).sum(axis=1))
    return np.maximum(el, 0.0), cap, fis


def doppler_width(e, awri, temperature=TEMPERATURE):
    return math.sqrt(4.0 * KBOLTZ * temperature * e / awri) if temperature > 0 else 0.0


class Part:
    """One group's part in a range: its weighted width and dilute sections (b) of the
    library, and the sums outside the range of the group's Bondarenko integrals."""

    def __init__(self, w, lib, out_num, out_den, out_cur, out_curden, dil):
        self.w, self.lib = w, lib
        self.out_num, self.out_den = out_num, out_den  # {class: (ns0,)}, (ns0,)
        self.out_cur, self.out_curden = out_cur, out_curden
        self.dil = dil  # the group's dilute averages {class: b}


def scales(part, batches):
    """The ratio method's factors of the sampled elastic, capture and fission: the library's
    dilute averages over the means of the samples (1 where a mean is 0)."""
    n = sum(len(b[0]) for b in batches)
    out = []
    for k, c in enumerate(("el", "cap", "fi")):
        m = sum(float(b[k].sum()) for b in batches) / n
        out.append(part.lib[c] / m if m > 0 else 0.0)
    return out


def batch_sums(part, batch, scale, sigma0):
    """The sums over one batch's samples of sigma_x / (sigma_t + sigma_0) per class, of
    1 / (sigma_t + sigma_0), sigma_t / (sigma_t + sigma_0)^2 and 1 / (sigma_t + sigma_0)^2 at
    each sigma_0, and the number of samples, with the samples scaled by scale (where a scale is
    0 the section is the library's smooth one)."""
    lib = part.lib
    n = len(batch[0])
    sx = [batch[k] * scale[k] if scale[k] > 0 else np.full(n, lib[c])
          for k, c in enumerate(("el", "cap", "fi"))]
    smooth_ab = lib["ab"] - lib["cap"]
    tot = np.maximum(sx[0] + sx[1] + sx[2] + lib["in"] + smooth_ab + lib["mu"], 1e-30)
    phi = 1.0 / (tot[None, :] + np.asarray(sigma0)[:, None])
    sphi = phi.sum(axis=1)
    phi2 = phi * phi
    return {"el": phi @ sx[0], "in": lib["in"] * sphi, "ab": phi @ sx[1] + smooth_ab * sphi,
            "fi": phi @ sx[2], "mu": lib["mu"] * sphi, "t": phi @ tot, "den": sphi,
            "cur": phi2 @ tot, "curden": phi2.sum(axis=1), "n": n}


def combine(part, sums, sigma0):
    """{class: (ns0,)} of the group's factors from summed batch_sums: the range's samples
    weighted by its part of the group, the group's point-wise rest added."""
    n, w = sums["n"], part.w
    den = part.out_den + w * sums["den"] / n
    out = {}
    for c in CLASSES:
        d = part.dil[c]
        out[c] = (part.out_num[c] + w * sums[c] / n) / den / d if d > 0 else np.ones(len(sigma0))
    d = part.dil["t"]
    out["c"] = ((part.out_cur + w * sums["cur"] / n) / (part.out_curden + w * sums["curden"] / n) / d
                if d > 0 else np.ones(len(sigma0)))
    return out


def add(a, b):
    return b if a is None else {k: a[k] + b[k] for k in a}


def batch_error(part, fb, full, sigma0):
    """{class: largest relative error} of the factors full at sigma_0 >= SIGMA0_TESTED, from the
    spread of the factors fb of the single batches (each with its own ratio normalisation), for
    the classes of more than SHARE of the dilute total."""
    tested = np.asarray(sigma0) >= SIGMA0_TESTED
    err = {}
    for c in full:
        if c not in ("t", "c") and part.dil[c] <= SHARE * part.dil["t"]:
            continue
        v = np.array([x[c] for x in fb])
        e = v.std(axis=0, ddof=1) / math.sqrt(len(fb))
        err[c] = float((e / np.maximum(np.abs(full[c]), 1e-30))[tested].max())
    return err


def shield(ev, g, sig_cls, tot, f, dil, sigma0, key):
    """Replaces in f (gen_self_shielding.factors) the factors of the groups overlapping an
    unresolved range by those of the sampled ladders.  Returns [(el, eh, method, error, LSSF)] of
    the evaluation's ranges: method "ladders" with the largest statistical error of its groups, or
    "dilute" (no group above 4 eV in it, or parameters that give no resonance)."""
    try:
        ranges = unresolved_ranges(ev)
    except (channels.Unsupported, ValueError, IndexError, KeyError):
        return []
    out = []
    e = g.e
    edges = g.up  # increasing
    ng = g.ng
    cap = g.sig.get(102, np.zeros_like(e))
    for rng, lssf in ranges:
        worst, done = 0.0, 0
        for i in range(ng):  # increasing-energy group index
            lo, hi = max(edges[i], rng.el), min(edges[i + 1], rng.eh)
            if hi <= lo or edges[i] < 4.0:
                continue
            gl = ng - 1 - i  # library order
            eref = math.sqrt(lo * hi)
            pot, seqs, awri = sequences_at(rng, eref)
            seqs, rest = split_sequences(pot, [s for s in seqs if s["gn"] > 0])
            if not seqs:
                continue
            # the group's points (the integration points of g lie between nodes, the group
            # limits among them) and those in the range
            sel = (e > edges[i]) & (e < edges[i + 1])
            ee, ww, tt = e[sel], g.wde[sel], tot[sel]
            inside = (ee >= lo) & (ee <= hi)
            wout = ww * ~inside
            wpart = float(ww[inside].sum())
            if wpart <= 0:
                continue
            lib = {c: float((sig_cls[c][sel] * ww)[inside].sum()) / wpart for c in sig_cls}
            lib["cap"] = float((cap[sel] * ww)[inside].sum()) / wpart
            s0 = np.asarray(sigma0)[:, None]
            phi = wout[None, :] / (tt[None, :] + s0)
            out_num = {c: phi @ sig_cls[c][sel] for c in sig_cls}
            out_num["t"] = phi @ tt
            out_den = phi.sum(axis=1)
            phi2 = phi / (tt[None, :] + s0)
            out_cur = phi2 @ tt
            out_curden = phi2.sum(axis=1)
            part = Part(wpart, lib, out_num, out_den, out_cur, out_curden,
                        {c: dil[c][gl] for c in list(sig_cls) + ["t"]})
            rs = np.random.default_rng([SEED, int(key[0]), int(key[1]), gl])
            delta = doppler_width(eref, awri)
            batches, fb = [], []
            for _ in range(MAXROUNDS):
                for _ in range(NBATCH):
                    b = sample_sections(rs, rest, seqs, delta)
                    batches.append(b)
                    fb.append(combine(part, batch_sums(part, b, scales(part, [b]), sigma0), sigma0))
                mean = {c: np.mean([x[c] for x in fb], axis=0) for c in fb[0]}
                errs = batch_error(part, fb, mean, sigma0)
                err = max(errs.values())
                if err < TARGET:
                    break
            sc = scales(part, batches)
            tot_sums = None
            for b in batches:
                tot_sums = add(tot_sums, batch_sums(part, b, sc, sigma0))
            fac = combine(part, tot_sums, sigma0)
            if DEBUG:
                print("group %d %.4g-%.4g: %d ladder sets, errors %s" % (gl + 1, lo, hi, len(batches),
                      " ".join("%s %.2g" % kv for kv in errs.items())))
            for c, v in fac.items():
                f[c][gl, :] = v
            worst = max(worst, err)
            done += 1
        out.append((rng.el, rng.eh, "ladders" if done else "dilute", worst, lssf))
    return out
