#!/usr/bin/python3
"""The generators' arithmetic where a machine or a degenerate table could turn it into a NaN.

usage: check_generator_arithmetic.py <source dir>

* The point-wise generator's moments of t = ln((1+e)/(1-e)) of a secondary-energy table: a
  table whose first interval has no width, or is 2.2e-16 eV wide (as one of O-17's continuum
  tables), or both, gives finite moments equal to those of the same density without it; a
  flat density gives the logistic distribution's mean 0 and variance pi^2/3.
* The record packing of the binary generators: the bytes of struct.pack for finite values, and
  a NaN or an infinity in any real refused, naming its place and the record.
* numpy's floating-point faults raise in the point-wise generator, and its kernels are those of
  processors without AVX-512 (set before numpy is imported, so that every machine writes the
  same bytes).
"""

import math
import os
import struct
import sys

SRC = sys.argv[1]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_pointwise_library as g  # noqa: E402
import finite_pack  # noqa: E402
import numpy as np  # noqa: E402

FAILS = []


def check(ok, what):
    if not ok:
        FAILS.append(what)
        print("FAILED: " + what)


HI = 1.664e6  # eV
BASE = ([0.0, 0.5e6, HI], [0.2, 1.0, 0.1])
CASES = [
    ("a first interval of no width (a jump at the lower limit)", [0.0, 0.0, 0.5e6, HI],
     [0.0, 0.2, 1.0, 0.1]),
    ("a first interval 2.2e-16 eV wide, no density at its start", [0.0, 2.2e-16, 0.5e6, HI],
     [0.0, 0.2, 1.0, 0.1]),
    ("a first interval 2.2e-16 eV wide, the density flat across it", [0.0, 2.2e-16, 0.5e6, HI],
     [0.2, 0.2, 1.0, 0.1]),
    ("both, and an interval of no width inside", [0.0, 0.0, 2.2e-16, 0.5e6, 0.5e6, HI],
     [0.0, 0.2, 0.2, 1.0, 1.0, 0.1]),
    ("a last interval 2.2e-16 eV wide", [0.0, 0.5e6, HI - 2.2e-10, HI], [0.2, 1.0, 0.1, 0.1]),
]


def moments():
    base = g.t_moments(np.array(BASE[0]), np.array(BASE[1]))
    for what, x, p in CASES:
        with np.errstate(all="raise"):
            m = g.t_moments(np.array(x), np.array(p))
        check(m is not None and all(math.isfinite(v) for v in m), what + ": finite moments")
        if m is None:
            continue
        worst = max(abs(a - b) / max(abs(b), 1e-6) for a, b in zip(m[2:], base[2:]))
        check(worst < 1e-6 and m[:2] == base[:2],
              "%s: the moments of the density without it (worst relative difference %.3g)"
              % (what, worst))
    check(g.t_moments(np.array([1.0, 1.0]), np.array([1.0, 1.0])) is None,
          "a table of no width gives no moments")
    x = np.linspace(0.0, HI, 201)
    m = g.t_moments(x, np.ones_like(x))
    check(abs(m[2]) < 1e-12 and abs(m[3] / (math.pi ** 2 / 3) - 1) < 2e-3 and abs(m[4]) < 1e-9,
          "a flat density: mean %.3g (0), variance %.6g (pi^2/3 = %.6g), third cumulant %.3g (0)"
          % (m[2], m[3], math.pi ** 2 / 3, m[4]))


def packing():
    v = (7, 1.5, -2.25, 3.0e300, 9)
    check(finite_pack.pack("<i2fdi", *v) == struct.pack("<i2fdi", *v), "finite values packed "
          "as struct.pack packs them")
    for fmt, vals, pos in (("<i3d", (1, 0.0, math.nan, 1.0), 3), ("<2f", (math.inf, 1.0), 1),
                           ("<diii", (-math.inf, 1, 2, 3), 1), ("<4sd", (b"abcd", math.nan), 2)):
        try:
            finite_pack.pack(fmt, *vals, where="record 62")
            check(False, "%s %r: a value that is not finite packed" % (fmt, vals))
        except finite_pack.NonFinite as e:
            check(("record 62: value %d of %d" % (pos, len(vals))) in str(e) and fmt in str(e),
                  "%s: the fault names the record and value %d: %s" % (fmt, pos, e))


def numpy_setup():
    try:
        np.log(np.zeros(1))
        check(False, "numpy's division by zero does not raise in the point-wise generator")
    except FloatingPointError:
        pass
    from numpy.core import _multiarray_umath as um
    avx512 = [k for k in um.__cpu_dispatch__ if k.startswith("AVX512") and um.__cpu_features__[k]]
    check(not avx512, "numpy's AVX-512 kernels in use: %s" % avx512)


moments()
packing()
numpy_setup()
if FAILS:
    print("%d checks failed" % len(FAILS))
    sys.exit(1)
print("generator arithmetic: all checks passed")
