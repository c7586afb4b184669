"""The light nuclei that low-energy neutron reactions make, counted by RESNUCLE, against the
neutron fluence (USRTRACK, in the library's groups) times the evaluations' production cross
sections averaged over each group:

  - 3H in the lithium-6 shell: its (n,t)alpha (MT105, the only reaction making 3H; the
    evaluation gives no MT205), within 2 %;
  - 3H in the lithium-7 shell: its MT205 (mostly (n,n't)alpha), within 2 %;
  - 4He and 1H in the iron-56 shell: MT207 and MT203 of an independent processing of the
    evaluation (tests/lowneutron/gas_production_reference.csv), within 3 %.

The deck runs RUNS times, from the default seeds (run_decks.sh's run) and from the main seeds
2 .. RUNS (RANDOMIZ); a row's ratio
is the mean of the runs' ratios and its standard error that of their spread; each must lie
within the larger of its target and four standard errors of 1.

The same check serves a deck of point-wise mode (LOW-NEUT WHAT(6) = 1 in the folder's deck),
whose counts have the same meaning: give its folder a check.sh calling this file.
usage: check.py <work dir> <voran> <deck folder>
"""
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

WORK, VORAN, FOLDER = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
REPO = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
# the installation directory of the run: VRUPRO where the caller sets it, else the build's
DATA = os.environ.get("VRUPRO") or os.path.join(os.path.dirname(VORAN), "data")
sys.argv = [sys.argv[0], REPO, DATA]  # the arguments the library's readers take
sys.path.insert(0, os.path.join(REPO, "tests", "lowneutron"))
sys.path.insert(0, os.path.join(REPO, "tools"))
import check_gas_production as gp  # noqa: E402  (the generator's modules on the path)
import numpy as np  # noqa: E402
import process  # noqa: E402
import voran_results as vr  # noqa: E402

RUNS = 5
AVOGADRO = 0.602214076  # per mol, times 1e24 (barn = 1e-24 cm2)
UNACCEPTED_SEED_FILE = "00000000" * 5 + "\n"  # a seed file the program does not accept
# (shell, nuclide, density g/cm3, atomic weight, light nucleus (Z, A), what, target)
ROWS = [("LI6SH", "LITHIU-6", 0.46, 6.0151, (1, 3), "MT105", 0.02),
        ("LI7SH", "LITHIU-7", 0.534, 7.016, (1, 3), "MT205", 0.02),
        ("FESH", "FE-56", 7.874, 55.9349, (2, 4), "MT207", 0.03),
        ("FESH", "FE-56", 7.874, 55.9349, (1, 1), "MT203", 0.03)]


def evaluated(e_gev):
    """{(nuclide, what): group cross sections (barn, group 1 highest)}."""
    out = {}
    srcs, evals, _, _ = gp.cn.sources_from_manifest(os.path.join(DATA, "neuxsc.manifest"))
    for nuclide, mt in (("LITHIU-6", 105), ("LITHIU-7", 205)):
        path = gp.find_evaluation(srcs, evals[nuclide][1])
        ev = process.open_evaluation(path)
        g = process.cross_sections(ev, None, process.new_nuclide(ev, path))
        out[(nuclide, "MT%d" % mt)] = g.gavg(ev.mf3(mt)(g.e))
    shutil.rmtree(gp.TMP, ignore_errors=True)
    col = {"MT203": "h", "MT207": "he4"}
    with open(os.path.join(REPO, "tests", "lowneutron", "gas_production_reference.csv")) as f:
        for r in csv.DictReader(line for line in f if not line.startswith("#")):
            if r["medium"] == "FE-56":
                for what, c in col.items():
                    out.setdefault(("FE-56", what), np.zeros(len(e_gev) - 1))
                    out[("FE-56", what)][int(r["group"]) - 1] = float(r[c])
    return out


def run(seed):
    """The result files of the deck run with the seed: (RESNUCLE, USRTRACK) paths."""
    if seed == 1:
        return os.path.join(WORK, "fort.21"), os.path.join(WORK, "fort.22")
    work = os.path.join(WORK, "seed%d" % seed)
    os.mkdir(work)
    text = open(os.path.join(FOLDER, "deck.inp")).read().replace("\nSTART", "\nRANDOMIZ 1 %d\nSTART"
                                                                % seed)
    with open(os.path.join(work, "deck.inp"), "w") as f:
        f.write(text)
    with open(os.path.join(work, "fort.1"), "w") as f:
        f.write(UNACCEPTED_SEED_FILE)
    env = dict(os.environ)
    with open(os.path.join(work, "deck.inp")) as fin:
        p = subprocess.run([VORAN], stdin=fin, cwd=work, env=env, capture_output=True, text=True,
                           errors="replace")
    if p.returncode != 0:
        print(p.stdout[-2000:])
        sys.exit("seed %d: exit status %d" % (seed, p.returncode))
    return os.path.join(work, "fort.21"), os.path.join(work, "fort.22")


def residues(result, z, a):
    zs, nmz = result.axes[0].low, result.axes[1].low
    iz, ik = np.nonzero(zs == z)[0], np.nonzero(nmz == a - 2 * z)[0]
    return float(result.values[iz[0], ik[0]]) if len(iz) and len(ik) else 0.0


def group_fluence(result, e_gev):
    ax = result.axes[0]
    lo, hi = ax.low[::-1], ax.high[::-1]
    if len(lo) != len(e_gev) - 1 or not np.allclose(hi, e_gev[:-1], rtol=1e-5):
        sys.exit("%s: its bins are not the library's groups" % result.name)
    return result.values[::-1] * (hi - lo)


def main():
    e_gev = gp.process.groups.neutron_edges() * 1e-9
    xs = evaluated(e_gev)
    ratios = {i: [] for i in range(len(ROWS))}
    got_sum = {i: 0.0 for i in range(len(ROWS))}
    for seed in range(1, RUNS + 1):
        fres, fflu = run(seed)
        res = {r.name[1:]: r for r in vr.load(fres)}
        flu = {r.name[1:]: r for r in vr.load(fflu)}
        for i, (shell, nuclide, rho, aw, (z, a), what, _) in enumerate(ROWS):
            atoms = rho * AVOGADRO / aw
            want = atoms * float(np.sum(group_fluence(flu[shell], e_gev) * xs[(nuclide, what)]))
            got = residues(res[shell], z, a)
            ratios[i].append(got / want)
            got_sum[i] += got / RUNS
    bad = 0
    for i, (shell, nuclide, _, _, (z, a), what, target) in enumerate(ROWS):
        r = np.array(ratios[i])
        mean, err = float(r.mean()), float(r.std(ddof=1) / math.sqrt(RUNS))
        window = max(target, 4 * err)
        ok = abs(mean - 1) <= window
        bad += not ok
        name = {(1, 1): "1H", (1, 3): "3H", (2, 4): "4He"}[(z, a)]
        print("%-6s %-8s %-3s %.5e per cm3 per source neutron, fluence times %s: ratio %.4f +- %.4f "
              "(window %.3f)%s" % (shell, nuclide, name, got_sum[i], what, mean, err, window,
                                   "" if ok else "  <-- differs"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
