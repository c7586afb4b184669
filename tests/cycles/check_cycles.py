#!/usr/bin/python3
"""Cycles of a deck on this machine (tools/voran-cycles) and their merge:
- five cycles of a deck that writes every kind of result file start from five seeds, give five
  different results, and merge into merged/fort.NN.csv and .npz for every file;
- the merge checked by hand: the mean and relative error of three cells of the dose mesh,
  computed here from the five binary files in a few lines of numpy, and of the region table of
  the five listings, equal the merged files';
- each cycle is weighted by its primaries, in the mean and in its error (two cycles of unequal
  weight, and three one-bin cycles of weights 1, 2 and 5 by hand);
- a cycle's deck has one RANDOMIZ card with its seed just before START, in fixed and free
  format, the deck's own RANDOMIZ card left out, title and geometry lines untouched;
- a cycle's folder repeats it exactly: its deck.inp and fort.1 in an empty folder give the same
  result files, byte for byte but the time stamp;
- the readers print a merged file as value ± relative error;
- a failed cycle is named with its exit status, the others are merged; files of different
  binnings or decks are refused naming the file and what differs; more cycles than there are
  seeds are refused;
- cycles of a source at rest give the same activity to the last bit, as they must: it is
  merged with an error of 0, from the file an OPEN card named, and a file of the folders that
  holds no results is named as not merged;
- what ties a cycle's files to its run: every file of the run (result files binary and
  printed, per-event binnings binary and printed, event data, detectors) carries the time its
  run started, read by the layout of its header; a listing of another deck run with the
  cycle's own seed, and a file of each kind from another run of the deck, are refused;
- stopped by kill (SIGTERM), Ctrl-C (SIGINT to its process group) or a hang-up (SIGHUP) while
  cycles run under a shell that does not exec the program, the tool ends every process of the
  cycles, names the cycles cut, not started and ended, exits with 128 + the signal, and the
  cycles that ended merge with --partial; a cycle that ended in order as the signal came is
  named as ended and merged; a signal after the last cycle stops the tool before the merge,
  naming it as the next step; one during the merge undoes it, leaving the merged folder as it
  was;
- each cycle starts from the seed file of its seed, which the program accepts: the file the
  program itself writes for that seed, giving the results of a run started from the card's
  seed to the last bit.

usage: check_cycles.py <voran>
"""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

VORAN = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools")
CYCLES = os.path.join(TOOLS, "voran-cycles")
DECK = os.path.join(HERE, "all_kinds.inp")
sys.path.insert(0, TOOLS)
import voran_results as vr  # noqa: E402

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True,
                          preexec_fn=lambda: __import__("resource").setrlimit(
                              __import__("resource").RLIMIT_CORE, (0, 0)))


def vr_status(folder):
    """The exit status a cycle's folder records, or None."""
    try:
        return int(open(os.path.join(folder, "exit-status")).read())
    except (OSError, ValueError):
        return None


def frames(path):
    """The framed records of a binary file, by hand."""
    data = open(path, "rb").read()
    out, at = [], 0
    while at < len(data):
        n = int(np.frombuffer(data, "<i4", 1, at)[0])
        out.append(data[at + 4:at + 4 + n])
        at += n + 8
    return out


# --- the cycle's deck: RANDOMIZ with its seed before START, in fixed and free format -------
loader = importlib.machinery.SourceFileLoader("voran_cycles", CYCLES)
found = importlib.util.spec_from_loader("voran_cycles", loader)
tool = importlib.util.module_from_spec(found)
loader.exec_module(tool)
GEO = ["GEOBEGIN                                                              COMBNAME\n",
       "    0    0          START of the geometry title\n", "START  5 +a\n", "END\n",
       "GEOEND\n"]
DECKS = [  # (deck lines, histories)
    (["TITLE\n", "START of the title\n"] + GEO + ["START         300.0\n", "STOP\n"], 300),
    (["TITLE\n", "x\n", "RANDOMIZ         1.0     54321\n"] + GEO +
     ["START\n", "STOP\n"], 5000),
    (["TITLE\n", "x\n", "FREE\n", "RANDOMIZ,1,54321\n"] + GEO +
     ["START 250 0 0 0 0 0\n", "STOP\n"], 250),
]
for lines, histories in DECKS:
    out, n = tool.cycle_deck(lines, 17)
    cards = [l for l in out if l.startswith("RANDOMIZ")]
    start = max(i for i, l in enumerate(out) if re.match(r"START\b", l))
    check(n == histories and len(cards) == 1 and out[start - 1] == cards[0] and
          cards[0].split() == ["RANDOMIZ", "1.0", "17.0"] and cards[0][10:30] == "       1.0      17.0"
          and len(out) == len(lines) + 1 and out[1] == lines[1],
          f"the cycle deck of {lines[-2]!r}: {out}")

work = tempfile.mkdtemp(prefix="voran-cycles-test-")
try:
    # --- five cycles -----------------------------------------------------------------------
    p = run([CYCLES, DECK, "-n", "5", "-j", "3", "--voran", VORAN], work)
    check(p.returncode == 0, f"5 cycles: exit status {p.returncode}\n{p.stdout}{p.stderr}")
    top = os.path.join(work, "all_kinds-cycles")
    check("cycles done 5/5, histories 1000/1000" in p.stdout, f"progress: {p.stdout}")
    merged = os.path.join(top, "merged")
    for unit in (11, 17, 21, 22, 23, 24, 25, 26):
        for ext in ("csv", "npz"):
            check(os.path.isfile(os.path.join(merged, f"fort.{unit}.{ext}")),
                  f"merged/fort.{unit}.{ext} missing")
    check("not merged, as they hold the records of every history (EVENTBIN, EVENTDAT), not "
          "results summed over the run: fort.27, fort.28, events" in p.stdout,
          f"the per-event files are not named as such: {p.stdout}")
    folders = [os.path.join(top, f"{k:03d}") for k in range(1, 6)]
    # Every file the run writes carries the time its run started, in a header of its kind's
    # own layout: result files (binary and printed), per-event binnings (binary and printed),
    # event data and detectors.
    KINDS = ["fort.17", "fort.21", "fort.22", "fort.23", "fort.24", "fort.25", "fort.26",
             "fort.27", "fort.28", "events"]
    started = tool.run_time(open(os.path.join(folders[0], "fort.11"), encoding="latin-1").read())
    for name in KINDS:
        got = vr.run_started(os.path.join(folders[0], name))
        check(started is not None and got == started,
              f"001/{name}: the header gives the start {got!r}, the listing {started!r}")
    # Each cycle's generator starts from the seed file the tool wrote for its seed, which the
    # program accepts (no notice of a refused seed file) and leaves as it was.
    for k, d in enumerate(folders, 1):
        listing = open(os.path.join(d, "fort.11"), encoding="latin-1").read()
        check(re.search(rf"RM64 INITIALIZED: +{k} +12345 +0 +0\s*$", listing, re.M)
              is not None, f"cycle {k} not started from the seed file of seed {k}")
        said = open(os.path.join(d, "stdout.txt"), encoding="latin-1").read()
        check("seed file" not in said and "not accepted" not in listing,
              f"cycle {k}: its seed file was refused: {said[:300]}")
        check(open(os.path.join(d, "fort.1")).read() == tool.seed_file(k),
              f"cycle {k}: fort.1 is not the seed file of seed {k}")
    raw = [open(os.path.join(d, "fort.21"), "rb").read()[140:] for d in folders]
    check(len(set(raw)) == 5, "the five cycles' meshes are not all different")
    # ... and that file is the state the program gives the card's seed itself: cycle 2 run
    # from a seed file the program refuses (it then starts from the card's seed, 2) gives the
    # same results to the last bit.
    card = os.path.join(work, "card-seed")
    os.makedirs(card)
    shutil.copy(os.path.join(folders[1], "deck.inp"), card)
    with open(os.path.join(card, "fort.1"), "w") as f:
        f.write("00000000" * 5 + "\n")  # a check word of 0: refused
    with open(os.path.join(card, "deck.inp"), "rb") as deck:
        p = subprocess.run([VORAN], stdin=deck, cwd=card, capture_output=True, text=True)
    listing = open(os.path.join(card, "fort.11"), encoding="latin-1").read()
    check(p.returncode == 0 and "not accepted" in p.stdout and
          re.search(r"FLRM64 INITIALIZED 0 0 2 12345 1234500002\b", listing) is not None,
          f"the run from the card's seed did not start from seed 2: {p.stdout[:300]}")
    for unit in (21, 22, 23, 24, 25):
        one = open(os.path.join(folders[1], f"fort.{unit}"), "rb").read()
        two = open(os.path.join(card, f"fort.{unit}"), "rb").read()
        check(len(one) == len(two) and one[:84] == two[:84] and one[116:] == two[116:],
              f"cycle 2's fort.{unit} differs from the run started from the card's seed 2")
    check(open(os.path.join(card, "fort.1")).read() == tool.seed_file(2),
          "the seed file the program writes for seed 2 is not the tool's")

    # --- the merge by hand: three cells of the dose mesh ----------------------------------
    recs = [frames(os.path.join(d, "fort.21")) for d in folders]
    w = np.array([np.frombuffer(r[0], "<f4", 1, 112)[0] for r in recs], dtype=float)
    x = np.array([np.frombuffer(r[2], "<f4") for r in recs], dtype=float)  # first mesh
    cells = [4, 15, 105]  # (x, z) bins (5, 1), (6, 2), (6, 11), from 0
    mean = (w[:, None] * x).sum(0) / w.sum()
    with np.errstate(invalid="ignore"):
        err = np.sqrt(((x - mean) ** 2).sum(0) / (5 * 4)) / mean  # equal weights of 200
    z = np.load(os.path.join(merged, "fort.21.npz"))
    got_mean = z["b1_mean"].reshape(-1, order="F")
    got_err = z["b1_relerr"].reshape(-1, order="F")
    for c in cells:
        check(x[:, c].min() > 0, f"cell {c} is empty in a cycle: not a useful check")
        check(abs(got_mean[c] - mean[c]) <= 1e-12 * mean[c],
              f"cell {c}: merged mean {got_mean[c]} against {mean[c]}")
        check(abs(got_err[c] - err[c]) <= 1e-9 * err[c],
              f"cell {c}: merged relative error {got_err[c]} against {err[c]}")
    check(z["b1_mean"].shape == (10, 1, 20), f"mesh shape {z['b1_mean'].shape}")
    check(np.allclose(z["b1_low2"], np.arange(20) * 0.5) and
          np.allclose(z["b1_high0"], np.arange(-4, 6)) and
          np.allclose(z["b1_edges2"], np.arange(21) * 0.5) and "b2_edges0" not in z.files,
          "mesh bounds and edges in the npz (none for the region binning)")
    rows = [l for l in open(os.path.join(merged, "fort.21.csv")) if not l.startswith("#")]
    f = rows[105].split(",")
    check(f[:6] == ["0", "1", "-5", "5", "5", "5.5"], f"csv row of cell 105: {f[:6]}")
    check(abs(float(f[6]) / mean[105] - 1) < 1e-6 and abs(float(f[7]) / err[105] - 1) < 1e-4,
          f"csv row of cell 105: {f[6:]} against {mean[105]}, {err[105]}")
    head = open(os.path.join(merged, "fort.21.csv")).read()
    check('# USRBIN 1 "DoseXZ"' in head and "unit: GeV/g per unit primary weight" in head and
          "unit: GeV cm3/g per unit primary weight" in head, "csv header lines of fort.21")

    # --- the region table of the listings --------------------------------------------------
    block = []
    for d in folders:
        t = open(os.path.join(d, "fort.11"), encoding="latin-1").read()
        block.append(float(re.search(r"^ +3 BLOCK +\S+ +(\S+)", t, re.M).group(1)
                           .replace("D", "E")))
    block = np.array(block)
    m = block.mean()
    e = np.sqrt(((block - m) ** 2).sum() / 20) / m
    s = np.load(os.path.join(merged, "fort.11.npz"))
    check(abs(s["b1_mean"][2] / m - 1) < 1e-12 and abs(s["b1_relerr"][2] / e - 1) < 1e-9,
          f"region table: {s['b1_mean'][2]} ± {s['b1_relerr'][2]} against {m} ± {e}")

    # --- weighting by primaries ------------------------------------------------------------
    a = vr.load(os.path.join(folders[0], "fort.21"))
    b = vr.load(os.path.join(folders[1], "fort.21"))
    for r in b:
        r.weight *= 3.0
    mm = vr.merge([("a", a), ("b", b)])
    want = (a[0].values + 3 * b[0].values) / 4
    check(np.allclose(mm[0].values, want, rtol=1e-12, atol=0), "weighted mean of two cycles")
    check(mm[0].weight == a[0].weight * 4, "merged weight")
    # Its error: for two cycles of weights w1, w2 the weighted variance of the mean is
    # w1 w2 (x1 - x2)^2 / W^2, so the relative error is sqrt(3) |a - b| / 4 / mean.
    with np.errstate(invalid="ignore", divide="ignore"):
        want_err = np.sqrt(3.0) * np.abs(a[0].values - b[0].values) / 4 / want
    some = want > 0
    check(some.sum() > 10 and np.allclose(mm[0].errors[some], want_err[some], rtol=1e-9, atol=0),
          "relative error of two cycles of weights 1 and 3")
    # Three one-bin cycles of weights 1, 2 and 5 with values 2, 4 and 8, by hand: the mean
    # (2 + 8 + 40) / 8 = 6.25, the weighted second moment (4 + 32 + 320) / 8 = 44.5, the
    # variance of the mean (44.5 - 6.25^2) / 2 = 2.71875.
    one = [("w1", [vr.Result("USRBIN", 1, "one", 0, "", [], np.array([2.0]), 0, 1.0, 10)]),
           ("w2", [vr.Result("USRBIN", 1, "one", 0, "", [], np.array([4.0]), 0, 2.0, 10)]),
           ("w5", [vr.Result("USRBIN", 1, "one", 0, "", [], np.array([8.0]), 0, 5.0, 10)])]
    m3 = vr.merge(one)[0]
    check(abs(m3.values[0] - 6.25) < 1e-14 and abs(m3.errors[0] - 2.71875 ** 0.5 / 6.25) < 1e-14
          and m3.weight == 8.0 and m3.histories == 30,
          f"three cycles of weights 1, 2, 5: {m3.values[0]} ± {m3.errors[0]}, "
          f"want 6.25 ± {2.71875 ** 0.5 / 6.25}")
    # Cycles that agree to the last bit give that value and an error of 0, in the matrix and in
    # the isomers; these values leave a rounding residue in the weighted second moment.
    for v in (2.9203, 5.5222e-14):
        same = []
        for k, wk in enumerate((1.0, 2.0, 5.0)):
            r = vr.Result("RESNUCLE", 1, "one", 0, "", [], np.array([v, 0.0]), 0, wk, 10)
            r.isomers = np.array([v])
            same.append((f"c{k}", [r]))
        m1 = vr.merge(same)[0]
        check(np.array_equal(m1.values, [v, 0.0]) and not np.any(m1.errors) and
              np.array_equal(m1.isomers, [v]) and not np.any(m1.isomer_errors),
              f"three cycles of the value {v}: {m1.values} ± {m1.errors}, isomer "
              f"{m1.isomers} ± {m1.isomer_errors}")

    # --- each kind merged with its bins and units ------------------------------------------
    kinds = {}
    for unit in (22, 23, 24, 25, 26):
        res, meta = vr.load_npz(os.path.join(merged, f"fort.{unit}.npz"))
        for r in res:
            kinds[r.kind] = r
        check(meta["cycles"] == 5 and meta["histories"] == 1000, f"fort.{unit}.npz meta {meta}")
    check(set(kinds) == {"USRBDX", "USRTRACK", "USRCOLL", "USRYIELD", "RESNUCLE"},
          f"kinds merged: {sorted(kinds)}")
    res_bin = vr.load_npz(os.path.join(merged, "fort.25.npz"))[0][0]
    res_txt = vr.load_npz(os.path.join(merged, "fort.26.npz"))[0][0]
    check(res_bin.values.shape == res_txt.values.shape and
          np.allclose(res_bin.values, res_txt.values, rtol=1e-4, atol=1e-12) and
          res_bin.values.sum() > 0, "RESNUCLE binary and formatted merge to the same yields")
    trk = kinds["USRTRACK"]
    ea = trk.axes[0]
    check(np.all(np.diff(ea.low) > 0) and ea.low[0] < 1e-6 and abs(ea.high[-1] - 0.1) < 1e-7
          and abs(ea.low[-2] - 0.02) < 1e-8 and np.allclose(ea.high[:-1], ea.low[1:]),
          "track-length energy axis: the groups up to 20 MeV, then the two bins above")

    # --- the readers print a merged file as value ± relative error -------------------------
    p = run([os.path.join(TOOLS, "read_usrbin.py"), os.path.join(merged, "fort.21.npz"),
             "--binning", "DoseXZ"], work)
    line = [l for l in p.stdout.split("\n") if re.match(r" +0 +1 +5 +5\.5 ", l)]
    check(p.returncode == 0 and len(line) == 1 and
          f"{mean[105]:.5e} ± {100 * err[105]:5.1f} %" in line[0],
          f"read_usrbin.py of the merged mesh: {line} {p.stderr}")
    p = run([os.path.join(TOOLS, "read_usrbdx_usrtrack.py"), os.path.join(merged, "fort.23.npz")],
            work)
    check(p.returncode == 0 and "±" in p.stdout and 'USRCOLL 2 "NeutColl"' in p.stdout,
          f"read_usrbdx_usrtrack.py of a merged file: {p.stdout[:300]} {p.stderr}")

    # --- repeating a cycle exactly ---------------------------------------------------------
    again = os.path.join(work, "again")
    os.makedirs(again)
    for f in ("deck.inp", "fort.1"):
        shutil.copy(os.path.join(folders[1], f), again)
    with open(os.path.join(again, "deck.inp"), "rb") as deck:
        p = subprocess.run([VORAN], stdin=deck, cwd=again, capture_output=True)
    check(p.returncode == 0, "the repeated cycle failed")
    for unit in (21, 22, 23, 24, 25):
        one = open(os.path.join(folders[1], f"fort.{unit}"), "rb").read()
        two = open(os.path.join(again, f"fort.{unit}"), "rb").read()
        # the header's 32-byte time stamp at bytes 84 .. 116 of the file may differ
        check(len(one) == len(two) and one[:84] == two[:84] and one[116:] == two[116:],
              f"the repeated cycle's fort.{unit} differs")

    # --- refusals --------------------------------------------------------------------------
    def copy_set(name):
        d = os.path.join(work, name)
        shutil.copytree(top, d)
        shutil.rmtree(os.path.join(d, "merged"))
        return d

    bad = copy_set("other-binning")
    path = os.path.join(bad, "004", "fort.21")
    data = bytearray(open(path, "rb").read())
    at = 136 + 4 + 22  # the mesh record's x limits: a mesh of 10 bins of 1 cm moved by 1 cm
    data[at:at + 4] = np.float32(-6.0).tobytes()
    data[at + 4:at + 8] = np.float32(4.0).tobytes()
    open(path, "wb").write(bytes(data))
    p = run([CYCLES, "--merge", bad], work)
    check(p.returncode != 0 and "004/fort.21" in p.stdout and "x bins" in p.stdout and
          not os.path.exists(os.path.join(bad, "merged", "fort.21.csv")),
          f"a mesh of other bins not refused: {p.stdout}")

    bad = copy_set("other-deck")
    path = os.path.join(bad, "002", "deck.inp")
    text = open(path).read().replace("START          200.0", "START          300.0")
    open(path, "w").write(text)
    p = run([CYCLES, "--merge", bad], work)
    check(p.returncode != 0 and "002/deck.inp is not the deck of 001" in p.stdout,
          f"a cycle of another deck not refused: {p.stdout}")

    bad = copy_set("missing-file")
    os.remove(os.path.join(bad, "003", "fort.22"))
    p = run([CYCLES, "--merge", bad], work)
    check(p.returncode != 0 and "003/fort.22 is missing, 001/fort.22 is there" in p.stdout,
          f"a cycle without one of the result files: {p.stdout}")

    bad = copy_set("same-seed")
    shutil.copy(os.path.join(bad, "001", "deck.inp"), os.path.join(bad, "005", "deck.inp"))
    p = run([CYCLES, "--merge", bad], work)
    check(p.returncode != 0 and "not independent" in p.stdout, f"a repeated seed: {p.stdout}")

    # Files of other runs in a cycle's folder. The runs start a second after the cycles, so
    # that their time stamps differ from every cycle's.
    time.sleep(1.1)
    others = {}
    for name, seed, histories in (("other-deck", 2, "300.0"), ("same-deck", 9, "200.0")):
        d = os.path.join(work, name + "-run")
        os.makedirs(d)
        text = open(DECK).read().replace("START          200.0",
                                         f"RANDOMIZ         1.0{float(seed):10.1f}\n"
                                         f"START     {float(histories):10.1f}")
        with open(os.path.join(d, "deck.inp"), "w") as f:
            f.write(text)
        with open(os.path.join(d, "fort.1"), "w") as f:
            f.write(tool.seed_file(seed))  # the generator starts from the card's seed
        with open(os.path.join(d, "deck.inp"), "rb") as deck:
            check(subprocess.run([VORAN], stdin=deck, cwd=d, capture_output=True).returncode == 0,
                  f"the run of {name}")
        others[name] = d
    for name, (src, dst), words in (
            # the listing of a deck of 300 histories, run with cycle 002's seed
            ("other-deck-listing", (os.path.join(others["other-deck"], "fort.11"), "002/fort.11"),
             ("002/fort.11 is not the listing of 002's run",
              "the deck's card START 200 0 0 0 0 0 is not among the cards the listing shows")),
            # a file of every kind of the same deck from a run of another seed
            *((f"other-run-{name}", (os.path.join(others["same-deck"], name), f"003/{name}"),
               (f"003/{name} is not a result of 003's run", "a copy of another run's file"))
              for name in KINDS)):
        bad = copy_set(name)
        shutil.copy(src, os.path.join(bad, dst))
        p = run([CYCLES, "--merge", bad], work)
        check(p.returncode != 0 and all(w in p.stdout for w in words) and
              not os.path.exists(os.path.join(bad, "merged", "fort.21.csv")),
              f"{name}: not refused: {p.stdout}")

    # --- a source at rest: every cycle gives the same activity ------------------------------
    rest = os.path.join(work, "rest")
    os.makedirs(rest)
    p = run([CYCLES, os.path.join(HERE, "source_at_rest.inp"), "-n", "3", "--voran", VORAN],
            rest)
    top2 = os.path.join(rest, "source_at_rest-cycles")
    first = vr.load(os.path.join(top2, "001", "activity.bnn"))[0]
    check(p.returncode == 0 and "activity.bnn.csv" in p.stdout and first.values.max() > 0,
          f"cycles of a source at rest: {p.returncode} {p.stdout}")
    m, meta = vr.load_npz(os.path.join(top2, "merged", "activity.bnn.npz"))
    check(np.array_equal(m[0].values, first.values) and not np.any(m[0].errors) and
          meta["cycles"] == 3, "the activity of a source at rest merged: not the cycles' value "
          "with an error of 0")
    open(os.path.join(top2, "002", "notes.txt"), "w").write("a file of the user\n")
    p = run([CYCLES, "--merge", top2], rest)
    check(p.returncode == 0 and re.search(r"not merged, as they hold no estimator's results: "
                                          r".*notes\.txt", p.stdout) is not None,
          f"a file that holds no results is not named: {p.stdout}")

    # A program that fails in cycle 002 only (exit status 3): the others run and are merged.
    wrapper = os.path.join(work, "voran-fails-in-002")
    with open(wrapper, "w") as f:
        f.write(f'#!/bin/sh\ncase "$PWD" in */002) exit 3;; esac\nexec "{VORAN}" "$@"\n')
    os.chmod(wrapper, 0o755)
    sub = os.path.join(work, "failing")
    os.makedirs(sub)
    p = run([CYCLES, DECK, "-n", "3", "--voran", wrapper], sub)
    check(p.returncode == 1 and "all_kinds-cycles/002 failed with exit status 3" in p.stdout and
          "002 left out: it failed with exit status 3" in p.stdout,
          f"a failed cycle: {p.returncode} {p.stdout}")
    m = open(os.path.join(sub, "all_kinds-cycles", "merged", "fort.21.csv")).read()
    check("merged from 2 cycles: 400 histories" in m, "the two good cycles are merged")

    # Stopped by a signal: kill (SIGTERM) or Ctrl-C (SIGINT to the terminal's process group)
    # while cycles run. The program runs under a shell that does not exec it, so that a cycle
    # is a process group of two: the tool ends the whole group, names the cycles it cut, those
    # it did not start and those that ended, and no process of the cycles is left.
    slow = os.path.join(work, "slow.inp")
    with open(DECK) as f, open(slow, "w") as g:
        g.write(re.sub(r"^START +200\.0$", "START         3000.0", f.read(), flags=re.M))
    shell = os.path.join(work, "voran-under-a-shell")
    with open(shell, "w") as f:
        f.write(f'#!/bin/sh\n"{VORAN}" "$@"\necho "the shell ended after its program"\n')
    os.chmod(shell, 0o755)

    def processes_in(folder):
        """The processes whose working folder lies in folder."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                cwd = os.readlink(f"/proc/{pid}/cwd")
                if cwd == folder or cwd.startswith(folder + os.sep):
                    found.append(int(pid))
            except OSError:
                pass
        return found

    for name, signum, jobs, ready, cut, waiting, ended in (
            ("kill", 15, 2, ("001", "002"), "001, 002", "003, 004", "none"),
            ("hang-up", 1, 2, ("001", "002"), "001, 002", "003, 004", "none"),
            ("Ctrl-C", 2, 1, ("002",), "002", "003, 004", "001")):
        where = os.path.join(work, f"signal-{signum}")
        os.makedirs(where)
        top = os.path.join(where, "slow-cycles")
        tool_run = subprocess.Popen([CYCLES, slow, "-n", "4", "-j", str(jobs), "--voran", shell],
                                    cwd=where, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True, start_new_session=True)
        t0 = time.time()
        while time.time() - t0 < 120 and not all(
                len(processes_in(os.path.join(top, d))) == 2 for d in ready):
            time.sleep(0.05)
        running = processes_in(top)
        if name != "Ctrl-C":
            os.kill(tool_run.pid, signum)
        else:
            os.killpg(tool_run.pid, signum)  # the terminal's Ctrl-C: the tool's process group
        out = tool_run.communicate(timeout=60)[0]
        left = processes_in(top)
        check(len(running) == 2 * len(ready) and not left and
              tool_run.returncode == 128 + signum and
              f"stopped by {signal.Signals(signum).name}: cycles cut: {cut}; not started: "
              f"{waiting}; ended: {ended}" in out,
              f"{name} while {len(running)} processes ran: {len(left)} left, exit status "
              f"{tool_run.returncode}: {out}")
        check(all(vr_status(os.path.join(top, d)) == -signum for d in cut.split(", ")) and
              not any(os.path.exists(os.path.join(top, d, "exit-status"))
                      for d in waiting.split(", ")),
              f"{name}: the exit-status files of the cycles cut and not started")
    p = run([CYCLES, "--merge", top, "--partial"], work)  # of the last, Ctrl-C
    check(p.returncode == 0 and "merged 1 cycles" in p.stdout and
          "002 left out: it was cut by SIGINT" in p.stdout and
          "003 left out: it has not started" in p.stdout,
          f"the merge of the cycles that ended before Ctrl-C: {p.stdout}")

    # A signal that comes as a cycle ends in order, before the tool has seen it end: the
    # cycle is named as ended, not as cut, and merged. A program that signals the tool as soon
    # as its own run of cycle 002 has ended stands in for the race.
    signals_tool = os.path.join(work, "voran-then-signal")
    with open(signals_tool, "w") as f:
        f.write(f'#!/bin/sh\n"{VORAN}" "$@"\nrc=$?\n'
                f'case "$PWD" in */002) kill -TERM $PPID;; esac\nexit $rc\n')
    os.chmod(signals_tool, 0o755)
    where = os.path.join(work, "race")
    os.makedirs(where)
    p = run([CYCLES, DECK, "-n", "4", "-j", "1", "--voran", signals_tool], where)
    top = os.path.join(where, "all_kinds-cycles")
    check(p.returncode == 143 and "stopped by SIGTERM: cycles cut: none; not started: 003, 004; "
          "ended: 001, 002; merge the cycles that ended with voran-cycles --merge" in p.stdout
          and vr_status(os.path.join(top, "002")) == 0,
          f"a cycle that ended as the signal came: {p.returncode} {p.stdout}")
    p = run([CYCLES, "--merge", top, "--partial"], work)
    check(p.returncode == 0 and "merged 2 cycles" in p.stdout,
          f"the merge of the two cycles that ended: {p.stdout}")

    # A signal after the last cycle has ended, before the merge: the tool stops without a
    # merge, names every cycle as ended and the merge as the next step. The program of the
    # last cycle sends SIGHUP once the tool has recorded its end.
    after_last = os.path.join(work, "voran-then-signal-after")
    with open(after_last, "w") as f:
        f.write(f'#!/bin/sh\n"{VORAN}" "$@"\nrc=$?\ncase "$PWD" in */003)\n'
                f'  (while [ ! -f exit-status ]; do sleep 0.01; done; kill -HUP $PPID) &;;\n'
                f'esac\nexit $rc\n')
    os.chmod(after_last, 0o755)
    where = os.path.join(work, "after-last")
    os.makedirs(where)
    p = run([CYCLES, DECK, "-n", "3", "-j", "1", "--voran", after_last], where)
    top = os.path.join(where, "all_kinds-cycles")
    check(p.returncode == 129 and "Traceback" not in p.stdout + p.stderr and
          "stopped by SIGHUP after the last cycle had ended, before the merge: cycles cut: none; "
          "not started: none; ended: 001, 002, 003; merge the cycles that ended with "
          "voran-cycles --merge all_kinds-cycles\n" in p.stdout and
          not os.path.exists(os.path.join(top, "merged")),
          f"a signal after the last cycle: {p.returncode} {p.stdout} {p.stderr}")

    # A signal during the merge undoes it: the merged folder stays as it was before (here
    # one of an earlier merge), nothing of the new one is left, and the tool says so. The
    # signal is sent by the merge's second write of a merged file.
    p = run([CYCLES, "--merge", top], work)
    check(p.returncode == 0 and "merged 3 cycles" in p.stdout, f"the merge: {p.stdout}")
    merged = os.path.join(top, "merged")
    open(os.path.join(merged, "earlier.txt"), "w").write("of the merge before\n")
    before = {f: open(os.path.join(merged, f), "rb").read() for f in os.listdir(merged)}
    writes = []
    save_npz = tool.vr.save_npz

    def save_and_signal(*args):
        save_npz(*args)
        writes.append(args[0])
        if len(writes) == 2:
            os.kill(os.getpid(), signal.SIGTERM)

    said = io.StringIO()
    tool.vr.save_npz = save_and_signal
    try:
        with contextlib.redirect_stdout(said), tool.StopSignal() as stop:
            got = tool.merge(top, (), False, stop)
    finally:
        tool.vr.save_npz = save_npz
    after = {f: open(os.path.join(merged, f), "rb").read() for f in os.listdir(merged)}
    check(got is None and stop.signum == signal.SIGTERM and len(writes) == 2 and
          after == before and
          not any(d.startswith(".merged") or d.startswith("merged-")
                  for d in os.listdir(top)) and
          "stopped by SIGTERM during the merge: the merge was undone" in said.getvalue(),
          f"a signal during the merge: {got}, {len(writes)} writes, merged/ "
          f"{sorted(after)} against {sorted(before)}, {os.listdir(top)}: {said.getvalue()}")
    # Without it the same merge replaces the earlier one whole.
    with contextlib.redirect_stdout(io.StringIO()), tool.StopSignal() as stop:
        got = tool.merge(top, (), False, stop)
    check(got is True and "earlier.txt" not in os.listdir(merged) and
          sorted(os.listdir(merged)) == sorted(f for f in before if f != "earlier.txt"),
          f"the merge after the undone one: {got}, {os.listdir(merged)}")

    for args in (["-n", "100000"], ["-n", "20", "--seed", "99990"]):
        p = run([CYCLES, DECK, "--voran", VORAN] + args, sub + "/all_kinds-cycles")
        check(p.returncode != 0 and "at most 99999 distinct seeds" in p.stdout and
              not os.path.exists(os.path.join(sub, "all_kinds-cycles", "all_kinds-cycles")),
              f"{args}: not refused: {p.stdout}")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("cycles: all checks passed")
