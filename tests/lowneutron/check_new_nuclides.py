#!/usr/bin/python3
"""The nuclides of data/sources/neutrons-extra/ in the group library, each against its own file.

The rank by which one file per nuclide is taken (generate.library_of) on descriptions of each
library, a model calculation below every evaluation.  The TALYS model files of
data/sources/neutrons-model/ as for the others below (their thermal capture against the values
their SOURCES states), each named a model calculation in the manifest.  For U-235, U-238, Fe-56, Pb-208, Cu-63 and Zn-67 (media of the installed library) and Pu-240
(processed here by the generator, as --neutrons-all does):
  - group total, elastic, capture and fission against the file's point values (MF3 plus the
    resonance parameters) integrated apart from the generator with the file's own interpolation
    laws (check_neuxsc.group_partials), to 0.1 %: every group for the lighter files, groups
    across each range (thermal, the large low resonances, the dense resolved range, the
    unresolved range, the fast range) for U-235 and U-238, whose 3000 resonances would take
    half an hour over every group;
  - the point cross sections at 0.0253 eV against the thermal constants the evaluations give
    (U-235 fission 585 b, U-238 capture 2.68 b, Fe-56 capture 2.59 b, Pb-208 elastic 11.4 b,
    Cu-63 capture 4.47 b), and the library's 0.0253 eV group between the point values at its
    limits;
  - nu-bar of the fissionable ones: each group's value between MF1/MT452 at its limits.
The quick check (without --all) leaves out Pu-240, whose processing takes a third of the time:
the nuclides of the installed library are all compared.
usage: check_new_nuclides.py <source dir> <data dir> [--all]
"""

import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (reads the same two arguments)
from check_neuxsc import check  # noqa: E402
import process  # noqa: E402
import resonance  # noqa: E402

if sys.argv[3:] not in ([], ["--all"]):
    sys.exit("usage: check_new_nuclides.py <source dir> <data dir> [--all]")
ALL = sys.argv[3:] == ["--all"]

THERMAL = {"U-235": (18, 585.0), "U-238": (102, 2.68), "FE-56": (102, 2.59), "PB-208": (2, 11.4),
           "CU-63": (102, 4.47),
           # the model files' own values at 0.0253 eV from their resonance parameters, as their
           # SOURCES states them (each within 2 sigma of the Atlas of Neutron Resonances)
           "PB-206": (102, 0.028957), "NI-58": (102, 4.397), "NI-60": (102, 2.400),
           "MN-55": (102, 13.269), "W-182": (102, 19.90), "W-184": (102, 1.728),
           "W-186": (102, 37.96), "TA-181": (102, 20.31)}
# Energy windows (eV) of the groups checked for the files with thousands of resonances.
WINDOWS = [(0.01, 0.06), (0.9, 12.0), (100.0, 125.0), (2300.0, 2800.0), (22000.0, 30000.0), (1.0e6, 2.0e7)]
MANY = 1000


def point(ev, mt, e):
    """The file's cross section of reaction mt (or of its parts) at the energy e: MF3 plus the
    resonance contribution of the range holding e."""
    mts = [mt] if ev.has(3, mt) or mt != 18 else [m for m in (19, 20, 21, 38) if ev.has(3, m)]
    v = sum(float(ev.mf3(m)(np.array([e]))[0]) for m in mts if ev.has(3, m))
    ranges, _ = resonance.read_mf2(ev)
    for r in ranges:
        if r.el <= e <= r.eh:
            _, parts = r.partials(np.array([e]))
            v += float(parts.get(mt, np.zeros(1))[0])
            break
    return v


def nubar(ev, e):
    return process._nu(ev, 452, np.asarray(e, dtype=float))


def nubar_range(ev, lo, hi):
    """Least and largest MT452 value on [lo, hi]: at the limits and at the table's points inside
    (a tabulated nu-bar is linear between its points; a polynomial one is sampled finely)."""
    s = ev.section(1, 452)
    lnu = s.cont()[3]
    if lnu == 2:
        x = s.tab1().x
        pts = np.concatenate([[lo, hi], x[(x > lo) & (x < hi)]])
    else:
        pts = np.geomspace(lo, hi, 200)
    v = nubar(ev, pts)
    return v.min(), v.max()


def library_values(name, values, media):
    """{quantity: per-group array} of a medium of the installed library."""
    key = [k for k in values if k[0] == name][-1]
    sigt, pnabs, part = values[key]
    m = [x for x in media if (x.name, x.id1, x.id2) == key][0]
    out = {"total": sigt, "capture": part[:, 3] * sigt, "fission": part[:, 2] * sigt,
           "elastic": (1.0 - part[:, 0]) * sigt}
    out["nu"] = m.nuinfo[:, 0] if m.nuinfo is not None else None
    return out


def processed_values(path):
    """The same quantities of an evaluation processed here by the generator."""
    nuc = process.process(path)
    fis = nuc.parts["fis"]
    return {"total": nuc.sigt, "capture": nuc.parts["pngam"], "fission": nuc.parts["pfis"],
            "elastic": nuc.sigt - nuc.parts["nonel"],
            "nu": np.where(fis > 0, nuc.nu3[:, 0] / np.where(fis > 0, fis, 1.0), 0.0)}


def windows(e_ev, ev):
    """Runs (first group, end group) of the groups to check: all of them, or for a file with
    thousands of resonances the groups inside WINDOWS."""
    if cn.resonance_count(ev) <= MANY:
        return [(0, len(e_ev) - 1)]
    out = []
    for lo, hi in WINDOWS:
        inside = np.nonzero((e_ev[1:] >= lo) & (e_ev[:-1] <= hi))[0]
        if len(inside):
            out.append((int(inside[0]), int(inside[-1]) + 1))
    return out


def compare(name, ev, lib, e_ev):
    checked = 0
    for g0, g1 in windows(e_ev, ev):
        parts, _ = cn.group_partials(ev, e_ev[g0:g1 + 1])
        ssum = sum(parts.values())
        fis = sum([v for mt, v in parts.items() if mt in (18, 19, 20, 21, 38)] + [0 * ssum])
        # the library's scattering share holds the inelastic levels with the elastic: the
        # elastic alone is compared where nothing else scatters or multiplies
        other = sum([v for mt, v in parts.items() if mt != 2 and not cn.absorbing(mt)] + [0 * ssum])
        want = {"total": ssum, "elastic": parts.get(2, 0 * ssum), "capture": parts.get(102, 0 * ssum),
                "fission": fis}
        for q, w in want.items():
            got = lib[q][g0:g1]
            for i in np.nonzero((w > 1e-6 * ssum) & ((other == 0) | (q != "elastic")))[0]:
                check(abs(got[i] / w[i] - 1) <= 1e-3, "%s group %d [%.4g, %.4g] eV: %s %.6g b, the "
                      "file's %.6g b" % (name, g0 + i + 1, e_ev[g0 + i + 1], e_ev[g0 + i], q, got[i], w[i]))
        checked += g1 - g0
    print("%s: %d groups against the file's point values" % (name, checked))


def check_thermal(name, ev, lib, e_ev):
    g = int(np.nonzero((e_ev[1:] <= 0.0253) & (e_ev[:-1] > 0.0253))[0][0])
    if name in THERMAL:
        mt, stated = THERMAL[name]
        v = point(ev, mt, 0.0253)
        check(abs(v / stated - 1) <= 0.005, "%s MT%d at 0.0253 eV: %.4g b, the evaluation's %.4g b"
              % (name, mt, v, stated))
        q = {2: "elastic", 18: "fission", 102: "capture"}[mt]
        ends = [point(ev, mt, e_ev[g + 1]), point(ev, mt, e_ev[g])]
        got = lib[q][g]
        check(min(ends) * (1 - 1e-3) <= got <= max(ends) * (1 + 1e-3),
              "%s: the 0.0253 eV group's %s %.5g b between %.5g and %.5g b" % (name, q, got, *ends))
        print("%s: %s at 0.0253 eV %.5g b (stated %.4g b), group [%.4g, %.4g] eV %.5g b"
              % (name, q, v, stated, e_ev[g + 1], e_ev[g], got))
    if ev.has(1, 452):
        nu = lib["nu"]
        check(nu is not None, "%s: fission neutron data in the library" % name)
        if nu is None:
            return
        fis = lib["fission"]
        bad = []
        for i in np.nonzero(fis > 0)[0]:
            lo, hi = nubar_range(ev, e_ev[i + 1], e_ev[i])
            if not lo * (1 - 1e-4) <= nu[i] <= hi * (1 + 1e-4):
                bad.append((i + 1, round(float(nu[i]), 5), round(float(lo), 5), round(float(hi), 5)))
        check(not bad, "%s: nu-bar of groups outside MT452 over the group (group, nu, least, "
              "largest): %s" % (name, bad[:10]))
        print("%s: nu-bar %.4f at 0.0253 eV (MT452 %.4f), %.4f at 2 MeV (MT452 %.4f)"
              % (name, nu[g], float(nubar(ev, [0.0253])[0]), nu[np.nonzero(e_ev[1:] <= 2e6)[0][0]],
                 float(nubar(ev, [2e6])[0])))


def check_library_rank():
    """One file per nuclide by the stated rule: ENDF/B over any other library, a newer ENDF/B
    version over an older, JEFF over TENDL, and a TALYS model calculation made for the library
    below every evaluation; a file naming no library, a library outside the rule, or the model
    code without saying that it is a model calculation, is refused.  Of the files of one
    nuclide the one of highest rank is taken, whatever their order."""
    import tempfile
    sys.path.insert(0, os.path.join(cn.SRC_DIR, "data", "generators", "neutron_library"))
    import generate
    d = tempfile.mkdtemp(prefix="voran_rank_")
    model = ["----TALYS-2.2         Material 8231         REVISION 1",
             "TALYS-2.2 + TEFAL model file made for this library", "",
             "NOT an evaluation: a model calculation."]
    lines = ["----ENDF/B-VIII.1 MATERIAL  125", "----ENDF/B-VII.1 MATERIAL 2631 REVISION 3",
             "----ENDF/B-VII MATERIAL 2925 REVISION 4", "---JEFF-3.3 MATERIAL 9237",
             "----TENDL-2021 Material 8237 REVISION 1", "----TENDL-2019 Material 2631", model]
    refused = ["an evaluation without its library line", "----FENDL-3.2 MATERIAL 2631",
               ["----TALYS-2.2         Material 8231", "made with the code, said to be nothing"]]
    ranks, paths = [], []
    for i, text in enumerate(lines + refused):
        path = os.path.join(d, "f%d.endf" % i)
        head = [" 2.605600+4 5.545400+1          0          0          0          0",
                " 0.000000+0 0.000000+0          0          0          0          6",
                " 1.000000+0 2.000000+7          0          0         10          7",
                " 0.000000+0 0.000000+0          0          0%11d          0"]
        desc = text if isinstance(text, list) else [text]
        head[3] = head[3] % len(desc)  # NWD, the lines of the description
        head += [t.ljust(66) for t in desc]
        with open(path, "w") as f:
            for ln in head:
                f.write(ln.ljust(66) + "2631 1451    1\n")
        paths.append(path)
        try:
            ranks.append(generate.library_of(path))
        except ValueError:
            ranks.append(None)
    names = [r[0] if r else None for r in ranks]
    check(names == ["ENDF/B-VIII.1", "ENDF/B-VII.1", "ENDF/B-VII.0", "JEFF-3.3", "TENDL-2021",
                    "TENDL-2019", "TALYS-2.2 model calculation", None, None, None],
          "library names of the descriptions: %s" % names)
    check([generate.is_model(n) for n in names[:len(lines)]] == [False] * (len(lines) - 1) + [True],
          "only the TALYS file is a model calculation: %s" % names)
    order = [r[1] for r in ranks[:len(lines)]]
    check(all(a > b for a, b in zip(order, order[1:])), "library ranks in the stated order: %s" % order)
    # the choice among the files of one nuclide: every evaluation beats the model file, in
    # either order; the model file alone is taken
    origin = {p: (p, os.path.basename(p)) for p in paths}
    m = len(lines) - 1
    for i in range(m):
        for pair in ([i, m], [m, i]):
            cands = {(82, 206): [(ranks[k][1] + (1,), paths[k]) for k in pair]}
            files, passed = generate.take_highest(cands, origin)
            check(files[(82, 206)] == paths[i] and passed[(82, 206)] == [paths[m]],
                  "%s against the model file (order %s): took %s"
                  % (names[i], pair, os.path.basename(files[(82, 206)])))
    files, passed = generate.take_highest({(82, 206): [(ranks[m][1] + (1,), paths[m])]}, origin)
    check(files[(82, 206)] == paths[m] and passed[(82, 206)] == [], "the model file alone not taken")
    try:
        generate.take_highest({(82, 206): [(ranks[m][1] + (1,), paths[m])] * 2}, origin)
        check(False, "two model files of one nuclide and version accepted")
    except ValueError:
        pass
    import shutil
    shutil.rmtree(d, ignore_errors=True)


def main():
    check_library_rank()
    edges, gedges, emean, vmean, media, ints, reals = cn.load(os.path.join(cn.DATA_DIR, "neuxsc.bin"))
    values = {(m.name, m.id1, m.id2): cn.check_medium(m, ints, reals) for m in media}
    e_ev = edges * 1e9
    srcs, evals, mlist, libs = cn.sources_from_manifest(os.path.join(cn.DATA_DIR, "neuxsc.manifest"))
    extra = os.path.join(cn.SRC_DIR, "data", "sources", "neutrons-extra")
    import lzma
    import tempfile
    work = tempfile.mkdtemp(prefix="voran_newnuc_")
    for n in sorted(os.listdir(extra)):
        if not n.endswith(".endf.xz"):
            continue
        path = os.path.join(work, n[:-3])
        with lzma.open(os.path.join(extra, n)) as fin, open(path, "wb") as fout:
            fout.write(fin.read())
        ev = cn.Evaluation(path)
        name = [k for k in evals if evals[k][1] == n]
        if name:
            lib = library_values(name[0], values, media)
            name = name[0]
        elif ev.z == 94:
            name = "PU-240"
            if not ALL:
                print("PU-240: processed by the generator in the long check (--all)")
                continue
            lib = processed_values(path)
        else:
            check(False, "%s: not in the library" % n)
            continue
        compare(name, ev, lib, e_ev)
        check_thermal(name, ev, lib, e_ev)
    # the model calculations of data/sources/neutrons-model/: every one a medium of the library,
    # marked as a model calculation in the manifest
    import tarfile
    model = os.path.join(cn.SRC_DIR, "data", "sources", "neutrons-model", "neutrons-model-talys22.tar.xz")
    with tarfile.open(model) as t:
        members = [m for m in t.getmembers() if m.isfile() and m.name.endswith(".endf")]
        for m in members:
            t.extract(m, work)
            path = os.path.join(work, m.name)
            ev = cn.Evaluation(path)
            name = [k for k in evals if evals[k][1] == m.name]
            check(name, "%s: not in the library" % m.name)
            if not name:
                continue
            name = name[0]
            check(libs[name].startswith("TALYS-2.2 model calculation"),
                  "%s: the manifest does not call it a model calculation: %s" % (name, libs[name]))
            lib = library_values(name, values, media)
            compare(name, ev, lib, e_ev)
            check_thermal(name, ev, lib, e_ev)
    check(len(members) == 9, "%d model files, 9 expected" % len(members))
    # with them the elements are whole: each natural medium holds all its natural isotopes of
    # 1 % or more (tungsten lacks W-180, 0.12 %, of which no file exists)
    whole = {m[0]: m[4] for m in mlist if m[2] == -2}
    for element in ("NICKEL", "LEAD", "MANGANES", "TUNGSTEN", "TANTALUM"):
        out = whole.get(element, "").partition("; left out:")[2].split()
        check(element in whole and all(float(p.split(":")[1].rstrip("%")) < 1.0 for p in out),
              "%s not whole in the library: %s" % (element, whole.get(element)))
    import shutil
    shutil.rmtree(work, ignore_errors=True)
    print("new nuclides: %d failures" % len(cn.FAILS))
    return 1 if cn.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
