#!/usr/bin/python3
"""Residual nuclei of neutrons below 20 MeV produced at the rates of the evaluations.

For each row of REACTIONS (target nuclide, reaction MT, residual nucleus, geometry) a run of
the program scores, in a foil of the target's natural element, the residual nuclei of the
low-energy neutrons (RESNUCLE) and the track-length fluence in the library's groups
(USRTRACK).  The residues per target atom must equal the sum over the groups of the group
fluence times the group cross section of the reaction, the cross section taken from the
evaluation itself: its MF3 points plus the resonance contributions, each by its own
interpolation law, averaged over each group with the library's weighting spectrum
(check_neuxsc.group_partials, apart from the generator's processing; the generator's readers
endf.py and resonance.py and its groups.py are used as a library).  So the generator (its
residual tables, partials and mixtures of isotopes) and the transport (its sampling of the
reactions and of the residues) are checked together, against the file.

Every material is asked for at infinite dilution (LOW-MAT WHAT(5) = -1): the cross sections
compared are the evaluation's dilute group averages, as a thin activation foil sees them.

Geometries:
  fast     a 14.1 MeV isotropic point source in vacuum; the foils are spherical shells from
           10 cm outwards, one per element, inside a water shell (20-30 cm) that sends moderated
           neutrons back, so that captures (of resonance neutrons mostly: the water stops its
           thermal neutrons, LOW-BIAS, which would take most of the run's time) are counted
           beside the threshold reactions of the source neutrons.  Absorption is analogue here
           (LOW-BIAS): with the default non-analogue absorption of the thermal groups the
           roulette of the light neutrons that return from the water makes the capture rates
           scatter by 0.8 % from run to run, against 0.1 % analogue;
  fast2    the same, with the foils of the elements whose isotopes are model calculations
           (nickel, lead, manganese, tungsten);
  block    a 14.1 MeV isotropic point source in the middle of a sphere of 30 cm of the target
           isotope, for threshold reactions too rare for a foil (57Ni, 206Tl): neutrons are
           stopped below 8 MeV (LOW-BIAS), so that nearly every source neutron collides above
           the threshold in a short history; one deck per target;
  thermal  a 0.0253 eV isotropic point source in the middle of a block (a sphere of 60 cm) of a
           mixture of the elements, their atom shares set so that each row's target captures
           about as many neutrons as the others; the default non-analogue absorption.
A target of less than 10 % of its element is taken as the isotope itself (a material of that
mass number, the library's medium of the nuclide): in the natural element the other isotopes
would take nearly every reaction.  Every other target is the natural element, as a user has it,
so that the library's mixture of the isotopes is checked too.

The quick check (without --all) takes the rows of the fast and thermal geometries, every path of
the generator and the transport above (threshold reactions and captures of ENDF-6 files, the
mixtures of the isotopes, the captures of the model calculations in the thermal block); --all
adds the threshold reactions of the model calculations (fast2) and the rare ones of the blocks.

Each geometry runs as RUNS independent runs (seeds 1 to RUNS); a row's ratio of residues to
fluence times cross section is the mean of the runs', its standard error that of their spread.
Each row must agree within 3 % or three standard errors, whichever is larger; a row whose
standard error exceeds 2 % (too few histories for the bound to mean something) fails too.  A
new nuclide is one row of REACTIONS.
usage: check_reaction_rates.py <source dir> <data dir> <voran> [--all]
"""

import atexit
import lzma
import math
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_neuxsc as cn  # noqa: E402  (reads the first two arguments)
from check_neuxsc import check  # noqa: E402

SRC_DIR, DATA_DIR, VORAN = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
ALL = sys.argv[4:] == ["--all"]
if sys.argv[4:] not in ([], ["--all"]):
    sys.exit("usage: check_reaction_rates.py <source dir> <data dir> <voran> [--all]")
sys.path.insert(0, os.path.join(SRC_DIR, "tools"))
import voran_results as vr  # noqa: E402
import generate  # noqa: E402  (on the path through check_neuxsc)
import process  # noqa: E402

# (target nuclide as the library names it, reaction MT, residual nucleus, geometry).  An MT of a
# lumped charged-particle reaction (103-107) takes its levels (MT 600-849) where the file gives
# them instead.
REACTIONS = [
    ("AL-27", 107, "24NA", "fast"),
    ("AL-27", 103, "27MG", "fast"),
    ("CU-63", 16, "62CU", "fast"),
    ("AU-197", 16, "196AU", "fast"),
    ("AU-197", 102, "198AU", "fast"),
    ("NA-23", 102, "24NA", "fast"),
    ("CO-59", 102, "60CO", "fast"),
    ("FE-54", 103, "54MN", "fast"),
    ("FE-56", 103, "56MN", "fast"),
    ("AU-197", 102, "198AU", "thermal"),
    ("CO-59", 102, "60CO", "thermal"),
    ("NA-23", 102, "24NA", "thermal"),
    ("FE-54", 102, "55FE", "thermal"),
    ("FE-58", 102, "59FE", "thermal"),
    ("CA-40", 102, "41CA", "thermal"),
    ("CR-50", 102, "51CR", "thermal"),
    ("V-51", 102, "52V", "thermal"),
    ("K-41", 102, "42K", "thermal"),
    # nuclides whose data are a TALYS model calculation (data/sources/neutrons-model/)
    ("NI-58", 103, "58CO", "fast2"),
    ("NI-60", 103, "60CO", "fast2"),
    ("PB-206", 16, "205PB", "fast2"),
    ("MN-55", 102, "56MN", "fast2"),
    ("W-186", 102, "187W", "fast2"),
    ("NI-58", 16, "57NI", "block"),
    ("PB-206", 103, "206TL", "block"),
    ("MN-55", 102, "56MN", "thermal"),
    ("W-186", 102, "187W", "thermal"),
    ("NI-58", 102, "59NI", "thermal"),
]

QUICK = ("fast", "thermal")  # the geometries of the quick check
if not ALL:
    REACTIONS = [r for r in REACTIONS if r[3] in QUICK]

HISTORIES = {"fast": 400000, "fast2": 400000, "thermal": 200000, "block": 400000}  # of all runs
# A block of a rarer reaction: 206Tl is made in about 1 of 800 collisions above 8 MeV in Pb-206
BLOCK_HISTORIES = {"PB-206": 3000000}
FOILS = ("fast", "fast2")  # the geometries of foils in vacuum
RUNS = 5
TOLERANCE = 0.03  # relative, or three standard errors where larger
MAX_ERROR = 0.02  # largest relative standard error of a row
TRACE = 0.10  # a target below this share of its element is taken as the isotope
FOIL_RADIUS = 10.0  # cm, inner radius of the first foil of the fast geometry
# Foil thickness, cm: thicker foils of the elements whose reactions are rarer
FOIL_CM = {"ALUMINUM": 3.0, "COPPER": 1.0, "SODIUM": 2.0, "IRON": 2.0, "NICKEL": 3.0, "LEAD": 2.0,
           "MANGANES": 2.0}
FOIL_CM_DEFAULT = 0.5
WATER = (20.0, 30.0)  # cm, the water shell of the fast geometry
THERMAL_GROUP = 230  # the first thermal group: neutrons are stopped there in the water shell
BLOCK_RADIUS = 60.0  # cm, the block of the thermal geometry
SOURCE_GEV = {"fast": 0.0141, "fast2": 0.0141, "thermal": 2.53e-11, "block": 0.0141}
# The block of a rare threshold reaction: the target isotope itself (a material of its mass
# number, the library's medium of the nuclide), a sphere around a 14.1 MeV source, in which the
# neutrons are stopped below BLOCK_CUT_EV (LOW-BIAS), so that nearly every source neutron
# collides above the threshold and the histories stay short.
BLOCK_CM = 30.0
BLOCK_CUT_EV = 8.0e6
# Atoms per cm3 of every foil and of the block (about those of the metals): the densities of
# the cards follow from it and the atomic weights
ATOMS = 5.0e22
AVOGADRO = 6.02214076e23
NEUTRON_U = 1.00866491595  # neutron mass, u (the evaluations' AWR is in neutron masses)
SYMBOLS = generate.SYMBOLS
UNACCEPTED_SEED_FILE = "00000000" * 5 + "\n"  # a seed file the program does not accept
WORK = tempfile.mkdtemp(prefix="voran_rates_ev_")
atexit.register(shutil.rmtree, WORK, True)  # the extracted evaluations go with the run


def residue_za(text):
    """(Z, A) of a residue written as mass number and symbol, "24NA"."""
    i = 0
    while text[i].isdigit():
        i += 1
    return SYMBOLS.index(text[i:].upper()), int(text[:i])


def target_za(name):
    sym, a = name.split("-")
    return SYMBOLS.index(sym), int(a)


def evaluations(names):
    """{nuclide: evaluation} of the evaluations the library took for the nuclides (manifest), in
    their form (ENDF-6 or processed), extracted from data/sources; each checked by its sha256."""
    srcs, evals, _, _ = cn.sources_from_manifest(os.path.join(DATA_DIR, "neuxsc.manifest"))
    out = {}
    missing = [n for n in names if n not in evals]
    check(not missing, "nuclides the library holds no evaluation of (neuxsc.manifest): %s"
          % missing)
    wanted = {evals[n][1]: n for n in names if n in evals}
    for _, p in srcs:
        full_src = os.path.join(SRC_DIR, p)
        if p.endswith(".tar.xz"):
            with tarfile.open(full_src, "r|xz") as t:
                for info in t:
                    if info.name in wanted:
                        t.extract(info, WORK)
                        out[wanted[info.name]] = os.path.join(WORK, info.name)
        elif os.path.basename(p) in wanted:
            member = os.path.basename(p)
            path = os.path.join(WORK, member[:-3])
            with lzma.open(full_src) as fin, open(path, "wb") as fout:
                fout.write(fin.read())
            out[wanted[member]] = path
    result = {}
    for n, path in out.items():
        with open(path, "rb") as f:
            check(cn.hashlib.sha256(f.read()).hexdigest() == evals[n][0],
                  "sha256 of the evaluation of %s" % n)
        result[n] = process.open_evaluation(path)
    return result


def reaction_groups(ev, mt, e_ev):
    """Group cross sections (barn, group 1 highest) of reaction mt of an evaluation, with the
    levels of a lumped reaction where the file gives those instead."""
    parts, _ = cn.group_partials(ev, e_ev)
    mts = [m for m in parts if m == mt or m in process.LUMPS.get(mt, ())]
    check(mts, "%s: no MT%d in the evaluation" % (ev.path, mt))
    return sum(parts[m] for m in mts) if mts else np.zeros(len(e_ev) - 1)


class Constituent:
    """A foil or a part of the block: a natural element (a = 0) or one isotope, with its atomic
    weight from the abundances and the evaluations' masses (the mass number where the library
    holds no evaluation of an isotope)."""

    def __init__(self, z, a, abundances, evals):
        self.z, self.a = z, a
        if a:
            self.name = generate.nuclide_name(z, a)
            self.share = {a: 1.0}
        else:
            self.name = generate.ELEMENT_NAMES[z]
            tot = sum(abundances[z].values())
            self.share = {aa: f / tot for aa, f in abundances[z].items()}
        mass = 0.0
        for aa, f in self.share.items():
            ev = evals.get(generate.nuclide_name(z, aa))
            mass += f * (ev.awr * NEUTRON_U if ev is not None else aa)
        self.weight = mass

    def card(self, density):
        return "MATERIAL %d %.6f %.6g 0 0 %d %s" % (self.z, self.weight, density, self.a, self.name)


def fast_deck(parts, histories):
    """Foils from FOIL_RADIUS outwards in vacuum, the water shell around them, the source at the
    centre.  Returns the deck and {constituent name: (region, volume)}."""
    bodies, regions, assign, foils = [], [], [], {}
    r = FOIL_RADIUS
    bodies.append("SPH f0 0 0 0 %.4f" % r)
    inner = "f0"
    for i, c in enumerate(parts):
        t = FOIL_CM.get(c.name, FOIL_CM_DEFAULT)
        name = "f%d" % (i + 1)
        bodies.append("SPH %s 0 0 0 %.4f" % (name, r + t))
        reg = "FOIL%d" % (i + 1)
        regions.append("%s 5 +%s -%s" % (reg, name, inner))
        assign.append("ASSIGNMA %s %s" % (c.name, reg))
        foils[c.name] = (reg, 4.0 / 3.0 * math.pi * ((r + t) ** 3 - r ** 3))
        inner, r = name, r + t
    w0, w1 = WATER
    check(r < w0, "the foils end at %.4g cm, inside the water shell from %.4g cm" % (r, w0))
    bodies += ["SPH win 0 0 0 %.4f" % w0, "SPH wout 0 0 0 %.4f" % w1, "SPH blk 0 0 0 1000"]
    regions = (["BLKHOLE 5 +blk -wout", "WATERSH 5 +wout -win", "INNER 5 +f0",
                "GAP 5 +win -%s" % inner] + regions)
    assign = ["ASSIGNMA BLCKHOLE BLKHOLE", "ASSIGNMA WATER WATERSH",
              "ASSIGNMA VACUUM INNER GAP"] + assign + [
                  "LOW-BIAS 0 261 0 WATERSH FOIL%d 1" % len(parts),
                  "LOW-BIAS %d 261 0 WATERSH WATERSH 1" % THERMAL_GROUP]
    materials = [c.card(ATOMS * c.weight / AVOGADRO) for c in parts]
    return deck("Foils at 10 cm from a 14.1 MeV point source", SOURCE_GEV["fast"], bodies,
                regions, materials, assign, set(foils.values()), histories), foils


def thermal_deck(parts, fractions, histories):
    """A sphere of BLOCK_RADIUS of the mixture (atom fractions) of ATOMS atoms per cm3, the
    source at its centre.  Returns the deck, {constituent name: (region, volume)} and
    {constituent name: atoms per cm3}."""
    bodies = ["SPH blk 0 0 0 1000", "SPH block 0 0 0 %.4f" % BLOCK_RADIUS]
    regions = ["BLKHOLE 5 +blk -block", "BLOCK 5 +block"]
    materials = [c.card(ATOMS * c.weight / AVOGADRO) for c in parts]
    mass = sum(f * c.weight for c, f in zip(parts, fractions))
    materials.append("MATERIAL 0 0 %.6g 0 0 0 MIXTURE" % (ATOMS * mass / AVOGADRO))
    pairs = ["%.6e %s" % (f, c.name) for c, f in zip(parts, fractions)]
    for i in range(0, len(pairs), 3):
        three = pairs[i:i + 3] + ["0 0"] * (3 - len(pairs[i:i + 3]))
        materials.append("COMPOUND %s MIXTURE" % " ".join(three))
    assign = ["ASSIGNMA BLCKHOLE BLKHOLE", "ASSIGNMA MIXTURE BLOCK"]
    volume = 4.0 / 3.0 * math.pi * BLOCK_RADIUS ** 3
    foils = {c.name: ("BLOCK", volume) for c in parts}
    density = {c.name: ATOMS * f for c, f in zip(parts, fractions)}
    return deck("Thermal neutrons in a block", SOURCE_GEV["thermal"], bodies, regions,
                materials, assign, {("BLOCK", volume)}, histories), foils, density


def block_deck(c, histories, cut):
    """A sphere of BLOCK_CM of the constituent c around the source, the neutrons stopped from
    group cut on.  Returns the deck and {constituent name: (region, volume)}."""
    bodies = ["SPH blk 0 0 0 1000", "SPH block 0 0 0 %.4f" % BLOCK_CM]
    regions = ["BLKHOLE 5 +blk -block", "BLOCK 5 +block"]
    assign = ["ASSIGNMA BLCKHOLE BLKHOLE", "ASSIGNMA %s BLOCK" % c.name,
              "LOW-BIAS %d 261 0 BLOCK BLOCK 1" % cut]
    volume = 4.0 / 3.0 * math.pi * BLOCK_CM ** 3
    return deck("A block of %s around a 14.1 MeV source" % c.name, SOURCE_GEV["block"], bodies,
                regions, [c.card(ATOMS * c.weight / AVOGADRO)], assign, {("BLOCK", volume)},
                histories), {c.name: ("BLOCK", volume)}


def deck(title, energy, bodies, regions, materials, assign, scored, histories):
    lines = ["TITLE", title, "FREE", "DEFAULTS 0 0 0 0 0 0 NEW-DEFA",
             "BEAM %.6g 0 1E4 0 0 0 NEUTRON" % -energy, "BEAMPOS 0 0 0",
             "GEOBEGIN 0 0 0 0 0 0 COMBNAME", "    0    0          " + title[:50]]
    # The rates are those of the evaluation at infinite dilution: every material's groups are
    # asked for without the resonance self-shielding (LOW-MAT WHAT(5) = -1), as for the thin
    # activation foils they stand for.
    dilute = ["LOW-MAT %s 0 0 0 -1" % m.split()[-1] for m in materials if m.startswith("MATERIAL")]
    lines += bodies + ["END"] + regions + ["END", "GEOEND"] + materials + dilute + assign
    for reg, vol in sorted(scored):
        lines.append("RESNUCLE 2 -21 0 0 %s %.8g R%s" % (reg, vol, reg))
        lines.append("USRTRACK -1 NEUTRON -22 %s %.8g 1 F%s" % (reg, vol, reg))
        lines.append("USRTRACK 0.02 1E-14 0 0 0 0 &")
    lines += ["RANDOMIZ 1 SEED", "START %d" % histories, "STOP"]
    return "\n".join(lines) + "\n"


def run(text, name, seed):
    """Runs a deck with the seed in a scratch folder; {region: (RESNUCLE result, USRTRACK
    result)}."""
    work = tempfile.mkdtemp(prefix="voran_rates_")
    try:
        with open(os.path.join(work, "deck.inp"), "w") as f:
            f.write(text.replace("RANDOMIZ 1 SEED", "RANDOMIZ 1 %d" % seed))
        # a seed file the program refuses, so that it starts from the card's seed
        with open(os.path.join(work, "fort.1"), "w") as f:
            f.write(UNACCEPTED_SEED_FILE)
        env = dict(os.environ, VRUPRO=os.path.abspath(DATA_DIR) + "/")
        with open(os.path.join(work, "deck.inp")) as fin:
            p = subprocess.run([VORAN], stdin=fin, cwd=work, env=env, capture_output=True,
                               text=True, errors="replace")
        if p.returncode != 0:
            print(p.stdout[-3000:])
            check(False, "%s deck, seed %d: exit status %d" % (name, seed, p.returncode))
            return {}
        res = {r.name[1:]: r for r in vr.load(os.path.join(work, "fort.21"))}
        flu = {r.name[1:]: r for r in vr.load(os.path.join(work, "fort.22"))}
        return {k: (res[k], flu[k]) for k in res}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def residues(result, z, a):
    """Residual nuclei (Z, A) per cm3 per source neutron of a RESNUCLE result."""
    zs, nmz = result.axes[0].low, result.axes[1].low
    iz, ik = np.nonzero(zs == z)[0], np.nonzero(nmz == a - 2 * z)[0]
    if len(iz) == 0 or len(ik) == 0:
        return 0.0
    return float(result.values[iz[0], ik[0]])


def group_fluence(result, e_gev):
    """Fluence per source neutron in each library group (group 1 highest) of a USRTRACK result
    whose bins are all groups."""
    ax = result.axes[0]
    ng = len(e_gev) - 1
    check(len(ax.low) == ng, "%s: %d bins, %d groups" % (result.name, len(ax.low), ng))
    lo, hi = ax.low[::-1], ax.high[::-1]
    check(np.allclose(hi, e_gev[:-1], rtol=1e-5) and np.allclose(lo, e_gev[1:], rtol=1e-5),
          "%s: its bins are the library's groups" % result.name)
    return result.values[::-1] * (hi - lo)


def main():
    e_ev = generate.groups.neutron_edges()
    e_gev = e_ev * 1e-9
    targets = sorted({t for t, _, _, _ in REACTIONS})
    abundances = generate.abundances()
    zs = sorted({target_za(t)[0] for t in targets})
    # the targets, and the other isotopes of their elements for the atomic weights
    held = cn.sources_from_manifest(os.path.join(DATA_DIR, "neuxsc.manifest"))[1]
    isotopes = {generate.nuclide_name(z, a) for z in zs for a in abundances[z]}
    evals = evaluations(sorted(set(targets) | (isotopes & set(held))))
    if cn.FAILS:
        return 1
    sig = {}
    g253 = int(np.nonzero((e_ev[1:] <= 0.0253) & (e_ev[:-1] > 0.0253))[0][0])
    for t, mt, res, geo in REACTIONS:
        if (t, mt) not in sig:
            sig[(t, mt)] = reaction_groups(evals[t], mt, e_ev)

    def constituent(t, geo):
        z, a = target_za(t)
        tot = sum(abundances[z].values())
        return (z, a if geo == "block" or abundances[z].get(a, 0.0) / tot < TRACE else 0)

    parts = {}
    for t, _, _, geo in REACTIONS:
        key = constituent(t, geo)
        parts.setdefault(key, Constituent(key[0], key[1], abundances, evals))
    cut = 1 + int(np.nonzero(e_ev[:-1] <= BLOCK_CUT_EV)[0][0])  # the group of BLOCK_CUT_EV
    # the geometries, each with its rows: one block for each target of the block rows
    units = [(geo, [r for r in REACTIONS if r[3] == geo]) for geo in ("fast", "fast2", "thermal")]
    for key in dict.fromkeys(constituent(r[0], r[3]) for r in REACTIONS if r[3] == "block"):
        units.append(("block", [r for r in REACTIONS
                                if r[3] == "block" and constituent(r[0], r[3]) == key]))
    for geo, rows in units:
        if not rows:
            continue
        mine = [parts[k] for k in dict.fromkeys(constituent(r[0], geo) for r in rows)]
        if geo in FOILS:
            text, foils = fast_deck(mine, HISTORIES[geo] // RUNS)
            density = {c.name: ATOMS for c in mine}
        elif geo == "block":
            histories = BLOCK_HISTORIES.get(mine[0].name, HISTORIES[geo])
            text, foils = block_deck(mine[0], histories // RUNS, cut)
            density = {mine[0].name: ATOMS}
        else:
            # atom shares: each constituent in inverse proportion to the smallest thermal capture
            # of its rows' targets (per atom of the constituent), so that the rows count alike
            frac = []
            for c in mine:
                per_atom = [c.share[target_za(t)[1]] * sig[(t, mt)][g253]
                            for t, mt, _, _ in rows if parts[constituent(t, geo)] is c]
                frac.append(1.0 / min(per_atom))
            frac = [f / sum(frac) for f in frac]
            text, foils, density = thermal_deck(mine, frac, HISTORIES[geo] // RUNS)
        ratios = {r: [] for r in rows}
        got_all = {r: 0.0 for r in rows}
        want_all = {r: 0.0 for r in rows}
        for seed in range(1, RUNS + 1):
            scores = run(text, geo, seed)
            if not scores:
                break
            for row in rows:
                t, mt, res, _ = row
                c = parts[constituent(t, geo)]
                reg, vol = foils[c.name]
                rn, fl = scores[reg]
                got = residues(rn, *residue_za(res))
                atoms = density[c.name] * c.share[target_za(t)[1]]  # target atoms per cm3
                want = atoms * float(np.sum(group_fluence(fl, e_gev) * sig[(t, mt)])) * 1e-24
                ratios[row].append(got / want if want > 0 else float("nan"))
                got_all[row] += got / RUNS
                want_all[row] += want / RUNS
        else:
            print("%s geometry, %d runs of %d histories:" % (
                geo, RUNS, BLOCK_HISTORIES.get(mine[0].name, HISTORIES[geo]) // RUNS
                if geo == "block" else HISTORIES[geo] // RUNS))
            print("  %-8s %-4s %-6s %-8s %12s %12s %7s %7s" % (
                "target", "MT", "res.", "as", "residues", "fluence x xs", "ratio", "error"))
            for row in rows:
                t, mt, res, _ = row
                r = np.array(ratios[row])
                ratio = float(r.mean())
                err = float(r.std(ddof=1) / math.sqrt(RUNS)) if np.all(np.isfinite(r)) else math.inf
                print("  %-8s %-4d %-6s %-8s %12.5e %12.5e %7.4f %7.4f" % (
                    t, mt, res, parts[constituent(t, geo)].name, got_all[row], want_all[row], ratio, err))
                what = "%s %s MT%d -> %s" % (geo, t, mt, res)
                check(err <= MAX_ERROR, "%s: a standard error of %.3g between the runs: too few "
                      "histories" % (what, err))
                check(abs(ratio - 1.0) <= max(TOLERANCE, 3.0 * err),
                      "%s: %.5e residues per cm3, fluence times the evaluation's cross section "
                      "%.5e (ratio %.4f, standard error %.4f)"
                      % (what, got_all[row], want_all[row], ratio, err))
    print("reaction rates: %d rows, %d failures" % (len(REACTIONS), len(cn.FAILS)))
    return 1 if cn.FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
