#!/usr/bin/python3
"""The readers of result files on the files of real runs:
- tools/read_resnucle.py on binary and formatted RESNUCLE files: the nuclides with their
  yields (nuclei/cm3 per unit primary weight) or, with a cooling time, activities (Bq/cm3 at
  the irradiation profile's intensity), the values those of the matrix read here by hand; a
  formatted value below 1E-99, written without its exponent letter ("3.9661-276"), is read;
  --csv writes the nuclides; a file cut short is refused with a message; the isomers of a
  binary file are named from the run's listing as in the formatted file, and merged;
- the units of region binnings (dose in GeV cm3/g, no Gy column) and of activities, and a
  decay-scored binning named with --decay, in tools/read_usrbin.py;
- every tool that the user guide and the examples tell a user to run is executable and starts
  with an interpreter line.

usage: check_readers.py <voran>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

VORAN = os.path.abspath(sys.argv[1])
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, "tools")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def tool(name, *args, cwd):
    return subprocess.run([os.path.join(TOOLS, name)] + list(args), cwd=cwd,
                          capture_output=True, text=True)


def voran(deck, cwd):
    with open(deck, "rb") as f:
        p = subprocess.run([VORAN], stdin=f, cwd=cwd, capture_output=True)
    if p.returncode != 0:
        sys.exit(f"FAIL: {deck} ended with status {p.returncode}")


def frames(path):
    data = open(path, "rb").read()
    out, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        out.append(data[at + 4:at + 4 + n])
        at += n + 8
    return out


def printed(stdout):
    """Nuclide rows of the reader: name -> value."""
    return {m.group(1): float(m.group(2)) for m in
            re.finditer(r"^ +(\d+[A-Z][a-z]?) +\d+ +\d+  (\S+)", stdout, re.M)}


work = tempfile.mkdtemp(prefix="voran-readers-test-")
try:
    act = os.path.join(work, "activation")
    os.makedirs(act)
    voran(os.path.join(HERE, "activation.inp"), act)

    # --- binary, no cooling time: the nuclei made -------------------------------------------
    p = tool("read_resnucle.py", "fort.31", "--csv", "made.csv", cwd=act)
    rec = frames(os.path.join(act, "fort.31"))
    number, name, kind, region, volume, imr, izr, nmz = struct.unpack("<i10s2if3i", rec[1])
    matrix = struct.unpack(f"<{imr * izr}f", rec[2])
    want = {}
    for c, v in enumerate(matrix):
        if v:
            z, k = c % izr + 1, c // izr + 1
            a = 2 * z + k + nmz
            sym = {1: "H", 2: "He", 6: "C", 7: "N", 8: "O", 5: "B", 3: "Li", 4: "Be"}.get(z)
            if sym:
                want[f"{a}{sym}"] = v
    got = printed(p.stdout)
    check(p.returncode == 0 and "residual nuclei, in nuclei/cm3 per unit primary weight"
          in p.stdout and "15O" in want, f"read_resnucle.py fort.31: {p.stdout[:400]}{p.stderr}")
    for nuc, v in want.items():
        check(nuc in got and abs(got[nuc] / v - 1) < 1e-5, f"{nuc}: printed {got.get(nuc)}, "
              f"matrix {v}")
    rows = [l.split(",") for l in open(os.path.join(act, "made.csv")) if not l.startswith("#")]
    check(len(rows) == sum(1 for v in matrix if v) and
          abs(sum(float(r[2]) for r in rows) / sum(matrix) - 1) < 1e-5,
          f"made.csv: {len(rows)} rows")
    check("isomers (A, Z, rank, value):" in p.stdout,
          "the isomer record of the binary file is not read and named")

    # --- binary with a cooling time: activities ----------------------------------------------
    p = tool("read_resnucle.py", "fort.32", cwd=act)
    check(p.returncode == 0 and "activity after a cooling time of 600000 s, in Bq/cm3 at the "
          "irradiation profile's intensity" in p.stdout, f"fort.32: {p.stdout[:400]}")

    # --- formatted, with a value below 1E-99 ---------------------------------------------------
    text = open(os.path.join(act, "fort.33")).read()
    values = re.findall(r"(?<= )\d\.\d{4}(?:E[-+]\d\d|-\d{3})", text)
    check(len(values) >= 12 * 11, "fort.33 holds no matrix")
    # 7Be (Z 4, N-Z -1: element 4 + 12 x 3 of the 12 x 11 matrix, Z fastest, N-Z from -4)
    # given an activity of 3.9661E-276, written as the program writes it.
    tokens = list(re.finditer(r"\d\.\d{4}(?:E[-+]\d\d|-\d{3})", text))
    first = next(i for i, t in enumerate(tokens) if t.start() > text.index("Data follow"))
    t = tokens[first + 3 + 12 * 3]
    fixture = os.path.join(act, "tiny.txt")
    open(fixture, "w").write(text[:t.start()] + "3.9661-276" + text[t.end():])
    p = tool("read_resnucle.py", "tiny.txt", "--decay", "CooledTxt", "--csv", "tiny.csv",
             cwd=act)
    check(p.returncode == 0 and "7Be    4    7  3.96610e-276" in p.stdout and
          "in Bq/cm3 at the irradiation profile's intensity" in p.stdout,
          f"a three-digit exponent without its letter: {p.stdout}{p.stderr}")
    check("4,-1,3.966100e-276" in open(os.path.join(act, "tiny.csv")).read(), "tiny.csv")
    p = tool("read_resnucle.py", "fort.33", cwd=act)
    check(p.returncode == 0 and "--decay" in p.stdout and "nuclei/cm3 per unit primary weight"
          in p.stdout, "a formatted file read without --decay does not say it cannot tell")

    # --- isomers: named from the run's listing, as in the formatted file, and merged --------
    iso = os.path.join(work, "isomers")
    os.makedirs(iso)
    voran(os.path.join(HERE, "isomers.inp"), iso)
    text = open(os.path.join(iso, "fort.42")).read()
    lines = re.findall(r"^ +(\d+) +(\d+) +(\d+) +(\S+)$", text.split("Isomeric data")[1], re.M)
    formatted = {(int(a), int(z), int(m)): float(v) for a, z, m, v in lines}
    p = tool("read_resnucle.py", "fort.41", "--csv", "iso.csv", cwd=iso)
    named = {(int(a), int(z), len(star)): float(v) for star, z, a, v in
             re.findall(r"^ +\d+[A-Z][a-z]?(\*+) +(\d+) +(\d+)  (\S+)$", p.stdout, re.M)}
    check(p.returncode == 0 and (52, 25, 1) in formatted and set(named) == set(formatted) and
          all(abs(named[k] / formatted[k] - 1) < 1e-4 for k in named),
          f"binary isomers {named} are not those of the formatted file {formatted}")
    csv_rows = open(os.path.join(iso, "iso.csv")).read()
    check("# isomers: nuclide,Z,A,rank,value" in csv_rows and "\n52Mn*,25,52,1," in csv_rows,
          f"iso.csv holds no named isomer: {csv_rows[-200:]}")
    alone = os.path.join(iso, "alone")
    os.makedirs(alone)
    shutil.copy(os.path.join(iso, "fort.41"), alone)
    p = tool("read_resnucle.py", "fort.41", cwd=alone)
    check(p.returncode == 0 and "none found" in p.stdout and re.search(r"slot \d+  1\.8", p.stdout)
          and "52Mn*" not in p.stdout, f"without a listing the slots are not numbered: {p.stdout}")
    p = tool("read_resnucle.py", "fort.41", "--listing", os.path.join(iso, "fort.11"), cwd=alone)
    check(p.returncode == 0 and "52Mn*" in p.stdout, f"--listing names no isomer: {p.stdout}")
    sys.path.insert(0, TOOLS)
    import voran_results as vr  # noqa: E402
    for unit in (41, 42):
        a = vr.load(os.path.join(iso, f"fort.{unit}"), ("IsoTxt",))
        b = vr.load(os.path.join(iso, f"fort.{unit}"), ("IsoTxt",))
        b[0].weight *= 3.0
        if unit == 41:
            b[0].isomers = b[0].isomers * 2.0
        else:
            b[0].isomers = []  # none above 5E-16 in that cycle
        mm = vr.merge([("a", a), ("b", b)])
        rows = {r[0]: r[4] for r in vr.isomer_rows(mm[0])}
        want = formatted[(52, 25, 1)] * ((1 + 3 * 2) / 4 if unit == 41 else 1 / 4)
        check(set(rows) == {"52Mn*"} and abs(rows["52Mn*"] / want - 1) < 1e-4,
              f"fort.{unit}: merged isomers {rows}, not 52Mn* {want}")
        vr.save_npz(os.path.join(iso, f"m{unit}.npz"), mm, {"title": "t", "cycles": 2,
                                                             "histories": 40, "weight": 80})
        back = vr.isomer_rows(vr.load_npz(os.path.join(iso, f"m{unit}.npz"))[0][0])
        check([r[:4] for r in back] == [("52Mn*", 25, 52, 1)] and
              abs(back[0][4] / rows["52Mn*"] - 1) < 1e-12, f"m{unit}.npz: isomers {back}")

    # --- refusals ---------------------------------------------------------------------------
    data = open(os.path.join(act, "fort.31"), "rb").read()
    open(os.path.join(act, "cut"), "wb").write(data[:len(data) - 30])
    p = tool("read_resnucle.py", "cut", cwd=act)
    check(p.returncode != 0 and "cut:" in p.stderr and "Traceback" not in p.stderr,
          f"a truncated file: {p.returncode} {p.stderr}")
    p = tool("read_resnucle.py", os.path.join(act, "fort.34"), cwd=act)
    check(p.returncode != 0 and "no RESNUCLE result file" in p.stderr, "a USRBIN file taken")

    # --- units of region binnings and activities in the mesh reader -------------------------
    p = tool("read_usrbin.py", "fort.34", cwd=act)
    check(p.returncode == 0 and "value (Bq at the irradiation profile's intensity)" in p.stdout,
          f"activity of a region binning: {p.stdout}")
    kinds = os.path.join(work, "kinds")
    os.makedirs(kinds)
    voran(os.path.join(ROOT, "tests", "cycles", "all_kinds.inp"), kinds)
    p = tool("read_usrbin.py", "fort.21", "--binning", "DoseReg", cwd=kinds)
    check(p.returncode == 0 and "value (GeV cm3/g per unit primary weight)" in p.stdout and
          "Gy" not in p.stdout.split("DoseReg")[1], f"region dose: {p.stdout}")
    p = tool("read_usrbin.py", "fort.21", "--binning", "DoseXZ", cwd=kinds)
    check("value (GeV/g per unit primary weight)   dose (Gy per unit primary weight)" in
          p.stdout and "--decay" in p.stdout, f"mesh dose: {p.stdout[:600]}")
    p = tool("read_usrbin.py", "fort.21", "--binning", "DoseXZ", "--decay", "DoseXZ", cwd=kinds)
    check("value (GeV/g per second at the irradiation profile's intensity)   dose (Gy/s at the "
          "irradiation profile's intensity)" in p.stdout, f"--decay: {p.stdout[:600]}")

    # --- CSV of the mesh and spectrum readers: the file's values -----------------------------
    sys.path.insert(0, TOOLS)
    import read_usrbin
    import read_usrbdx_usrtrack
    p = tool("read_usrbin.py", "fort.21", "--binning", "DoseReg", "--csv", "reg.csv", cwd=kinds)
    rows = [l.strip().split(",") for l in open(os.path.join(kinds, "reg.csv"))
            if not l.startswith("#")]
    reg = next(b for b in read_usrbin.read(os.path.join(kinds, "fort.21"))[1]
               if b["name"] == "DoseReg")
    check([r[0] for r in rows] == ["1", "2", "3"] and
          all(abs(float(r[-1]) - v) <= 1e-6 * abs(v) for r, v in zip(rows, reg["values"])) and
          reg["values"][2] > 0, f"read_usrbin.py --csv of a region binning: {rows}")
    p = tool("read_usrbdx_usrtrack.py", "fort.23", "--estimator", "NeutTrk", "--csv", "t.csv",
             cwd=kinds)
    rows = [l.strip().split(",") for l in open(os.path.join(kinds, "t.csv"))
            if not l.startswith("#")]
    trk = read_usrbdx_usrtrack.read(os.path.join(kinds, "fort.23"))[1][0]
    groups = list(reversed(trk["group_values"][0]))
    want = groups + trk["values"][0]
    check(p.returncode == 0 and len(rows) == len(want) and
          all(abs(float(r[2]) - v) <= 1e-6 * abs(v) for r, v in zip(rows, want)) and
          abs(float(rows[-1][1]) - 0.1) < 1e-7 and max(want) > 0,
          f"read_usrbdx_usrtrack.py --csv: {len(rows)} rows for {len(want)} bins")

    # --- the tools the docs tell a user to run ----------------------------------------------
    docs = [os.path.join(ROOT, "docs", "USER-GUIDE.md")]
    docs += [os.path.join(ROOT, "examples", d, "README.md")
             for d in os.listdir(os.path.join(ROOT, "examples"))
             if os.path.isfile(os.path.join(ROOT, "examples", d, "README.md"))]
    # the command lines of the docs: indented lines that start with a path to tools/
    named = set()
    for d in docs:
        named |= set(re.findall(r"^ {4,}(?:\S*/)?tools/([\w.-]+(?:/[\w.-]+)*)", open(d).read(),
                                re.M))
    check({"read_usrbin.py", "voran-cycles", "voran-plot", "read_usrbdx_usrtrack.py"} <= named,
          f"tools run in the docs: {sorted(named)}")
    for n in named:
        path = os.path.join(TOOLS, n)
        check(os.path.isfile(path) and os.access(path, os.X_OK) and
              open(path).readline().startswith("#!/usr/bin/"),
              f"tools/{n} is run in the docs but is not an executable with an interpreter line")
finally:
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("readers: all checks passed")
