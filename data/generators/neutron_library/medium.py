"""Media of the library (nuclides and natural elements) and the binary writer."""

import math
import os
import struct

import numpy as np

import distributions as dist
import groups

NG = 260
NGG = 42
# discrete cosines per transfer: one per cosine bin of the angular quantities, the bin's mean
# cosine with the bin's probability (a transfer known only by its cosine moments, of a thermal
# scattering law, has the three-point Gauss rule of five moments and no probability beyond)
NANSCT = dist.NBIN
NGAUSS = 3
NPXSEC = 6
NPKERM = 19
NNUCHI = 5
UP_CUT = 1e-7  # upscatter entries below this probability are dropped (the row renormalised)
ISO_SHARE = 1e-9  # a transfer at most this part of which has an angular law is uniform in the cosine
# A transfer whose cumulative distribution of the cosine departs from the uniform one by at most
# ISO_CDF_TOL at every bin limit is sampled uniformly: no cone about the direction then holds a
# share differing by more than that, and a continuous law stands in for a nearly flat one better
# than discrete cosines.  A transfer known by its moments alone is uniform where its first five
# are those of the uniform law within ISO_MOMENTS_TOL (three Gauss cosines give <mu^6> = 0.120 for
# 1/7).
ISO_CDF_TOL = 0.01
ISO_MOMENTS_TOL = 0.02
ISO_MOMENTS = dist.ISO_MOMENTS
BINNED_SHARE = 1e-9  # a transfer all but this part of which is known in the bins has binned cosines
# The forward shapes (the companion table FORWARD_FILE beside the library): a forward bin of a
# binned transfer from a group above FWD_E_MIN gets its NSUB cells of 0.05 (their probabilities
# given the bin and their mean cosines) where the law the transport draws the bin's cosine by, of
# the bin's mean alone (in_bin_cells), puts a share into some cell that departs from the
# transfer's own by more than FWD_TOL of the larger of the two and by more than FWD_FLOOR of the
# bin (a law with a maximum or a minimum inside the bin, as the diffraction peaks of elastic
# scattering have, or one that rises more steeply than the in-bin law), in a bin that holds at
# least FWD_MIN_SHARE of the group's transfers.  Below FWD_E_MIN no law has structure within 0.2
# of the cosine (the diffraction minima of lead lie beyond 0.8 below 1 MeV), and the transfers of
# the thermal groups are sampled cosines whose cells would hold their noise.
FORWARD_FILE = "neuxsc_forward.bin"
FWD_TOL = 0.05
FWD_FLOOR = 0.01
FWD_MIN_SHARE = 1e-4
FWD_E_MIN = 1.0e6  # eV, the lower limit of the lowest group with forward shapes
MN_GEV = 0.93956542052
C_CM = 29979245800.0


class Medium:
    pass


def mix(parts):
    """Abundance-weighted sum of nuclide group data: parts = [(nuclide, fraction)]."""
    m = Medium()
    first = parts[0][0]
    for attr in ("sigt", "S", "M", "Siso", "Sbin", "gam", "kerma", "light", "resev", "nu3", "chi",
                 "chid"):
        setattr(m, attr, sum(f * getattr(n, attr) for n, f in parts))
    m.parts = {k: sum(f * n.parts[k] for n, f in parts) for k in first.parts}
    m.resid = {}
    for n, f in parts:
        for k, v in n.resid.items():
            m.resid[k] = m.resid.get(k, 0.0) + f * v
    return m


# Media of bound scatterers besides the natural elements: (kind, Z, name, what the origin says)
BOUND_MEDIA = [("graphite", 6, "GRAPHITE", "bound in crystalline graphite")]


# The rule for an isotope of a natural element that has no data.  A stand-in must get right what
# the isotope's share matters for: the element's thermal absorption, its scattering and its main
# threshold reactions.  The isotope's own values are unknown, so the rule asks the data the
# library has: only where the element's stable, non-trace isotopes with data (at least two of
# them) agree in every one of these quantities within LIKENESS_TOL is a share of another isotope
# taken to behave as theirs; and the stand-in's own residual nuclei may grow by at most
# RESIDUE_TOL (its share over the stand-in's own).  A trace isotope (under TRACE_PCT of the
# element) or a radioactive one is never a stand-in.  Where no stand-in passes, the isotope is
# left out: the element's medium holds the other isotopes at their natural shares, not
# renormalised, so that every reaction of an isotope with data keeps its rate per atom of the
# element and the left-out atoms are absent from the cross sections (a renormalisation would
# give the share to the mixture of the others, which is a stand-in the rule has refused).
TRACE_PCT = 1.0
LIKENESS_TOL = 0.15
RESIDUE_TOL = 0.05
THERMAL_EV = 0.0253
SCATTER_EV = (1e3, 5e6)  # the range of the mean scattering cross section
FAST_EV = 14.1e6
QUANTITIES = ("thermal absorption", "scattering", "(n,p)+(n,a) at 14 MeV", "(n,2n) at 14 MeV")


def _group_of(e_ev):
    edges = groups.neutron_edges()  # eV, decreasing
    return int(np.clip(np.searchsorted(-edges, -e_ev) - 1, 0, NG - 1))


def nuclide_quantities(n):
    """What a share of an isotope matters for, from its group data (barn): the non-elastic cross
    section (capture and the reactions without neutron) in the group of 0.0253 eV, the
    flux-weighted mean of the scattering cross section (total less non-elastic) from 1 keV to
    5 MeV, and the (n,p) plus (n,alpha) and the (n,2n) cross sections in the group of 14.1 MeV."""
    edges = groups.neutron_edges()
    th, fast = _group_of(THERMAL_EV), _group_of(FAST_EV)
    mid = np.sqrt(edges[:-1] * edges[1:])
    sel = (mid >= SCATTER_EV[0]) & (mid <= SCATTER_EV[1])
    scat = n.sigt - n.parts["nonel"]
    w = n.flux[sel]
    return {QUANTITIES[0]: float(n.parts["nonel"][th]),
            QUANTITIES[1]: float(np.sum(w * scat[sel]) / np.sum(w)),
            QUANTITIES[2]: float(n.parts["pnp"][fast] + n.parts["pna"][fast]),
            QUANTITIES[3]: float(n.parts["pxn"][fast])}


def choose_stand_ins(nat, quantities, stable, label):
    """For each natural isotope of an element without data, its stand-in or None (left out) and
    the reason.  nat = {A: natural share %}; quantities = {A: nuclide_quantities} of the isotopes
    with data; stable = the stable mass numbers; label(A) names an isotope.  Returns
    {A: (stand-in A or None, reason)}."""
    admissible = sorted(a for a in quantities if a in stable and nat.get(a, 0.0) >= TRACE_PCT)
    unlike = []
    if len(admissible) >= 2:
        for q in QUANTITIES:
            v = [quantities[a][q] for a in admissible]
            lo, hi = min(v), max(v)
            if not (lo > 0 and hi <= (1.0 + LIKENESS_TOL) * lo) and hi > 0:
                unlike.append("%s (%s)" % (q, ", ".join("%s %.3g b" % (label(a), quantities[a][q])
                                                        for a in admissible)))
    out = {}
    for a, pct in sorted(nat.items()):
        if a in quantities:
            continue
        if not admissible:
            out[a] = (None, "the element has no stable isotope of %g %% or more with data" % TRACE_PCT)
            continue
        if len(admissible) < 2:
            out[a] = (None, "%s is the element's only stable isotope of %g %% or more with data: "
                      "nothing shows its data fit another isotope" % (label(admissible[0]), TRACE_PCT))
            continue
        if unlike:
            out[a] = (None, "its isotopes with data differ in " + " and ".join(unlike))
            continue
        fits = [x for x in admissible if pct <= RESIDUE_TOL * nat[x]]
        if not fits:
            out[a] = (None, "its share would raise the residues of %s by %.3g %% or more"
                      % (label(max(admissible, key=lambda x: nat[x])),
                         100.0 * pct / max(nat[x] for x in admissible)))
            continue
        use = min(fits, key=lambda x: (abs(x - a), -nat[x], -x))
        out[a] = (use, "its isotopes with data agree within %g %% in %s" % (
            100 * LIKENESS_TOL, ", ".join(QUANTITIES)))
    return out


def reaction_products(z, a, radioactive, label):
    """The radioactive products of the main reactions of nuclide (z, a): what a missing share
    does not make."""
    out = []
    for what, zz, aa in (("n,g", z, a + 1), ("n,p", z - 1, a), ("n,2n", z, a - 1),
                         ("n,a", z - 2, a - 3)):
        if zz >= 1 and aa >= zz and radioactive(zz, aa):
            out.append("%s from %s(%s)" % (label(zz, aa), label(z, a), what))
    return out


def build_media(nuclides, bound, ab, nuclide_name, element_names, want_all, default_z,
                stable=None, radioactive=None, label=None):
    """The library's media: per element the natural element and its nuclides.  bound holds the
    nuclides processed with a thermal scattering law, {kind: {(Z, A): nuclide}}: hydrogen bound in
    water is the natural HYDROGEN and HYDROG-1 (A = 1; HYDROG-1 with A = 31 the free gas); the
    natural carbon of crystalline graphite is the medium GRAPHITE, after the carbon nuclides.
    stable(z, a), radioactive(z, a) and label(z, a) ("58Co") come from the nuclide table; an
    isotope without data is stood in or left out by choose_stand_ins.  Returns the media, the
    notes of the manifest and the lines "missing: ELEMENT Z A ISOTOPE share% stand-in|left-out |
    text" (the text in clauses separated by "; ")."""
    media, notes, missing = [], [], []
    water = bound.get("water", {})
    zs = sorted(set(z for z, a in nuclides))
    stable = stable or (lambda z, a: True)
    radioactive = radioactive or (lambda z, a: False)
    label = label or (lambda z, a: "%d%s" % (a, nuclide_name(z, a).split("-")[0].capitalize()))

    def natural(z, with_bound):
        isos = sorted(a for zz, a in nuclides if zz == z)
        nat = ab.get(z, {})
        quantities = {a: nuclide_quantities(nuclides[(z, a)]) for a in isos if a in nat}
        choice = choose_stand_ins(nat, quantities, set(a for a in nat if stable(z, a)),
                                  lambda x: nuclide_name(z, x))
        parts, origin, out = [], [], []
        # every natural share over their sum (in the order of the mass numbers): a left-out
        # share stays missing, and an element whose isotopes all have data is mixed as before
        total = sum(pct / 100.0 for _, pct in sorted(nat.items()))
        for a, pct in sorted(nat.items()):
            use = a if a in isos else choice[a][0]
            if use is None:
                out.append("%d:%.10g%%" % (a, pct))
                continue
            src = with_bound.get((z, use), nuclides[(z, use)]) if with_bound else nuclides[(z, use)]
            parts.append((src, pct / 100.0))
            origin.append("%d:%.10g%%" % (use, pct))
        if not parts:
            return None, origin, out, choice
        m = mix([(n, f / total) for n, f in parts])
        return m, origin, out, choice

    def explain(z, choice, m):
        """The manifest's lines for the stood-in and left-out isotopes of element z."""
        nat = ab[z]
        name = element_names[z]
        held = [a for a in sorted(nat) if (z, a) in nuclides]
        held_pct = sum(nat[a] for a in held) / sum(nat.values()) * 100.0
        th = _group_of(THERMAL_EV)
        absorb = float(m.parts["nonel"][th]) if m is not None else 0.0
        for a, (use, why) in sorted(choice.items()):
            pct = nat[a]
            lost = reaction_products(z, a, radioactive, label)
            if use is None:
                text = ("neutrons pass its atoms: %s is %s at %s natural share%s, %.4g %% of its "
                        "atoms, with %s absorption (%.3g b per atom of the element at 0.0253 eV)"
                        % (name, " ".join(nuclide_name(z, x) for x in held),
                           "their" if len(held) > 1 else "its", "s" if len(held) > 1 else "",
                           held_pct, "their" if len(held) > 1 else "its", absorb))
            else:
                text = ("its share scatters, captures and reacts as %s, whose residues are %.3g %% "
                        "above their own" % (nuclide_name(z, use), 100.0 * pct / nat[use]))
            if lost:
                text += "; not produced: " + ", ".join(lost)
            text += "; why: " + why
            missing.append("missing: %s %d %d %s %.6g %s | %s" % (
                name, z, a, nuclide_name(z, a), pct,
                "left-out" if use is None else nuclide_name(z, use), text))

    for z in zs:
        isos = sorted(a for zz, a in nuclides if zz == z)
        nat = ab.get(z, {})
        if z in element_names and nat:
            m, origin, out, choice = natural(z, water if z == 1 else None)
            explain(z, choice, m)
            if m is None:
                notes.append("%s: no natural isotope has data or a stand-in: no medium of the "
                             "element" % element_names[z])
            else:
                m.name, m.id1, m.id2, m.id3 = element_names[z], z, -2, 296
                m.origin = "natural, " + " ".join(origin) + (
                    " (bound in water)" if z == 1 and (1, 1) in water else "") + (
                    "; left out: " + " ".join(out) if out else "")
                media.append(m)
        for a in isos:
            if z == 1 and a == 1 and (1, 1) in water:
                m = mix([(water[(1, 1)], 1.0)])
                m.name, m.id1, m.id2, m.id3 = nuclide_name(1, 1), 1, 1, 296
                m.origin = "H-1 bound in water"
                media.append(m)
                m = mix([(nuclides[(1, 1)], 1.0)])
                m.name, m.id1, m.id2, m.id3 = nuclide_name(1, 1), 1, 31, 296
                m.origin = "H-1 free gas"
                media.append(m)
                continue
            m = mix([(nuclides[(z, a)], 1.0)])
            m.name, m.id1, m.id2, m.id3 = nuclide_name(z, a), z, a, 296
            m.origin = "nuclide"
            media.append(m)
        for kind, bz, name, what in BOUND_MEDIA:
            held = bound.get(kind, {})
            if bz != z or not held or not ab.get(z):
                continue
            m, origin, out, _ = natural(z, held)
            if m is None:
                continue
            m.name, m.id1, m.id2, m.id3 = name, z, -2, 296
            m.origin = "natural, " + " ".join(origin) + " (%s)" % what + (
                "; left out: " + " ".join(out) if out else "")
            missing_law = [a for a in isos if (z, a) not in held]
            if missing_law:
                notes.append("%s: %s without the scattering law" % (
                    name, " ".join(nuclide_name(z, a) for a in missing_law)))
            media.append(m)
    return media, notes, missing


ONE32 = float(np.nextafter(np.float32(1.0), np.float32(0.0)))  # the largest single cosine below 1


def two_point(m1, m2, m3):
    """Two cosines and the probability of the first from the first three moments; where those
    cosines would leave (-1, 1), the single cosine of the mean (kept inside)."""
    var = m2 - m1 * m1
    inside = lambda v: min(ONE32, max(-ONE32, v))
    if var < 1e-10:
        mu = inside(m1)
        return mu, mu, 0.5
    a = (m1 * m2 - m3) / var
    b = -(m2 + a * m1)
    disc = max(a * a - 4.0 * b, 0.0)
    x1 = 0.5 * (-a - math.sqrt(disc))
    x2 = 0.5 * (-a + math.sqrt(disc))
    if x1 <= -ONE32 or x2 >= ONE32 or x2 - x1 < 1e-12:
        mu = inside(m1)
        return mu, mu, 0.5
    p1 = min(1.0, max(0.0, (x2 - m1) / (x2 - x1)))
    return x1, x2, p1


def gauss_cosines(mom, n):
    """For each row of mom (shape (N, 2n-1): the cosine moments <mu^k>, k = 1..2n-1, of a law) n
    cosines (increasing) and their probabilities with those moments: the n-point Gauss rule of
    the law, from the roots of its orthogonal polynomial of degree n.  Returns (x, w, ok); ok is
    false where the moments are not those of a law on [-1, 1] of n or more points (the rule would
    have complex or coinciding cosines, cosines outside [-1, 1] or negative weights) or where the
    rule misses them by more than 1e-6."""
    mom = np.asarray(mom, dtype=float)
    nr = len(mom)
    m = np.concatenate([np.ones((nr, 1)), mom[:, :2 * n - 1]], axis=1)
    h = np.stack([m[:, i:i + n] for i in range(n)], axis=1)  # Hankel matrices (nr, n, n)
    x = np.zeros((nr, n))
    w = np.zeros((nr, n))
    ok = np.abs(np.linalg.det(h)) > 1e-300
    if not ok.any():
        return x, w, ok
    c = np.linalg.solve(h[ok], -m[ok, n:2 * n][:, :, None])[:, :, 0]  # x^n + sum c_j x^j
    comp = np.zeros((len(c), n, n))
    comp[:, 1:, :-1] = np.eye(n - 1)
    comp[:, :, -1] = -c
    roots = np.linalg.eigvals(comp)
    real = np.all(np.abs(roots.imag) <= 1e-9, axis=1) & np.all(np.isfinite(roots), axis=1)
    xr = np.sort(np.where(np.isfinite(roots.real), roots.real, 0.0), axis=1)
    # a rule holds only with its cosines inside (-1, 1), also in single precision: a root at or
    # beyond a limit would be a cosine of 1 (or -1) the law does not have
    real &= (xr[:, 0] > -ONE32) & (xr[:, -1] < ONE32) & np.all(np.diff(xr, axis=1) >= 1e-9, axis=1)
    xr = np.clip(xr, -ONE32, ONE32)
    v = np.stack([xr ** k for k in range(n)], axis=1)  # (., n powers, n cosines)
    wr = np.zeros_like(xr)
    good = real & (np.abs(np.linalg.det(v)) > 1e-300)
    if good.any():
        wr[good] = np.linalg.solve(v[good], m[ok][good][:, :n, None])[:, :, 0]
    good &= np.all(wr >= -1e-9, axis=1)
    wr = np.maximum(wr, 0.0)
    wr /= np.where(wr.sum(axis=1) > 0, wr.sum(axis=1), 1.0)[:, None]
    back = np.stack([np.sum(wr * xr ** (k + 1), axis=1) for k in range(2 * n - 1)], axis=1)
    good &= np.max(np.abs(back - m[ok][:, 1:2 * n]), axis=1) <= 1e-6
    idx = np.nonzero(ok)[0]
    x[idx], w[idx] = xr, wr
    ok[idx] = good
    return x, w, ok


def moment_cosines(mom):
    """NANSCT cosines and cumulative probabilities of transfers known by their cosine moments
    mom (shape (N, 5)): the three-point Gauss rule of all five where they allow it, else the two
    cosines of the first three; the last cosine repeated with no probability of its own up to
    NANSCT."""
    x, w, ok = gauss_cosines(mom, NGAUSS)
    cum = np.cumsum(w, axis=1)
    cum[:, -1] = 1.0
    for i in np.nonzero(~ok)[0]:
        x1, x2, p1 = two_point(*mom[i, :3])
        cum[i] = [p1] + [1.0] * (NGAUSS - 1)
        x[i] = [x1] + [x2] * (NGAUSS - 1)
    pad = NANSCT - NGAUSS
    return (np.concatenate([cum, np.ones((len(cum), pad))], axis=1),
            np.concatenate([x, np.repeat(x[:, -1:], pad, axis=1)], axis=1))


def binned_cosines(q):
    """NANSCT cosines and cumulative probabilities of transfers with the angular quantities q
    (shape (N, NQ)): per cosine bin its mean cosine with its probability.  A bin without
    probability has its middle; a bin whose mean falls outside it (the rounding of a bin with
    almost nothing) has its middle too, so that every cosine lies inside its bin."""
    p = np.maximum(q[:, dist.PROB], 0.0)
    m1 = q[:, dist.FIRST]
    lo, hi = dist.BIN_EDGES[:-1], dist.BIN_EDGES[1:]
    mid = 0.5 * (lo + hi)
    c = np.where(p > 0, m1 / np.where(p > 0, p, 1.0), mid[None, :])
    c = np.where((c >= lo[None, :]) & (c <= hi[None, :]), c, mid[None, :])
    tot = p.sum(axis=1)
    cum = np.cumsum(p, axis=1) / np.where(tot > 0, tot, 1.0)[:, None]
    cum[:, -1] = 1.0
    return cum, c


def iso_binned(q):
    """True where the binned law of q (shape (N, NQ)) is within ISO_CDF_TOL of the uniform law
    at every bin limit."""
    p = np.maximum(q[:, dist.PROB], 0.0)
    tot = p.sum(axis=1)
    cdf = np.cumsum(p, axis=1) / np.where(tot > 0, tot, 1.0)[:, None]
    uni = (dist.BIN_EDGES[1:] + 1.0) / 2.0
    return (tot > 0) & (np.max(np.abs(cdf - uni[None, :]), axis=1) <= ISO_CDF_TOL)


def in_bin_cells(lo, hi, mean, edges):
    """The probabilities of the cells between edges (inside [lo, hi]) under the law the transport
    draws a bin's cosine by from the bin's mean alone (group_services.cpp, cosine_in_bin): with
    the bin of width h about its centre c0, d = mean - c0 and x the distance from the end away
    from the mean over h, the cumulative probability in x is (1 - q) x + q x^2, q = 6 |d| / h,
    where q <= 1, and x^n, n = s / (1 - s), s = |d| / h + 1/2, beyond."""
    h = hi - lo
    d = mean - 0.5 * (lo + hi)
    q = 6.0 * abs(d) / h
    x = (np.asarray(edges, dtype=float) - lo) / h if d >= 0 else (hi - np.asarray(edges)) / h
    x = np.clip(x, 0.0, 1.0)
    if q <= 1.0:
        cdf = (1.0 - q) * x + q * x * x
    else:
        s = abs(d) / h + 0.5
        cdf = np.ones_like(x) if s >= 1.0 else x ** (s / (1.0 - s))
    p = np.diff(cdf)
    return p if d >= 0 else -p


def forward_cells(q, cos, share):
    """The forward cells of one transfer of angular quantities q (shape (NQ,)), library cosines
    cos (its bins' mean cosines, single precision) and probability share among its group's
    transfers: a list of (bin, cumulative probabilities of the cells given the bin, mean cosines
    of the cells) for the forward bins (numbered from 1) whose shape the in-bin law misses (the
    criterion above)."""
    out = []
    p_all = np.maximum(q[dist.PROB], 0.0)
    tot = p_all.sum()
    for k in range(dist.NFWD):
        j = dist.NBIN - dist.NFWD + k  # the bin, from 0
        pb = p_all[j]
        if tot <= 0 or share * pb < FWD_MIN_SHARE * tot:
            continue
        lo, hi = dist.BIN_EDGES[j], dist.BIN_EDGES[j + 1]
        mean = float(cos[j])
        if not lo < mean < hi:
            continue
        cells = slice(k * dist.NSUB, (k + 1) * dist.NSUB)
        pc = np.maximum(q[dist.SUBP][cells], 0.0)
        fc = q[dist.SUBF][cells]
        if pc.sum() <= 0:
            continue
        edges = dist.SUB_EDGES[k * dist.NSUB:(k + 1) * dist.NSUB + 1]
        mid = 0.5 * (edges[1:] + edges[:-1])
        mc = np.where(pc > 0, fc / np.where(pc > 0, pc, 1.0), mid)
        mc = np.where((mc > edges[:-1]) & (mc < edges[1:]), mc, mid)
        cond = pc / pc.sum()
        law = in_bin_cells(lo, hi, mean, edges)
        gap = np.abs(cond - law)
        if not np.any((gap > FWD_TOL * np.maximum(cond, law)) & (gap > FWD_FLOOR)):
            continue
        # the cells' means put together keep the bin's mean cosine: the rest of the rounding
        # goes to the cell of most probability (within it)
        m32 = mc.astype(np.float32)
        big = int(np.argmax(cond))
        fix = (mean - float(np.sum(cond * m32.astype(np.float64)))) / cond[big]
        m32[big] = np.float32(min(max(float(m32[big]) + fix, edges[big]), edges[big + 1]))
        cum = np.cumsum(cond)
        cum[-1] = 1.0
        out.append((j + 1, cum.astype(np.float32), m32))
    return out


def cosines32(c):
    """The cosines in single precision, a cosine inside (-1, 1) kept inside."""
    c32 = np.asarray(c, dtype=np.float32)
    edge = (np.abs(c) < 1.0) & (np.abs(c32) >= 1.0)
    return np.where(edge, np.sign(c) * np.float32(ONE32), c32).astype(np.float32)


def finalize(m, nupsc):
    """Per-group tables of one medium, in the library's order and precision."""
    f32 = np.float32
    sigt = m.sigt
    prod = m.parts["prod"]
    pn = np.where(sigt > 0, prod / np.where(sigt > 0, sigt, 1.0), 0.0)
    m.t_sigt = sigt.astype(f32)
    m.t_pnabs = pn.astype(f32)
    m.t_sigst = (m.t_pnabs.astype(f32) * m.t_sigt).astype(f32)
    rows, angp, angc, lens, starts = [], [], [], [], []
    fwd = []  # the forward cells: (entry of the medium from 0, bin from 1, cumulative, means)
    # the transport samples a transfer without angular data of a medium of hydrogen as
    # scattering on hydrogen, not uniformly: its transfers keep their cosines
    hydrogen = "HYDR" in m.name
    pnup = np.zeros(NG)
    n = 0
    edges = groups.neutron_edges()
    for g in range(NG):
        fwd_group = edges[g + 1] >= FWD_E_MIN * (1.0 - 1e-9)
        s = m.S[g].copy()
        lo = max(0, g - nupsc)
        s[:lo] = 0.0
        tot = s.sum()
        if tot <= 0:
            s = np.zeros(NG)
            s[g] = 1.0
            tot = 1.0
        p = s / tot
        nz = np.nonzero(p > 0)[0]
        last = max(g, nz[-1]) if len(nz) else g
        first_grp = g - nupsc  # may be below 0: those entries stay empty
        ent = np.zeros(last - first_grp + 1)
        mom = np.zeros((m.M.shape[0], len(ent)))
        iso = np.zeros(len(ent), dtype=bool)
        inbins = np.zeros(len(ent), dtype=bool)
        for t in range(len(ent)):
            gg = first_grp + t
            if 0 <= gg < NG and p[gg] > 0:
                ent[t] = p[gg]
                mom[:, t] = m.M[:, g, gg] / s[gg] if s[gg] > 0 else 0.0
                inbins[t] = s[gg] > 0 and m.Sbin[g, gg] >= s[gg] * (1.0 - BINNED_SHARE)
                # a transfer made only of emissions uniform in the cosine, or one whose law is
                # that of the uniform law within the tolerances, is sampled uniformly
                iso[t] = s[gg] > 0 and not hydrogen and (
                    m.Siso[g, gg] >= s[gg] * (1.0 - ISO_SHARE) or
                    (bool(iso_binned(mom[:, t][None, :])[0]) if inbins[t] else
                     np.max(np.abs(mom[:dist.NMOM, t] - ISO_MOMENTS)) <= ISO_MOMENTS_TOL))
        e32 = ent.astype(f32)
        # the single-precision row sums to 1: the rounding goes to its largest entry
        k = int(np.argmax(e32))
        e32[k] = f32(e32[k] + f32(1.0 - float(np.sum(e32.astype(np.float64)))))
        pnup[g] = float(np.sum(e32[:nupsc].astype(np.float64)))
        lens.append(len(ent))
        starts.append(n)
        n += len(ent)
        rows.append(e32)
        cum, cos = binned_cosines(mom.T)
        if not inbins.all():
            cm_, cs_ = moment_cosines(mom[:dist.NMOM].T)
            cum = np.where(inbins[:, None], cum, cm_)
            cos = np.where(inbins[:, None], cos, cs_)
        for t in range(len(ent)):
            if iso[t] or ent[t] <= 0:
                # no angular data (or no transfer): the transport samples the cosine uniformly
                angp.append([-1.0] * NANSCT)
                angc.append([0.0] * NANSCT)
                continue
            angp.append(list(cum[t]))
            c32 = cosines32(cos[t])
            angc.append(list(c32))
            if inbins[t] and not hydrogen and fwd_group:
                for b, cc, mc in forward_cells(mom[:, t], c32, ent[t]):
                    fwd.append((n - len(ent) + t, b, cc, mc))
    m.t_rows = np.concatenate(rows).astype(f32)
    m.t_lens = np.array(lens, dtype=np.int32)
    m.t_starts = np.array(starts, dtype=np.int32)
    m.t_angp = np.array(angp, dtype=f32).ravel()
    m.t_angc = np.array(angc, dtype=f32).ravel()
    m.t_pnup = pnup.astype(f32)
    m.t_fwd = fwd
    safe = np.where(sigt > 0, sigt, 1.0)
    gsum = m.gam.sum(axis=1)
    m.t_gamgen = np.where(sigt > 0, gsum / safe, 0.0).astype(f32)
    gm = np.zeros((NG, NGG))
    for g in range(NG):
        if gsum[g] > 0:
            gm[g] = m.gam[g] / gsum[g]
    m.t_n2g = gm.astype(f32).ravel()
    m.t_nufis = np.where(sigt > 0, m.nu3[:, 0] / safe, 0.0).astype(f32)
    m.t_kerma = np.where(sigt > 0, m.kerma[:, 0] / safe, 0.0).astype(f32)
    m.t_pkerma = (m.kerma / safe[:, None]).astype(f32).ravel()
    pp = np.zeros((NG, NPXSEC))
    for i, k in enumerate(("nonel", "pxn", "pfis", "pngam", "pnp", "pna")):
        pp[:, i] = np.clip(m.parts[k] / safe, 0.0, 1.0)
    m.t_partials = pp.astype(f32).ravel()
    # fission values
    fis = m.parts["fis"]
    if np.any(fis > 0):
        fs = np.where(fis > 0, fis, 1.0)
        nu = np.zeros((NG, NNUCHI))
        nu[:, 0] = np.where(fis > 0, m.nu3[:, 0] / fs, 0.0)
        nu[:, 1] = np.where(fis > 0, m.nu3[:, 1] / fs, 0.0)
        nu[:, 2] = np.where(fis > 0, m.nu3[:, 2] / fs, 0.0)
        nu[:, 3] = m.chi / m.chi.sum() if m.chi.sum() > 0 else 0.0
        nu[:, 4] = m.chid / m.chid.sum() if m.chid.sum() > 0 else 0.0
        m.t_nuinfo = nu.astype(f32).ravel()
    else:
        m.t_nuinfo = None
    # residual nuclei and light particles, per non-elastic non-fission collision (the transport
    # samples them there, with the weight of such collisions); the reactions with one neutron out,
    # which the transport takes as scattering, add theirs, so that a group's collisions making
    # residues (resev) may exceed those: its block then starts with the weight entry (-1, S),
    # S = resev / base, the residues' weight per such collision, and the probabilities and
    # means that follow are per collision making residues (S base)
    base = m.parts["nonel"] - fis
    species = sorted(k for k, v in m.resid.items() if np.any(v > 0))
    if (species or np.any(m.light > 0)) and np.any(base > 0):
        cum_counts = []
        count = 0
        pairs = []
        for g in range(NG):
            gp = []
            if base[g] > 0:
                norm = base[g]
                if m.resev[g] > base[g] * (1.0 + 1e-6):
                    s32 = float(f32(m.resev[g] / base[g]))
                    gp.append((-1, s32))
                    norm = s32 * base[g]
                c = 0.0
                for i, sp in enumerate(species):
                    v = m.resid[sp][g]
                    if v > 0:
                        c += v / norm
                        gp.append((i + 1, min(c, 1.0)))
                for k in range(5):
                    if m.light[g, k] > 0:
                        gp.append((-(k + 2), m.light[g, k] / norm))
            count += 2 * len(gp)
            cum_counts.append(count)
            pairs.append(gp)
        m.t_resid = (species, cum_counts, pairs)
    else:
        m.t_resid = None


def needed_upscatter(m):
    need = 0
    for g in range(NG):
        s = m.S[g]
        tot = s.sum()
        if tot <= 0:
            continue
        up = np.nonzero(s[:g] / tot > UP_CUT)[0]
        if len(up):
            need = max(need, g - up[0])
    return need


def _rec(f, payload):
    f.write(struct.pack("<i", len(payload)))
    f.write(payload)
    f.write(struct.pack("<i", len(payload)))


def _reals(a):
    return np.asarray(a, dtype="<f4").tobytes()


def _ints(a):
    return np.asarray(a, dtype="<i4").tobytes()


def group_tables():
    edges = groups.neutron_edges()
    gedges = groups.gamma_edges()
    e = np.geomspace(1e-5, 2e7, 400000)
    e = np.unique(np.concatenate([e, edges]))
    w = groups.weight(e)
    v = np.sqrt(2.0 * e * 1e-9 / MN_GEV) * C_CM
    emean, vmean = [], []
    for g in range(NG):
        m = (e >= edges[g + 1]) & (e <= edges[g])
        ee, ww, vv = e[m], w[m], v[m]
        fl = np.trapz(ww, ee)
        emean.append(np.trapz(ww * ee, ee) / fl)
        vmean.append(fl / np.trapz(ww / vv, ee))
    return edges * 1e-9, gedges * 1e-9, np.array(emean) * 1e-9, np.array(vmean)


def write_library(path, media, title):
    nupsc = max(needed_upscatter(m) for m in media)
    for m in media:
        finalize(m, nupsc)
    edges, gedges, emean, vmean = group_tables()
    with open(path, "wb") as f:
        ident = "Indep pKermas nuInfo group library 260n+42g 296 K".ljust(80)[:80]
        _rec(f, ident.encode("ascii"))
        _rec(f, _ints([len(media) * 954529 + NG * 977 + (NG + NGG)]))
        _rec(f, _reals(edges))
        _rec(f, _reals(gedges))
        _rec(f, _reals(emean))
        _rec(f, _reals(vmean))
        _rec(f, title.ljust(80)[:80].encode("ascii"))
        addr = 0
        for m in media:
            nent = len(m.t_rows)
            lb = 2 * NG + 2 * NGG
            irsg = addr
            indwg = irsg
            isdwv = indwg + NG
            ixstlc = irsg + lb
            ixsslc = ixstlc + NG
            inusct = ixsslc + NG
            invctg = inusct + NG
            igvctg = invctg + NG
            ifsspg = igvctg + NG
            ipdwpm = ifsspg + NG
            iangpr = ipdwpm + nent
            ianmtx = iangpr + nent * NANSCT
            itpn2g = ianmtx + nent * NANSCT
            istrsz = itpn2g + NG * NGG - ixstlc
            npdwsc = int(max(m.t_lens)) - nupsc - 1
            header = [ixstlc, igvctg, ifsspg, itpn2g, ipdwpm, ianmtx, istrsz, iangpr, isdwv, irsg,
                      NG, npdwsc, NGG, NGG, NG + NGG, npdwsc, 0, 4, NANSCT, NPXSEC, 1, 0,
                      ixsslc, invctg, nupsc, 3, inusct, indwg, NPKERM, NNUCHI]
            _rec(f, _ints(header))
            # record b: row lengths, row starts, then per gamma group its upper limit and mean energy
            gm = np.sqrt(gedges[:-1] * gedges[1:])
            rb = _ints(m.t_lens) + _ints(m.t_starts) + _reals(np.ravel(np.column_stack([gedges[:-1], gm])))
            _rec(f, rb)
            _rec(f, m.name.ljust(10)[:10].encode("ascii") + _ints([m.id1, m.id2, m.id3]))
            d = (_reals(m.t_sigt) + _reals(m.t_sigst) + _reals(m.t_pnup) + _reals(m.t_pnabs) +
                 _reals(m.t_gamgen) + _reals(m.t_nufis) + _reals(m.t_rows) + _reals(m.t_angp) +
                 _reals(m.t_angc) + _reals(m.t_n2g))
            assert len(d) == 4 * istrsz
            _rec(f, d)
            _rec(f, _reals(m.t_kerma))
            _rec(f, _reals(m.t_partials))
            if m.t_resid is None:
                _rec(f, _ints([0]))
                _rec(f, b"")
                nus = 0
            else:
                species, cum, pairs = m.t_resid
                nus = 2 + 2 * len(species) + NG + cum[-1]
                words = struct.pack("<ii", nus, len(species))
                for a, z in species:
                    words += struct.pack("<ii", a, z)
                words += _ints(cum)
                for gp in pairs:
                    for i, v in gp:
                        words += struct.pack("<if", i, v)
                assert len(words) == 4 * nus
                _rec(f, _ints([nus]))
                _rec(f, words)
            _rec(f, _reals(m.t_pkerma))
            if m.t_nuinfo is None:
                _rec(f, _ints([0]))
                _rec(f, b"")
            else:
                _rec(f, _ints([len(m.t_nuinfo)]))
                _rec(f, _reals(m.t_nuinfo))
            addr = ixstlc + istrsz + nus + (len(m.t_nuinfo) + 1 if m.t_nuinfo is not None else 0)
    write_forward(os.path.join(os.path.dirname(os.path.abspath(path)), FORWARD_FILE), media)


def write_forward(path, media):
    """The companion table of the forward shapes: a header (the mark "VORFWD01", the library's
    bins, forward bins, cells per forward bin and media), then per medium in the library's order
    its name (10 characters), its three identifiers, its transfer entries and its rows, and per row
    the entry (from 0), the bin (from 1), the cells' cumulative probabilities given the bin and
    their mean cosines; little-endian 4-byte integers and reals."""
    with open(path, "wb") as f:
        f.write(b"VORFWD01")
        f.write(_ints([NANSCT, dist.NFWD, dist.NSUB, len(media)]))
        for m in media:
            f.write(m.name.ljust(10)[:10].encode("ascii"))
            f.write(_ints([m.id1, m.id2, m.id3, len(m.t_rows), len(m.t_fwd)]))
            for e, b, cum, mc in m.t_fwd:
                f.write(_ints([e, b]) + _reals(cum) + _reals(mc))
