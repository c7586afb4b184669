#!/usr/bin/python3
"""Pictures of tools/voran-plot, from real runs:
- merged cycles: a 2-D dose mesh as a colour map, a yield as a curve with its error band, a
  boundary-crossing spectrum per unit lethargy, a residual-nuclei chart; a single run's mesh on
  a linear scale; a boundary-crossing map of logarithmic energy bins on a logarithmic axis and
  one angular bin of it alone (--angle), a DETECT histogram; each PNG of the expected size,
  not blank, and the values drawn those of the file (a spectrum's values converted by hand:
  value x dE / ln(E2/E1));
- geometry: the worked example's phantom (an unformatted PLOTGEOM store with a field map) and a
  deck with two overlapping boxes (formatted store): boundaries where the bodies are, regions
  coloured and named (from the store, or from the listing for the unformatted one), and at the points where the debugging scan reports the overlap, the
  picture holds one of the two regions the scan names.

usage: check_plots.py <voran>
"""
import importlib.machinery
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import matplotlib

matplotlib.use("Agg")
import matplotlib.image as mpimg  # noqa: E402

VORAN = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, "tools")
sys.path.insert(0, TOOLS)
import voran_results as vr  # noqa: E402

loader = importlib.machinery.SourceFileLoader("voran_plot", os.path.join(TOOLS, "voran-plot"))
found = importlib.util.spec_from_loader("voran_plot", loader)
vp = importlib.util.module_from_spec(found)
loader.exec_module(vp)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def picture(path, size):
    """The PNG exists, has size (width, height) in pixels and is not blank."""
    if not check(os.path.isfile(path), f"{path} not made"):
        return
    img = mpimg.imread(path)
    check(img.shape[1] == size[0] and img.shape[0] == size[1],
          f"{os.path.basename(path)}: {img.shape[1]} x {img.shape[0]} pixels, not {size}")
    colours = len(np.unique((img[..., :3] * 255).astype(int).reshape(-1, 3), axis=0))
    white = np.mean(np.all(img[..., :3] > 0.98, axis=-1))
    check(colours > 20 and white < 0.97,
          f"{os.path.basename(path)} is blank ({colours} colours, {white:.0%} white)")


def voran(deck_text, cwd, status=0):
    """Runs a deck in cwd; a geometry whose debugging scan finds overlaps ends with status 1
    after its histories, with its results and its store written."""
    os.makedirs(cwd, exist_ok=True)
    p = subprocess.run([VORAN], input=deck_text.encode(), cwd=cwd, capture_output=True)
    if p.returncode != status:
        sys.exit(f"FAIL: a deck in {cwd} ended with status {p.returncode}, not {status}")


work = tempfile.mkdtemp(prefix="voran-plots-test-")
try:
    p = subprocess.run([os.path.join(TOOLS, "voran-cycles"),
                        os.path.join(ROOT, "tests", "cycles", "all_kinds.inp"), "-n", "3",
                        "--voran", VORAN], cwd=work, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"FAIL: cycles: {p.stdout}{p.stderr}")
    merged = os.path.join(work, "all_kinds-cycles", "merged")

    def merged_result(unit, name):
        return next(r for r in vr.load(os.path.join(merged, f"fort.{unit}.npz"))
                    if r.name == name)

    # --- a 2-D mesh: colour map of the mean, logarithmic ----------------------------------
    r = merged_result(21, "DoseXZ")
    out = os.path.join(work, "dose.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    check(d["kind"] == "map" and d["log"] and np.array_equal(d["values"], r.values[:, 0, :].T)
          and np.allclose(d["x"], np.arange(-4.5, 5)) and np.allclose(d["y"],
                                                                      np.arange(20) / 2 + 0.25),
          "the dose map does not draw the mesh's means over x and z")
    # the command line makes the same picture
    p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(merged, "fort.21.npz"),
                        "--binning", "DoseXZ", "-o", os.path.join(work, "cli.png")],
                       capture_output=True, text=True)
    check(p.returncode == 0, f"voran-plot from the command line: {p.stdout}{p.stderr}")
    picture(os.path.join(work, "cli.png"), (800, 600))

    # --- a 1-D yield: curve and error band ------------------------------------------------
    r = merged_result(24, "NeutYld")
    out = os.path.join(work, "yield.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    check(d["kind"] == "curve" and np.array_equal(d["y"], r.values) and
          np.array_equal(d["errors"], r.errors) and np.any(r.errors > 0),
          "the yield curve does not draw the file's means and errors")

    # --- a spectrum per unit lethargy ------------------------------------------------------
    r = merged_result(22, "NeutOut")
    out = os.path.join(work, "spectrum.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    lo, hi = r.axes[0].low, r.axes[0].high
    want = r.values[:, 0] * (hi - lo) / np.log(hi / lo)
    check(d["kind"] == "spectrum" and np.allclose(d["y"], want, rtol=1e-12, atol=0) and
          want.max() > 0, "the spectrum is not E dPhi/dE of the file's values")

    # --- residual nuclei: chart of Z over N - Z ---------------------------------------------
    r = merged_result(25, "BlockRes")
    out = os.path.join(work, "nuclides.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    check(d["kind"] == "map" and np.array_equal(d["values"], r.values) and
          list(d["y"][:3]) == [1, 2, 3] and d["x"][0] == -4, "the nuclide chart")

    # --- one run's file, linear scale ------------------------------------------------------
    single = os.path.join(work, "all_kinds-cycles", "001", "fort.21")
    r = vr.load(single)[0]
    out = os.path.join(work, "single.png")
    d = vp.plot_result(r, out, log=False)
    picture(out, (800, 600))
    check(not d["log"] and d["errors"] is None and
          np.array_equal(d["values"], r.values[:, 0, :].T), "a single run's mesh, linear")

    # --- a USRBDX of logarithmic energy bins and four angular bins; a DETECT histogram -------
    deck = """TITLE
200 MeV protons through 5 cm of water: protons out by energy and angle, deposits per history
FREE
DEFAULTS 0 0 0 0 0 0 PRECISIO
BEAM -0.2 0 0 0 0 0 PROTON
BEAMPOS 0.0 0.0 -1.0
GEOBEGIN 0 0 0 0 0 0 COMBNAME
    0    0          Water slab
RPP blkbody -500 500 -500 500 -500 500
RPP void -100 100 -100 100 -100 100
RPP slab -20 20 -20 20 0 5
END
BLKHOLE 5 +blkbody -void
VOID 5 +void -slab
SLAB 5 +slab
END
GEOEND
ASSIGNMA BLCKHOLE BLKHOLE
ASSIGNMA VACUUM VOID
ASSIGNMA WATER SLAB
USRBDX -1 PROTON -21 SLAB VOID 1600 ProtOut
USRBDX 0.2 0.001 30 6.2831853 0 4 &
DETECT 0 0 0.2 1E-9 0 SLAB Slab
START 300
STOP
"""
    bdx = os.path.join(work, "bdx")
    voran(deck, bdx)
    r = vr.load(os.path.join(bdx, "fort.21"))[0]
    d = vp.plot_result(r, os.path.join(bdx, "map.png"))
    picture(os.path.join(bdx, "map.png"), (800, 600))
    check(d["kind"] == "map" and d["xscale"] == "log" and d["yscale"] == "linear" and
          np.array_equal(d["values"], r.values.T), "a USRBDX map of logarithmic energy bins "
          f"on a {d.get('xscale')} energy axis")
    k = 1 + int(np.argmax(r.values[:, 1:].sum(axis=0)))  # not the first, forward bin
    d = vp.plot_result(r, os.path.join(bdx, "angle.png"), angle=k + 1)
    picture(os.path.join(bdx, "angle.png"), (800, 600))
    lo, hi = r.axes[0].low, r.axes[0].high
    want = r.values[:, k] * (hi - lo) / np.log(hi / lo)
    check(d["kind"] == "spectrum" and np.allclose(d["y"], want, rtol=1e-12, atol=0) and
          want.max() > 0, f"--angle {k + 1} does not draw that angular bin's spectrum")
    for bad in ("5", "0"):
        p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(bdx, "fort.21"),
                            "--angle", bad, "-o", os.path.join(bdx, "bad.png")],
                           capture_output=True, text=True)
        check(p.returncode != 0 and "has 4 angular bins" in p.stdout and
              not os.path.exists(os.path.join(bdx, "bad.png")), f"--angle {bad}: {p.stdout}")
    r = vr.load(os.path.join(bdx, "fort.17"))[0]
    p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(bdx, "fort.17"), "-o",
                        os.path.join(bdx, "det.png")], capture_output=True, text=True)
    check(p.returncode == 0, f"voran-plot of a DETECT file: {p.stdout}{p.stderr}")
    picture(os.path.join(bdx, "det.png"), (800, 600))
    d = vp.plot_result(r, os.path.join(bdx, "det2.png"))
    check(d["kind"] == "curve" and np.array_equal(d["y"], r.values) and r.counts.sum() > 250,
          "the DETECT picture does not draw the distribution of the deposits")

    # --- geometry: the worked example, unformatted store with a field map ------------------
    deck = open(os.path.join(ROOT, "examples", "depth_dose", "deck.inp")).read()
    plot = ("PLOTGEOM                                                              \n"
            "Slice y = 0 of the phantom\n"
            "     -20.0       0.0     -15.0      20.0       0.0      35.0\n"
            "       0.0       0.0       1.0       0.0       0.0       0.0\n"
            "       1.0       1.0      80.0     100.0\n")
    deck = re.sub(r"^START .*$", plot.rstrip("\n") + "\nSTART            1.0", deck, flags=re.M)
    geo = os.path.join(work, "phantom")
    voran(deck, geo)
    out = os.path.join(geo, "phantom.png")
    g = vp.plot_geometry(os.path.join(geo, "PLOTGEOM.STORE"), out)
    picture(out, (800, 800))
    nx, ny, reg, mat = g["grid"]
    gx = g["origin"][0] + 0.99999 * g["lengths"][0] / (nx + 1) * np.arange(1, nx + 1)
    gy = g["origin"][1] + 0.99999 * g["lengths"][1] / (ny + 1) * np.arange(1, ny + 1)

    def region_at(x, y):
        return reg[np.argmin(abs(gy - y)), np.argmin(abs(gx - x))]
    check((nx, ny) == (80, 100) and region_at(0, 15) == 3 and region_at(0, -10) == 2 and
          region_at(-18, 15) == 2, "the phantom's field map: regions at (0, 15), (0, -10)")
    pts = np.concatenate(g["worms"])
    check(any(abs(pts[:, 0] + 15) < 0.3) and any(abs(pts[:, 0] - 15) < 0.3) and
          any(abs(pts[:, 1]) < 0.3) and any(abs(pts[:, 1] - 30) < 0.3),
          "the phantom's boundaries x = -15, 15, z = 0, 30 are not drawn")
    check({l[0] for l in g["labels"]} == {"VOID", "PHANTOM"},
          f"labels of the unformatted store, named from the listing: {g['labels']}")
    os.rename(os.path.join(geo, "fort.11"), os.path.join(geo, "listing"))
    g = vp.plot_geometry(os.path.join(geo, "PLOTGEOM.STORE"), out)
    check({l[0] for l in g["labels"]} == {"region 2", "region 3"},
          f"labels of the unformatted store without a listing: {g['labels']}")

    # --- geometry: an overlap, formatted store ---------------------------------------------
    ov = os.path.join(work, "overlap")
    voran(open(os.path.join(HERE, "overlap.inp")).read(), ov, status=1)
    out = os.path.join(ov, "overlap.png")
    g = vp.plot_geometry(os.path.join(ov, "PLOTGEOM.STORE"), out)
    picture(out, (800, 800))
    listing = open(os.path.join(ov, "fort.11")).read()
    scan = [(float(a), float(b)) for a, b in
            re.findall(r"The point: +(\S+) +(\S+) +\S+ \*\*\*\*\n \*\*\*\* is contained in more "
                       r"than 1 region", listing)]
    check(len(scan) >= 3 and "(regions: 3 LEFT     4 RIGHT    )" in listing,
          f"the debugging scan reports no overlap of LEFT and RIGHT: {scan}")
    nx, ny, reg, mat = g["grid"]
    gx = g["origin"][0] + 0.99999 * g["lengths"][0] / (nx + 1) * np.arange(1, nx + 1)
    gy = g["origin"][1] + 0.99999 * g["lengths"][1] / (ny + 1) * np.arange(1, ny + 1)
    for x, y in scan:
        # the overlap is the square -10 .. 10 of both boxes: look a little inside it
        r_at = reg[np.argmin(abs(gy - min(max(y, -9), 9))), np.argmin(abs(gx - min(max(x, -9),
                                                                                   9)))]
        check(r_at in (3, 4), f"the picture at the overlap point ({x:g}, {y:g}) is region {r_at}")
    check(region_at(-30, -30) == 3 and region_at(30, 30) == 4 and region_at(-50, 50) == 2,
          "the boxes' regions away from the overlap")
    check({l[0] for l in g["labels"]} == {"VOID", "LEFT", "RIGHT"},
          f"labels of the formatted store: {g['labels']}")
    pts = np.concatenate(g["worms"])
    check(all(any(abs(pts[:, 0] - x) < 0.3) for x in (-40, 40)) and
          all(any(abs(pts[:, 1] - y) < 0.3) for y in (-40, 40)),
          "the outer boundaries of the two boxes are not drawn")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("plots: all checks passed")
