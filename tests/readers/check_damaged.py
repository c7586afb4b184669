#!/usr/bin/python3
"""The result tools on damaged, foreign and cut files and on bad paths: every case ends with one
line naming the file (or path) and what is wrong, a non-zero exit status and no traceback.

One run of damaged.inp writes a file of every kind; each row of the table below damages a copy
of one of them (or names a bad path) and runs one tool on it: damaged limits, counts of
histories beyond the run's, cooling and irradiation times that are no numbers. Files of 2 GB
that hold nothing of a result file are refused from their first bytes, in bounded time and
memory. Then two cycles of the same deck
(tools/voran-cycles) are damaged the ways a merge meets: a merged file cut short, a `merged`
that is a file, a cycle whose header weight is infinite, a cycle holding another run's
results or another run's listing, cycles that have not ended, and a bad -j.

usage: check_damaged.py <voran>
"""
import concurrent.futures
import math
import os
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time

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
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)


def frames(data):
    out, at = [], 0
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        out.append(bytearray(data[at + 4:at + 4 + n]))
        at += n + 8
    return out


def unframe(recs):
    return b"".join(struct.pack("<i", len(r)) + bytes(r) + struct.pack("<i", len(r)) for r in recs)


def patched(path, rec, offset, fmt, value):
    """The framed file with one field of record rec (from 0) replaced."""
    recs = frames(open(path, "rb").read())
    struct.pack_into(fmt, recs[rec], offset, value)
    return unframe(recs)


def first_records(path, n):
    return unframe(frames(open(path, "rb").read())[:n])


def refused(p, what, *words):
    """The tool stopped with a one-line reason that holds every word, a non-zero status and no
    traceback."""
    said = (p.stdout + p.stderr).strip()
    check(p.returncode != 0 and "Traceback" not in said and all(w in said for w in words),
          f"{what}: exit {p.returncode}, said {said[-600:]!r}")


work = tempfile.mkdtemp(prefix="voran-damaged-test-")
try:
    run = os.path.join(work, "run")
    os.makedirs(run)
    with open(os.path.join(HERE, "damaged.inp"), "rb") as f:
        p = subprocess.run([VORAN], stdin=f, cwd=run, capture_output=True)
    if p.returncode != 0:
        sys.exit(f"FAIL: damaged.inp ended with status {p.returncode}")
    f21, f22 = os.path.join(run, "fort.21"), os.path.join(run, "fort.22")
    f26, f27 = os.path.join(run, "fort.26"), os.path.join(run, "fort.27")
    f17, f28, f29 = (os.path.join(run, f"fort.{u}") for u in (17, 28, 29))
    nan, inf = float("nan"), float("inf")
    text26 = open(f26).read().split("\n")

    # Binning record (record 2 of fort.21, from 0 record 1): number, name, type at byte 14,
    # quantity, then per coordinate low (22), high (26), bins (30), width (34). fort.17: the
    # header, the detector record, its 1024 counts. fort.28: header, projectile record, yield
    # estimator record (number, name, five codes, normalisation at 34, cross section, group
    # flag, lower limit at 46, upper limit at 50, ...), values. fort.29 (a cooling time): header,
    # irradiation record (count, then intensity at 4 and end time at 8), estimator record,
    # cooling time, matrix, isomers.
    cases = [
        # (what, file name, its bytes, tool, extra arguments, words the message must hold)
        ("a mesh's xmin NaN", "nan21", patched(f21, 1, 22, "<f", nan), "read_usrbin.py", (),
         ("nan21", "not finite")),
        ("the same in the picture tool", "nan21", None, "voran-plot", ("-o", "a.png"),
         ("nan21", "not finite")),
        ("a mesh's bin width 0", "dx0", patched(f21, 1, 34, "<f", 0.0), "read_usrbin.py", (),
         ("dx0", "damaged binning record")),
        ("xmin above xmax", "swap", patched(f21, 1, 22, "<f", 50.0), "read_usrbin.py", (),
         ("swap", "damaged binning record")),
        ("an unknown mesh type", "type", patched(f21, 1, 14, "<i", 6), "read_usrbin.py", (),
         ("type", "mesh type 6")),
        ("a header of 0 histories", "h0", patched(f21, 0, 116, "<i", 0), "read_usrbin.py", (),
         ("h0", "0 histories")),
        ("a header of -7 histories", "h7", patched(f22, 0, 116, "<i", -7),
         "read_usrbdx_usrtrack.py", (), ("h7", "-7 histories")),
        ("a header weight of inf", "winf", patched(f22, 0, 112, "<f", inf),
         "read_usrbdx_usrtrack.py", (), ("winf", "weight of inf")),
        ("a boundary-crossing value inf", "inf22", None, "voran-plot", ("-o", "b.png"),
         ("inf22", "is inf")),
        ("a residual-nuclei value inf", "inf27", None, "voran-plot", ("-o", "c.png"),
         ("inf27", "is inf")),
        ("a printed residual-nuclei file cut after 10 lines", "cut26",
         "\n".join(text26[:10]).encode(), "read_resnucle.py", (), ("cut26", "cut short")),
        ("the same in the picture tool", "cut26", None, "voran-plot", ("-o", "d.png"),
         ("cut26", "cut short")),
        ("a file of its header alone", "head21", first_records(f21, 1), "read_usrbin.py", (),
         ("head21", "no binning")),
        ("a foreign file", "foreign", b"not a result file\n" * 20, "voran-plot", ("-o", "e.png"),
         ("foreign", "not a result file")),
        ("--csv into a missing folder", "fort.21", None, "read_usrbin.py",
         ("--csv", "/nonexistent/x.csv"), ("/nonexistent/x.csv", "No such file")),
        ("--csv into a folder", "fort.22", None, "read_usrbdx_usrtrack.py", ("--csv", "/tmp"),
         ("/tmp", "Is a directory")),
        ("--csv of residual nuclei into a missing folder", "fort.27", None, "read_resnucle.py",
         ("--csv", "/nonexistent/x.csv"), ("/nonexistent/x.csv", "No such file")),
        ("a picture into a missing folder", "fort.21", None, "voran-plot",
         ("-o", "/nonexistent/x.png"), ("/nonexistent",)),
        ("a picture into a folder", "fort.22", None, "voran-plot", ("-o", work),
         (work, "a folder")),
        ("detector counts beyond the histories", "det17", patched(f17, 2, 0, "<i", 2 ** 31 - 1),
         "read_usrbdx_usrtrack.py", (), ("det17", 'detector 1 "Det"', "more than the 50")),
        ("the same in the picture tool", "det17", None, "voran-plot", ("-o", "g.png"),
         ("det17", "more than the 50")),
        ("a negative detector count", "neg17", patched(f17, 2, 8, "<i", -3),
         "read_usrbdx_usrtrack.py", (), ("neg17", "bin 3 counts -3")),
        ("a cooling time NaN", "cool29", patched(f29, 3, 0, "<f", nan), "read_resnucle.py", (),
         ("cool29", '"BlockCool"', "cooling time nan s")),
        ("the same in the merge's reader", "cool29", None, "voran-plot", ("-o", "h.png"),
         ("cool29", "cooling time nan s")),
        ("an irradiation intensity inf", "irr29", patched(f29, 1, 4, "<f", inf),
         "read_resnucle.py", (), ("irr29", "irradiation interval 1", "intensity inf")),
        ("an irradiation end time NaN", "end29", patched(f29, 1, 8, "<f", nan),
         "read_resnucle.py", (), ("end29", "irradiation interval 1", "end time nan")),
        ("a yield estimator's number of NaN", "num28", patched(f28, 2, 0, "<f", nan),
         "read_usrbdx_usrtrack.py", (), ("num28", "numbered 2143289344")),
        ("a yield estimator's upper limit NaN", "up28", patched(f28, 2, 50, "<f", nan),
         "read_usrbdx_usrtrack.py", (), ("up28", '"Yield"', "upper limit nan")),
        ("a yield estimator's normalisation inf", "norm28", patched(f28, 2, 34, "<f", inf),
         "voran-plot", ("-o", "i.png"), ("norm28", "normalisation inf")),
    ]
    for name in ("inf22", "inf27"):
        src = f22 if name == "inf22" else f27
        recs = frames(open(src, "rb").read())
        struct.pack_into("<f", recs[-1], 0, inf)
        open(os.path.join(run, name), "wb").write(unframe(recs))
    # Every damaged copy is written first (each under a name of its own), then the tools run
    # on them two at a time.
    names = [c[1] for c in cases if c[2] is not None]
    if len(set(names)) != len(names):
        sys.exit(f"FAIL: two cases of the table write the same file: {sorted(names)}")
    for what, name, data, prog, extra, words in cases:
        if data is not None:
            open(os.path.join(run, name), "wb").write(data)
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        runs = list(pool.map(lambda c: tool(c[3], c[1], *c[4], cwd=run), cases))
    for (what, name, data, prog, extra, words), p in zip(cases, runs):
        refused(p, f"{prog} on {what}", *words)

    # A file cut at the end of a record, beside the listing that announced more for it.
    cut = os.path.join(work, "cut")
    os.makedirs(cut)
    shutil.copy(os.path.join(run, "fort.11"), cut)
    open(os.path.join(cut, "fort.21"), "wb").write(first_records(f21, 3))
    refused(tool("read_usrbin.py", "fort.21", "--csv", "x.csv", cwd=cut),
            "a mesh file cut after its first binning", "fort.21", "announced 2", "cut short")
    p = tool("read_usrbin.py", "fort.21", cwd=run)
    check(p.returncode == 0 and "EdepZ" in p.stdout, f"the whole file: {p.stderr}")

    # Files far larger than what they hold: 2 GB of nothing (a sparse file), a header and a
    # record that claims 2 GB, the same claim in a file of 300 bytes. Each tool refuses from
    # the first bytes, within a second and a bounded memory, not after reading the file.
    huge = os.path.join(work, "huge")
    os.makedirs(huge)
    head = unframe(frames(open(f22, "rb").read())[:1])
    claim = 2 * 10 ** 9
    with open(os.path.join(huge, "empty"), "wb") as f:
        f.truncate(2 * 2 ** 30)
    with open(os.path.join(huge, "claims"), "wb") as f:
        f.write(head + struct.pack("<i", claim))
        f.seek(len(head) + 4 + claim)
        f.write(struct.pack("<i", claim))
    open(os.path.join(huge, "short"), "wb").write(head + struct.pack("<i", claim) + bytes(168))

    def limit_memory():
        resource.setrlimit(resource.RLIMIT_AS, (2 ** 30, 2 ** 30))

    for name, words in (("empty", {"read_resnucle.py": "no RESNUCLE result file",
                                   "voran-plot": "not a result file",
                                   "": "no 128-byte file header"}),
                        ("claims", {"read_usrbin.py": "record 2 is not a binning record "
                                    "(2000000000 bytes)",
                                    "read_usrbdx_usrtrack.py": "a record of 2000000000 bytes "
                                    "is no USRBDX",
                                    "read_resnucle.py": "no RESNUCLE result file",
                                    "voran-plot": "not a result file"}),
                        ("short", {"": "record at byte 136 runs past the end (2000000000 "
                                   "bytes)"})):
        for prog in ("read_usrbin.py", "read_usrbdx_usrtrack.py", "read_resnucle.py",
                     "voran-plot"):
            start = time.monotonic()
            try:
                p = subprocess.run([os.path.join(TOOLS, prog), name] +
                                   (["-o", "x.png"] if prog == "voran-plot" else []),
                                   cwd=huge, capture_output=True, text=True, timeout=60,
                                   stdin=subprocess.DEVNULL, preexec_fn=limit_memory)
            except subprocess.TimeoutExpired:
                check(False, f"{prog} on {name}: still reading after 60 s")
                continue
            took = time.monotonic() - start
            refused(p, f"{prog} on {name}", name, words.get(prog, words.get("")))
            check(took < 20, f"{prog} on {name}: {took:.1f} s to refuse")
    shutil.rmtree(huge)

    # Help and pipes.
    for prog in ("read_usrbin.py", "read_usrbdx_usrtrack.py", "read_resnucle.py"):
        p = tool(prog, "--help", cwd=run)
        check(p.returncode == 0 and "Reads" in p.stdout and "No such file" not in p.stderr,
              f"{prog} --help: {p.returncode} {p.stderr}")
    p = subprocess.run(f"{TOOLS}/read_usrbin.py fort.21 | head -2", shell=True, cwd=run,
                       capture_output=True, text=True)
    check("Traceback" not in p.stderr and p.stdout.count("\n") == 2,
          f"read_usrbin.py into head: {p.stderr}")

    # The atmosphere of cosmic-ray runs on values it cannot write as a deck.
    for args, words in ((("--earth-radius", "-1"), ("--earth-radius", "positive")),
                        (("--earth-radius", "0"), ("--earth-radius", "positive")),
                        (("--earth", ""), ("--earth", "1 to 8 characters")),
                        (("--earth", "A" * 20), ("--earth", "1 to 8 characters")),
                        (("-o", "/nonexistent/a.inp"), ("/nonexistent/a.inp",)),
                        (("-o", work), (work,))):
        refused(tool("atmosphere_geometry.py", *args, cwd=work),
                f"atmosphere_geometry.py {' '.join(args)}", *words)

    # --- cycles ------------------------------------------------------------------------------
    cyc = os.path.join(work, "cycles")
    os.makedirs(cyc)
    time.sleep(1.1)  # the cycles start a second after the run above: their time stamps differ
    p = tool("voran-cycles", os.path.join(HERE, "damaged.inp"), "-n", "3", "-j", "3",
             "--voran", VORAN, cwd=cyc)
    check(p.returncode == 0, f"three cycles of damaged.inp: {p.stdout[-500:]}")
    top = os.path.join(cyc, "damaged-cycles")

    def copy_set(name):
        dst = os.path.join(cyc, name)
        shutil.copytree(top, dst)
        shutil.rmtree(os.path.join(dst, "merged"))
        return dst

    npz = os.path.join(top, "merged", "fort.21.npz")
    data = open(npz, "rb").read()
    open(os.path.join(cyc, "cut.npz"), "wb").write(data[:len(data) // 2])
    for prog in ("read_usrbin.py", "voran-plot"):
        refused(tool(prog, "cut.npz", *(("-o", "f.png") if prog == "voran-plot" else ()),
                     cwd=cyc), f"{prog} on a merged file cut short", "cut.npz",
                "not a complete merged file")
    s = copy_set("merged-file")
    open(os.path.join(s, "merged"), "w").write("a file in the way\n")
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "merge where merged is a file",
            "merged is a file")
    s = copy_set("weight-inf")
    p2 = os.path.join(s, "002", "fort.22")
    data = patched(p2, 0, 112, "<f", inf)
    open(p2, "wb").write(data)
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "a cycle of header weight inf",
            "002/fort.22", "weight of inf")
    s = copy_set("first-cut")
    p1 = os.path.join(s, "001", "fort.21")
    data = open(p1, "rb").read()
    open(p1, "wb").write(data[:60])
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "a cycle whose file is cut in its "
            "first record", "001/fort.21")
    s = copy_set("copied")
    shutil.copy(f22, os.path.join(s, "003", "fort.22"))
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "a cycle holding another run's results",
            "003/fort.22", "not a result of 003's run", "a copy")
    s = copy_set("listing")
    shutil.copy(os.path.join(run, "fort.11"), os.path.join(s, "002", "fort.11"))
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "another run's listing",
            "002/fort.11", "not the listing")
    s = copy_set("running")
    os.remove(os.path.join(s, "003", "exit-status"))
    refused(tool("voran-cycles", "--merge", s, cwd=cyc), "a cycle that has not ended",
            "003", "--partial")
    p = tool("voran-cycles", "--merge", s, "--partial", cwd=cyc)
    check(p.returncode == 0 and "merged 2 cycles" in p.stdout, f"--partial: {p.stdout}")
    refused(tool("voran-cycles", os.path.join(HERE, "damaged.inp"), "-n", "2", "-j", "-3",
                 "--voran", VORAN, cwd=cyc), "-j -3", "-j -3")
    check(not os.path.exists(os.path.join(cyc, "damaged-cycles", "004")),
          "a refused -j made cycle folders")
finally:
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print(f"kept {work}")

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("damaged result files: all checks passed")
