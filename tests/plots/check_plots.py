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
  picture holds one of the two regions the scan names;
- a concrete vault of 34 regions (vault.inp, two cycles): the dose behind its lateral wall,
  which falls by four decades and more, on a logarithmic axis by default and said so in the
  picture (--linear forces a linear one, a curve of less than two decades stays linear); the
  iron's activity after a month as a chart whose colours span 6 decades below the largest
  (--decades another number), the leading nuclides named, largest first, in their cells or,
  on a chart of small cells, beside them; the slice y = 0 coloured by region with colours that
  tell touching regions apart, names that do not fit left out, each name on its region and no
  two on each other;
- every picture's title, colour-bar label and legend lie inside the picture; -o names the file
  written, with or without ".png";
- a map of lengths far from square (a target 5 cm by 60 cm, a disc 60 cm by 5 cm, a rod of
  10 by 20 cm) takes a picture of its shape, filled by its panels, with the title above both
  panels, apart from the error panel's title; beyond three times taller than wide (or wider
  than tall) it is stretched across its short side, which the title says;
- through the command line: a yield in kinetic energy per unit lethargy on a logarithmic
  energy axis, a map of lengths to equal scale, the AUXSCORE filter of a map in its title (a
  single run's file and a merge), --decades on a chart (the grey cells of the PNG) and on a
  curve, --decades with --linear refused, --geometry refused with a result that is no map and
  said for the curve of a file that also holds a map, and a damaged picture file (every
  definition number NaN, inf or 1e38, a worm point NaN or 1e38, no sides, a worm without
  points), alone and as --geometry: one line naming the file and the fault, no picture.

usage: check_plots.py <voran>
"""
import contextlib
import importlib.machinery
import importlib.util
import io
import math
import os
import struct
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


drawn_pictures = []
PLOT = os.path.join(TOOLS, "voran-plot")


def cli(*args):
    """voran-plot's command line, run in this process: its exit status, what it printed and
    what each of its pictures drew (plot_result records it)."""
    drawn, said = [], io.StringIO()
    real = vp.plot_result

    def record(*a, **k):
        d = real(*a, **k)
        drawn.append(d)
        return d
    vp.plot_result, argv, status = record, sys.argv, 0
    sys.argv = ["voran-plot"] + [str(x) for x in args]
    try:
        with contextlib.redirect_stdout(said):
            status = vp.main()
    except SystemExit as e:
        status = e.code
    finally:
        vp.plot_result, sys.argv = real, argv
    return status, said.getvalue(), drawn


def refused(args, words, out, what):
    """The real voran-plot stops with one line holding every word, a non-zero exit status, no
    traceback, and writes no picture."""
    p = subprocess.run([PLOT] + [str(x) for x in args] + ["-o", out], capture_output=True,
                       text=True)
    said = (p.stdout + p.stderr).strip()
    check(p.returncode != 0 and "Traceback" not in said and len(said.split("\n")) == 1 and
          all(w in said for w in words) and not os.path.exists(out),
          f"{what}: exit {p.returncode}, said {said[-500:]!r}")


def refused_here(args, words, out, what):
    """As refused, with voran-plot's command line run in this process through the tool's own
    wrapper (vr.run_tool): a table of faults that all take the same way out of the program."""
    said, argv, status = io.StringIO(), sys.argv, 0
    sys.argv = ["voran-plot"] + [str(x) for x in args] + ["-o", out]
    try:
        with contextlib.redirect_stdout(said):
            status = vr.run_tool("voran-plot", lambda _argv: vp.main(), sys.argv)
    except SystemExit as e:
        status = 1 if isinstance(e.code, str) else e.code
        if isinstance(e.code, str):
            said.write(e.code)
    finally:
        sys.argv = argv
        matplotlib.pyplot.close("all")
    said = said.getvalue().strip()
    check(status != 0 and len(said.split("\n")) == 1 and all(w in said for w in words) and
          not os.path.exists(out), f"{what}: exit {status}, said {said[-500:]!r}")


def inside(box, size, what):
    check(box[0] >= 0 and box[1] >= 0 and box[2] <= size[0] and box[3] <= size[1],
          f"{what}: box {tuple(round(v) for v in box)} outside the picture of {size}")


def apart(boxes, what):
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            check(a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1],
                  f"{what}: names drawn on each other at {a} and {b}")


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

    # --- a 2-D mesh: colour map of the mean, logarithmic, and of its relative error ---------
    r = merged_result(21, "DoseXZ")
    out = os.path.join(work, "dose.png")
    d = vp.plot_result(r, out)
    picture(out, (1600, 600))
    drawn_pictures.append((os.path.basename(out), d))
    check(d["kind"] == "map" and d["log"] and np.array_equal(d["values"], r.values[:, 0, :].T)
          and np.allclose(d["x"], np.arange(-4.5, 5)) and np.allclose(d["y"],
                                                                      np.arange(20) / 2 + 0.25),
          "the dose map does not draw the mesh's means over x and z")
    shown = d["values"] >= d["norm"][0]
    e = d["error_panel"]
    check(e is not None and np.array_equal(np.ma.getmaskarray(e), ~shown) and
          np.allclose(e[shown], 100 * r.errors[:, 0, :].T[shown], rtol=1e-12) and
          e.max() > 0 and "its relative standard error on the right" in d["title"],
          "the merged map does not draw the relative standard error of the cells it shows")
    # its colours span 6 decades below the largest value by default, as a chart's do
    check(abs(d["norm"][0] / d["norm"][1] - 1e-6) < 1e-9 or
          d["norm"][0] == d["values"][d["values"] > 0].min(),
          f"the dose map's colours span {d['norm']}: not 6 decades below the largest")
    # the command line makes the same picture
    p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(merged, "fort.21.npz"),
                        "--binning", "DoseXZ", "-o", os.path.join(work, "cli.png")],
                       capture_output=True, text=True)
    check(p.returncode == 0, f"voran-plot from the command line: {p.stdout}{p.stderr}")
    picture(os.path.join(work, "cli.png"), (1600, 600))

    # -o names the file written, with or without ".png"
    out = os.path.join(work, "named")
    p = subprocess.run([PLOT, os.path.join(merged, "fort.21.npz"), "--binning", "DoseXZ", "-o",
                        out], capture_output=True, text=True)
    check(p.returncode == 0 and p.stdout == f"voran-plot: {out}\n" and
          not os.path.exists(out + ".png"), f"-o {out}: {p.stdout}{p.stderr}")
    picture(out, (1600, 600))

    # --- maps of lengths far from square: the picture takes the map's shape, its title above
    # both panels, apart from the error panel's; beyond three times taller than wide (or
    # wider than tall) the map is stretched across its short side, which the title says --------
    def length_map(width, height, nx, ny):
        ax_r = vr.Axis("r", "cm", np.linspace(0, width, nx + 1)[:-1],
                       np.linspace(0, width, nx + 1)[1:])
        ax_p = vr.Axis("phi", "rad", np.array([-np.pi]), np.array([np.pi]))
        ax_z = vr.Axis("z", "cm", np.linspace(0, height, ny + 1)[:-1],
                       np.linspace(0, height, ny + 1)[1:])
        rr, zz = np.meshgrid(np.arange(nx), np.arange(ny), indexing="ij")
        values = np.exp(-0.3 * rr - 0.1 * zz)[:, None, :] * 1e-3
        return vr.Result("USRBIN", 1, "Shape", "ENERGY", "GeV/cm3 per unit primary weight",
                         [ax_r, ax_p, ax_z], values, 0, 3.0, 300,
                         errors=np.full(values.shape, 0.05))

    for what, (width, height, nx, ny), stretched in (
            ("a target 5 cm by 60 cm", (5.0, 60.0, 20, 30), "r stretched 4 times"),
            ("a disc 60 cm by 5 cm", (60.0, 5.0, 30, 20), "z stretched 4 times"),
            ("a rod 10 cm by 20 cm", (10.0, 20.0, 10, 20), None)):
        out = os.path.join(work, "shape.png")
        d = vp.plot_result(length_map(width, height, nx, ny), out)
        drawn_pictures.append((what, d))
        w, h = d["size"]
        picture(out, (round(w), round(h)))
        panels = d["panel_boxes"]
        # the map's shape as drawn: to scale, or stretched to three times
        shape = [(b[3] - b[1]) / (b[2] - b[0]) for b in panels]
        want = min(max(height / width, 1 / 3), 3)
        check(all(abs(x / want - 1) < 0.02 for x in shape),
              f"{what}: panels of shape {shape}, not {want}")
        check((stretched is None and d["aspect"] == 1.0 and "not to scale" not in d["title"])
              or (stretched is not None and f"not to scale: {stretched}" in d["title"]),
              f"{what}: aspect {d['aspect']}, title {d['title']!r}")
        # the panels fill the picture across its long side: no empty paper beside the maps
        across = sum(b[2] - b[0] for b in panels) / w if height > width else \
            max(b[3] - b[1] for b in panels) / h
        check(across > (0.3 if height > width else 0.45),
              f"{what}: the maps take {across:.2f} of the picture's "
              f"{'width' if height > width else 'height'} ({w:.0f} x {h:.0f} pixels)")
        for box in d["panel_title_boxes"]:
            check(not vp.overlaps(d["title_box"], box, 0.0),
                  f"{what}: the title {d['title_box']} runs into a panel's title {box}")

    # --- a yield in kinetic energy: a spectrum per unit lethargy with its error band, on a
    # logarithmic energy axis like the fluences, its low-energy neutron groups spread over
    # their decades (the command line) -----------------------------------------------------
    r = merged_result(24, "NeutYld")
    out = os.path.join(work, "yield.png")
    status, said, got = cli(os.path.join(merged, "fort.24.npz"), "-o", out)
    d = got[0] if got else {}
    picture(out, (800, 600))
    drawn_pictures.append((os.path.basename(out), d))
    lo, hi = r.axes[0].low, r.axes[0].high
    want = r.values * (hi - lo) / np.log(hi / lo)
    check(status == 0 and d.get("kind") == "spectrum" and d["xscale"] == "log" and
          np.allclose(d["y"], want, rtol=1e-12, atol=0) and lo[0] < 1e-9 and
          np.array_equal(d["errors"], r.errors) and np.any(r.errors > 0),
          f"the yield in energy is not E dY/dE of the file's means and errors on a logarithmic "
          f"energy axis: {status} {said} {d.get('kind')} {d.get('xscale')}")

    # --- a spectrum per unit lethargy ------------------------------------------------------
    r = merged_result(22, "NeutOut")
    out = os.path.join(work, "spectrum.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    drawn_pictures.append((os.path.basename(out), d))
    lo, hi = r.axes[0].low, r.axes[0].high
    want = r.values[:, 0] * (hi - lo) / np.log(hi / lo)
    check(d["kind"] == "spectrum" and np.allclose(d["y"], want, rtol=1e-12, atol=0) and
          want.max() > 0, "the spectrum is not E dPhi/dE of the file's values")

    # --- residual nuclei: chart of Z over N - Z ---------------------------------------------
    r = merged_result(25, "BlockRes")
    out = os.path.join(work, "nuclides.png")
    d = vp.plot_result(r, out)
    picture(out, (800, 600))
    drawn_pictures.append((os.path.basename(out), d))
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
START 3000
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
            "       1.0       1.0      80.0     100.0\n"
            # a dose map of the picture's plane
            "USRBIN          10.0      DOSE     -23.0      20.0       1.0      35.0XZ\n"
            "USRBIN         -20.0      -1.0     -15.0      40.0       1.0      50.0&\n"
            # the dose of photons and that of neutrons on one mesh each (AUXSCORE filters)
            "USRBIN          10.0      DOSE     -24.0      20.0       1.0      35.0DosePhot\n"
            "USRBIN         -20.0      -1.0     -15.0      20.0       1.0      25.0&\n"
            "USRBIN          10.0      DOSE     -24.0      20.0       1.0      35.0DoseNeut\n"
            "USRBIN         -20.0      -1.0     -15.0      20.0       1.0      25.0&\n"
            "AUXSCORE      USRBIN    PHOTON            DosePhot\n"
            "AUXSCORE      USRBIN   NEUTRON            DoseNeut\n")
    deck = re.sub(r"^START .*$", plot.rstrip("\n") + "\nSTART            1.0", deck, flags=re.M)
    geo = os.path.join(work, "phantom")
    voran(deck, geo)
    out = os.path.join(geo, "phantom.png")
    g = vp.plot_geometry(os.path.join(geo, "PLOTGEOM.STORE"), out)
    picture(out, (1050, 800))
    drawn_pictures.append(("phantom", g))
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
    # the picture's boundaries on the dose map of its plane, where the phantom's faces are
    xz = vr.load(os.path.join(geo, "fort.23"))[0]
    d = vp.plot_result(xz, os.path.join(geo, "xz.png"),
                       geometry=os.path.join(geo, "PLOTGEOM.STORE"))
    picture(os.path.join(geo, "xz.png"), (800, 600))
    drawn_pictures.append(("xz", d))
    pts = np.concatenate(d["boundaries"]) if d["boundaries"] else np.zeros((0, 2))
    check(d["kind"] == "map" and all(any(abs(pts[:, 0] - x) < 0.3) for x in (-15, 15)) and
          all(any(abs(pts[:, 1] - z) < 0.3) for z in (0, 30)),
          "the phantom's faces x = -15, 15, z = 0, 30 are not drawn on the dose map")
    # a map of two lengths is drawn to equal scale (1 cm across as long as 1 cm up), one of
    # energy and solid angle is not (the command line)
    status, said, got = cli(os.path.join(geo, "fort.23"), "-o", os.path.join(geo, "xz2.png"))
    check(status == 0 and got and got[0]["aspect"] == 1.0,
          f"the x-z dose map is not drawn to equal scale: {said} {got and got[0]['aspect']}")
    status, said, got = cli(os.path.join(bdx, "fort.21"), "-o", os.path.join(bdx, "map2.png"))
    check(status == 0 and got and got[0]["aspect"] == "auto",
          f"the energy-angle map is drawn to equal scale: {got and got[0]['aspect']}")
    # the titles of maps of one quantity name the particles their AUXSCORE filter keeps, from
    # the run's listing, in a single run's file and in a merge of its copies
    status, said, got = cli(os.path.join(geo, "fort.24"), "-o", os.path.join(geo, "aux.png"))
    titles = [d["title"] for d in got]
    check(status == 0 and len(titles) == 2 and
          "DOSE, PHOTON only (AUXSCORE filter)" in titles[0] and
          "DOSE, NEUTRON only (AUXSCORE filter)" in titles[1], f"AUXSCORE maps: {titles}")
    one = vr.load(os.path.join(geo, "fort.24"))
    vr.save_npz(os.path.join(geo, "aux.npz"), vr.merge([("a", one), ("b", one)]),
                {"title": one[0].title, "cycles": 2, "histories": 2, "weight": 2.0})
    status, said, got = cli(os.path.join(geo, "aux.npz"), "-o", os.path.join(geo, "aux2.png"))
    check(status == 0 and [d["title"].split(" (merged")[0] for d in got] ==
          [t.split("\n")[0] for t in titles], f"merged AUXSCORE maps: "
          f"{[d['title'] for d in got]}")
    # --geometry with a result that is no map is refused, before anything is drawn; with a
    # file of a map and a curve, the curve is drawn without the boundaries, and said so
    store = os.path.join(geo, "PLOTGEOM.STORE")
    refused([os.path.join(merged, "fort.22.npz"), "--geometry", store],
            ("--geometry", "USRBDX", "NeutOut", "drawn as a spectrum, not as a map"),
            os.path.join(geo, "nomap.png"), "--geometry with a spectrum")
    refused([os.path.join(merged, "fort.24.npz"), "--geometry", store],
            ("drawn as a spectrum, not as a map",), os.path.join(geo, "nomap.png"),
            "--geometry with a yield")
    refused([os.path.join(merged, "fort.21.npz"), "--binning", "DoseReg", "--geometry", store],
            ("DoseReg", "drawn as a curve, not as a map"), os.path.join(geo, "nomap.png"),
            "--geometry with a region binning")
    # --slice with results that have no third axis is refused, naming the result (and, of a
    # file of several, that none has one), before anything is drawn
    refused([os.path.join(merged, "fort.22.npz"), "--slice", "2"],
            ("--slice 2:", "NeutOut", "has no third axis of more than one bin"),
            os.path.join(geo, "noslice.png"), "--slice with a spectrum")
    refused([os.path.join(merged, "fort.21.npz"), "--slice", "1"],
            ("--slice 1:", "DoseXZ", "nor have the other results", "leave --slice out"),
            os.path.join(geo, "noslice.png"), "--slice with a 2-D map and a curve")
    # nor is an option of results passed over on a picture file, or one of pictures on a result
    refused([store, "--geometry", store, "--decades", "2"],
            ("--decades --geometry:", "is a PLOTGEOM picture; the option draws pictures of "
             "results"), os.path.join(geo, "nomap.png"), "--geometry with a picture file")
    refused([os.path.join(geo, "fort.23"), "--color", "region"],
            ("--color:", "is a result file"), os.path.join(geo, "nomap.png"),
            "--color with a result file")
    p = subprocess.run([PLOT, os.path.join(merged, "fort.21.npz"), "--geometry", store, "-o",
                        os.path.join(geo, "both.png")], capture_output=True, text=True)
    check(p.returncode == 0 and "both-DoseXZ.png\n" in p.stdout and
          "both-DoseReg.png (without the boundaries of --geometry: USRBIN 2 \"DoseReg\" is "
          "drawn as a curve, not as a map" in p.stdout, f"--geometry on a map and a curve: "
          f"{p.stdout}{p.stderr}")

    # A damaged picture file: a definition number, or a worm's point, not finite or beyond
    # any picture, a worm without points: one line naming the file and the fault, also as
    # the --geometry of a map.
    recs, at = [], 0
    raw = open(store, "rb").read()
    while at < len(raw):
        (n,) = struct.unpack_from("<i", raw, at)
        recs.append(bytearray(raw[at + 4:at + 4 + n]))
        at += n + 8
    d_at = next(i for i, r in enumerate(recs) if len(r) == 56)
    w_at = d_at + 2  # the first worm's header, after the first pass's
    cases = []
    for k, name in enumerate(vp.DEFINITION):
        for v in (float("nan"), float("inf"), 1e38):
            cases.append((f"{name} = {v:g}", [(d_at, 4 * k, v)],
                          (f"{name} = {v}" if not math.isfinite(v) else
                           "axis direction" if 6 <= k <= 11 else "corner P1",)))
    cases += [("a worm point NaN", [(w_at + 1, 4, float("nan"))],
               ("point 1 of worm 1", "beyond the picture's coordinates")),
              ("a worm point 1e38", [(w_at + 1, 0, 1e38)], ("point 1 of worm 1",)),
              ("no sides", [(d_at, 48, 0.0)], ("not both positive",))]
    # Every case runs through the command line in this process; the first of each kind of
    # fault (a value not finite, beyond any picture on an axis and at a corner, a worm's point,
    # the sides, a worm without points) also through the real program, as the user runs it.
    kinds = set()
    for what, patches, words in cases + [("a worm without points", None,
                                          ("worm 1 has no points",))]:
        kind = what.split(" = ")[-1] if " = " in words[-1] else words[-1]
        real = refused if kind not in kinds else refused_here
        kinds.add(kind)
        bad = [bytearray(r) for r in recs]
        if patches is None:
            n, h, m = struct.unpack("<3i", bad[w_at])
            bad[w_at], bad[w_at + 1] = bytearray(struct.pack("<3i", n, h, 0)), bytearray()
        for rec, offset, v in patches or ():
            struct.pack_into("<f", bad[rec], offset, v)
        path = os.path.join(geo, "bad.STORE")
        with open(path, "wb") as f:
            f.write(b"".join(struct.pack("<i", len(r)) + bytes(r) + struct.pack("<i", len(r))
                             for r in bad))
        real([path], (path,) + words, os.path.join(geo, "bad.png"), f"a picture with {what}")
        real([os.path.join(geo, "fort.23"), "--geometry", path],
                ("--geometry", path) + words, os.path.join(geo, "bad.png"),
                f"--geometry, a picture with {what}")
    os.rename(os.path.join(geo, "fort.11"), os.path.join(geo, "listing"))
    g = vp.plot_geometry(os.path.join(geo, "PLOTGEOM.STORE"), out)
    check({l[0] for l in g["labels"]} == {"region 2", "region 3"},
          f"labels of the unformatted store without a listing: {g['labels']}")

    # --- geometry: an overlap, formatted store ---------------------------------------------
    ov = os.path.join(work, "overlap")
    voran(open(os.path.join(HERE, "overlap.inp")).read(), ov, status=1)
    out = os.path.join(ov, "overlap.png")
    g = vp.plot_geometry(os.path.join(ov, "PLOTGEOM.STORE"), out)
    picture(out, (1050, 800))
    drawn_pictures.append(("overlap", g))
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
    # a picture of another plane (z = 0) is no picture of the x-z dose map
    p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(geo, "fort.23"),
                        "--geometry", os.path.join(ov, "PLOTGEOM.STORE"), "-o",
                        os.path.join(geo, "bad.png")], capture_output=True, text=True)
    check(p.returncode != 0 and "the map's are x and z" in p.stdout and
          not os.path.exists(os.path.join(geo, "bad.png")),
          f"--geometry of another plane: {p.stdout}{p.stderr}")

    # --- a concrete vault of 34 regions --------------------------------------------------
    vault = os.path.join(work, "vault")
    os.makedirs(vault)
    p = subprocess.run([os.path.join(TOOLS, "voran-cycles"), os.path.join(HERE, "vault.inp"),
                        "-n", "2", "--voran", VORAN], cwd=vault, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"FAIL: cycles of the vault: {p.stdout}{p.stderr}")
    at_vault = os.path.join(vault, "vault-cycles", "merged")
    dose = vr.load(os.path.join(at_vault, "fort.21.npz"))[0]
    y = dose.values.reshape(-1)
    check(np.log10(y.max() / y[y > 0].min()) > 3, "the dose behind the wall spans less than 3 "
          "decades: not the case of a logarithmic axis")
    # the dose by region: less than two decades (the region table's energies may span more)
    flat = merged_result(21, "DoseReg")
    check(np.log10(flat.values.max() / flat.values[flat.values > 0].min()) < 2,
          "the dose by region spans two decades or more: not the case of a linear axis")
    for r, log, scale in ((dose, None, "log"), (dose, False, "linear"), (dose, True, "log"),
                          (flat, None, "linear"), (flat, True, "log")):
        out = os.path.join(vault, f"curve-{r.name}-{log}.png")
        d = vp.plot_result(r, out, log=log)
        picture(out, (800, 600))
        drawn_pictures.append((os.path.basename(out), d))
        said = "logarithmic scale: the values span" in d["title"]
        check(d["yscale"] == scale and said == (log is None and scale == "log"),
              f"{r.name} with log={log}: a {d['yscale']} axis, title {d['title']!r}; want "
              f"{scale}")
    # The default scale turns logarithmic above two decades: curves a little below and a
    # little above.
    k = np.arange(1, 21, dtype=float)
    for decades, scale in ((1.7, "linear"), (2.3, "log")):
        y = 10 ** (decades * (k - 1) / 19)
        one = vr.Result("USRBIN", 1, "Span", "ENERGY", "GeV/cm3", [vr.Axis("z", "cm", k - 1, k)],
                        y, None, 1.0, 1, "t")
        out = os.path.join(vault, f"span-{decades}.png")
        d = vp.plot_result(one, out)
        said = f"the values span {decades:.1f} decades" in d["title"]
        check(d["yscale"] == scale and said == (scale == "log"),
              f"a curve of {decades} decades: a {d['yscale']} axis, title {d['title']!r}; want "
              f"{scale}")
    chart = vr.load(os.path.join(at_vault, "fort.22.npz"))[0]
    top = chart.values.max()
    low = chart.values[chart.values > 0].min()
    check(top / low > 1e10, f"the activities span {top / low:.3g}: not a case of a colour range")
    for decades, want in ((None, 6), (3, 3), (20, 20)):
        out = os.path.join(vault, f"chart-{decades}.png")
        # the command line's --decades (it reaches the picture)
        status, said, got = cli(os.path.join(at_vault, "fort.22.npz"), "-o", out,
                                *(() if decades is None else ("--decades", decades)))
        d = got[0] if status == 0 and got else {"norm": (0, 0), "title": said, "labels": []}
        picture(out, (800, 600))
        drawn_pictures.append((os.path.basename(out), d))
        check(abs(d["norm"][1] / top - 1) < 1e-12 and abs(d["norm"][0] / (top / 10 ** want) - 1)
              < 1e-9 and f"colours: {want} decades" in d["title"],
              f"--decades {decades}: colours from {d['norm'][0]:.4g} to {d['norm'][1]:.4g}, want "
              f"{top / 10 ** want:.4g} to {top:.4g}; title {d['title']!r}")
        names = [n for n, _, _, _ in d["labels"]]
        iz, ik = np.unravel_index(np.argmax(chart.values), chart.values.shape)
        lead = vr.nuclide(int(chart.axes[0].low[iz]), 2 * int(chart.axes[0].low[iz]) +
                          int(chart.axes[1].low[ik]))
        shown = chart.values[chart.values >= top / 10 ** want]
        check(len(names) == min(10, shown.size) and names[0] == lead and
              len(set(names)) == len(names), f"--decades {decades}: nuclides named {names}, "
              f"the largest is {lead}")
        apart([b for _, b, _, _ in d["labels"]], f"the chart of --decades {decades}")
        check(all(beside or (b[0] >= c[0] and b[1] >= c[1] and b[2] <= c[2] and b[3] <= c[3])
                  for _, b, c, beside in d["labels"]), "a nuclide's name over its cell's edges")
    # The same activities on a chart of Z up to 90 and N - Z up to 60, whose cells are too small
    # for the names: they stand beside the cells, apart, and inside the chart.
    big = np.zeros((90, 60))
    big[:chart.values.shape[0], :chart.values.shape[1]] = chart.values
    zs, ks = np.arange(1, 91), np.arange(1, 61) + int(chart.axes[1].low[0]) - 1
    wide = vr.Result("RESNUCLE", 1, "Wide", chart.quantity, chart.unit,
                     [vr.Axis("Z", "", zs, zs, regions=True),
                      vr.Axis("N-Z", "", ks, ks, regions=True)], big, chart.ident, chart.weight,
                     chart.histories, chart.title, chart.description)
    out = os.path.join(vault, "chart-wide.png")
    d = vp.plot_result(wide, out)
    picture(out, (800, 600))
    drawn_pictures.append((os.path.basename(out), d))
    boxes = [b for _, b, _, _ in d["labels"]]
    check(len(d["labels"]) >= 5 and all(beside for _, _, _, beside in d["labels"]),
          f"names on the chart of small cells: {[(n, s) for n, _, _, s in d['labels']]}")
    apart(boxes, "the chart of small cells")
    # the pictures the real command line writes: --decades 3 leaves more cells grey (below
    # the colours) than the default, --decades 20 none
    grey = {}
    for decades in (None, 3, 20):
        out = os.path.join(vault, f"cli-chart-{decades}.png")
        subprocess.run([PLOT, os.path.join(at_vault, "fort.22.npz"), "-o", out] +
                       ([] if decades is None else ["--decades", str(decades)]),
                       capture_output=True)
        img = (mpimg.imread(out)[..., :3] * 255).round().astype(int)
        grey[decades] = int(np.sum(np.all(img == 204, axis=-1)))
    check(grey[3] > grey[None] + 50 and grey[20] < grey[None],
          f"grey pixels of the chart from the command line: {grey}")
    # on a curve (the dose behind the wall, over four decades) --decades N is the span of the
    # logarithmic value axis below the largest value; with --linear it is refused
    top_dose = dose.values.max()
    for decades in (1, 2):
        status, said, got = cli(os.path.join(at_vault, "fort.21.npz"), "--decades", decades,
                                "-o", os.path.join(vault, f"curve-decades-{decades}.png"))
        d = got[0] if got else {"ylim": (0, 0), "title": said}
        check(status == 0 and d["yscale"] == "log" and
              abs(d["ylim"][0] / (top_dose / 10 ** decades) - 1) < 1e-6 and
              f"value axis: {decades} decade{'' if decades == 1 else 's'} below the largest"
              in d["title"],
              f"--decades {decades} on a curve: {status} axis from {d['ylim'][0]:.4g}, want "
              f"{top_dose / 10 ** decades:.4g}; {d['title']!r}")
    p = subprocess.run([PLOT, os.path.join(at_vault, "fort.21.npz"), "--decades", "1",
                        "--linear", "-o", os.path.join(vault, "bad.png")],
                       capture_output=True, text=True)
    check(p.returncode != 0 and "--linear" in p.stdout and "--decades 1" in p.stdout and
          not os.path.exists(os.path.join(vault, "bad.png")), f"--decades with --linear: "
          f"{p.stdout}{p.stderr}")
    p = subprocess.run([os.path.join(TOOLS, "voran-plot"), os.path.join(at_vault, "fort.22.npz"),
                        "--decades", "0", "-o", os.path.join(vault, "bad.png")],
                       capture_output=True, text=True)
    check(p.returncode != 0 and "--decades 0" in p.stdout and
          not os.path.exists(os.path.join(vault, "bad.png")), f"--decades 0: {p.stdout}")

    out = os.path.join(vault, "vault.png")
    store = os.path.join(vault, "vault-cycles", "001", "PLOTGEOM.STORE")
    g = vp.plot_geometry(store, out, color="region")
    picture(out, (1050, 800))
    drawn_pictures.append(("vault", g))
    nx, ny, reg, mat = g["grid"]
    check(len(set(reg.flat)) >= 30, f"the vault's slice shows {len(set(reg.flat))} regions")
    touching = set()
    for a, b in ((reg[:, 1:], reg[:, :-1]), (reg[1:, :], reg[:-1, :])):
        touching |= {(min(u, v), max(u, v)) for u, v in zip(a.ravel(), b.ravel()) if u != v}
    colour = {k: np.array(v[:3]) for k, v in g["colours"].items()}
    near = min(np.linalg.norm(colour[u] - colour[v]) for u, v in touching)
    keys = sorted(colour)
    alike = min(np.linalg.norm(colour[u] - colour[v]) for i, u in enumerate(keys)
                for v in keys[i + 1:])
    check(near >= 0.12 and alike >= 0.06, f"region colours: touching regions {near:.3f} apart, "
          f"the closest two {alike:.3f} (RGB)")
    apart(g["label_boxes"], "the vault")
    check(g["left_out"] and f"{len(g['left_out'])} region names that do not fit are left out"
          in g["title"] and len(g["labels"]) + len(g["left_out"]) == len(set(reg.flat)),
          f"names left out {g['left_out']}, title {g['title']!r}")
    # Each name is drawn on its own region.
    xs = g["origin"][0] + 0.99999 * g["lengths"][0] / (nx + 1) * np.arange(1, nx + 1)
    ys = g["origin"][1] + 0.99999 * g["lengths"][1] / (ny + 1) * np.arange(1, ny + 1)
    px, py = g["grid_px"]
    for name, box in zip([n for n, _, _ in g["labels"]], g["label_boxes"]):
        under = reg[np.ix_(np.nonzero((py >= box[1]) & (py <= box[3]))[0],
                           np.nonzero((px >= box[0]) & (px <= box[2]))[0])]
        check(under.size > 0 and np.mean(under == np.bincount(under.ravel()).argmax()) >= 0.95,
              f"the name {name} covers more than its region: {np.unique(under)}")
    named = vp.read_store(store)["region_names"]
    for name, x, y in g["labels"]:
        region = reg[np.argmin(abs(ys - y)), np.argmin(abs(xs - x))]
        check(name == named.get(region), f"the name {name} is drawn on region {region}")

    # --- titles, colour-bar labels and legends inside every picture ------------------------
    for what, d in drawn_pictures:
        for key in ("title_box", "bar_label_box", "bar_label_box_2", "legend_box"):
            if key in d:
                inside(d[key], d["size"], f"{what}: {key}")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("plots: all checks passed")
