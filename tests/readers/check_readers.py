#!/usr/bin/python3
"""The readers of result files on the files of real runs:
- tools/read_resnucle.py on binary and formatted RESNUCLE files: the nuclides with their
  yields (nuclei/cm3 per unit primary weight) or, with a cooling time, activities (Bq/cm3 at
  the irradiation profile's intensity), the values those of the matrix read here by hand; a
  formatted value below 1E-99, written without its exponent letter ("3.9661-276"), is read;
  --csv writes the nuclides; a file cut short is refused with a message; the isomers of a
  binary file are named from the run's listing as in the formatted file, and merged; a binary
  unit of prompt and cooled estimators in every order (and files of them written earlier)
  reads as its layout says, its "all" line and csv total count the isomers, and its cycles
  merge with the total's error;
- read_usrbdx_usrtrack.read() as a module on USRYIELD, DETECT and merged files; the units of
  dose-equivalent yields, currents and fluences (pSv cm2 per GeV per sr, pSv GeV-1 sr-1,
  pSv GeV-1), and the yield's and the current's doses of the same protons alike;
- the units of region binnings (dose in GeV cm3/g, no Gy column) and of activities, and a
  decay-scored binning named with --decay, in tools/read_usrbin.py, and in merged files of a
  decay-scored dose mesh and spectrum (read_usrbin.py, read_usrbdx_usrtrack.py, --csv too);
- DPA-SCO binnings (a cell, an R-Z mesh scored along the tracks, a region binning, a printed
  cell) in displacements per atom, or times the region's volume, in the readers and on the
  listing's and the printed results' remark lines; a 40 eV threshold (MAT-PROP DPA-ENER)
  gives just below 30/40 of the 30 eV displacements;
- every tool that the user guide and the examples tell a user to run is executable and starts
  with an interpreter line.

usage: check_readers.py <voran>
"""
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import numpy as np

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


def csv_sections(path):
    """{column line: rows} of a csv file of the result tools: each "# a,b,c" line starts the rows
    that follow it."""
    out, rows = {}, None
    for line in open(path):
        if line.startswith("# ") and "," in line:
            rows = out.setdefault(line[2:].strip(), [])
        elif not line.startswith("#") and rows is not None:
            rows.append(line.strip().split(","))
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
    rows = csv_sections(os.path.join(act, "made.csv"))["Z,N-Z,value"]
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

    # --- one binary unit of prompt and cooled estimators in every order ----------------------
    # The unit's first estimator decides its header: counts negated and the irradiation record
    # when it has a cooling time; every estimator with one writes it before its matrix. Read by
    # hand from that layout, the reader must give each estimator's cooling time, matrix and
    # isomer slots, the same estimator the same values on every unit, and an "all" line and
    # csv row of the matrix plus the isomers. The files under files/ were written by the
    # program of an earlier version from this deck, and must read as they did.

    def by_hand(path, cooled):
        """[(name, cooling time or None, matrix, isomer slots)] of a file whose estimators
        have a cooling time where cooled says so; the header's counts are negated and the
        irradiation record follows iff the first one has."""
        rec = frames(path)
        ncase = struct.unpack_from("<i", rec[0], 116)[0]
        check((ncase < 0) == cooled[0], f"{path}: header counts {ncase}, first cooled "
              f"{cooled[0]}")
        at, out = (2 if cooled[0] else 1), []
        for c in cooled:
            _, name, _, _, _, imr, izr, _ = struct.unpack("<i10s2if3i", rec[at])
            t = struct.unpack("<f", rec[at + 1])[0] if c else None
            at += 1 + c
            m = np.frombuffer(rec[at], "<f4").astype(float).reshape((izr, imr), order="F")
            iso = np.frombuffer(rec[at + 2], "<f4").astype(float)
            out.append((name.decode().rstrip(), t, m, iso))
            at += 3
        check(at == len(rec), f"{path}: {len(rec) - at} records after the last estimator")
        return out

    orders = os.path.join(work, "orders")
    os.makedirs(orders)
    voran(os.path.join(HERE, "resnucle_orders.inp"), orders)
    files = os.path.join(HERE, "files")
    seen = {}
    for path, cooled in (
            (os.path.join(orders, "fort.41"), (False, True, True)),
            (os.path.join(orders, "fort.42"), (True, False, True)),
            (os.path.join(orders, "fort.43"), (False, True)),
            (os.path.join(orders, "fort.45"), (False, True)),
            (os.path.join(files, "resnucle_prompt_first.bin"), (False, True, True)),
            (os.path.join(files, "resnucle_cooled_first.bin"), (True, False, True)),
            (os.path.join(files, "resnucle_one_value.bin"), (False, True)),
            (os.path.join(files, "resnucle_one_value_first.bin"), (False, True))):
        tag = os.path.relpath(path, work if path.startswith(work) else HERE)
        want = by_hand(path, cooled)
        try:
            got = vr.load(path, listing=os.path.join(orders, "fort.11"))
        except vr.FormatError as e:
            check(False, f"{tag}: {e}")
            continue
        check([r.name for r in got] == [w[0] for w in want], f"{tag}: {[r.name for r in got]}")
        for r, (name, t, m, iso) in zip(got, want):
            check(r.ident[3] == t and ("cooling time" in r.description) == (t is not None),
                  f"{tag} {name}: cooling time {r.ident[3]} read, {t} written")
            check(np.array_equal(r.values, m) and np.array_equal(r.isomers, iso),
                  f"{tag} {name}: the values are not the file's")
            buf = io.StringIO()
            vr.print_nuclides(r, buf)
            line = re.search(r"^ +all +(\S+)", buf.getvalue(), re.M)
            check(line and abs(float(line.group(1)) - (m.sum() + iso.sum())) <=
                  1e-5 * (m.sum() + iso.sum()), f"{tag} {name}: all {line and line.group(1)}, "
                  f"matrix {m.sum()} + isomers {iso.sum()}")
            key = name[:-1] if not name.endswith("One") else name
            if key in seen and tag.startswith("orders"):
                check(np.array_equal(seen[key], r.values), f"{tag} {name}: other values than "
                      f"the same estimator on another unit")
            seen.setdefault(key, r.values)
        p = tool("read_resnucle.py", path, cwd=orders)
        check(p.returncode == 0 and p.stdout.count("cooling time of 3600 s") == 1 and
              p.stdout.count("residual nuclei, in") == 1, f"read_resnucle.py {tag}: "
              f"{p.stdout[:300]}{p.stderr}")
    # the isomers count in the total: 1 h after the irradiation they are half of it
    cool = vr.load(os.path.join(orders, "fort.41"), listing=os.path.join(orders, "fort.11"))[1]
    check(cool.isomers.sum() > 0.1 * cool.values.sum(), f"C1hA: isomers {cool.isomers.sum()}")
    vr.write_csv(os.path.join(orders, "c.csv"), [cool], {"title": "t", "histories": 1,
                                                         "weight": 1})
    sec = csv_sections(os.path.join(orders, "c.csv"))
    total = sum(float(r[2]) for r in sec["Z,N-Z,value"]) + \
        sum(float(r[4]) for r in sec["isomers: nuclide,Z,A,rank,value"])
    check(len(sec["total of the nuclides and their isomers: all,value"]) == 1 and
          abs(float(sec["total of the nuclides and their isomers: all,value"][0][1]) / total - 1)
          < 1e-5, f"c.csv: {sec}")
    # two cycles of the deck merge, the total of each estimator with its error
    p = tool("voran-cycles", os.path.join(HERE, "resnucle_orders.inp"), "-n", "2", "--voran",
             VORAN, cwd=orders)
    top = os.path.join(orders, "resnucle_orders-cycles")
    check(p.returncode == 0 and all(f"fort.{u}.csv" in p.stdout for u in (41, 42, 43)),
          f"voran-cycles on the orders: {p.stdout[-600:]}")
    for u in (41, 42, 43):
        if p.returncode != 0:
            break
        m, _ = vr.load_npz(os.path.join(top, "merged", f"fort.{u}.npz"))
        a, b = (vr.load(os.path.join(top, c, f"fort.{u}")) for c in ("001", "002"))
        for rm, ra, rb in zip(m, a, b):
            ta, tb = vr.nuclide_total(ra)[0], vr.nuclide_total(rb)[0]
            t, e = vr.nuclide_total(rm)
            mean = (ta + tb) / 2
            check(np.allclose(rm.values, (ra.values + rb.values) / 2, rtol=1e-12) and
                  abs(t - mean) <= 1e-12 * abs(mean) and
                  e is not None and (mean == 0 or abs(e - abs(ta - tb) / 2 / mean) < 1e-9),
                  f"merged fort.{u} {rm.name}: total {t} ± {e}, cycles {ta} and {tb}")

    # the merge's CSV and a reader's --csv are tables already: the reader names what to read
    for table, words in ((os.path.join(top, "merged", "fort.41.csv"),
                          ("is the table (CSV) of the merge of cycles",
                           os.path.join(top, "merged", "fort.41.npz"))),
                         (os.path.join(orders, "c.csv"),
                          ("written by a reader's --csv", "the result file it was written from"))):
        p = tool("read_resnucle.py", table, cwd=orders)
        check(p.returncode != 0 and all(w in p.stderr for w in words) and
              "Traceback" not in p.stderr, f"read_resnucle.py of {table}: {p.stderr}")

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

    # --- displacements per atom: the unit of every kind of DPA-SCO binning --------------------
    # An iron block, one Cartesian cell that is the block, an R-Z mesh scored along the tracks,
    # a region binning of the block and the cell printed: the readers, the merge and the
    # pictures (the unit of the loaded result) say displacements per atom, the run's listing and
    # the printed results say so on the binnings' remark lines, and the region bin divided by
    # the block's volume is the cell's value, as "times the region's volume" says.
    dpa = os.path.join(work, "dpa")
    os.makedirs(dpa)
    voran(os.path.join(HERE, "dpa_iron.inp"), dpa)
    per_atom = "dpa (displacements per atom) per unit primary weight"
    times_volume = ("dpa cm3 (displacements per atom times the region's volume) per unit "
                    "primary weight")
    p = tool("read_usrbin.py", "fort.21", cwd=dpa)
    for name, unit in (("DpaCell", per_atom), ("DpaRz", per_atom), ("DpaReg", times_volume)):
        block = p.stdout.split(f'"{name}"')[1].split("Binning")[0] if f'"{name}"' in p.stdout \
            else ""
        check(p.returncode == 0 and f"value ({unit})" in block and "fluence" not in block,
              f"read_usrbin.py: the unit of {name}: {block[:400]}")
    got = {r.name: r for r in vr.load(os.path.join(dpa, "fort.21"))}
    cell, region = got["DpaCell"].values.item(), got["DpaReg"].values.item()
    check(got["DpaCell"].unit == per_atom and got["DpaRz"].unit == per_atom and
          got["DpaReg"].unit == times_volume and cell > 0 and
          abs(region / (20 * 20 * 4) / cell - 1) < 1e-5,
          f"the DPA-SCO results: {[(r.name, r.unit) for r in got.values()]}, the region's "
          f"{region} / 1600 cm3 against the cell's {cell}")
    listing = open(os.path.join(dpa, "fort.11"), encoding="latin-1").read()
    remark = "      DPA-SCO cells: displacements per atom (dpa) per unit primary weight\n"
    check(listing.count(remark) == 3 and listing.count(
        "      DPA-SCO cells: displacements per atom times the region volume (cm3), per unit "
        "primary weight\n") == 1, "the listing's binnings do not say the DPA-SCO unit")
    printed_cell = open(os.path.join(dpa, "fort.31"), encoding="latin-1").read()
    check(printed_cell.count(remark) == 1, f"the printed DPA-SCO cell: {printed_cell[:1200]}")
    # Iron's displacement threshold at 40 eV (MAT-PROP DPA-ENER, as the card reference shows)
    # from the same seeds: 0.8 / (2 Ed) displacements per unit of damage energy make 30/40 of
    # the 30 eV figure, a little less since recoils of 30-40 eV no longer count as damage.
    dpa40 = os.path.join(work, "dpa40")
    os.makedirs(dpa40)
    deck = open(os.path.join(HERE, "dpa_iron.inp")).read().replace(
        "START", "MAT-PROP 40 0 0 IRON IRON 0 DPA-ENER\nSTART")
    with open(os.path.join(dpa40, "dpa40.inp"), "w") as f:
        f.write(deck)
    voran(os.path.join(dpa40, "dpa40.inp"), dpa40)
    at40 = {r.name: r for r in vr.load(os.path.join(dpa40, "fort.21"))}
    ratio = at40["DpaCell"].values.item() / cell
    check(0.72 < ratio <= 0.75 + 1e-9,
          f"DPA-SCO with a 40 eV threshold is {ratio:.4f} of the 30 eV one, not just below 0.75")

    # --- decay-scored binnings in merged files: --decay labels them as in a cycle's file ------
    # The activation deck with a dose mesh and a boundary-crossing spectrum of the decay
    # radiation 60 s after the irradiation, two cycles merged without --decay.
    cooled = os.path.join(work, "cooled")
    os.makedirs(cooled)
    deck = open(os.path.join(HERE, "activation.inp")).read().replace("START", (
        "USRBIN          10.0      DOSE     -35.0       5.0       5.0      10.0DoseCool\n"
        "USRBIN          -5.0      -5.0       0.0       2.0       1.0       5.0&\n"
        "USRBDX          99.0    PHOTON     -36.0     BLOCK      VOID     400.0GamCool\n"
        "USRBDX          0.01    1.E-05      10.0                             1.0&\n"
        "DCYSCORE         1.0                      DoseCool                    USRBIN\n"
        "DCYSCORE         1.0                       GamCool                    USRBDX\n"
        "START"), 1)
    open(os.path.join(cooled, "cooled.inp"), "w").write(deck)
    p = tool("voran-cycles", "cooled.inp", "-n", "2", "--voran", VORAN, cwd=cooled)
    check(p.returncode == 0 and "fort.35.csv" in p.stdout and "fort.36.csv" in p.stdout,
          f"cycles of the cooled deck: {p.stdout[-600:]}")
    merged_dir = os.path.join(cooled, "cooled-cycles", "merged")
    per_second = "per second at the irradiation profile's intensity"
    for reader, unit, name, shown in (
            ("read_usrbin.py", 35, "DoseCool", "GeV/g " + per_second),
            ("read_usrbdx_usrtrack.py", 36, "GamCool", "cm-2 GeV-1 sr-1 " + per_second)):
        single = tool(reader, os.path.join("cooled-cycles", "001", f"fort.{unit}"), "--decay",
                      name, cwd=cooled)
        check(single.returncode == 0 and shown in single.stdout,
              f"{reader} of a cycle's fort.{unit} --decay {name}: {single.stdout[:500]}")
        m = os.path.join(merged_dir, f"fort.{unit}.npz")
        p = tool(reader, m, "--decay", name, "--csv", "m.csv", cwd=cooled)
        csv_text = open(os.path.join(cooled, "m.csv")).read() if \
            os.path.isfile(os.path.join(cooled, "m.csv")) else ""
        check(p.returncode == 0 and f"unit: {shown}" in p.stdout and
              "per unit primary weight" not in p.stdout and shown in csv_text,
              f"{reader} of the merged fort.{unit} --decay {name}: {p.stdout[:500]} {p.stderr}"
              f" csv {csv_text[:300]!r}")
        os.remove(os.path.join(cooled, "m.csv")) if csv_text else None
        p = tool(reader, m, cwd=cooled)
        check(p.returncode == 0 and shown not in p.stdout and "per unit primary weight" in
              p.stdout, f"{reader} of the merged fort.{unit} without --decay: {p.stdout[:500]}")
    p = tool("read_usrbin.py", os.path.join(merged_dir, "fort.35.npz"), cwd=cooled)
    check("name it with --decay NAME" in p.stdout, f"the merged mesh without --decay does not "
          f"say that the file cannot tell: {p.stdout[:400]}")
    p = tool("read_resnucle.py", os.path.join(merged_dir, "fort.33.npz"), "--decay", "CooledTxt",
             cwd=cooled)
    check(p.returncode != 0 and "--decay" in p.stderr and "voran-cycles --merge" in p.stderr,
          f"read_resnucle.py --decay on a merged file: {p.returncode} {p.stdout[:300]}"
          f"{p.stderr}")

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

    # --- USRYIELD: angles in radians, values per steradian ----------------------------------
    # The same protons through the back face counted by a yield in the window 0.1 to 0.5 rad of
    # polar angle and by a current over its solid angle: value x bin width x solid angle sums
    # to the same number of protons per primary. With unit weights every bin times its widths
    # is a whole number of protons over the histories.
    import math
    import numpy as np
    import voran_results as vr
    yld = os.path.join(work, "yield")
    os.makedirs(yld)
    voran(os.path.join(HERE, "yield_angles.inp"), yld)
    win, deg = vr.load(os.path.join(yld, "fort.26"))
    cur = vr.load(os.path.join(yld, "fort.21"))[0]
    n = win.histories
    omega = 2 * math.pi * (math.cos(0.1) - math.cos(0.5))
    e = win.axes[0]
    protons = float((win.values * (e.high - e.low)).sum() * omega)
    crossing = float((cur.values[:, 0] * (cur.axes[0].high - cur.axes[0].low)).sum() * 1600 *
                     (cur.axes[1].high - cur.axes[1].low)[0])
    check(protons * n > 50 and abs(protons / crossing - 1) < 1e-4,
          f"yield in 0.1-0.5 rad times its solid angle: {protons} protons per primary, the "
          f"current over the same solid angle {crossing}")
    check(abs(protons * n - round(protons * n)) < 1e-3 * protons * n,
          f"yield x widths x histories {protons * n} is not a count")
    a = deg.axes[0]  # given in degrees 0 to 40 in 4 bins, written in radians
    check(np.allclose(a.high, np.radians([10, 20, 30, 40]), rtol=1e-6) and a.unit == "rad",
          f"the degree-binned angle's bins: {a.high} {a.unit}")
    counts = deg.values * 0.4 * 2 * math.pi * (np.cos(a.low) - np.cos(a.high)) * n
    check(counts[0] > 10 and
          np.allclose(counts, np.round(counts), rtol=0, atol=1e-3 * counts.max()),
          f"angle bins x their solid angle x histories are not counts: {counts}")
    p = tool("read_usrbdx_usrtrack.py", "fort.26", cwd=yld)
    check(p.returncode == 0 and "unit: per GeV per sr, per unit primary weight" in p.stdout and
          "unit: per sr per GeV, per unit primary weight" in p.stdout and
          "Laboratory Angle from (rad)" in p.stdout and "per rad" not in p.stdout,
          f"read_usrbdx_usrtrack.py on a single run's USRYIELD file: {p.returncode} "
          f"{p.stdout[:600]}{p.stderr}")

    # The protons' dose equivalent (AMB74, AUXSCORE filter PROTON) the same two ways: each
    # proton adds its coefficient at its energy to both, so the two sums are one dose, in pSv
    # cm2 for the yield's count and in pSv for the current's particles per cm2.
    (dose_y,) = vr.load(os.path.join(yld, "fort.27"))
    (dose_c,) = vr.load(os.path.join(yld, "fort.28"))
    (dose_t,) = vr.load(os.path.join(yld, "fort.29"))
    e = dose_y.axes[0]
    dose_yield = float((dose_y.values * (e.high - e.low)).sum() * omega)
    dose_current = float((dose_c.values[:, 0] * (dose_c.axes[0].high - dose_c.axes[0].low)).sum()
                         * 1600 * (dose_c.axes[1].high - dose_c.axes[1].low)[0])
    check(dose_yield > 50 * protons and abs(dose_yield / dose_current - 1) < 1e-4,
          f"dose equivalent through the face: yield {dose_yield} pSv cm2, current {dose_current} "
          f"pSv cm2 per primary, for {protons} protons")
    units = {r.kind: r.unit for r in (dose_y, dose_c, dose_t)}
    check(units == {"USRYIELD": "pSv cm2 per GeV per sr, per unit primary weight",
                    "USRBDX": "pSv GeV-1 sr-1 per unit primary weight",
                    "USRTRACK": "pSv GeV-1 per unit primary weight"},
          f"the units of dose-equivalent results: {units}")
    for f, unit in (("fort.27", "unit: pSv cm2 per GeV per sr, per unit primary weight"),
                    ("fort.28", "value (pSv GeV-1 sr-1 per unit primary weight)"),
                    ("fort.29", "value (pSv GeV-1 per unit primary weight)")):
        p = tool("read_usrbdx_usrtrack.py", f, cwd=yld)
        check(p.returncode == 0 and unit in p.stdout,
              f"read_usrbdx_usrtrack.py {f}: no '{unit}' in {p.stdout[:400]}{p.stderr}")

    # --- DETECT: counts of histories by energy deposited -------------------------------------
    det = os.path.join(work, "detect")
    os.makedirs(det)
    voran(os.path.join(HERE, "detect_silicon.inp"), det)
    check(vr.kind_of(os.path.join(det, "fort.17")) == "DETECT", "fort.17 is not a DETECT file")
    (r,) = vr.load(os.path.join(det, "fort.17"))
    rec = frames(os.path.join(det, "fort.17"))
    hand = np.frombuffer(rec[2], "<i4")
    _, _, nbins, low, width, _ = struct.unpack("<i10si3f", rec[1])
    check(len(rec) == 3 and nbins == 1024 and np.array_equal(r.counts, hand) and
          np.allclose(r.values, hand / (r.histories * width), rtol=1e-12) and
          np.isclose(r.axes[0].high[-1], low + 1024 * width, rtol=1e-6),
          "the DETECT reader's counts and distribution are not the file's integers")
    check(0.99 * r.histories <= hand.sum() <= r.histories, f"{hand.sum()} of {r.histories} "
          "histories counted: every proton crosses the detector and deposits below 2 MeV")
    # Most probable deposit of 100 MeV protons in 300 um of silicon, from straggling theory:
    # 0.36 MeV (the mean, 0.41 MeV, lies above it on the Landau tail). Bins of 31 keV.
    coarse = hand.reshape(64, 16).sum(axis=1)
    peak = (np.argmax(coarse) + 0.5) * 16 * width
    check(3.2e-4 < peak < 3.9e-4, f"most probable deposit {peak * 1e3:.3f} MeV, not 0.36 MeV")
    p = tool("read_usrbdx_usrtrack.py", "fort.17", cwd=det)
    check(p.returncode == 0 and 'DETECT 1 "Det1"' in p.stdout and
          f"{int(hand.max()):>10d} histories" in p.stdout,
          f"read_usrbdx_usrtrack.py on a DETECT file: {p.stdout[:500]}{p.stderr}")
    # Two cycles of different lengths merge into one distribution: all counts over all
    # histories, each cycle weighted by its histories.
    def frame(b):
        return struct.pack("<i", len(b)) + b + struct.pack("<i", len(b))
    cut = os.path.join(det, "half.17")
    cut_counts = (hand // 2).astype("<i4")
    head = rec[0][:112] + struct.pack("<f3i", r.weight / 2, r.histories // 2, 0, 1)
    open(cut, "wb").write(frame(head) + frame(rec[1]) + frame(cut_counts.tobytes()))
    m = vr.merge([("a", vr.load(os.path.join(det, "fort.17"))), ("b", vr.load(cut))])[0]
    want = (hand + cut_counts) / ((r.histories + r.histories // 2) * width)
    check(np.allclose(m.values, want, rtol=1e-6) and np.any(m.errors > 1e-3),
          "the merge of two DETECT cycles is not all counts over all histories")

    # --- read_usrbdx_usrtrack.read() takes every file its command line prints ------------------
    # a USRYIELD file, a DETECT file and a merged file, with the values the shared reader gives
    vr.save_npz(os.path.join(det, "m.npz"), [m], {"title": r.title, "cycles": 2,
                                                  "histories": m.histories, "weight": m.weight})
    for path, want in ((os.path.join(yld, "fort.26"), [win, deg]),
                       (os.path.join(det, "fort.17"), [r]),
                       (os.path.join(det, "m.npz"), [m])):
        try:
            head, ests = read_usrbdx_usrtrack.read(path)
        except vr.FormatError as e:
            check(False, f"read_usrbdx_usrtrack.read({path}): {e}")
            continue
        check(head["histories"] == want[0].histories and
              [(e["kind"], e["name"]) for e in ests] == [(w.kind, w.name) for w in want],
              f"read_usrbdx_usrtrack.read({path}): {head} {[e['kind'] for e in ests]}")
        for e, w in zip(ests, want):
            a = w.axes[0]
            edges = np.append(a.low, a.high[-1])
            if e["kind"] == "DETECT" and "counts" in e:
                same = np.array_equal(e["counts"], w.counts)
            else:
                same = np.array_equal(np.asarray(e["values"]).reshape(-1), w.values.reshape(-1))
                if w.errors is not None:
                    same = same and np.array_equal(np.asarray(e["errors"]).reshape(-1),
                                                   w.errors.reshape(-1))
            check(same and np.allclose(e["edges"], edges, rtol=1e-12),
                  f"read_usrbdx_usrtrack.read({path}): {e['name']} is not the file's")

    # --- region binnings: the sets and the regions of each bin --------------------------------
    sets = os.path.join(work, "sets")
    os.makedirs(sets)
    voran(os.path.join(HERE, "region_sets.inp"), sets)
    two, one, both = read_usrbin.read(os.path.join(sets, "fort.21"))[1]
    t, o, v = two["values"], one["values"], both["values"]
    check(len(t) == 4 and len(o) == 5 and abs(t[0] / (o[0] + o[4]) - 1) < 1e-5 and
          all(abs(t[i] / o[i] - 1) < 1e-5 for i in (1, 2, 3)) and min(o) > 0,
          f"two sets: bin 1 is not the sum of the first regions of both sets: {t} {o}")
    # sets 3..5 and 4..6: regions 4 and 5 count in set 1's bins 2 and 3, region 6 in bin 3
    check(len(v) == 3 and abs(v[0] / o[0] - 1) < 1e-5 and abs(v[1] / o[1] - 1) < 1e-5 and
          abs(v[2] / (o[2] + o[3]) - 1) < 1e-5, f"overlapping sets: {v} against {o}")
    p = tool("read_usrbin.py", "fort.21", cwd=sets)
    rows = re.findall(r"^ +(\d) +\S+   (.+)$", p.stdout, re.M)
    check(rows == [("1", "3 L1, 7 AXIS"), ("2", "4 L2"), ("3", "5 L3"), ("4", "6 L4"),
                   ("1", "3 L1"), ("2", "4 L2"), ("3", "5 L3"), ("4", "6 L4"), ("5", "7 AXIS"),
                   ("1", "3 L1"), ("2", "4 L2"), ("3", "5 L3, 6 L4")],
          f"the regions of the bins: {rows}")
    p = tool("read_usrbin.py", "fort.21", "--binning", "TwoSets", "--csv", "two.csv", cwd=sets)
    rows = [l.strip().split(",") for l in open(os.path.join(sets, "two.csv"))
            if not l.startswith("#")]
    check([r[:2] for r in rows] == [["1", "3 L1 + 7 AXIS"], ["2", "4 L2"], ["3", "5 L3"],
                                    ["4", "6 L4"]] and abs(float(rows[0][2]) / t[0] - 1) < 1e-6,
          f"the csv of the region bins: {rows}")
    res = vr.load(os.path.join(sets, "fort.21"))
    check(res[0].axes[0].names == ["3 L1, 7 AXIS", "4 L2", "5 L3", "6 L4"] and
          res[0].values.shape == (4,) and "bin 1: regions 3 L1, 7 AXIS" in res[0].description,
          f"voran_results: {res[0].axes[0].names} {res[0].description}")

    # --- cosmic-ray runs: the listing beside the file tells -----------------------------------
    # A copy of the current file beside a listing of the same title that says what the
    # cosmic-ray source did; and beside a listing of another run.
    title = cur.title
    for folder, text, per in (
            ("cosmic", f"1{title}\n  *** Fluxst: 0.85058427  nuc/cm^2/s\n"
             "  *** Flux: 3.24806E-19  Part/pr/cmq ***\n"
             " *** Boundary crossing estimators already in absolute units ***\n",
             "per s at the cosmic-ray flux"),
            ("other", "1Another run\n *** Boundary crossing estimators already in absolute "
             "units ***\n", "per unit primary weight")):
        d = os.path.join(work, folder)
        os.makedirs(d)
        shutil.copy(os.path.join(yld, "fort.21"), d)
        open(os.path.join(d, "fort.11"), "w").write(text)
        (c,) = vr.load(os.path.join(d, "fort.21"))
        check(c.unit == "cm-2 GeV-1 sr-1 " + per, f"{folder}: {c.unit}")
        p = tool("read_usrbdx_usrtrack.py", "fort.21", cwd=d)
        check(p.returncode == 0 and f"value (cm-2 GeV-1 sr-1 {per})" in p.stdout,
              f"{folder}: read_usrbdx_usrtrack.py: {p.stdout[:500]}{p.stderr}")
        if folder == "cosmic":
            area = 1600 * 0.85058427 / 3.24806e-19
            check(f"area {area:.5g} cm2" in c.description and "1600" in c.description and
                  "area 1600 cm2" not in c.description and f"area {area:.5g} cm2" in p.stdout,
                  f"the cosmic-ray area: {c.description}")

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
