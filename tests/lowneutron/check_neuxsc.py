#!/usr/bin/python3
"""Checks of the generated group-wise neutron library "neuxsc.bin" and its manifest.

The file is loaded into a word pool the way the program's reader does (records b and d relocated
by the header pointers), and every table is then reached through the pointers alone, so a wrong
pointer shows as a wrong value.  Physics checks compare the groups with the evaluations they come
from (data/sources) and with integrals of the Maxwellian weighting.
usage: check_neuxsc.py <source dir> <data dir>
"""

import atexit
import copy
import hashlib
import lzma
import math
import os
import shutil
import struct
import sys
import tarfile
import tempfile

# the data directory is not needed where another check loads this module for its readers on a
# library of its own (check_neuxsc_content.py)
SRC_DIR, DATA_DIR = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else None)
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
import generate  # noqa: E402  (chooses numpy's kernels, so before numpy)
import numpy as np  # noqa: E402
from endf import Evaluation  # noqa: E402
import groups  # noqa: E402
import process  # noqa: E402
import resonance  # noqa: E402

FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        if len(FAILS) < 400:
            print("FAIL:", what)


def records(path):
    out = []
    with open(path, "rb") as f:
        data = f.read()
    pos = 0
    while pos < len(data):
        (n,) = struct.unpack_from("<i", data, pos)
        body = data[pos + 4:pos + 4 + n]
        (n2,) = struct.unpack_from("<i", data, pos + 4 + n)
        check(n == n2, "record markers agree at byte %d" % pos)
        out.append(body)
        pos += 8 + n
    return out


def wrea8(x):
    """Six significant digits of a single-precision value, as the reader rounds group limits."""
    if x == 0:
        return 0.0
    k = 5 - int(math.log10(abs(x)))
    if abs(x) < 1:
        k += 1
    return round(x * 10 ** k) / 10 ** k


def i4(b):
    return np.frombuffer(b, dtype="<i4")


def r4(b):
    return np.frombuffer(b, dtype="<f4")


class Medium:
    pass


def load(path):
    recs = records(path)
    check(b"Indep" in recs[0] and b"pKermas" in recs[0] and b"nuInfo" in recs[0],
          "identification words")
    idummy = int(i4(recs[1])[0])
    nm, nmgp, nmtg = idummy // 954529, (idummy % 954529) // 977, idummy % 977
    check((nmgp, nmtg) == (260, 302), "record 2 decodes to 260 and 302 groups, got %d %d" % (nmgp, nmtg))
    edges = r4(recs[2]).astype(np.float64)
    gedges = r4(recs[3]).astype(np.float64)
    emean = r4(recs[4]).astype(np.float64)
    vmean = r4(recs[5]).astype(np.float64)
    check(len(edges) == nmgp + 1 and len(gedges) == nmtg - nmgp + 1, "group-limit record lengths")
    check(abs(wrea8(float(np.float32(edges[0]))) - 0.02) <= 1e-9, "top group limit is 0.02 GeV")
    check(np.all(np.diff(edges) < 0) and np.all(np.diff(gedges) < 0), "group limits decrease")
    # pool of 4-byte words (1-based addresses)
    pool = bytearray(4 * 160_000_000)
    ints = np.frombuffer(pool, dtype="<i4")
    reals = np.frombuffer(pool, dtype="<f4")
    nlast = 1000
    k = 7
    media = []
    for _ in range(nm):
        h = i4(recs[k])
        (ixstlc, igvctg, ifsspg, itpn2g, ipdwpm, ianmtx, istrsz, iangpr, isdwv, irsg, ngrpn, npdwsc,
         ngrpg, nsdwsc, ngrtot, ntdwsc, nmixng, ncoef, nansct, npxsec, nxsone, nelem, ixsslc,
         invctg, nupsc, itotxs, inusct, indwg, npkerm, nnuchi) = [int(x) for x in h[:30]]
        m = Medium()
        m.nupsc, m.nansct, m.ngrpg = nupsc, nansct, ngrpg
        check((ngrpn, ngrpg, npxsec, npkerm, nnuchi, nxsone, nansct) == (260, 42, 6, 19, 5, 1, 10),
              "header counts")
        lb = 3 * nmixng + nelem * ncoef + 2 * ngrpn + 2 * ngrpg
        rb = recs[k + 1]
        check(len(rb) == 4 * lb, "record b length")
        noff = nlast - irsg
        pool[4 * (nlast + 1):4 * (nlast + 1 + lb)] = rb
        m.jndwg, m.jsdwv = indwg + noff, isdwv + noff
        title = recs[k + 2][:10].decode("ascii")
        m.name = title[:8].strip()
        m.id1, m.id2, m.id3 = [int(x) for x in i4(recs[k + 2][10:22])]
        p = ixstlc + noff
        rd = recs[k + 3]
        check(len(rd) == 4 * istrsz, "record d length")
        pool[4 * (p + 1):4 * (p + 1 + istrsz)] = rd
        m.off = p - ixstlc
        m.ptr = dict(xst=ixstlc, xsc=ixsslc, ups=inusct, nab=invctg, gag=igvctg, nuf=ifsspg,
                     pdw=ipdwpm, apr=iangpr, anm=ianmtx, n2g=itpn2g)
        nlast = p + istrsz
        m.kerma = r4(recs[k + 4]).astype(np.float64)
        m.partials = r4(recs[k + 5]).reshape(260, 6).astype(np.float64)
        nus = int(i4(recs[k + 6])[0])
        m.resid = None
        if nus >= 1:
            klnrnc = nlast
            pool[4 * (klnrnc + 1):4 * (klnrnc + 1 + nus)] = recs[k + 7]
            m.resid = klnrnc
            nlast = klnrnc + nus
        check(nus >= 1 or len(recs[k + 7]) == 0, "empty residual record when nusdum < 1")
        m.pkerma = r4(recs[k + 8]).reshape(260, 19).astype(np.float64)
        nnu = int(i4(recs[k + 9])[0])
        m.nuinfo = None
        if nnu >= 1:
            check(nnu == 5 * 260, "fission data size")
            m.nuinfo = r4(recs[k + 10]).reshape(260, 5).astype(np.float64)
        k += 11
        media.append(m)
    check(k == len(recs), "no records after the last medium")
    return edges, gedges, emean, vmean, media, ints, reals


def vec(m, reals, key):
    base = m.ptr[key] + m.off
    return reals[base + 1:base + 261].astype(np.float64)


def check_medium(m, ints, reals):
    tag = "%s (%d,%d,%d)" % (m.name, m.id1, m.id2, m.id3)
    sigt = vec(m, reals, "xst")
    sigst = vec(m, reals, "xsc")
    pnabs = vec(m, reals, "nab")
    pnup = vec(m, reals, "ups")
    gam = vec(m, reals, "gag")
    check(np.all(sigt > 0), tag + ": positive total cross sections")
    prod = (np.float32(1) * pnabs.astype(np.float32) * sigt.astype(np.float32)).astype(np.float32)
    check(np.array_equal(prod, sigst.astype(np.float32)), tag + ": PNABS*SIGT equals SIGST")
    check(np.all((m.partials >= 0) & (m.partials <= 1)), tag + ": partials in [0, 1]")
    check(np.all(m.partials[:, 1:].sum(axis=1) <= m.partials[:, 0] * (1 + 1e-5) + 1e-7),
          tag + ": channel partials within the non-elastic probability")
    check(np.all((pnup >= 0) & (pnup <= 1 + 1e-6)), tag + ": upscatter probability in [0, 1]")
    check(np.all(gam >= 0) and np.all(m.kerma >= 0), tag + ": photon yield and kerma not negative")
    check(np.allclose(m.pkerma[:, 0], m.kerma, rtol=1e-6, atol=0), tag + ": first partial kerma is the kerma")
    nansct, nupsc = m.nansct, m.nupsc
    for g in range(1, 261):
        n = int(ints[m.jndwg + g])
        e0 = int(ints[m.jsdwv + g])
        base = m.ptr["pdw"] + m.off + e0
        row = reals[base + 1:base + n + 1].astype(np.float64)
        s = row.sum()
        check(abs(s - 1.0) <= 2e-6, tag + ": transfer row %d sums to %.8f" % (g, s))
        check(np.all(row >= 0), tag + ": transfer entries not negative, row %d" % g)
        if g <= nupsc:
            check(np.all(row[:nupsc - g + 1] == 0), tag + ": no transfer above group 1, row %d" % g)
        up = row[:nupsc].sum()
        check(abs(up - pnup[g - 1]) <= 2e-6, tag + ": PNUP is the upscatter sum, group %d" % g)
        ap = m.ptr["apr"] + m.off + e0 * nansct
        an = m.ptr["anm"] + m.off + e0 * nansct
        cp = reals[ap + 1:ap + n * nansct + 1].reshape(n, nansct).astype(np.float64)
        cs = reals[an + 1:an + n * nansct + 1].reshape(n, nansct).astype(np.float64)
        with_data = cp[:, 0] >= 0
        check(np.all(np.abs(cp[with_data, -1] - 1.0) <= 1e-6), tag + ": angle probabilities end at 1, row %d" % g)
        check(np.all(np.diff(cp[with_data], axis=1) >= -1e-7), tag + ": cumulative angle probabilities, row %d" % g)
        check(np.all(np.abs(cs) <= 1.0), tag + ": cosines in [-1, 1], row %d" % g)
        n2g = m.ptr["n2g"] + m.off + (g - 1) * m.ngrpg
        gr = reals[n2g + 1:n2g + m.ngrpg + 1].astype(np.float64)
        check(abs(gr.sum() - 1.0) <= 2e-6 if gam[g - 1] > 0 else gr.sum() == 0,
              tag + ": photon spectrum of group %d normalised" % g)
    if m.resid is not None:
        k = m.resid
        nsp = int(ints[k + 2])
        g0 = k + 2 + 2 * nsp
        cum = ints[g0 + 1:g0 + 261].astype(np.int64)
        check(np.all(np.diff(np.concatenate([[0], cum])) >= 0), tag + ": residual-nuclei group counts")
        check(int(ints[k + 1]) == 2 + 2 * nsp + 260 + int(cum[-1]), tag + ": residual block size")
        for g in range(260):
            lo = g0 + 260 + (int(cum[g - 1]) if g else 0)
            hi = g0 + 260 + int(cum[g])
            c = [float(reals[j + 1]) for j in range(lo + 1, hi + 1, 2) if ints[j] > 0]
            idx = [int(ints[j]) for j in range(lo + 1, hi + 1, 2)]
            check(all(1 <= i <= nsp or -6 <= i <= -2 or (i == -1 and j == 0) for j, i in enumerate(idx)),
                  tag + ": residual species index (-1, the weight entry, first)")
            check(not idx or idx[0] != -1 or float(reals[lo + 2]) >= 1.0,
                  tag + ": residue weight entry of group %d at least 1" % (g + 1))
            check(all(b >= a for a, b in zip(c, c[1:])) and all(x <= 1 + 1e-6 for x in c),
                  tag + ": cumulative residual probabilities, group %d" % (g + 1))
    return sigt, pnabs, m.partials


def sources_from_manifest(path):
    """The sources, {nuclide: (sha256, file)} of the evaluations used, the media and
    {nuclide: what the manifest says of its library}."""
    srcs, evals, media, libs = [], {}, [], {}
    section = None
    for line in open(path):
        if line.startswith("sources"):
            section = "s"
        elif line.startswith("evaluations"):
            section = "e"
        elif line.startswith("media"):
            section = "m"
        elif section == "s" and line.startswith("  "):
            h, p = line.split()
            srcs.append((h, p))
        elif section == "e" and line.startswith("  ") and not line.startswith("      ") and \
                len(line.split()) >= 4 and line.split()[3].startswith("("):
            # name, sha256, file, then "(library[, over library file ...])"
            name, h, p = line.split()[:3]
            evals[name] = (h, p)
            libs[name] = line.split("(", 1)[1].rstrip().rstrip(")")
        elif section == "m" and line.startswith("  ") and len(line.split()) >= 4:
            w = line.split()
            try:
                media.append((w[0], int(w[1]), int(w[2]), int(w[3]), " ".join(w[4:])))
            except ValueError:
                pass
    return srcs, evals, media, libs


def maxwell_means(a, b, kt):
    """Mean energy and the speed that keeps the neutron density of a flux E exp(-E/kT) on [a, b]."""
    x = np.linspace(a, b, 200001)
    f = x * np.exp(-x / kt)
    fl = np.trapz(f, x)
    mean_e = np.trapz(f * x, x) / fl
    v = np.sqrt(np.maximum(x, 1e-300))
    return mean_e, fl / np.trapz(f / v, x)


GL_X, GL_W = np.polynomial.legendre.leggauss(4)


def group_partials(ev, e_ev, tsl=None):
    """Group averages (barn, library order) of each partial reaction of an evaluation with the
    library's weighting spectrum, integrated apart from the generator: every MF3 section by its
    own interpolation law (4-point Gauss in ln E on each interval between the union of all
    tabulated points, the resonance grids, the group limits and the weighting's joints), the
    resonance contributions from the resonance parameters at the same points.
    With thermal data (its integration nodes, its top and its bound cross section) the bound
    scattering replaces the elastic below the top energy.  Returns {MT: averages} and the averages of the evaluation's
    own total MT1 (or None)."""
    up = e_ev[::-1]
    lo_e, hi_e = up[0], up[-1]
    rx = process.reaction_list(ev)
    tabs = {mt: ev.mf3(mt) for mt in rx + [1] if ev.has(3, mt)}
    ranges, _ = resonance.read_mf2(ev)
    res = []
    pts = [up, [groups.E1, groups.E2]]
    for t in tabs.values():
        pts.append(t.x[(t.x > lo_e) & (t.x < hi_e)])
    for r in ranges:
        # the grid of the range within the groups asked for (the whole range for all groups)
        rc = copy.copy(r)
        rc.el, rc.eh = max(r.el, lo_e), min(r.eh, hi_e)
        if rc.el >= rc.eh:
            continue
        er, _ = resonance.reconstruct(rc, [])
        res.append(r)
        pts.append(er)
    if tsl is not None:
        pts.append(tsl.nodes)
    x = np.unique(np.concatenate([np.asarray(p, dtype=float) for p in pts]))
    x = x[(x >= lo_e) & (x <= hi_e)]
    # Gauss points in ln E on every interval; each interval lies in one group
    la, lb = np.log(x[:-1]), np.log(x[1:])
    lq = 0.5 * (la + lb)[:, None] + 0.5 * (lb - la)[:, None] * GL_X[None, :]
    eq = np.exp(lq)
    wq = 0.5 * (lb - la)[:, None] * GL_W[None, :] * eq * groups.weight(eq)  # w(E) dE
    gi = np.clip(np.searchsorted(up, 0.5 * (x[:-1] + x[1:])) - 1, 0, len(up) - 2)
    flux = np.bincount(gi, weights=wq.sum(axis=1), minlength=len(up) - 1)

    def avg(f):
        s = np.bincount(gi, weights=(f * wq).sum(axis=1), minlength=len(up) - 1)
        return (s / flux)[::-1]

    pointwise = {mt: tabs[mt](eq.ravel()).reshape(eq.shape) for mt in rx}
    total = tabs[1](eq.ravel()).reshape(eq.shape) if 1 in tabs else None
    taken = np.zeros(eq.shape, dtype=bool)
    for r in res:
        m = (eq >= r.el) & (eq <= r.eh) & ~taken
        taken |= m
        t, rp = r.partials(eq[m])
        if total is not None:
            total[m] += t
        for mt, v in rp.items():
            lump = [k for k, rr in process.LUMPS.items() if mt in rr]
            if mt not in pointwise and lump and lump[0] in pointwise:
                mt = lump[0]
            if mt not in pointwise:
                mt = 102 if 102 in pointwise else None
            if mt is not None:
                pointwise[mt][m] += v
    if total is not None and 2 in pointwise:
        # where elastic and non-elastic exceed the total by more than 5 %, an elastic section
        # given as the total: the elastic is the total less the non-elastic
        nonel = sum([f for mt, f in pointwise.items() if mt != 2] + [np.zeros(eq.shape)])
        fix = process.elastic_is_total(pointwise[2], total, nonel)
        pointwise[2][fix] = np.maximum(total[fix] - nonel[fix], 0.0)
    if tsl is not None:
        m = eq < tsl.top
        bound = tsl.xs(eq[m])
        if total is not None:
            total[m] += bound - pointwise[2][m]
        pointwise[2][m] = bound
    return {mt: avg(f) for mt, f in pointwise.items()}, (avg(total) if total is not None else None)


def transfer_angles(m, ints, reals, g):
    """Row g (1-based) of a medium: {outgoing group (1-based): (probability, cumulative angle
    probabilities, cosines)}."""
    n = int(ints[m.jndwg + g])
    e0 = int(ints[m.jsdwv + g])
    base = m.ptr["pdw"] + m.off + e0
    row = reals[base + 1:base + n + 1].astype(np.float64)
    ap = m.ptr["apr"] + m.off + e0 * m.nansct
    an = m.ptr["anm"] + m.off + e0 * m.nansct
    cp = reals[ap + 1:ap + n * m.nansct + 1].reshape(n, m.nansct).astype(np.float64)
    cs = reals[an + 1:an + n * m.nansct + 1].reshape(n, m.nansct).astype(np.float64)
    return {g + t - m.nupsc: (row[t], cp[t], cs[t]) for t in range(n)}


def kalbach_slope(e, ep, z, a):
    """The slope of the Kalbach systematics (ENDF-6 File 6 LAW 1 LANG 2; Phys. Rev. C 37 (1988)
    2350) for a neutron in and out of target (z, a): E lab, E' centre of mass (eV)."""
    ac, nc = a + 1, a + 1 - z
    na = a - z
    sn = (15.68 - 28.07 * ((nc - z) ** 2 / ac - (na - z) ** 2 / a)
          - 18.56 * (ac ** (2 / 3) - a ** (2 / 3))
          + 33.22 * ((nc - z) ** 2 / ac ** (4 / 3) - (na - z) ** 2 / a ** (4 / 3))
          - 0.717 * (z * z / ac ** (1 / 3) - z * z / a ** (1 / 3)) + 1.211 * (z * z / ac - z * z / a))
    ea = e * 1e-6 * a / (a + 1) + sn
    eb = ep * 1e-6 * ac / a + sn
    x1, x3 = eb * min(ea, 130.0) / ea, eb * min(ea, 41.0) / ea
    return 0.04 * x1 + 1.8e-6 * x1 ** 3 + 3.35e-7 * x3 ** 4


def lowest_two_body(ev, e):
    """The lowest laboratory energy of a neutron of elastic scattering or of the discrete levels
    (MT 51-90) at incident energy e: backward emission from the highest open level."""
    a = ev.awr
    low = e * ((a - 1.0) / (a + 1.0)) ** 2
    for mt in range(51, 91):
        if ev.has(3, mt):
            q = ev.mf3(mt).c2
            arg = 1.0 + (a + 1.0) * q / (a * e)
            if arg > 0:
                low = min(low, e / (a + 1.0) ** 2 * (a * math.sqrt(arg) - 1.0) ** 2)
    return low


def check_angular_laws(media, ints, reals, e_ev, evaluation):
    """The transfers from the group holding 14.1 MeV into the groups below every two-body neutron,
    where only continuum emission arrives, of O-17: the evaluation's continuum (MF5 with an
    isotropic MF4) is uniform in the cosine, so every such transfer has no discrete cosines
    (sampled uniformly).  The continuum laws with an angular dependence are held to the library's
    cosines by check_angles.py."""
    g = int(np.nonzero((e_ev[1:] <= 14.1e6) & (e_ev[:-1] > 14.1e6))[0][0]) + 1
    name = "O-17"
    m = [mm for mm in media if mm.name == name][0]
    ev = evaluation(name)
    top = lowest_two_body(ev, e_ev[g])
    angles = transfer_angles(m, ints, reals, g)
    below = [gg for gg in sorted(angles) if 1 <= gg <= 260 and e_ev[gg - 1] <= top and
             e_ev[gg] >= 1e5 and angles[gg][0] > 1e-5]
    check(len(below) >= 20, "%s: %d continuum-only transfers from group %d" % (name, len(below), g))
    for gg in below:
        check(angles[gg][1][0] < 0, "O-17 isotropic continuum: transfer %d -> %d uniform" % (g, gg))


def absorbing(mt):
    """A reaction without an outgoing neutron (capture, charged particles only) or fission."""
    po = process.particles_out(mt)
    return mt == 18 or (po is not None and po[0] == 0)


def multiplying(mt):
    po = process.particles_out(mt)
    return mt == 5 or (mt != 18 and (po is None or po[0] >= 2))


def resonance_count(ev):
    """Resolved resonances of an evaluation (of its multi-level and Reich-Moore ranges)."""
    ranges, _ = resonance.read_mf2(ev)
    return sum(len(res) for r in ranges if hasattr(r, "ls") for _, _, _, res in r.ls)


def check_partials(name, ev, values, e_ev, worst, tsl=None):
    """The library's group total against the sum of the partial reactions and its absorption
    against the sum of the absorbing ones, each to 0.1 %.  Collects in worst the groups where
    the evaluation's MT1 departs from the sum (what the library held before it was built from
    the partials), as total and as absorption differences."""
    sigt, pnabs, partials = values
    parts, mt1 = group_partials(ev, e_ev, tsl)
    ssum = sum(parts.values())
    ab = sum([v for mt, v in parts.items() if absorbing(mt)] + [np.zeros(len(sigt))])
    mult = sum([v for mt, v in parts.items() if multiplying(mt)] + [np.zeros(len(sigt))])
    # reactions with one outgoing neutron besides the elastic (their neutron yields may differ
    # from one where the evaluation gives them)
    other = sum([v for mt, v in parts.items() if mt != 2 and not absorbing(mt)] +
                [np.zeros(len(sigt))])
    cap = parts.get(102, np.zeros(len(sigt)))
    for g in np.nonzero(ssum > 0)[0]:
        check(abs(sigt[g] / ssum[g] - 1) <= 1e-3, "%s group %d: total %.6g b, sum of partials %.6g b"
              % (name, g + 1, sigt[g], ssum[g]))
        lib_cap = partials[g, 3] * sigt[g]
        if cap[g] > 1e-6 * ssum[g]:
            check(abs(lib_cap / cap[g] - 1) <= 1e-3, "%s group %d: capture %.6g b, MT102 %.6g b"
                  % (name, g + 1, lib_cap, cap[g]))
        if mult[g] == 0 and ab[g] > 1e-6 * ssum[g]:
            # below the thresholds of the neutron-multiplying reactions the non-elastic
            # probability is the absorption, and so is 1 - PNABS where single precision holds it
            lib_ab = partials[g, 0] * sigt[g]
            check(abs(lib_ab / ab[g] - 1) <= 1e-3, "%s group %d: absorption %.6g b, sum of the "
                  "absorbing reactions %.6g b" % (name, g + 1, lib_ab, ab[g]))
            if ab[g] > 1e-3 * ssum[g] and other[g] == 0:
                lib_ab = (1.0 - pnabs[g]) * sigt[g]
                check(abs(lib_ab / ab[g] - 1) <= 2e-3, "%s group %d: (1-PNABS) SIGT %.6g b, sum of "
                      "the absorbing reactions %.6g b" % (name, g + 1, lib_ab, ab[g]))
        if mt1 is not None and ssum[g] > 0:
            d_ab = (mt1[g] - ssum[g]) / ab[g] if (mult[g] == 0 and ab[g] > 1e-6 * ssum[g]) else 0.0
            worst.append((name, g + 1, e_ev[g + 1], e_ev[g], 100 * (mt1[g] / ssum[g] - 1),
                          100 * d_ab, ab[g] / ssum[g]))


def water_spectrum(media, ints, reals, values, edges):
    """Flux per unit lethargy in an infinite medium of water with a source in the group of 1 MeV,
    from the library's totals, non-absorption probabilities and transfer rows."""
    ng = len(edges) - 1
    h = [m for m in media if (m.name, m.id1, m.id2) == ("HYDROGEN", 1, -2)][0]
    o = [m for m in media if (m.name, m.id1, m.id2) == ("OXYGEN", 8, -2)][0]
    a = np.zeros((ng, ng))
    for m, n in ((h, 2.0), (o, 1.0)):
        sigt, pnabs = values[(m.name, m.id1, m.id2)][:2]
        p = np.zeros((ng, ng))
        for g in range(ng):
            cnt = int(ints[m.jndwg + g + 1])
            e0 = int(ints[m.jsdwv + g + 1])
            base = m.ptr["pdw"] + m.off + e0
            row = reals[base + 1:base + cnt + 1].astype(np.float64)
            for t, v in enumerate(row):
                gg = g - m.nupsc + t
                if 0 <= gg < ng:
                    p[g, gg] += v
        a += n * np.diag(sigt)
        a -= n * (p * (pnabs * sigt)[:, None]).T
    q = np.zeros(ng)
    q[int(np.nonzero((edges[1:] <= 1e-3) & (edges[:-1] > 1e-3))[0][0])] = 1.0
    phi = np.linalg.solve(a, q)
    return phi / np.log(edges[:-1] / edges[1:])



def evaluation_reader(srcs, evals):
    """The evaluations the manifest names, extracted from their archives into a folder that goes
    with the run: a function from a nuclide's name to its evaluation (ENDF-6 or processed), its
    sha256 checked against the manifest."""
    work = tempfile.mkdtemp(prefix="neuxsc_check_")
    atexit.register(shutil.rmtree, work, True)  # the extracted evaluations go with the run
    # The evaluations inside the compressed archives are extracted in one pass in archive order:
    # a compressed stream cannot seek back, so extracting members one by one in another order
    # decompresses the archive again from its start for each.
    wanted = {member for _, member in evals.values()}
    arch = {}
    for _, p in srcs:
        if p.endswith(".tar.xz"):
            with tarfile.open(os.path.join(SRC_DIR, p), "r|xz") as t:
                for info in t:
                    if info.name in wanted:
                        t.extract(info, work)
                        arch.setdefault(p, set()).add(info.name)

    def evaluation(name):
        h, member = evals[name]
        for _, p in srcs:
            if member.endswith(".endf.xz") and os.path.basename(p) == member:
                # An extra evaluation kept compressed on its own.
                full = os.path.join(work, member[:-3])
                with lzma.open(os.path.join(SRC_DIR, p)) as fin, open(full, "wb") as fout:
                    fout.write(fin.read())
                with open(full, "rb") as f:
                    check(hashlib.sha256(f.read()).hexdigest() == h, "sha256 of %s" % member)
                return Evaluation(full)
        for p, members in arch.items():
            if member not in members:
                continue
            full = os.path.join(work, member)
            with open(full, "rb") as f:
                check(hashlib.sha256(f.read()).hexdigest() == h, "sha256 of %s" % member)
            # an ENDF-6 file, or a processed one (.h5) read as the generator reads it
            return process.open_evaluation(full)
        raise SystemExit("evaluation %s not found" % member)

    return evaluation


def main():
    path = os.path.join(DATA_DIR, "neuxsc.bin")
    edges, gedges, emean, vmean, media, ints, reals = load(path)
    values = {}
    for m in media:
        values[(m.name, m.id1, m.id2)] = check_medium(m, ints, reals)
    # media ordered by Z, and the ones the set-up and the materials need
    check([m.id1 for m in media] == sorted(m.id1 for m in media), "media ordered by Z")
    for key in [("HYDROGEN", 1, -2), ("HYDROG-1", 1, 1), ("HYDROG-1", 1, 31), ("OXYGEN", 8, -2),
                ("CARBON", 6, -2), ("NITROGEN", 7, -2), ("ALUMINUM", 13, -2), ("IRON", 26, -2),
                ("LEAD", 82, -2), ("BORON-10", 5, 10), ("LITHIU-6", 3, 6), ("ARGON-40", 18, 40),
                ("FE-56", 26, 56), ("SILICON", 14, -2), ("CALCIUM", 20, -2), ("SODIUM", 11, -2),
                ("MAGNESIU", 12, -2), ("POTASSIU", 19, -2), ("COPPER", 29, -2), ("NICKEL", 28, -2),
                ("TITANIUM", 22, -2), ("URANIUM", 92, -2), ("U-235", 92, 235), ("U-238", 92, 238)]:
        check(key in values, "medium %s %d %d present" % key)
    check(all(m.id3 == 296 for m in media), "every medium at 296 K")
    # manifest: every source named with its sha256
    srcs, evals, mlist, libs = sources_from_manifest(os.path.join(DATA_DIR, "neuxsc.manifest"))
    check(len(srcs) >= 3, "manifest lists the sources")
    for h, p in srcs:
        with open(os.path.join(SRC_DIR, p), "rb") as f:
            check(hashlib.sha256(f.read()).hexdigest() == h, "sha256 of %s" % p)
    check(len(mlist) == len(media), "manifest lists every medium")
    # one evaluation per nuclide by the stated rule, and the manifest says which library
    check(all(libs.get(n) for n in evals), "every evaluation's library named in the manifest")
    for name in ("FE-56", "PB-208"):
        check(libs.get(name, "").startswith("ENDF/B-VII.1 ENDF-6, over ") and
              "TENDL-" in libs.get(name, ""),
              "%s from ENDF/B-VII.1 over the TENDL stand-in: %s" % (name, libs.get(name)))
    # of one library version the ENDF-6 form over the processed one; the new nuclides in the
    # processed form where no ENDF-6 file of theirs is at hand
    check("over ENDF/B-VII.1 processed HDF5 incident-h5/Pb208.h5" in libs.get("PB-208", ""),
          "PB-208 in ENDF-6 form over its processed form: %s" % libs.get("PB-208"))
    for name in ("K-39", "K-41", "CA-40", "FE-54", "FE-57", "FE-58", "CR-50", "CR-52", "CR-53",
                 "CR-54", "PB-207"):
        check(libs.get(name) == "ENDF/B-VII.1 processed HDF5",
              "%s from the processed ENDF/B-VII.1 file: %s" % (name, libs.get(name)))
    for name in ("V-51", "SN-120", "HG-202"):
        check(libs.get(name) == "ENDF/B-VIII.1 ENDF-6", "%s from ENDF/B-VIII.1: %s"
              % (name, libs.get(name)))
    # argon: every isotope from its own evaluation (Ar-36 and Ar-38 need the unresolved
    # averages of their parameters, LSSF=0)
    argon = [o for n, z, a, t, o in mlist if (n, a) == ("ARGON", -2)]
    check(argon and argon[0].split()[1:] == ["36:0.3336%", "38:0.0629%", "40:99.6035%"],
          "ARGON mixes Ar-36, Ar-38 and Ar-40: %s" % argon)
    for name in ("ARGON-36", "ARGON-38"):
        check(name in evals, "%s from its own evaluation" % name)
    # thermal groups: mean energies and speeds are the Maxwellian integrals of the weighting
    kt = 8.617333262e-5 * 296.0
    e_ev = edges * 1e9
    for g in range(229, 260):
        lo, hi = e_ev[g + 1], e_ev[g]
        if hi > 5 * kt:
            continue
        me, mv = maxwell_means(lo, hi, kt)
        check(abs(emean[g] * 1e9 / me - 1) < 1e-4, "thermal group %d mean energy" % (g + 1))
        vcm = mv * math.sqrt(2.0 / 939.56542052e6) * 29979245800.0
        check(abs(vmean[g] / vcm - 1) < 1e-4, "thermal group %d speed" % (g + 1))
    # comparisons with the evaluations
    evaluation = evaluation_reader(srcs, evals)

    g253 = int(np.nonzero((e_ev[1:] <= 0.0253) & (e_ev[:-1] > 0.0253))[0][0])
    # absorption of the thermal group between the values at its limits of the sum of the
    # evaluation's absorbing reactions
    for name, key in (("HYDROG-1", ("HYDROG-1", 1, 31)), ("BORON-10", ("BORON-10", 5, 10))):
        ev = evaluation(name)
        lim = np.array([e_ev[g253 + 1], e_ev[g253]])
        absorb = sum(ev.mf3(mt)(lim) for mt in process.reaction_list(ev) if absorbing(mt))
        sigt, pnabs = values[key][:2]
        a = (1.0 - pnabs[g253]) * sigt[g253]
        check(min(absorb) <= a <= max(absorb),
              "%s absorption %.5g b in the 0.0253 eV group between %.5g and %.5g" % (name, a, *absorb))
    # total cross sections of evaluations without resonance parameters lie within the range of the
    # sum of the evaluation's partial reactions over each group
    for name in ("HYDROG-1", "BORON-10", "LITHIU-6", "C-12", "NITRO-14", "O-16"):
        ev = evaluation(name)
        key = [k for k in values if k[0] == name][-1]
        sigt = values[key][0]
        tabs = [ev.mf3(mt) for mt in process.reaction_list(ev)]
        for g in range(260):
            lo, hi = e_ev[g + 1], e_ev[g]
            x = np.unique(np.concatenate([[lo, hi]] + [t.x[(t.x > lo) & (t.x < hi)] for t in tabs]))
            y = sum(t(x) for t in tabs)
            check(min(y) * (1 - 1e-6) <= sigt[g] <= max(y) * (1 + 1e-6),
                  "%s group %d total %.6g outside [%.6g, %.6g]" % (name, g + 1, sigt[g], min(y), max(y)))
    check_angular_laws(media, ints, reals, e_ev, evaluation)
    # every nuclide: group totals are the sums of the partial reactions, the absorption the sum of
    # the absorbing ones
    worst = []
    tsl = None
    for m in media:
        if m.id2 <= 0:
            continue
        key = (m.name, m.id1, m.id2)
        ev = evaluation(m.name)
        if resonance_count(ev) > 1000:
            # U-235 and U-238 (over 3000 resonances each): every group would take half an hour;
            # check_new_nuclides.py checks them on groups chosen across their ranges
            print("%s: %d resonances, checked by check_new_nuclides.py" % (m.name, resonance_count(ev)))
            continue
        if key == ("HYDROG-1", 1, 1):
            # bound in water: the scattering law's cross section below its top energy
            if tsl is None:
                tsl = generate.bound_scatterer("water")
            check_partials(m.name + " bound", ev, values[key], e_ev, worst, tsl)
            continue
        check_partials(m.name, ev, values[key], e_ev, worst)
    print("largest departures of the evaluations' MT1 from the sum of their partials (what the "
          "groups held before they were built from the partials; group limits in eV), the group "
          "of each nuclide with the largest as total, then as absorption where it is at least 1e-3 "
          "of the total:")
    for name in dict.fromkeys(w[0] for w in worst):
        mine = [w for w in worst if w[0] == name]
        w = max(mine, key=lambda w: abs(w[4]))
        line = "  %-14s total: group %3d [%.4g, %.4g] %+.3f %%" % (w[:5])
        big = [w for w in mine if w[6] >= 1e-3]
        if big:
            w = max(big, key=lambda w: abs(w[5]))
            line += "; absorption: group %3d [%.4g, %.4g] %+.2f %%" % (w[1:4] + (w[5],))
        print(line)
    # the thermal spectrum of an infinite medium of water is smooth: below 4 eV no group's flux
    # per unit lethargy departs by more than 2 % from the cubic through its four neighbours in
    # ln E (the jumps of binning a table's discrete outgoing energies were 5-10 %).  Left out:
    # 0.1-0.414 eV, where the equal-lethargy groups meet the thermal ones and the Maxwellian's
    # tail falls by a factor 2.5-3 from one group to the next (with the ENDF/B-VIII.1 law from
    # 0.1 eV on: the cubic misses the [0.1, 0.14] eV group by 2.4 %, the same with the law's
    # kernel integrated on an outgoing grid twice as fine, so a shape and not a numerical jump),
    # and below 5 meV, the far tail (under 5 % of the peak) in groups twice as wide as their
    # energy, where a cubic in ln E does not follow the group averages
    phi = water_spectrum(media, ints, reals, values, edges)
    lx = np.log(np.sqrt(edges[:-1] * edges[1:]))
    lphi = np.log(np.maximum(phi, 1e-300))
    print("infinite water, flux per unit lethargy (source 1 MeV), below 4 eV:")
    dev_max = 0.0
    for g in range(2, 258):
        if e_ev[g] > 4.0:
            continue
        nb = [g - 2, g - 1, g + 1, g + 2]
        c = np.polyfit(lx[nb], lphi[nb], 3)
        dev = lphi[g] - np.polyval(c, lx[g])
        tested = not (0.099 < e_ev[g + 1] < 0.41) and e_ev[g + 1] >= 0.00499
        print("  group %3d [%.4g, %.4g] eV: %.5g  (%+.2f %% from its neighbours)%s"
              % (g + 1, e_ev[g + 1], e_ev[g], phi[g], 100 * dev, "" if tested else " not tested"))
        if tested:
            dev_max = max(dev_max, abs(dev))
            check(abs(dev) <= 0.02, "water spectrum group %d departs %.2f %% from its neighbours"
                  % (g + 1, 100 * dev))
    print("  largest departure %.2f %%" % (100 * dev_max))
    # capture in hydrogen gives one photon of 2.2246 MeV plus the neutron's share of its energy:
    # in the thermal groups, photons per collision equal the capture probability and land in the
    # gamma group holding that energy
    h = [m for m in media if (m.name, m.id1, m.id2) == ("HYDROG-1", 1, 31)][0]
    gam = vec(h, reals, "gag")
    gline = int(np.nonzero((gedges[1:] <= 2.2246e-3) & (gedges[:-1] > 2.2246e-3))[0][0])
    for g in range(229, 260):
        check(abs(gam[g] - h.partials[g, 3]) <= 1e-5 * h.partials[g, 3],
              "H-1 group %d: photons per collision %.6g, capture probability %.6g"
              % (g + 1, gam[g], h.partials[g, 3]))
        row = reals[h.ptr["n2g"] + h.off + g * 42 + 1:h.ptr["n2g"] + h.off + g * 42 + 43]
        check(abs(row[gline] - 1.0) <= 1e-6, "H-1 group %d: capture photon in its gamma group" % (g + 1))
    # natural elements: abundance-weighted sums of their nuclide media; a left-out isotope's
    # share ("; left out: 39:93.2581%") is missing, not given to the others
    for name, z, a, t, origin in mlist:
        if a != -2 or "bound" in origin:
            continue
        held, _, out = origin.partition("; left out:")

        def shares(text):
            return [(int(p.split(":")[0]), float(p.split(":")[1].rstrip("%"))) for p in text.split()]

        parts = shares(held.split(",", 1)[1])
        tot = sum(f for _, f in parts) + sum(f for _, f in shares(out))
        check(abs(tot - 100.0) < 0.02, "%s: the natural shares add up to %.6g %%" % (name, tot))
        expect = sum(f / tot * values[[k for k in values if k[1] == z and k[2] == aa][0]][0]
                     for aa, f in parts)
        check(np.allclose(values[(name, z, -2)][0], expect, rtol=2e-6), "%s is the mix of its isotopes" % name)
    print("neuxsc.bin: %d media checked, %d failures" % (len(media), len(FAILS)))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
