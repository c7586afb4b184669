#!/usr/bin/env python3
"""Damaged copies of the data files.

usage: run_damaged.py <voran> <data directory>

A deck that reads all eight data files (1 GeV protons into lead and water with the precision
defaults) runs once on the intact data, then once per case with VRUPRO pointing at a temporary
directory that holds the intact files but one damaged copy: cut to half its length, a table
value with its sign-and-exponent byte flipped, or a table value replaced by a NaN.  Each run
must either be refused (non-zero exit without a signal, the file's name and "RECORD" on
standard output and on unit 15) or, when the damage lies in data the run does not read, give
the same results as the intact run.  The cases run in parallel.
"""
import concurrent.futures
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DECK = os.path.join(HERE, "deck.inp")
FILES = ["nuclear.bin", "fluodt.dat", "gxsect.bin", "cohff.bin", "brems_fin.bin", "cmpdop.dat",
         "sigmapi.bin", "elasct.bin"]

# Where a binary file is damaged: record (from 1), value index within it, value format.
#   brems_fin.bin  record 4: the first table of element 1 (reduced cross sections)
#   gxsect.bin     record 3: the first (energy, cross section) pairs of element 1; value 3
#                  is the cross section of point 2
#   cohff.bin      record 3: the (x, F) pairs of the form factor of element 1; bytes 52..59
#                  hold F of point 5 (12-byte pairs: a 4-byte x, an 8-byte F)
#   fluodt.dat     record 9: the K-line branchings
#   sigmapi.bin    record 5: the pion-nucleon differential cross sections
#   elasct.bin     record 2: the 64 parameters of the elastic model
#   nuclear.bin    record 10: the natural abundances
TABLES = {
    "brems_fin.bin": (4, 20 * 4, "<f"),
    "gxsect.bin": (3, 3 * 4, "<f"),
    "cohff.bin": (3, 4 * 12 + 4, "<d"),
    "fluodt.dat": (9, 3 * 8, "<d"),
    "sigmapi.bin": (5, 100 * 8, "<d"),
    "elasct.bin": (2, 5 * 8, "<d"),
    "nuclear.bin": (10, 0, "<d"),
}


def record_offset(data, record):
    """Byte offset of the payload of a sequential unformatted record (4-byte markers)."""
    pos = 0
    for _ in range(record - 1):
        (n,) = struct.unpack_from("<i", data, pos)
        pos += n + 8
    return pos + 4


def damage(name, kind, data):
    if kind == "truncated":
        return data[: len(data) // 2]
    if name == "cmpdop.dat":
        # Line 3 holds the nine fit coefficients of hydrogen's shell.
        lines = data.split(b"\n")
        if kind == "nan":
            fields = lines[2].split()
            fields[0] = b"nan"
            lines[2] = b" ".join(fields)
        else:
            lines[2] = bytes([lines[2][0] ^ 0xFF]) + lines[2][1:]
        return b"\n".join(lines)
    record, offset, fmt = TABLES[name]
    pos = record_offset(data, record) + offset
    size = struct.calcsize(fmt)
    out = bytearray(data)
    if kind == "nan":
        out[pos:pos + size] = struct.pack(fmt, math.nan)
    else:
        out[pos + size - 1] ^= 0xFF  # sign and high exponent bits (little-endian)
    return bytes(out)


def run(voran, datadir, work):
    os.makedirs(work, exist_ok=True)
    with open(DECK) as deck:
        p = subprocess.run([voran], stdin=deck, cwd=work, capture_output=True, text=True,
                           errors="replace", env=dict(os.environ, VRUPRO=datadir + "/"),
                           timeout=120)
    return p


def results(work):
    """The energy balance of the run summary."""
    text = open(os.path.join(work, "fort.11"), errors="replace").read()
    m = re.search(r"GeV available per beam particle.*?GeV missing", text, re.S)
    return m.group(0) if m else None


def one(voran, data, tmp, name, kind, reference):
    case = "%s %s" % (name, kind)
    d = os.path.join(tmp, "%s_%s" % (name, kind))
    os.makedirs(d)
    for f in os.listdir(data):
        if f != name:
            os.symlink(os.path.join(data, f), os.path.join(d, f))
    with open(os.path.join(data, name), "rb") as f:
        damaged = damage(name, kind, f.read())
    with open(os.path.join(d, name), "wb") as f:
        f.write(damaged)
    work = os.path.join(d, "run")
    p = run(voran, d, work)
    if p.returncode < 0 or p.returncode >= 128:
        return "%s: ended by a signal (status %d)\n%s" % (case, p.returncode, p.stderr[-2000:]), ""
    if p.returncode == 0:
        if results(work) != reference:
            return "%s: accepted, and the results differ from the intact run" % case, ""
        return None, "%s: not read by the run, results unchanged" % case
    unit15 = open(os.path.join(work, "fort.15"), errors="replace").read()
    want = "DATA FILE " + name + " RECORD "
    for where, text in (("standard output", p.stdout), ("unit 15", unit15)):
        if want not in text:
            return "%s: refused without %r on %s:\n%s" % (case, want, where, text[-1500:]), ""
    line = next(l for l in p.stdout.split("\n") if want in l)
    return None, "%s: refused:%s" % (case, line)


def main():
    voran, data = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tmp = tempfile.mkdtemp(prefix="voran_damaged_")
    try:
        p = run(voran, data, os.path.join(tmp, "intact"))
        reference = results(os.path.join(tmp, "intact"))
        if p.returncode != 0 or reference is None:
            sys.exit("the intact run failed (status %d):\n%s" % (p.returncode, p.stdout[-2000:]))
        cases = [(n, k) for n in FILES for k in ("truncated", "flipped", "nan")]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            outcomes = list(pool.map(lambda c: one(voran, data, tmp, c[0], c[1], reference), cases))
        for _, shown in outcomes:
            if shown:
                print(shown)
        faults = [f for f, _ in outcomes if f]
        for f in faults:
            print(f)
        print("damaged data: %d cases, %d faults" % (len(cases), len(faults)))
        sys.exit(1 if faults else 0)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
