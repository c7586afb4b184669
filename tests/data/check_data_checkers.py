#!/usr/bin/env python3
"""The checks that guard the data directory, fed small files with each fault they must refuse.

usage: check_data_checkers.py <source dir>

data/generators/check_data_files.py (run by scripts/make_data on every file it writes) must name
a text file's value that is not a finite number in any spelling, and a point-wise file's
secondary-energy row whose variance is not positive (zero included); intact files must pass.
tests/data/check_data_digests.py (CTest data_digests) must refuse a data directory with a file
that is not listed, a listed file that is missing and a file whose digest differs, and pass the
directory that matches its list.
"""

import hashlib
import os
import struct
import subprocess
import sys
import tempfile

SRC = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
CHECK_FILES = os.path.join(SRC, "data", "generators", "check_data_files.py")
CHECK_DIGESTS = os.path.join(SRC, "tests", "data", "check_data_digests.py")
failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL: " + what)


def run(args):
    p = subprocess.run([sys.executable] + args, capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def record(fmt, values):
    payload = struct.pack("<%d%s" % (len(values), fmt), *values)
    return struct.pack("<I", len(payload)) + payload + struct.pack("<I", len(payload))


def pwx(variance, e=0.01, hi=0.005):
    """A one-channel point-wise set whose first secondary-energy block has one row of five words
    (energy e, lower and upper limits 0 and hi, mean, variance)."""
    out = record("i", [10010, 293, 1])
    out += record("f", [1e-14, 0.02])
    out += record("i", [1, 2, 0])           # channel 1, two points
    out += record("f", [1e-14, 1.0, 0.02, 2.0])
    out += record("i", [0, 0, 0])           # no elastic law rows
    out += record("i", [0])                 # capture block
    out += record("i", [0])                 # inelastic block
    out += record("i", [1, 5, 0])           # block 1: one row of five words
    out += record("f", [e, 0.0, hi, min(0.002, hi / 2), variance])
    for _ in range(7):
        out += record("i", [0, 0, 0])
    return out


def check_files(top, files):
    return run([CHECK_FILES, top] + ["%s=test" % f for f in files])


with tempfile.TemporaryDirectory() as top:
    # Not a finite number, in each spelling a generator may print it.
    for word in ["nan", "NaN", "NAN", "inf", "-Inf", "+INF", "Infinity", "-INFINITY"]:
        with open(os.path.join(top, "table.dat"), "w") as f:
            f.write("1.0 2.0\n3.0 %s\n" % word)
        rc, out = check_files(top, ["table.dat"])
        expect(rc == 1 and "table.dat LINE 2: VALUE '%s' IS NOT A FINITE NUMBER" % word in out,
               "text value %s refused (exit %d): %s" % (word, rc, out.strip()))
    with open(os.path.join(top, "table.dat"), "w") as f:
        f.write("1.0 2.0\n3.0 1e-300 info nano\n")
    rc, out = check_files(top, ["table.dat"])
    expect(rc == 0, "an intact text file passes (exit %d): %s" % (rc, out.strip()))

    # Point-wise rows: a variance of 0 or below is refused, a positive one passes.
    for var, bad in [(0.0, True), (-1e-6, True), (1e-6, False)]:
        with open(os.path.join(top, "10010-293.pwx"), "wb") as f:
            f.write(pwx(var))
        rc, out = check_files(top, ["10010-293.pwx"])
        if bad:
            expect(rc == 1 and "SECONDARY-ENERGY BLOCK 1 ROW 1: VARIANCE" in out
                   and "NOT POSITIVE" in out,
                   "variance %g refused (exit %d): %s" % (var, rc, out.strip()))
        else:
            expect(rc == 0, "variance %g passes (exit %d): %s" % (var, rc, out.strip()))

    # Point-wise rows' limits: above E where the reaction releases energy (lead's (n,n alpha) at
    # 1e-5 eV, neutrons to 7.5 keV), never 20 MeV above it.
    for e, hi, bad in [(1e-14, 7.5e-6, False), (1e-14, 0.0201, True), (0.01, 0.0301, True)]:
        with open(os.path.join(top, "10010-293.pwx"), "wb") as f:
            f.write(pwx(1e-6, e, hi))
        rc, out = check_files(top, ["10010-293.pwx"])
        if bad:
            expect(rc == 1 and "SECONDARY-ENERGY BLOCK 1 ROW 1: LIMITS" in out,
                   "limits 0..%g at %g refused (exit %d): %s" % (hi, e, rc, out.strip()))
        else:
            expect(rc == 0, "limits 0..%g at %g pass (exit %d): %s" % (hi, e, rc, out.strip()))

with tempfile.TemporaryDirectory() as work:
    # A source tree of the digest check's shape: its list, and a make_data that gives the key.
    src = os.path.join(work, "src")
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(src, "data"))
    os.makedirs(os.path.join(src, "scripts"))
    os.makedirs(data)
    key = os.path.join(src, "scripts", "make_data")
    with open(key, "w") as f:
        f.write("#!/bin/sh\necho 0000\n")
    os.chmod(key, 0o755)
    files = {"a.bin": b"first", "b.dat": b"second"}
    for name, body in files.items():
        with open(os.path.join(data, name), "wb") as f:
            f.write(body)

    def listing(entries):
        with open(os.path.join(src, "data", "build-digests.sha256"), "w") as f:
            f.write("# list\n")
            for name, body in sorted(entries.items()):
                f.write("%s  ./%s\n" % (hashlib.sha256(body).hexdigest(), name))

    listing(files)
    rc, out = run([CHECK_DIGESTS, src, data])
    expect(rc == 0, "a directory that matches its list passes (exit %d): %s" % (rc, out.strip()))
    cases = [
        ("a file written, not listed", {"a.bin": b"first"}, "./b.dat: written, not listed"),
        ("a listed file not written", dict(files, **{"c.txt": b"third"}),
         "./c.txt: listed, not written"),
        ("a digest that differs", {"a.bin": b"first", "b.dat": b"other"}, "./b.dat: sha256 "),
    ]
    for what, listed, said in cases:
        listing(listed)
        rc, out = run([CHECK_DIGESTS, src, data])
        expect(rc == 1 and said in out, "%s is refused (exit %d): %s" % (what, rc, out.strip()))

print("data checkers: %d faults" % len(failures))
sys.exit(1 if failures else 0)
