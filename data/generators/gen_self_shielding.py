#!/usr/bin/python3
"""Writes "selfshield.dat", the resonance self-shielding factors of the group-wise neutron
library (Bondarenko factors), beside the library it belongs to.

usage: gen_self_shielding.py OUTPUT.dat [--jobs N] [--only NAME,NAME,...]

Sources: the evaluations of the default library (data/sources/, the same files and the same
choice among them as data/generators/neutron_library/generate.py, whose readers and point-wise
reconstruction this script imports unchanged), the library's weighting spectrum
(neutron_library/groups.weight) and its media table (data/neutron_library/neuxsc.manifest, for
the nuclides and shares of each medium).

For every nuclide, on the library's own integration grid and from its very sections
(process.cross_sections: MF3 with the resolved resonances reconstructed, at 0 K for the ENDF-6
files and at 294 K for the processed ones, exactly as the library's group constants are made),
and for every group above the free-gas limit (4 eV), the narrow-resonance flux w(E) / (sigma_t(E) + sigma_0) gives at each background
cross section sigma_0 of SIGMA0 the shielded group averages

    sigma_x(g, sigma_0) = int sigma_x w / (sigma_t + sigma_0) dE / int w / (sigma_t + sigma_0) dE

of the reaction classes: elastic (MT2), inelastic (one neutron out besides elastic), absorption
(no neutron out, fission apart), fission and multiplication (two or more neutrons out), and of
the total twice: flux-weighted as above (the sum of the classes) and current-weighted,
int sigma_t w / (sigma_t + sigma_0)^2 / int w / (sigma_t + sigma_0)^2, the total of the flights
(the program takes that one and keeps the difference in the group's self-scattering).  The file
gives the factors f_x = sigma_x(g, sigma_0) / sigma_x(g, infinity) where any of them departs
from 1 by more than DEPART, and there the nuclide's infinitely dilute data of the classes that
the program needs to shield a medium consistently (the shielded and the dilute averages both of
the library's own sections, so that the dilute data are the library's groups, which START
checks, and the factors apply as ratios to the medium's own classes): the cross sections and neutron productions,
the elastic transfer row (barn per outgoing group), the photon production of the absorption
class (per gamma group), the partial kermas of the elastic and absorption classes, the residual
nuclei and light particles of the absorption class (process.py's own stages, run for these
reactions alone).

The unresolved resonance ranges (MF2 LRU=2), whose point-wise sections are the infinitely dilute
averages, are shielded by unresolved_shielding.py beside this script: per group overlapping a
range, resonance ladders sampled from the range's average parameters at 296 K give the
distribution of the sections at random energies, normalised to the library's dilute averages
(ratio method; for LSSF=1 files those of MF3), and the group's factors combine that part with the
point-wise rest of the group by their weighted widths (its docstring has the method, the seeds and
the convergence rule).  The file names each range with "ladders" and the largest statistical
error of its factors at sigma_0 >= 1 b, or "dilute" where no group could be shielded (START says
which).

Not shielded: groups below 4 eV (thermal treatment); the inelastic class inside an unresolved
range (dilute); no evaluation's own probability tables are read (none of the library's files
carries any).  The factors are those of the library's sections (resonances unbroadened for the
ENDF-6 files, as its groups have them): factors of sections broadened to another temperature
would belong to other groups than the ones they multiply, and shielded groups of a strongly
resonant nuclide (W-183 at 44 eV) would remove more absorption than the group has.  A material
at another temperature keeps them (START says so).
"""

import concurrent.futures
import math
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIB = os.path.join(HERE, "neutron_library")
sys.path.insert(0, LIB)

import generate  # noqa: E402  (sets the numpy kernels as the library's generation does)
import numpy as np  # noqa: E402
import groups  # noqa: E402
import process  # noqa: E402
from reactions import particles_out  # noqa: E402

sys.path.insert(0, HERE)
import unresolved_shielding  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
MANIFEST = os.path.join(ROOT, "data", "neutron_library", "neuxsc.manifest")
SIGMA0 = [1e10, 1e5, 1e4, 3e3, 1e3, 300.0, 100.0, 30.0, 10.0, 3.0, 1.0, 0.3, 0.1, 0.03, 0.01]
DEPART = 1e-3
CLASSES = ("el", "in", "ab", "fi", "mu")
FISSION = (18, 19, 20, 21, 38)
NPK = 19


def reaction_class(mt):
    if mt == 2:
        return "el"
    if mt in FISSION:
        return "fi"
    po = particles_out(mt)
    if mt == 5 or po is None:
        return "in"
    if po[0] == 0:
        return "ab"
    if po[0] >= 2:
        return "mu"
    return "in"


def group_sums(g, f):
    """int f w dE over each group, in the library's order (group 1 highest)."""
    return g.subint(f).reshape(g.ng, process.NS).sum(axis=1)[::-1]


def factors(g, sig_cls, tot):
    """{class: array (ng, len(SIGMA0))} of the shielded over the dilute group averages, and the
    two totals "t" (flux-weighted) and "c" (current-weighted); dilute cross sections per class."""
    dil = {c: group_sums(g, s) / g.wgrp[::-1] for c, s in sig_cls.items()}
    dil["t"] = group_sums(g, tot) / g.wgrp[::-1]
    out = {c: np.ones((g.ng, len(SIGMA0))) for c in list(sig_cls) + ["t", "c"]}
    for k, s0 in enumerate(SIGMA0):
        phi = 1.0 / (tot + s0)
        norm = group_sums(g, phi)
        for c, s in sig_cls.items():
            avg = group_sums(g, s * phi) / np.maximum(norm, 1e-300)
            out[c][:, k] = np.where(dil[c] > 0, avg / np.maximum(dil[c], 1e-300), 1.0)
        avg = group_sums(g, tot * phi) / np.maximum(norm, 1e-300)
        out["t"][:, k] = np.where(dil["t"] > 0, avg / np.maximum(dil["t"], 1e-300), 1.0)
        cur = group_sums(g, tot * phi * phi) / np.maximum(group_sums(g, phi * phi), 1e-300)
        out["c"][:, k] = np.where(dil["t"] > 0, cur / np.maximum(dil["t"], 1e-300), 1.0)
    return out, dil


def class_data(ev, g, nuc):
    """The dilute group data of the elastic and absorption classes, made by the library's own
    stages for those reactions alone: (elastic tallies, absorption tallies, neutron production
    per class)."""
    tal_el = process.Tallies(g)
    tal_ab = process.Tallies(g)
    prod = {c: np.zeros(g.ng) for c in CLASSES}
    scheme = ev.levels()
    shared = process.summed_photons(ev, g, nuc, scheme)
    for mt in g.rx:
        c = reaction_class(mt)
        r = process.reaction(ev, g, nuc, mt)
        if c in ("in", "mu"):
            np.add.at(prod[c], g.gsub, r.sigw * r.mult_sub)
        if c == "el":
            eout_n, dmg = process.neutron_transfers(ev, g, tal_el, nuc, None, r)
            process.residues(g, tal_el, nuc, r)
            process.reaction_kerma(g, tal_el, nuc, r, eout_n, np.zeros(len(g.esub)), dmg)
        elif c == "ab":
            zero = np.zeros(len(g.esub))
            avail = None if mt in shared else g.esub + process.kerma_q(nuc, r)
            eg_sub, dmg, recoil = process.photons_and_damage(ev, g, tal_ab, nuc, r, scheme,
                                                             shared.get(mt, ()), avail, zero)
            process.residues(g, tal_ab, nuc, r)
            process.reaction_kerma(g, tal_ab, nuc, r, zero, eg_sub, dmg, clip=mt not in shared,
                                   recoil=recoil)
    return tal_el, tal_ab, prod


def work(args):
    key, path = args
    ev = process.open_evaluation(path)
    nuc = process.new_nuclide(ev, path)
    g = process.cross_sections(ev, None, nuc)
    sig_cls = {c: np.zeros(len(g.e)) for c in CLASSES}
    for mt in g.rx:
        sig_cls[reaction_class(mt)] += g.sig[mt]
    # Shielded and dilute averages alike from the very sections the library's groups are made
    # of (its resonances, at its temperature): the factors are ratios to those groups, and a
    # dilute average of other sections (broadened ones) would not be the group they multiply.
    tot = sum(sig_cls[c] for c in CLASSES)
    f, dil = factors(g, sig_cls, tot)
    unres = unresolved_shielding.shield(ev, g, sig_cls, tot, f, dil, SIGMA0, key)
    edges = groups.neutron_edges()
    low = edges[1:]  # lower edge of each group (library order)
    keep = np.zeros(g.ng, dtype=bool)
    for c in f:
        d = np.abs(f[c] - 1.0).max(axis=1)
        if c in CLASSES:
            d = np.where(dil[c] > 1e-6 * dil["t"], d, 0.0)
        keep |= d > DEPART
    keep &= low >= process.FREE_GAS_LIMIT
    out = {"key": key, "name": generate.nuclide_name(*key), "keep": np.nonzero(keep)[0],
           "unres": unres, "form": ev.form}
    if not keep.any():
        return out
    tal_el, tal_ab, prod = class_data(ev, g, nuc)
    out.update(f=f, dil=dil, prod=prod, S_el=tal_el.S, gam_ab=tal_ab.gam, k_el=tal_el.kerma,
               k_ab=tal_ab.kerma, resid_ab=tal_ab.resid, light_ab=tal_ab.light)
    return out


def fmt(v):
    return "%.6g" % v


def media_table():
    """[(name, Z, A or -2, [(nuclide name, fraction)])] of the shipped library's manifest."""
    out, table = [], False
    for line in open(MANIFEST):
        if line.startswith("media (name, Z, A or -2, T):"):
            table = True
            continue
        if table:
            if not line.startswith("  "):
                break
            w = line.split()
            name, z, a = w[0], int(w[1]), int(w[2])
            # a medium of one nuclide has five words: name, Z, A, T, "nuclide"
            if len(w) < 5 or not w[1].lstrip("-").isdigit():
                continue
            text = line.split(None, 4)[4]
            if a > 0 or not text.startswith("natural,"):
                # HYDROG-1 with A = 31 is the free gas of H-1
                nuc = generate.nuclide_name(z, 1 if (z, a) == (1, 31) else a)
                out.append((name, z, a, [(nuc, 1.0)] if a > 0 else []))
                continue
            shares = []
            for tok in text[len("natural,"):].split(";")[0].split():
                if ":" in tok and tok.endswith("%"):
                    aa, pct = tok.split(":")
                    shares.append((generate.nuclide_name(z, int(aa)), float(pct[:-1])))
            left = text.split("left out:")[1].split() if "left out:" in text else []
            total = sum(p for _, p in shares) + sum(float(t.split(":")[1][:-1]) for t in left if ":" in t)
            out.append((name, z, a, [(n, p / total) for n, p in shares]))
    return out


def main():
    outpath = sys.argv[1]
    jobs = int(sys.argv[sys.argv.index("--jobs") + 1]) if "--jobs" in sys.argv else 2
    only = sys.argv[sys.argv.index("--only") + 1].split(",") if "--only" in sys.argv else None
    media = media_table()
    with tempfile.TemporaryDirectory() as workdir:
        files, origin, _ = generate.unpack(workdir)
        keys = sorted(k for k in files if k[0] in generate.DEFAULT_Z)
        if only:
            keys = [k for k in keys if generate.nuclide_name(*k) in only]
        tasks = sorted(((k, files[k]) for k in keys), key=lambda t: -os.path.getsize(t[1]))
        with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
            results = list(pool.map(work, tasks))
        names = {k: origin[files[k]][1] for k in keys}
    results.sort(key=lambda r: r["key"])
    with open(outpath, "w") as f:
        f.write("# Resonance self-shielding factors (Bondarenko) of the group-wise neutron library "
                "neuxsc.bin, written by data/generators/gen_self_shielding.py\n")
        f.write("# sources: the library's evaluations (data/sources/, as neuxsc.manifest names "
                "them), its weighting spectrum, its media table\n")
        f.write("# narrow-resonance flux w/(sigma_t + sigma_0); the library's own sections "
                "(resonances at 0 K for ENDF-6, at 294 K processed); groups above 4 eV; unresolved "
                "ranges from resonance ladders sampled from their average parameters at 296 K "
                "(unresolved_shielding.py)\n")
        f.write("# unresolved EL EH METHOD ERROR LSSF: METHOD ladders (ERROR the largest statistical "
                "error of the range's factors at sigma0 >= 1 b) or dilute\n")
        f.write("sigma0 %d %s\n" % (len(SIGMA0), " ".join(fmt(s) for s in SIGMA0)))
        f.write("classes el in ab fi mu t c\n")
        for name, z, a, parts in media:
            if parts:
                f.write("medium %s %d %d %d %s\n" % (name, z, a, len(parts),
                                                     " ".join("%s %.8g" % p for p in parts)))
        for r in results:
            z, a = r["key"]
            keep = r["keep"]
            f.write("nuclide %s %d %d %d %s\n" % (r["name"], z, a, len(keep), names[r["key"]]))
            for el, eh, method, err, lssf in r["unres"]:
                f.write("unresolved %s %s %s %.2g %d\n" % (fmt(el), fmt(eh), method, err, lssf))
            for g in keep:
                dil, prod = r["dil"], r["prod"]
                f.write("g %d %s %s %s\n" % (g + 1, " ".join(fmt(dil[c][g]) for c in CLASSES + ("t",)),
                                            fmt(prod["in"][g]), fmt(prod["mu"][g])))
                for c in CLASSES + ("t", "c"):
                    if c in CLASSES and dil[c][g] <= 0:
                        continue
                    f.write("f %s %s\n" % (c, " ".join("%.6f" % v for v in r["f"][c][g])))
                row = r["S_el"][g]
                nz = np.nonzero(row > 0)[0]
                if len(nz):
                    f.write("r %d %d %s\n" % (nz[0] + 1, nz[-1] - nz[0] + 1,
                                              " ".join(fmt(v) for v in row[nz[0]:nz[-1] + 1])))
                gam = r["gam_ab"][g]
                nz = np.nonzero(gam > 0)[0]
                if len(nz):
                    f.write("p %d %d %s\n" % (nz[0] + 1, nz[-1] - nz[0] + 1,
                                              " ".join(fmt(v) for v in gam[nz[0]:nz[-1] + 1])))
                f.write("k el %s\n" % " ".join(fmt(v) for v in r["k_el"][g]))
                f.write("k ab %s\n" % " ".join(fmt(v) for v in r["k_ab"][g]))
                res = [(k, v[g]) for k, v in sorted(r["resid_ab"].items()) if v[g] > 0]
                if res:
                    f.write("x %d %s\n" % (len(res), " ".join("%d %d %s" % (k[0], k[1], fmt(v))
                                                              for k, v in res)))
                f.write("l %s\n" % " ".join(fmt(v) for v in r["light_ab"][g]))
        f.write("end\n")
    print("%s: %d nuclides, %d with shielded groups" % (
        outpath, len(results), sum(1 for r in results if len(r["keep"]))))


if __name__ == "__main__":
    main()
