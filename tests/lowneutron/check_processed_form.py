#!/usr/bin/python3
"""The reader of processed evaluations (data/generators/neutron_library/processed.py) and the
nuclides the library takes from it.

1. O-16 and Pb-208 come in both forms from one ENDF/B-VII.1 evaluation (the ENDF-6 file the
   library takes, and its NJOY processing at 294 K in data/sources/neutrons-processed/).  Both
   go through the generator (process.process) and must give the same group constants within
   what the temperature (294 K Doppler-broadened points against 0 K resonance parameters) and
   the point grid (linear between the processed points against each section's own law)
   explain:
     - the reactions taken, and the residual nuclei, are the same;
     - group total above 1 eV to 0.1 % (found: 0.02 %); below 1 eV the processed elastic lies
       between the 0 K one and that times the free-gas broadening factor of the group's lower
       limit (Pb-208's lowest group is 89 % above the 0 K total: the 1/v rise of the elastic
       cross section of a gas at 294 K), to 0.1 %;
     - capture to 1 % below 1 keV and 3 % above (the resolved resonances broadened at 294 K:
       Pb-208 1.9 % at 40 keV);
     - transfer rows above 1 eV: the row sums to 0.1 %, each row's outgoing shares to 1 % in
       sum of absolute differences (found: 0.4 % at 0.6 MeV in O-16), the mean cosine of each
       row to 0.005;
     - photon yield of each group that holds 1 % of the largest to 2 % (found: 0.3 %), and the
       photon spectrum of the 14 MeV group to 2 % in sum of absolute differences;
     - each residual nucleus in each group holding 1 % of its largest value to 3 %;
     - the light particles (p, d, t, He-3, alpha per reaction) to 1 %; the elastic kerma above
       1 eV to 0.5 % (the other kerma parts differ where the ENDF-6 file gives its lumped
       charged-particle reactions MT103-107 a Q of 0 and the processed file the Q of the
       ground-state level: 2.2 MeV per O-16(n,alpha)).
2. The thermal capture (0.0253 eV) of the new nuclides: the point value of the evaluation the
   library takes against the Atlas of Neutron Resonances (2018), and the library's 0.0253 eV
   group between the point values at its limits.  Fe-58 of ENDF/B-VII.1 (1.149 b) lies 13 %
   (5.7 standard deviations) below the Atlas value 1.32 +- 0.03 b: the evaluation's own value is
   held to 0.5 % and the departure printed, as the docs state it.
The quick check (without --all) compares the two forms on O-16, every comparison above on a
nuclide with Kalbach-Mann laws in the centre of mass and photons of summed reactions; --all adds
Pb-208, whose resolved resonances and lowest elastic groups depart most between 294 K and 0 K.
usage: check_processed_form.py <source dir> <data dir> [--all]
"""

import lzma
import os
import shutil
import sys
import tarfile
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (reads the same two arguments)
from check_neuxsc import check  # noqa: E402
import groups  # noqa: E402
import process  # noqa: E402

if sys.argv[3:] not in ([], ["--all"]):
    sys.exit("usage: check_processed_form.py <source dir> <data dir> [--all]")
ALL = sys.argv[3:] == ["--all"]
SOURCES = os.path.join(cn.SRC_DIR, "data", "sources")
PROCESSED = os.path.join(SOURCES, "neutrons-processed", "incident-endfb71-h5.tar.xz")
# (name, processed member, ENDF-6 archive or file, member)
PAIRS = [("O-16", "incident-h5/O16.h5", os.path.join(SOURCES, "neutron-gapfill", "neutron-gapfill.tar.xz"),
          "gapfill/n-008_O_016-ENDFB7.1.endf"),
         ("PB-208", "incident-h5/Pb208.h5", os.path.join(SOURCES, "neutrons-extra", "n-082_Pb_208-ENDF7.1.endf.xz"),
          None)]
KT294 = 8.617333262e-5 * 294.0
# Thermal capture (b) of the Atlas of Neutron Resonances (2018): value, standard deviation
ATLAS = {"K-39": (2.10, 0.20), "K-41": (1.46, 0.03), "CA-40": (0.41, 0.02), "FE-54": (2.30, 0.07),
         "FE-58": (1.32, 0.03), "V-51": (4.94, 0.04), "HG-199": (2150.0, 48.0),
         "HG-202": (4.91, 0.05), "SN-118": (0.22, 0.05), "SN-120": (0.142, 0.03)}
# Departures the evaluation makes from the Atlas: its own value, held to 0.5 %
DEPARTS = {"FE-58": 1.149}
NEW = ("K-39", "K-41", "CA-40", "FE-54", "FE-57", "FE-58", "CR-50", "CR-52", "CR-53", "CR-54",
       "PB-207", "V-51", "HG-199", "HG-202", "SN-118", "SN-120")


def extract(work, archive, member):
    if member is None:
        path = os.path.join(work, os.path.basename(archive)[:-3])
        with lzma.open(archive) as fin, open(path, "wb") as fout:
            shutil.copyfileobj(fin, fout)
        return path
    with tarfile.open(archive) as t:
        t.extract(member, work)
    return os.path.join(work, member)


def free_gas_factor(e, awr):
    """Effective over stationary cross section of a constant-cross-section target in a gas at
    294 K, at the neutron energy e."""
    from math import erf, exp, pi, sqrt
    x = sqrt(awr * e / KT294)
    return (1.0 + 0.5 / (x * x)) * erf(x) + exp(-x * x) / (x * sqrt(pi))


def rel(a, b):
    return abs(a / b - 1.0) if b != 0 else (0.0 if a == 0 else np.inf)


def compare_forms(name, hp, ep):
    a = process.process(hp)
    b = process.process(ep)
    e_ev = groups.neutron_edges()
    lo = e_ev[1:]
    check(process.reaction_list(process.open_evaluation(hp)) ==
          process.reaction_list(process.open_evaluation(ep)), "%s: the same reactions" % name)
    worst = {}

    def note(k, v, g):
        if v > worst.get(k, (0.0, 0))[0]:
            worst[k] = (v, g + 1)

    el_a = a.sigt - a.parts["nonel"]
    el_b = b.sigt - b.parts["nonel"]
    for g in range(len(lo)):
        if lo[g] >= 1.0:
            d = rel(a.sigt[g], b.sigt[g])
            note("total", d, g)
            check(d <= 1e-3, "%s group %d: total %.6g b processed, %.6g b ENDF-6" % (name, g + 1, a.sigt[g], b.sigt[g]))
        else:
            f = free_gas_factor(lo[g], a.awr)
            r = el_a[g] / el_b[g]
            note("thermal elastic / free-gas factor", r / f, g)
            check(1 - 1e-3 <= r <= f * (1 + 1e-3), "%s group %d: elastic ratio %.5g outside [1, %.5g]"
                  % (name, g + 1, r, f))
        ca, cb = a.parts["pngam"][g], b.parts["pngam"][g]
        if cb > 1e-6 * b.sigt[g]:
            d = rel(ca, cb)
            tol = 1e-2 if lo[g] < 1e3 else 3e-2
            note("capture", d, g)
            check(d <= tol, "%s group %d: capture %.5g b processed, %.5g b ENDF-6" % (name, g + 1, ca, cb))
        if lo[g] >= 1.0:
            sa, sb = a.S[g].sum(), b.S[g].sum()
            note("transfer row sum", rel(sa, sb), g)
            check(rel(sa, sb) <= 1e-3, "%s group %d: transfer row sum %.6g, %.6g" % (name, g + 1, sa, sb))
            l1 = np.abs(a.S[g] / sa - b.S[g] / sb).sum()
            note("transfer row shares (L1)", l1, g)
            check(l1 <= 1e-2, "%s group %d: outgoing shares differ by %.4g" % (name, g + 1, l1))
            mu = abs(a.M[0][g].sum() / sa - b.M[0][g].sum() / sb)
            note("mean cosine", mu, g)
            check(mu <= 5e-3, "%s group %d: mean cosine differs by %.4g" % (name, g + 1, mu))
            ka, kb = a.kerma[g, 1], b.kerma[g, 1]
            if kb > 0:
                note("elastic kerma", rel(ka, kb), g)
                check(rel(ka, kb) <= 5e-3, "%s group %d: elastic kerma %.5g, %.5g" % (name, g + 1, ka, kb))
    ga, gb = a.gam.sum(axis=1), b.gam.sum(axis=1)
    for g in np.nonzero(gb > 1e-2 * gb.max())[0]:
        note("photon yield", rel(ga[g], gb[g]), g)
        check(rel(ga[g], gb[g]) <= 2e-2, "%s group %d: photons %.5g, %.5g" % (name, g + 1, ga[g], gb[g]))
    g14 = int(np.nonzero((lo <= 1.41e7) & (e_ev[:-1] > 1.41e7))[0][0])
    l1 = np.abs(a.gam[g14] / ga[g14] - b.gam[g14] / gb[g14]).sum()
    check(l1 <= 2e-2, "%s: photon spectrum of the 14 MeV group differs by %.4g" % (name, l1))
    check(sorted(a.resid) == sorted(b.resid), "%s: residual nuclei %s, %s" % (name, sorted(a.resid), sorted(b.resid)))
    for k in set(a.resid) & set(b.resid):
        x, y = a.resid[k], b.resid[k]
        for g in np.nonzero(y > 1e-2 * y.max())[0]:
            note("residual nuclei", rel(x[g], y[g]), g)
            check(rel(x[g], y[g]) <= 3e-2, "%s group %d: residual %s %.5g, %.5g" % (name, g + 1, k, x[g], y[g]))
    d = np.abs(a.light - b.light).max() / max(np.abs(b.light).max(), 1e-300)
    check(d <= 1e-2, "%s: light particles differ by %.4g of the largest" % (name, d))
    print("%s, processed against ENDF-6 (largest difference, group): %s; photons of the 14 MeV group "
          "%.4g, %.4g; light particles %.3g" % (name, ", ".join("%s %.3g (%d)" % (k, v, g) for k, (v, g) in
                                                                worst.items()), ga[g14], gb[g14], d))


def thermal_captures():
    edges, gedges, emean, vmean, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
    srcs, evals, mlist, libs = cn.sources_from_manifest(os.path.join(cn.DATA_DIR, "neuxsc.manifest"))
    e_ev = edges * 1e9
    g = int(np.nonzero((e_ev[1:] <= 0.0253) & (e_ev[:-1] > 0.0253))[0][0])
    work = tempfile.mkdtemp(prefix="voran_procform_")
    archives = {}
    for _, p in srcs:
        if p.endswith(".tar.xz"):
            with tarfile.open(os.path.join(cn.SRC_DIR, p)) as t:
                names = set(t.getnames())
            for n in NEW:
                if n in evals and evals[n][1] in names:
                    archives[n] = os.path.join(cn.SRC_DIR, p)
    for n in NEW:
        check(n in evals and n in archives, "%s in the library from an archive of data/sources" % n)
        if n not in archives:
            continue
        path = extract(work, archives[n], evals[n][1])
        ev = process.open_evaluation(path)
        pt = point(ev, [0.0253, e_ev[g + 1], e_ev[g]])
        m = [x for x in media if x.name == n and x.id2 > 0][0]
        sigt, pnabs, part = cn.check_medium(m, ints, reals)
        lib = part[g, 3] * sigt[g]
        check(min(pt[1:]) * (1 - 1e-3) <= lib <= max(pt[1:]) * (1 + 1e-3),
              "%s: the 0.0253 eV group's capture %.5g b between %.5g and %.5g b" % (n, lib, pt[1], pt[2]))
        text = "%s: capture at 0.0253 eV %.5g b (%s), group %.5g b" % (n, pt[0], libs.get(n), lib)
        if n in ATLAS:
            v, s = ATLAS[n]
            if n in DEPARTS:
                check(rel(pt[0], DEPARTS[n]) <= 5e-3, "%s: capture %.5g b, the evaluation's %.5g b" % (n, pt[0], DEPARTS[n]))
                text += "; departs from the Atlas %.4g +- %.2g b by %.1f %% (%.1f standard deviations)" % (
                    v, s, 100 * (pt[0] / v - 1), (pt[0] - v) / s)
            else:
                check(abs(pt[0] - v) <= 2 * s, "%s: capture %.5g b, the Atlas %.4g +- %.2g b" % (n, pt[0], v, s))
                text += "; Atlas %.4g +- %.2g b" % (v, s)
        print(text)
    shutil.rmtree(work, ignore_errors=True)


def point(ev, energies):
    """Capture of an evaluation at the energies: MF3 (the processed points) plus the resonance
    contribution of the range holding each."""
    import resonance
    out = []
    for e in energies:
        v = float(ev.mf3(102)(np.array([e]))[0])
        for r in resonance.read_mf2(ev)[0]:
            if r.el <= e <= r.eh:
                v += float(r.partials(np.array([e]))[1].get(102, np.zeros(1))[0])
                break
        out.append(v)
    return out


def check_histogram_cosines():
    """A histogram cosine table (density 0.2 on [-1, 0], 0.8 on [0, 1]; mean cosine 0.3,
    <mu^2> 1/3) read as the generator reads it: the tables of O-16 and Pb-208 above are all
    linear in the cosine, those of the chromium isotopes' correlated laws are not."""
    import distributions as dist
    import processed
    x, p = processed._mu_points(np.array([-1.0, 0.0, 1.0]), np.array([0.2, 0.8, 0.8]), 1)
    q = dist._tab_pdf(x, p) @ dist.QMAT.T
    m, prob = q[:dist.NMOM], q[dist.PROB]
    check(abs(m[0] - 0.3) <= 5e-3 and abs(m[1] - 1.0 / 3.0) <= 5e-3,
          "histogram cosine table: moments %.4f %.4f, exact 0.3 0.3333" % (m[0], m[1]))
    # each cosine bin holds the density times its width: the step at 0 stays a step
    exact = np.where(dist.BIN_EDGES[1:] <= 0.0, 0.2, 0.8) * np.diff(dist.BIN_EDGES)
    check(np.max(np.abs(prob - exact)) <= 1e-3,
          "histogram cosine table: bin probabilities %s, exact %s" % (np.round(prob, 4), exact))


def main():
    check_histogram_cosines()
    work = tempfile.mkdtemp(prefix="voran_forms_")
    for name, hm, earch, em in PAIRS if ALL else PAIRS[:1]:
        compare_forms(name, extract(work, PROCESSED, hm), extract(work, earch, em))
    shutil.rmtree(work, ignore_errors=True)
    thermal_captures()
    print("processed form: %d failures" % len(cn.FAILS))
    return 1 if cn.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
