"""The light nuclei (1H, 2H, 3H, 3He, 4He) that the installed neutron library's residue tables
make, per unit fluence (barn: the total cross section times the residues per collision, light
nuclei counted as light particles and as residual nuclei alike), against the production cross
sections of the evaluations:

  - the 12 nuclides of gas_production_reference.csv beside this script (an independent
    processing of the evaluations the manifest names, MT203-207): every group where the
    reference is at least 1e-3 of its largest value within 3 %.  In the groups below 5 kT the
    library weights by the Maxwellian of 296 K, the reference by 1/E: there the ratio is that of
    a 1/v cross section under the two weightings (0.695 in the lowest group), within 3 %;
  - LITHIU-7 against its own MT203-207 (less, for 4He, the two alphas of the 8Li of its capture,
    which decays into them), and LITHIU-6, whose evaluation has none, against the
    sums of its reactions: 3H (n,t)alpha (MT105); 2H (n,n'd)alpha (MT32); 4He MT105, MT32 and
    (n,2np)alpha (MT41); 1H (n,p) (MT103) and MT41; the same rule, group averages of the
    evaluation's sections with the library's own weighting (the generator's integration grid).

usage: check_gas_production.py <source dir> <data dir>
"""
import atexit
import csv
import lzma
import os
import shutil
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (the library's reader; reads the same two arguments)
sys.path.insert(0, os.path.join(cn.SRC_DIR, "data", "generators", "neutron_library"))
import generate  # noqa: E402,F401  (numpy with the generator's kernels, before numpy)
import numpy as np  # noqa: E402
import process  # noqa: E402

TOL = 0.03
SIGNIFICANT = 1e-3
KT = 8.617333262e-5 * 296.0  # eV
LIGHT = [(1, 1), (2, 1), (3, 1), (3, 2), (4, 2)]  # (A, Z) of 1H, 2H, 3H, 3He, 4He
NAMES = ["1H", "2H", "3H", "3He", "4He"]
# LITHIU-6: the reactions making each light nucleus, with their numbers per reaction
LI6_SUMS = [{41: 1, 103: 1}, {32: 1}, {105: 1}, {}, {105: 1, 32: 1, 41: 1}]
FAILS = []
TMP = tempfile.mkdtemp(prefix="gas_production")
atexit.register(shutil.rmtree, TMP, True)  # the extracted evaluations go with the run


def check(cond, what):
    if not cond:
        FAILS.append(what)
        if len(FAILS) < 100:
            print("FAIL:", what)


def production(m, ints, reals):
    """(260, 5) light nuclei made per unit fluence (barn) by the residue table of medium m."""
    sigt = cn.vec(m, reals, "xst")
    base = m.partials[:, 0] - m.partials[:, 2]
    out = np.zeros((260, 5))
    if m.resid is None:
        return out
    k = m.resid
    nsp = int(ints[k + 2])
    species = [(int(ints[k + 2 + 2 * i - 1]), int(ints[k + 2 + 2 * i])) for i in range(1, nsp + 1)]
    g0 = k + 2 + 2 * nsp
    cum = ints[g0 + 1:g0 + 261].astype(np.int64)
    for g in range(260):
        lo = g0 + 260 + (int(cum[g - 1]) if g else 0)
        hi = g0 + 260 + int(cum[g])
        weight, prev = 1.0, 0.0
        for j in range(lo + 1, hi + 1, 2):
            idx, v = int(ints[j]), float(reals[j + 1])
            if idx == -1:
                weight = v
            elif idx >= 1:
                if species[idx - 1] in LIGHT:
                    out[g, LIGHT.index(species[idx - 1])] += v - prev
                prev = v
            elif -6 <= idx <= -2:
                out[g, -idx - 2] += v
        out[g] *= sigt[g] * base[g] * weight
    return out


def thermal_ratio(e_lo, e_hi):
    """A 1/v cross section's group average under the library's weighting (the Maxwellian of
    296 K below 5 kT, joined to 1/E) over the one under 1/E."""
    e = np.geomspace(e_lo, e_hi, 4001)
    w_lib = np.where(e < 5 * KT, e * np.exp(-e / KT), (5 * KT) ** 2 * np.exp(-5.0) / e)
    w_ref = 1.0 / e
    s = 1.0 / np.sqrt(e)

    def avg(w):
        return np.trapz(s * w, e) / np.trapz(w, e)
    return avg(w_lib) / avg(w_ref)


def compare(name, got, ref, edges):
    """got, ref: (260, 5) barn; edges the group limits in eV (decreasing)."""
    worst = 0.0
    for k in range(5):
        top = ref[:, k].max()
        if top <= 0:
            check(got[:, k].max() <= 1e-6 * max(got.max(), 1e-30) or got[:, k].max() < 1e-9,
                  "%s: %s made (%.3g b at most), the reference has none" % (name, NAMES[k], got[:, k].max()))
            continue
        for g in range(260):
            if ref[g, k] < SIGNIFICANT * top:
                continue
            want = 1.0
            if edges[g + 1] < 5 * KT:
                want = thermal_ratio(edges[g + 1], edges[g])
            ratio = got[g, k] / ref[g, k] / want
            worst = max(worst, abs(ratio - 1.0))
            check(abs(ratio - 1.0) <= TOL, "%s group %d (%.4g eV): %s %.5g b, the reference's %.5g%s"
                  % (name, g + 1, edges[g + 1], NAMES[k], got[g, k], ref[g, k],
                     "" if want == 1.0 else " times %.4f (1/v under the two weightings)" % want))
    print("%-8s largest departure from the reference: %.4f" % (name, worst))


def main():
    edges_gev, _, _, _, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
    edges = edges_gev * 1e9
    bymed = {}
    for m in media:
        if m.id2 != -2:
            bymed[m.name] = m
    ref = {}
    with open(os.path.join(HERE, "gas_production_reference.csv")) as f:
        for r in csv.DictReader(line for line in f if not line.startswith("#")):
            a = ref.setdefault(r["medium"], np.zeros((260, 5)))
            a[int(r["group"]) - 1] = [float(r[c]) for c in ("h", "d", "t", "he3", "he4")]
    check(len(ref) == 12, "%d nuclides in the reference, 12 expected" % len(ref))
    for name, r in sorted(ref.items()):
        check(name in bymed, "%s: no nuclide medium in the library" % name)
        if name in bymed:
            compare(name, production(bymed[name], ints, reals), r, edges)
    # lithium: the evaluations' own sums (Li-7) or the sums of their reactions (Li-6)
    srcs, evals, _, _ = cn.sources_from_manifest(os.path.join(cn.DATA_DIR, "neuxsc.manifest"))
    for name in ("LITHIU-7", "LITHIU-6"):
        path = find_evaluation(srcs, evals[name][1])
        ev = process.open_evaluation(path)
        nuc = process.new_nuclide(ev, path)
        g = process.cross_sections(ev, None, nuc)
        want = np.zeros((260, 5))
        for k in range(5):
            if name == "LITHIU-7":
                mt = 203 + k
                if ev.has(3, mt):
                    want[:, k] = g.gavg(ev.mf3(mt)(g.e))
                if mt == 207:
                    # the evaluation's 4He counts the two alphas of the 8Li its capture makes,
                    # which RADDECAY makes when 8Li decays (beta-delayed two-alpha decay)
                    want[:, k] -= 2 * g.gavg(g.sig[102])
            else:
                for mt, n in LI6_SUMS[k].items():
                    want[:, k] += n * g.gavg(g.sig[mt])
        got = production(bymed[name], ints, reals)
        # both from the same weighting: no thermal ratio
        for k in range(5):
            top = want[:, k].max()
            for gg in range(260):
                if top > 0 and want[gg, k] >= SIGNIFICANT * top:
                    ratio = got[gg, k] / want[gg, k]
                    check(abs(ratio - 1.0) <= TOL, "%s group %d (%.4g eV): %s %.5g b, the evaluation's %.5g"
                          % (name, gg + 1, edges[gg + 1], NAMES[k], got[gg, k], want[gg, k]))
        print("%-8s 3H at 14.1 MeV: %.4f b, the evaluation's %.4f" % (name, got[4, 2], want[4, 2]))
    shutil.rmtree(TMP, ignore_errors=True)
    print("gas production: %d failed checks" % len(FAILS))
    return 1 if FAILS else 0


def find_evaluation(srcs, rel):
    """The evaluation file rel (as the manifest names it) unpacked from the sources into a
    temporary folder."""
    out = tempfile.mkdtemp(prefix="gasprod", dir=TMP)
    for _, p in srcs:
        full = os.path.join(cn.SRC_DIR, p)
        if p.endswith(".tar.xz"):
            with tarfile.open(full) as t:
                for mem in t.getmembers():
                    if mem.name.endswith(rel) or rel.endswith(mem.name):
                        t.extract(mem, out)
                        return os.path.join(out, mem.name)
        elif os.path.basename(p) == rel:
            target = os.path.join(out, rel[:-3] if rel.endswith(".xz") else rel)
            with lzma.open(full) as f, open(target, "wb") as g:
                g.write(f.read())
            return target
    raise SystemExit("evaluation %s not found in the sources" % rel)


if __name__ == "__main__":
    sys.exit(main())
