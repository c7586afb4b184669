#!/usr/bin/python3
"""The reader of unresolved-resonance parameters (MF2, LRU=2) on the three ENDF-6 layouts.

A small section of each layout is written here in the file's own columns and read back:
  A  LRF=1, LFW=0: CONT (SPI, AP, LSSF, 0, NLS, 0), per l a LIST of NJS sextets;
  B  LRF=1, LFW=1: a LIST whose head is SPI, AP, LSSF, 0, NE, NLS and whose body is the NE
     energies of the fission widths, then per l a CONT (AWRI, 0, L, 0, NJS, 0) and per J a LIST
     (0, 0, L, MUF, NE+6, 0 / D, AJ, AMUN, GN0, GG, 0, GF(1..NE));
  C  LRF=2: CONT (SPI, AP, LSSF, 0, NLS, 0), per l a CONT and per J a LIST of NE tabulated rows.
Each must give every parameter as written and stop exactly at the end of the range.  Then every
evaluation of data/sources with LFW = 1 is read, and the one of layout B (Pu-240 of
ENDF/B-VII.1) is compared with its own lines, copied here by hand.
usage: check_unresolved_layouts.py <source dir>
"""

import lzma
import os
import sys
import tarfile
import tempfile

import numpy as np

from generator_checks import FAILS, SRC_DIR, check  # and the generator's path
import resonance  # noqa: E402
import unresolved  # noqa: E402
from endf import Evaluation, Section  # noqa: E402


def fld(x):
    """One 11-column field: an integer as I11, a real with five significant digits."""
    return "%11d" % x if isinstance(x, int) else "%11.4E" % x


def cont(*six):
    return "".join(fld(v) for v in six)


def body(values):
    """A record body, six fields a line; the last line filled with blanks."""
    lines = []
    for i in range(0, len(values), 6):
        lines.append("".join(fld(float(v)) for v in values[i:i + 6]).ljust(66))
    return lines


def listrec(c1, c2, l1, l2, n2, values):
    return [cont(c1, c2, l1, l2, len(values), n2)] + body(values)


def lines_a():
    # l = 0: one J; l = 1: two J (D, AJ, AMUN, GN0, GG, 0 each)
    out = [cont(2.5, 0.62, 0, 0, 2, 0)]
    out += listrec(55.0, 0.0, 0, 0, 1, [20.0, 3.0, 1.0, 0.0021, 0.45, 0.0])
    out += listrec(55.0, 0.0, 1, 0, 2, [15.0, 2.0, 1.0, 0.0033, 0.41, 0.0,
                                        11.0, 3.0, 2.0, 0.0047, 0.39, 0.0])
    want = [(0, 3.0, 20.0, 1.0, 0.0021, 0.45), (1, 2.0, 15.0, 1.0, 0.0033, 0.41),
            (1, 3.0, 11.0, 2.0, 0.0047, 0.39)]
    return out, want


ES_B = [5700.0, 7000.0, 8000.0, 9000.0, 10000.0, 12000.0, 14000.0, 16000.0, 18000.0, 20000.0,
        25000.0, 30000.0, 35000.0, 40000.0]


def lines_b():
    ne = len(ES_B)
    gf0 = [0.001256 + 1e-5 * i for i in range(ne)]
    gf1 = [0.004314 + 2e-5 * i for i in range(ne)]
    out = listrec(0.0, 0.888, 0, 0, 2, ES_B)
    out[0] = cont(0.0, 0.888, 0, 0, ne, 2)  # head: SPI, AP, LSSF, 0, NE, NLS
    out += [cont(238.0, 0.0, 0, 0, 1, 0)]
    out += listrec(0.0, 0.0, 0, 1, 0, [13.1, 0.5, 1.0, 0.001572, 0.031, 0.0] + gf0)
    out += [cont(238.0, 0.0, 1, 0, 1, 0)]
    out += listrec(0.0, 0.0, 1, 2, 0, [6.697, 1.5, 1.0, 0.00154, 0.031, 0.0] + gf1)
    want = [(0, 0.5, 13.1, 1.0, 0.001572, 0.031, 1, gf0), (1, 1.5, 6.697, 1.0, 0.00154, 0.031, 2, gf1)]
    return out, want


def lines_c():
    rows = [[2250.0, 0.45, 0.0, 4.1e-5, 0.038, 0.21], [3000.0, 0.44, 0.0, 4.3e-5, 0.039, 0.19],
            [25000.0, 0.40, 0.0, 4.6e-5, 0.040, 0.15]]
    out = [cont(3.5, 0.96653, 1, 0, 1, 0), cont(233.0, 0.0, 0, 0, 1, 0)]
    vals = [0.0, 0.0, 0.0, 1.0, 0.0, 2.0] + [v for r in rows for v in r]
    out += listrec(3.0, 0.0, 5, 0, len(rows), vals)
    return out, rows


def section(lines):
    return Section([ln.ljust(66) + "9999 2151    1" for ln in lines])


def check_layout_a():
    lines, want = lines_a()
    s = section(lines)
    rng, lssf = unresolved.read_unresolved(s, 1e3, 1e5, 0, 1, 0, 0, None)
    check(s.pos == len(s.lines), "layout A: the range read to its end (%d of %d lines)"
          % (s.pos, len(s.lines)))
    check(lssf == 0 and rng.spi == 2.5 and rng.ap == 0.62 and rng.nodes is None,
          "layout A: SPI, AP, LSSF and energy-independent parameters")
    got = [(q["l"], q["aj"], q["d"], q["amun"], q["gn0"], q["gg"]) for q in rng.seqs]
    check(got == want, "layout A: sequences %s, the file has %s" % (got, want))


def check_layout_b():
    lines, want = lines_b()
    s = section(lines)
    try:
        rng, lssf = unresolved.read_unresolved(s, 5700.0, 40000.0, 1, 1, 0, 0, None)
    except (ValueError, IndexError) as exc:
        check(False, "layout B: not read (%s)" % exc)
        return
    check(s.pos == len(s.lines), "layout B: the range read to its end (%d of %d lines)"
          % (s.pos, len(s.lines)))
    check(lssf == 0 and rng.spi == 0.0 and rng.ap == 0.888, "layout B: SPI, AP, LSSF")
    check(len(rng.seqs) == 2, "layout B: %d sequences, the file has 2" % len(rng.seqs))
    for q, w in zip(rng.seqs, want):
        l, aj, d, amun, gn0, gg, muf, gf = w
        check((q["l"], q["aj"], q["d"], q["amun"], q["gn0"], q["gg"], q["amuf"]) ==
              (l, aj, d, amun, gn0, gg, muf), "layout B: l=%d J=%g parameters" % (l, aj))
        check(np.array_equal(q["es"], ES_B) and np.allclose(q["gf"], gf, rtol=1e-4, atol=0),
              "layout B: l=%d the fission widths at the %d energies of the head LIST" % (l, len(ES_B)))
    check(rng.nodes is not None and np.array_equal(rng.nodes, ES_B),
          "layout B: the cross sections are interpolated between the width energies")


def check_layout_c():
    lines, rows = lines_c()
    s = section(lines)
    rng, lssf = unresolved.read_unresolved(s, 2250.0, 25000.0, 1, 2, 0, 0, None)
    check(s.pos == len(s.lines), "layout C: the range read to its end (%d of %d lines)"
          % (s.pos, len(s.lines)))
    check(lssf == 1 and rng.spi == 3.5 and len(rng.seqs) == 1, "layout C: SPI, LSSF, one sequence")
    q = rng.seqs[0]
    tab = np.array(rows)
    check(q["aj"] == 3.0 and q["amun"] == 1.0 and q["amuf"] == 2.0 and rng.law == 5,
          "layout C: J, degrees of freedom and the interpolation law")
    for k, key in enumerate(("es", "d", "gx", "gn0", "gg", "gf")):
        check(np.allclose(q[key], tab[:, k], rtol=1e-4, atol=0), "layout C: column %s" % key)


def lfw_files():
    """(name, path) of every evaluation of data/sources whose MF2 isotope record has LFW = 1."""
    d = tempfile.mkdtemp(prefix="voran_urr_")
    paths = []
    for arch in ("endfb81/neutrons-subset.tar.xz", "neutron-gapfill/neutron-gapfill.tar.xz"):
        with tarfile.open(os.path.join(SRC_DIR, "data", "sources", arch)) as t:
            for m in t.getmembers():
                if m.isfile() and m.name.endswith(".endf"):
                    t.extract(m, d)
                    paths.append((m.name, os.path.join(d, m.name)))
    extra = os.path.join(SRC_DIR, "data", "sources", "neutrons-extra")
    for n in sorted(os.listdir(extra)):
        if n.endswith(".endf.xz"):
            q = os.path.join(d, n[:-3])
            with lzma.open(os.path.join(extra, n)) as fin, open(q, "wb") as fout:
                fout.write(fin.read())
            paths.append((n, q))
    out = []
    for name, p in paths:
        ev = Evaluation(p)
        if not ev.has(2, 151):
            continue
        s = ev.section(2, 151)
        s.cont()
        if s.cont()[3] == 1:
            out.append((name, ev))
    return d, out


def check_sources():
    d, files = lfw_files()
    names = sorted(n for n, _ in files)
    print("evaluations with LFW = 1:", ", ".join(names))
    check(len(files) >= 9, "%d evaluations with LFW = 1 found, 9 expected" % len(files))
    layout_b = []
    for name, ev in files:
        try:
            ranges, urr = resonance.read_mf2(ev)
        except (ValueError, IndexError, resonance.Unsupported) as exc:
            check(False, "%s: MF2 not read (%s)" % (name, exc))
            continue
        for r in ranges:
            if (isinstance(r, unresolved.UnresolvedRange) and r.seqs and r.seqs[0]["es"] is not None
                    and np.ndim(r.seqs[0]["d"]) == 0):
                layout_b.append((name, r))
    check([n for n, _ in layout_b] == ["n-094_Pu_240-ENDF7.1.endf.xz"],
          "the LSSF=0 ranges of layout B: %s" % [n for n, _ in layout_b])
    for name, r in layout_b:
        # MF2/MT151 lines 274-306 of the file: range 5.7-40 keV, head LIST (SPI 0, AP 0.888,
        # LSSF 0, NE 14, NLS 3) with the energies 5700 ... 40000 eV; l = 0 J = 1/2 D 13.1 eV,
        # GN0 1.572e-3, GG 3.1e-2, GF 1.256e-3 ... 1.403e-3; last l = 2 J = 5/2 D 4.633 eV,
        # GN0 5.7449e-4, GF 1e-9
        check((r.el, r.eh, r.spi, r.ap, len(r.seqs)) == (5700.0, 40000.0, 0.0, 0.888, 5),
              "%s: range, SPI, AP and 5 (l, J) sequences" % name)
        first, last = r.seqs[0], r.seqs[-1]
        check(np.array_equal(first["es"], ES_B), "%s: the 14 energies of the head LIST" % name)
        check((first["l"], first["aj"], first["d"], first["gn0"], first["gg"], first["amuf"]) ==
              (0, 0.5, 13.1, 0.001572, 0.031, 1), "%s: the l=0 J=1/2 sequence" % name)
        check(first["gf"][0] == 0.001256 and first["gf"][-1] == 0.001403,
              "%s: l=0 fission widths %s" % (name, first["gf"][[0, -1]]))
        check((last["l"], last["aj"], last["d"], last["gn0"]) == (2, 2.5, 4.633, 0.00057449)
              and np.all(last["gf"] == 1e-9), "%s: the l=2 J=5/2 sequence" % name)
    import shutil
    shutil.rmtree(d, ignore_errors=True)


def main():
    check_layout_a()
    check_layout_b()
    check_layout_c()
    check_sources()
    if FAILS:
        print("%d check(s) failed" % len(FAILS))
        return 1
    print("unresolved layouts: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
