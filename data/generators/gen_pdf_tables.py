#!/usr/bin/env python3
"""Writes the parton-density tables of the photon/hadron generator and their reference points.

Outputs (deterministic: the same sources give the same files, byte for byte):
* src/photohadron/pdf_tables.hpp, src/photohadron/pdf_tables.cpp: the coefficients of the
  closed-form GRV sets (GRV92 and GRV94 proton, GRV pion, GRV photon), of the GRS virtual
  photon set and the x nodes, Q^2 nodes and 3,500 values of the AGL-G leading-order photon
  grid.  The functional forms are the program's own (src/photohadron/grv_analytic.cpp,
  grs_photon.cpp, grid_sets.cpp); only numbers come from the sources.
* tests/photohadron/pdf_reference_points.inc: 20 points per set, the set's forms evaluated here
  with the sources' numbers, apart from the program's code, for tests/photohadron.

Sources (numbers only)
----------------------
* data/sources/pdf/pdflib-parametrisations.tar.xz: the published parametrisations, one file per
  set (origin, commit and licence in data/sources/README.md): grvlo.F, grvho.F (GRV92), grv94ho.F,
  grv94di.F (GRV94), grvpilo.F, grvpiho.F (pion), grvgalo.F, grvgaho.F, grvgah0.F (photon),
  grsgalo.F (GRS), phgal.F (AGL-G LO grid); grv94lo.F is compared with the next source.
* data/sources/pdf/grv94lo.txt.xz: GRV94 leading order, the authors' published coefficients.

The coefficient of a closed-form set is read as a polynomial in s, sqrt(s), s^2, s^3 and at
most one further power of s; the coefficients of one density are taken in the argument order
of the shape it is evaluated with.  Single precision: the sets store their numbers as
single-precision constants, and so do the tables (float); GRS and the grid are double.

Usage (from anywhere):
    python3 data/generators/gen_pdf_tables.py            # writes the three files
    python3 data/generators/gen_pdf_tables.py --check    # exit 1 when a checked-in file differs
"""

import lzma
import math
import os
import re
import struct
import sys
import tarfile
from fractions import Fraction

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TARBALL = os.path.join(ROOT, "data", "sources", "pdf", "pdflib-parametrisations.tar.xz")
GRV94LO_TXT = os.path.join(ROOT, "data", "sources", "pdf", "grv94lo.txt.xz")
OUT_HPP = os.path.join(ROOT, "src", "photohadron", "pdf_tables.hpp")
OUT_CPP = os.path.join(ROOT, "src", "photohadron", "pdf_tables.cpp")
OUT_REF = os.path.join(ROOT, "tests", "photohadron", "pdf_reference_points.inc")

TOOL = "data/generators/gen_pdf_tables.py"
TAR_NAME = "data/sources/pdf/pdflib-parametrisations.tar.xz"


def fail(msg):
    sys.exit(f"gen_pdf_tables: {msg}")


def f32(v):
    """The single-precision number nearest to v, as a double."""
    return struct.unpack("f", struct.pack("f", v))[0]


# ---------------------------------------------------------------------------------------------
# Reading the sources
# ---------------------------------------------------------------------------------------------
def read_tar():
    files = {}
    with tarfile.open(TARBALL, "r:xz") as tar:
        for m in tar.getmembers():
            if m.isfile():
                files[os.path.basename(m.name)] = tar.extractfile(m).read().decode("latin-1")
    return files


def fortran_statements(text):
    """Executable statements of a fixed-form source, continuation lines joined, lower case."""
    out = []
    for raw in text.splitlines():
        if not raw.strip() or raw[0] in "cC*!#":
            continue
        line = raw.split("!")[0].rstrip()
        if len(line) > 5 and line[5] not in " 0" and out:
            out[-1] += line[6:].strip()
            continue
        out.append(line[6:].strip() if len(line) > 6 else "")
    return [s.lower() for s in out if s]


# A number token: 2.284, 15.00, 0., .5, 7.29927d-3, 0.6632D-01
NUM = r"(?:\d+\.\d*|\.\d+|\d+)(?:[de][+-]?\d+)?"


class Poly:
    """A polynomial in named variables with rational exponents; values are (float, text)."""

    def __init__(self, terms=None):
        self.terms = dict(terms or {})  # key: tuple of (var, Fraction) sorted -> [value, text]

    @staticmethod
    def const(value, text):
        return Poly({(): [value, text]})

    @staticmethod
    def var(name, power=Fraction(1)):
        return Poly({((name, power),): [1.0, None]})

    def add(self, other, sign=1):
        r = Poly({k: list(v) for k, v in self.terms.items()})
        for k, (v, t) in other.terms.items():
            if sign < 0:
                v = -v
                t = None if t is None else (t[1:] if t.startswith("-") else "-" + t)
            if k in r.terms:
                r.terms[k] = [r.terms[k][0] + v, None]
            else:
                r.terms[k] = [v, t]
        return r

    def mul(self, other):
        r = Poly()
        for k1, (v1, t1) in self.terms.items():
            for k2, (v2, t2) in other.terms.items():
                e = {}
                for n, p in k1 + k2:
                    e[n] = e.get(n, Fraction(0)) + p
                key = tuple(sorted((n, p) for n, p in e.items() if p != 0))
                # the text of a product is kept when one factor is a bare variable
                t = t1 if v2 == 1.0 and t2 is None else t2 if v1 == 1.0 and t1 is None else None
                v = v1 * v2
                if key in r.terms:
                    r.terms[key] = [r.terms[key][0] + v, None]
                else:
                    r.terms[key] = [v, t]
        return r

    def power(self, p):
        if len(self.terms) != 1:
            fail("power of a sum")
        (k, (v, t)), = self.terms.items()
        if v != 1.0 or t is not None:
            fail("power of a number")
        return Poly({tuple((n, e * p) for n, e in k): [1.0, None]})


class ExprError(Exception):
    pass


def parse_expr(src, names):
    """Parses a Fortran arithmetic expression of numbers and the variables in `names`
    (name -> Poly), array elements arr(i) included; raises ExprError on anything else."""
    toks = re.findall(NUM + r"|\w+|\*\*|[-+*/()]", src.replace(" ", ""))
    if "".join(toks) != src.replace(" ", ""):
        raise ExprError(src)
    pos = [0]

    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else None

    def take():
        pos[0] += 1
        return toks[pos[0] - 1]

    def primary():
        t = take() if peek() is not None else None
        if t is None:
            raise ExprError(src)
        if t == "(":
            e = summ()
            if take() != ")":
                raise ExprError(src)
            return e
        if re.fullmatch(NUM, t):
            return Poly.const(float(t.replace("d", "e")), t)
        if t in "+-":
            e = factor()
            return e if t == "+" else Poly().add(e, -1)
        if peek() == "(":  # array element
            take()
            idx = take()
            if take() != ")":
                raise ExprError(src)
            key = f"{t}({idx})"
            if key not in names:
                raise ExprError(src)
            return names[key]
        if t not in names:
            raise ExprError(src)
        return names[t]

    def factor():
        b = primary()
        if peek() == "**":
            take()
            t = take()
            if not re.fullmatch(NUM, t):
                raise ExprError(src)
            b = b.power(Fraction(t.replace("d", "e")))
        return b

    def term():
        e = factor()
        while peek() == "*":
            take()
            e = e.mul(factor())
        return e

    def summ():
        if peek() in ("+", "-"):
            sign = take()
            e = term()
            if sign == "-":
                e = Poly().add(e, -1)
        else:
            e = term()
        while peek() in ("+", "-"):
            sign = take()
            e = e.add(term(), 1 if sign == "+" else -1)
        return e

    e = summ()
    if pos[0] != len(toks):
        raise ExprError(src)
    return e


# ---------------------------------------------------------------------------------------------
# Closed-form GRV sets
# ---------------------------------------------------------------------------------------------
S_VARS = {"s": Poly.var("s"), "s2": Poly.var("s", Fraction(2)), "s3": Poly.var("s", Fraction(3))}
SQRT_S = Poly.var("s", Fraction(1, 2))
# Exponents of s with a slot of their own in a coefficient; any other goes to the free slot.
SLOTS = [Fraction(0), Fraction(1, 2), Fraction(1), Fraction(2), Fraction(3)]


def grv_blocks(statements):
    """Walks the statements of one closed-form set: returns mu2, lam and, for every call of a
    shape, (result name, shape name, [coefficient polynomials in argument order])."""
    names = dict(S_VARS)
    coef = {}
    mu2 = lam = None
    calls = []
    for st in statements:
        m = re.fullmatch(r"(\w+)\s*=\s*(.*)", st)
        if not m:
            continue
        lhs, rhs = m.group(1), m.group(2).strip()
        if lhs == "lam2":
            mm = re.fullmatch(rf"({NUM})\*({NUM})", rhs.replace(" ", ""))
            if not mm or mm.group(1) != mm.group(2):
                fail(f"lam2 = {rhs}")
            lam = mm.group(1)
            continue
        if re.fullmatch(r"sqrt\(s\)", rhs.replace(" ", "")):
            names[lhs] = SQRT_S
            continue
        call = re.fullmatch(r"(\w+)\((.*)\)", rhs.replace(" ", ""))
        if call and call.group(1) not in ("max", "log", "alog", "sqrt", "exp"):
            args = call.group(2).replace(";", ",").split(",")
            if args[0] != "x":
                continue
            args = args[2:] if len(args) > 1 and args[1] == "s" else args[1:]
            missing = [a for a in args if a not in coef]
            if missing:
                fail(f"{lhs} = {rhs}: undefined {missing}")
            calls.append((lhs, call.group(1), [coef[a] for a in args]))
            continue
        try:
            p = parse_expr(rhs, names)
        except ExprError:
            coef.pop(lhs, None)
            names.pop(lhs, None) if lhs in ("ds", "ss") else None
            continue
        if lhs in S_VARS:
            continue
        if lhs == "mu2":
            mu2 = rhs.replace(" ", "")
            continue
        names.pop(lhs, None)  # a sqrt(s) name reused for a coefficient
        coef[lhs] = p
    if mu2 is None or lam is None:
        fail("no input scale or Lambda")
    return mu2, lam, calls


def txt_statements(text):
    """Statements of the GRV94 text: the assignments and, from the comment lines naming a
    density's form, the calls in the same shape as the Fortran sources."""
    out = ["ds = sqrt(s)"]
    pending = None
    for raw in text.splitlines():
        line = raw.strip().lower()
        m = re.fullmatch(r"#\s*(\w+)\s*=\s*(\w+)\s*\(([^)]*)\)", line)
        if m:
            # the form is named above its coefficients: the call follows them
            if pending:
                out.append(pending)
            pending = f"{m.group(1)} = {m.group(2)}({m.group(3)})"
            continue
        m = re.search(r"mu2\s*=\s*(" + NUM + r")\s*gev\^2\s*,\s*lam2\s*=\s*(" + NUM + r")\^2", line)
        if m:
            out.append(f"mu2 = {m.group(1)}")
            out.append(f"lam2 = {m.group(2)}*{m.group(2)}")
            continue
        if line.startswith("#") or not line:
            continue
        out.append(line)
    if pending:
        out.append(pending)
    return out


def coef_slots(p, where):
    """[c0, c_sqrt, c_s, c_s2, c_s3, c_pow, e_pow] as number texts of one coefficient."""
    vals = ["0"] * 7
    for key, (v, t) in sorted(p.terms.items()):
        if len(key) > 1 or (key and key[0][0] != "s"):
            fail(f"{where}: term {key}")
        e = key[0][1] if key else Fraction(0)
        if t is None:
            fail(f"{where}: a combined number {v}")
        if e in SLOTS:
            vals[SLOTS.index(e)] = t
        elif vals[6] == "0":
            vals[5] = t
            ex = float(e)
            vals[6] = repr(ex)
        else:
            fail(f"{where}: two free powers")
    return vals


# Sets: table name, source file, the densities in output order as (result variable, shape,
# label).  The shapes named are those the program evaluates the density with.
GRV_SETS = [
    ("grv92lo", "grvlo.F", "GRV92 LO proton", [("udv", "grvfv", "x(u_v + d_v)"), ("dv", "grvfv", "x d_v"),
                                         ("gl", "grvfw", "x g"), ("udb", "grvfw", "x ubar = x dbar"),
                                         ("sb", "grvfws", "x s"), ("cb", "grvfws", "x c"),
                                         ("bb", "grvfws", "x b")]),
    ("grv92ho", "grvho.F", "GRV92 HO proton", [("udv", "grvfv", "x(u_v + d_v)"), ("dv", "grvfv", "x d_v"),
                                         ("gl", "grvfw", "x g"), ("udb", "grvfw", "x ubar = x dbar"),
                                         ("sb", "grvfws", "x s"), ("cb", "grvfws", "x c"),
                                         ("bb", "grvfws", "x b")]),
    ("grv94lo", "grv94lo.txt", "GRV94 LO proton", [("uv", "fv", "x u_v"), ("dv", "fv", "x d_v"),
                                             ("del", "fv", "x(dbar - ubar)"),
                                             ("udb", "fw", "x(ubar + dbar)"), ("sb", "fws", "x s"),
                                             ("gl", "fw", "x g")]),
    ("grv94ho", "grv94ho.F", "GRV94 HO proton (MS-bar)", [("uv", "gr94fv", "x u_v"), ("dv", "gr94fv", "x d_v"),
                                                    ("del", "gr94fv", "x(dbar - ubar)"),
                                                    ("udb", "gr94fw", "x(ubar + dbar)"),
                                                    ("sb", "gr94fws", "x s"), ("gl", "gr94fw", "x g")]),
    ("grv94di", "grv94di.F", "GRV94 HO proton (DIS)", [("uv", "gr94fv", "x u_v"), ("dv", "gr94fv", "x d_v"),
                                                 ("del", "gr94fv", "x(dbar - ubar)"),
                                                 ("udb", "gr94fw", "x(ubar + dbar)"),
                                                 ("sb", "gr94fws", "x s"), ("gl", "gr94fw", "x g")]),
    ("grvpilo", "grvpilo.F", "GRV pion LO", [("vap", "grvfvp", "x v"), ("glp", "grvfgp", "x g"),
                                       ("qbp", "grvfqbp", "x qbar"), ("cbp", "grvfqbp", "x c"),
                                       ("bbp", "grvfqbp", "x b")]),
    ("grvpiho", "grvpiho.F", "GRV pion HO", [("vap", "grvfvp", "x v"), ("glp", "grvfgp", "x g"),
                                       ("qbp", "grvfqbp", "x qbar"), ("cbp", "grvfqbp", "x c"),
                                       ("bbp", "grvfqbp", "x b")]),
    ("grvgalo", "grvgalo.F", "GRV photon LO", [("ul", "grvgf", "x u / alpha"), ("dl", "grvgf", "x d / alpha"),
                                         ("sl", "grvgfs", "x s / alpha"), ("cl", "grvgfs", "x c / alpha"),
                                         ("bl", "grvgfs", "x b / alpha"), ("gl", "grvgf", "x g / alpha")]),
    ("grvgaho", "grvgaho.F", "GRV photon HO", [("uh", "grvgf", "x u / alpha"), ("dh", "grvgf", "x d / alpha"),
                                         ("sh", "grvgfs", "x s / alpha"), ("ch", "grvgfs", "x c / alpha"),
                                         ("bh", "grvgfs", "x b / alpha"), ("gh", "grvgf", "x g / alpha")]),
    ("grvgah0", "grvgah0.F", "GRV photon LO at the HO input scale", [("u0", "grvgf", "x u / alpha"), ("d0", "grvgf", "x d / alpha"),
                                                               ("s0", "grvgfs", "x s / alpha"), ("c0", "grvgfs", "x c / alpha"),
                                                               ("b0", "grvgfs", "x b / alpha"), ("g0", "grvgf", "x g / alpha")]),
]
# Number of coefficients of each shape (its arguments after x and s).
SHAPE_ARGS = {"grvfv": 5, "gr94fv": 7, "fv": 7, "grvfvp": 4, "grvfw": 10, "gr94fw": 10, "fw": 10,
              "grvfgp": 10, "grvgf": 10, "grvfws": 9, "grvfqbp": 9, "gr94fws": 8, "fws": 8,
              "grvgfs": 11}
# The Fortran shape names of the GRV94 LO text's forms.
TXT_SHAPES = {"fv": "gr94fv", "fw": "gr94fw", "fws": "gr94fws"}


def grv_set(files, txt, name, src, densities):
    stm = txt_statements(txt) if src.endswith(".txt") else fortran_statements(files[src])
    mu2, lam, calls = grv_blocks(stm)
    by = {res: (shape, co) for res, shape, co in calls}
    out = []
    for res, shape, label in densities:
        if res not in by:
            fail(f"{src}: no density {res}")
        got_shape, co = by[res]
        if got_shape != shape or len(co) != SHAPE_ARGS[shape]:
            fail(f"{src}: {res} is {got_shape} with {len(co)} coefficients")
        out.append((res, label, co))
    return mu2, lam, out


def same_numbers(a, b, where):
    """The two sources give the same numbers for one set."""
    (mu_a, lam_a, da), (mu_b, lam_b, db) = a, b
    if float(mu_a) != float(mu_b) or float(lam_a) != float(lam_b):
        fail(f"{where}: input scale or Lambda differ")
    for (ra, _, ca), (rb, _, cb) in zip(da, db):
        for i, (pa, pb) in enumerate(zip(ca, cb)):
            va = {k: v for k, (v, _) in pa.terms.items() if v != 0}
            vb = {k: v for k, (v, _) in pb.terms.items() if v != 0}
            if va != vb:
                fail(f"{where}: {ra} coefficient {i + 1}: {va} against {vb}")


# ---------------------------------------------------------------------------------------------
# GRS virtual photon
# ---------------------------------------------------------------------------------------------
GRS_PARTS = [("upart1", "grsf2", "point-like u"), ("dspart1", "grsf2", "point-like d and s"),
             ("gpart1", "grsf2", "point-like gluon"), ("udpart2", "grsf1", "hadronic u and d"),
             ("spart2", "grsf2", "hadronic sea"), ("gpart2", "grsf1", "hadronic gluon")]
GRS_POW = [Fraction(0), Fraction(1, 2), Fraction(1), Fraction(2)]


def grs_set(text):
    st = fortran_statements(text)
    names = {"s": Poly.var("s"), "lp1": Poly.var("lp1"), "lp2": Poly.var("lp2")}
    # DATA arrays
    for s in st:
        for m in re.finditer(r"data\s+(\w+)\s*/([^/]*)/", s):
            vals = [v.strip() for v in m.group(2).split(",")]
            for i, v in enumerate(vals):
                if not re.fullmatch(NUM, v.lstrip("+-")):
                    break
                names[f"{m.group(1)}({i + 1})"] = Poly.const(float(v.replace("d", "e")),
                                                             v.replace("d0", "").replace("d", "e"))
    mu2 = lam = None
    coef = {}
    parts = {}
    for s in st:
        m = re.fullmatch(r"(\w+)\s*=\s*(.*)", s)
        if not m:
            continue
        lhs, rhs = m.group(1), m.group(2).replace(" ", "")
        if lhs == "mu2":
            mu2 = rhs.replace("d0", "")
            continue
        if lhs == "lam2":
            mm = re.fullmatch(rf"({NUM})\*({NUM})", rhs)
            lam = mm.group(1).replace("d0", "")
            continue
        call = re.fullmatch(r"(?:suppr\*)?(grsf[12])\((.*)\)", rhs)
        if call:
            args = call.group(2).split(",")[2:]
            parts[lhs] = (call.group(1), [coef[a] for a in args])
            continue
        if lhs in ("alp", "bet", "a", "b", "ga", "gb", "gc", "gd", "ge", "gep"):
            coef[lhs] = parse_expr(rhs, names)
    out = []
    for res, shape, label in GRS_PARTS:
        got, co = parts[res]
        if got != shape or len(co) != 10:
            fail(f"grsgalo.F: {res} is {got}")
        terms = []
        for k, p in enumerate(co):
            by_pow = {}
            for key, (v, t) in p.terms.items():
                e = {n: q for n, q in key}
                pw = e.pop("s", Fraction(0))
                lp = [n for n in e]
                if len(lp) > 1 or any(q != 1 for q in e.values()) or pw not in GRS_POW:
                    fail(f"grsgalo.F: {res} coefficient {k + 1}: {key}")
                slot = 0 if not lp else 1 if lp[0] == "lp1" else 2
                row = by_pow.setdefault(pw, ["0", "0", "0"])
                row[slot] = t
            terms.append([(GRS_POW.index(pw), row) for pw, row in sorted(by_pow.items())])
        out.append((res, label, terms))
    return mu2, lam, out


# ---------------------------------------------------------------------------------------------
# AGL-G LO grid
# ---------------------------------------------------------------------------------------------
def phgal_grid(text):
    st = " ".join(fortran_statements(text))
    st = st.replace("&", "")

    def data(pattern):
        m = re.search(pattern + r"\s*/([^/]*)/", st)
        if not m:
            fail(f"phgal.F: no {pattern}")
        return [v.strip().replace("d", "e") for v in m.group(1).split(",")]

    xt = data(r"data\s+xt")
    q2t = data(r"data\s+q2t")
    tabs = []
    for f in range(5):
        tab = []
        for iq in range(1, 8):
            v = data(rf"data\s+\(xpv\(i,{iq},{f}\),i=1,100\)")
            if len(v) != 100:
                fail(f"phgal.F: flavour {f}, Q2 node {iq}: {len(v)} values")
            tab += v
        tabs.append(tab)
    if len(xt) != 100 or len(q2t) != 7:
        fail("phgal.F: node counts")
    return xt, q2t, tabs


# ---------------------------------------------------------------------------------------------
# Writing the tables
# ---------------------------------------------------------------------------------------------
def flit(t):
    """A single-precision C++ literal of a number text."""
    t = t.replace("d", "e")
    if "." not in t and "e" not in t:
        t += ".0"
    if t.startswith("."):
        t = "0" + t
    t = t.replace("-.", "-0.")
    if t.endswith("."):
        t += "0"
    return t + "f"


def dlit(t):
    t = t.replace("d", "e")
    if "." not in t and "e" not in t:
        t += ".0"
    return t


def rows(items, per, indent="    "):
    out = []
    for i in range(0, len(items), per):
        out.append(indent + ", ".join(items[i:i + per]) + ",")
    return out


def emit(grv, grs, grid):
    h = []
    h.append(f"// Generated by {TOOL} - do not edit by hand.")
    h.append("// Coefficient tables of the built-in parton-density sets of the photon/hadron generator;")
    h.append(f"// numbers from {TAR_NAME} and data/sources/pdf/grv94lo.txt.xz.")
    h.append("// clang-format off")
    h.append("#pragma once")
    h.append("")
    h.append("namespace voran::pdf_tables {")
    h.append("")
    h.append("// One coefficient of a closed-form set: c[0] + c[1] s^(1/2) + c[2] s + c[3] s^2 + c[4] s^3")
    h.append("// + cp s^ep, the numbers in single precision as the sets store them.")
    h.append("struct GrvCoef {")
    h.append("  float c[5];")
    h.append("  float cp, ep;")
    h.append("};")
    h.append("// A closed-form set: input scale mu2 (GeV^2), Lambda lam (GeV) and, per density in the")
    h.append("// output order of the set's routine, its coefficients in the argument order of its shape.")
    h.append("struct GrvSet {")
    h.append("  float mu2, lam;")
    h.append("  int ndens;")
    h.append("  int ncoef[7];")
    h.append("  GrvCoef k[7][11];")
    h.append("};")
    for name, src, what, _ in GRV_SETS:
        h.append(f"extern const GrvSet {name}; // {what}, {src}")
    h.append("")
    h.append("// A term of a GRS coefficient: (c[0] + c[1] LP1 + c[2] LP2) t, t = 1, s^(1/2), s, s^2 by pw 0..3.")
    h.append("struct GrsTerm {")
    h.append("  int pw;")
    h.append("  double c[3];")
    h.append("};")
    h.append("// A GRS part: its ten shape coefficients (alp, bet, a, b, ga, gb, gc, gd, ge, gep), each of")
    h.append("// nterm[k] terms.")
    h.append("struct GrsPart {")
    h.append("  int nterm[10];")
    h.append("  GrsTerm t[10][3];")
    h.append("};")
    h.append("// Input scale and Lambda of the GRS set; parts: point-like u, point-like d and s,")
    h.append("// point-like gluon, hadronic u and d, hadronic sea, hadronic gluon (grsgalo.F).")
    h.append("extern const double grs_mu2, grs_lam;")
    h.append("extern const GrsPart grs_part[6];")
    h.append("")
    h.append("// AGL-G LO photon grid (phgal.F): x nodes, Q^2 nodes (GeV^2), and the x f tables of the")
    h.append("// gluon, d, u, s, c, x varying fastest.")
    h.append("constexpr int kAglNx = 100, kAglNq = 7;")
    h.append("extern const double agl_x[kAglNx];")
    h.append("extern const double agl_q2[kAglNq];")
    h.append("extern const double agl_tab[5][kAglNx * kAglNq];")
    h.append("")
    h.append("} // namespace voran::pdf_tables")
    h.append("// clang-format on")

    c = []
    c.append(f"// Generated by {TOOL} - do not edit by hand.")
    c.append("// Numbers of the published parton-density parametrisations, taken from the files named at")
    c.append(f"// each table: {TAR_NAME} (one file per set;")
    c.append("// origin in data/sources/README.md) and data/sources/pdf/grv94lo.txt.xz (GRV94 LO).")
    c.append("// clang-format off")
    c.append('#include "photohadron/pdf_tables.hpp"')
    c.append("")
    c.append("namespace voran::pdf_tables {")
    for (name, src, what, _), (mu2, lam, dens) in zip(GRV_SETS, grv):
        c.append("")
        c.append(f"// {what}: {src}")
        c.append(f"const GrvSet {name} = {{")
        c.append(f"    {flit(mu2)}, {flit(lam)}, {len(dens)},")
        c.append("    {" + ", ".join(str(len(co)) for _, _, co in dens) + "},")
        c.append("    {")
        for res, label, co in dens:
            c.append(f"        {{ // {label}")
            for i, p in enumerate(co):
                v = coef_slots(p, f"{src} {res} {i + 1}")
                c.append("            {{" + ", ".join(flit(t) for t in v[:5]) + "}, "
                         + flit(v[5]) + ", " + flit(v[6]) + "},")
            c.append("        },")
        c.append("    },")
        c.append("};")
    mu2, lam, parts = grs
    c.append("")
    c.append("// GRS leading-order virtual photon: grsgalo.F")
    c.append(f"const double grs_mu2 = {dlit(mu2)};")
    c.append(f"const double grs_lam = {dlit(lam)};")
    c.append("const GrsPart grs_part[6] = {")
    for res, label, terms in parts:
        c.append(f"    {{ // {label}")
        c.append("        {" + ", ".join(str(len(t)) for t in terms) + "},")
        c.append("        {")
        for t in terms:
            c.append("            {" + ", ".join(
                f"{{{pw}, {{{', '.join(dlit(v) for v in row)}}}}}" for pw, row in t) + "},")
        c.append("        },")
        c.append("    },")
    c.append("};")
    xt, q2t, tabs = grid
    c.append("")
    c.append("// AGL-G LO photon grid: phgal.F")
    c.append("const double agl_x[kAglNx] = {")
    c += rows([dlit(v) for v in xt], 6)
    c.append("};")
    c.append("const double agl_q2[kAglNq] = {")
    c += rows([dlit(v) for v in q2t], 7)
    c.append("};")
    c.append("const double agl_tab[5][kAglNx * kAglNq] = {")
    for f, tab in zip(["gluon", "d", "u", "s", "c"], tabs):
        c.append(f"    {{ // {f}")
        for iq in range(7):
            c.append(f"        // Q^2 = {float(dlit(q2t[iq])):g} GeV^2")
            c += rows([dlit(v) for v in tab[100 * iq:100 * iq + 100]], 6, "        ")
        c.append("    },")
    c.append("};")
    c.append("")
    c.append("} // namespace voran::pdf_tables")
    c.append("// clang-format on")
    return "\n".join(h) + "\n", "\n".join(c) + "\n"


# ---------------------------------------------------------------------------------------------
# Reference points: the forms written out here, with the sources' numbers
# ---------------------------------------------------------------------------------------------
def poly_value(p, env, single):
    tot = 0.0
    for key, (v, _) in p.terms.items():
        term = f32(v) if single else v
        for n, e in key:
            if n == "s" and not single:
                term *= env["s"] ** float(e)
            elif n == "s":
                term *= env["s"] ** (f32(float(e)) if e.denominator not in (1, 2) else float(e))
            else:
                term *= env[n] ** float(e)
        tot += term
    return tot


def shape_value(shape, x, s, a):
    lx = math.log(1.0 / x)
    om = 1.0 - x
    rx = math.sqrt(x)
    if shape in ("grvfv",):
        n, ak, ag, b, d = a
        return n * x ** ak * (1 + ag * rx + b * x) * om ** d
    if shape in ("gr94fv", "fv"):
        n, ak, bk, aa, b, c, d = a
        return n * x ** ak * (1 + aa * x ** bk + x * (b + c * rx)) * om ** d
    if shape == "grvfvp":
        n, ak, ag, d = a
        return n * x ** ak * (1 + ag * rx) * om ** d
    if shape in ("grvfw", "gr94fw", "fw", "grvfgp", "grvgf"):
        al, be, ak, bk, ag, bg, c, d, e, es = a
        soft = s ** al * math.exp(-e + math.sqrt(es * s ** be * lx))
        if shape == "grvgf":
            hard = x ** ak * (ag + bg * rx + c * x ** bk)
        elif shape == "grvfgp":
            hard = x ** ak * (ag + bg * rx + c * x) * lx ** bk
        else:
            hard = x ** ak * (ag + bg * x + c * x * x) * lx ** bk
        return (hard + soft) * om ** d
    if shape in ("grvfws", "grvfqbp"):
        st, al, be, ak, ag, b, d, e, es = a
        if s <= st:
            return 0.0
        return ((s - st) ** al / lx ** ak * (1 + ag * rx + b * x) * om ** d
                * math.exp(-e + math.sqrt(es * s ** be * lx)))
    if shape in ("gr94fws", "fws"):
        al, be, ak, ag, b, d, e, es = a
        return (s ** al / lx ** ak * (1 + ag * rx + b * x) * om ** d
                * math.exp(-e + math.sqrt(es * s ** be * lx)))
    if shape == "grvgfs":
        sf, al, be, ak, bk, ag, bg, c, d, e, es = a
        if s <= sf:
            return 0.0
        ds = s - sf
        return ((ds * x ** ak * (ag + bg * rx + c * x ** bk)
                 + ds ** al * math.exp(-e + math.sqrt(es * s ** be * lx))) * om ** d)
    fail(f"shape {shape}")


def grv_reference(mu2t, lamt, dens, shapes, x, q2):
    mu2 = f32(float(mu2t))
    lam = f32(float(lamt))
    lam2 = f32(lam * lam)
    s = 0.0 if q2 <= mu2 else math.log(math.log(q2 / lam2) / math.log(mu2 / lam2))
    env = {"s": s}
    out = []
    for (res, _, co), shape in zip(dens, shapes):
        a = [poly_value(p, env, True) for p in co]
        out.append(shape_value(shape, x, s, a))
    return out


def grs_reference(mu2t, lamt, parts, x, q2, p2):
    mu2 = float(mu2t)
    lam2 = float(lamt) * float(lamt)
    if p2 <= mu2:
        s, lp1, lp2 = math.log(math.log(q2 / lam2) / math.log(mu2 / lam2)), 0.0, 0.0
    else:
        s = math.log(math.log(q2 / lam2) / math.log(p2 / lam2))
        lp1 = math.log(p2 / mu2) ** 2
        lp2 = math.log(math.log(p2 / mu2) + p2 / mu2)
    sh = math.log(math.log(q2 / lam2) / math.log(mu2 / lam2))
    damp = 1.0 / (1.0 + p2 / 0.59) ** 2

    def f1(x, s, a, second):
        alp, bet, aa, b, ga, gb, gc, gd, ge, gep = a
        lx = math.log(1 / x)
        hard = x ** aa * (ga + gb * math.sqrt(x) + gc * x ** b)
        if second:
            hard *= s
        return (hard + s ** alp * math.exp(-ge + math.sqrt(gep * s ** bet * lx))) * (1 - x) ** gd

    vals = {}
    for (res, _, terms), (r2, shape, _) in zip(parts, GRS_PARTS):
        ss = s if res.endswith("1") else sh
        env = {"s": ss, "lp1": lp1, "lp2": lp2}
        a = []
        for t in terms:
            v = 0.0
            for pw, row in t:
                base = float(row[0]) + float(row[1]) * lp1 + float(row[2]) * lp2
                v += base * ss ** float(GRS_POW[pw])
            a.append(v)
        val = f1(x, ss, a, shape == "grsf2")
        vals[res] = val if res.endswith("1") else damp * val
    return [vals["upart1"] + vals["udpart2"], vals["dspart1"] + vals["udpart2"],
            vals["dspart1"] + vals["spart2"], vals["gpart1"] + vals["gpart2"]]


def agl_reference(grid, x, q2):
    xt, q2t, tabs = grid
    lx = [math.log10(float(v)) for v in xt]
    lq = [math.log10(float(v)) for v in q2t]
    ax, aq = math.log10(x), math.log10(q2)

    def cell(nodes, a):
        i = 0
        while i < len(nodes) - 2 and a >= nodes[i + 1]:
            i += 1
        return i, (a - nodes[i]) / (nodes[i + 1] - nodes[i])

    i, ex = cell(lx, ax)
    j, eq = cell(lq, aq)
    out = []
    for tab in tabs:
        t = [float(v) for v in tab]

        def at(a, b):
            return t[a + 100 * b]

        out.append((1 - ex) * (1 - eq) * at(i, j) + ex * (1 - eq) * at(i + 1, j)
                   + (1 - ex) * eq * at(i, j + 1) + ex * eq * at(i + 1, j + 1))
    return out


def points(seed, n, xlo, xhi, qlo, qhi):
    """n points spread in ln x and ln Q^2 by a fixed linear congruential sequence."""
    out = []
    state = seed
    for _ in range(n):
        state = (state * 1103515245 + 12345) % 2 ** 31
        u = state / 2 ** 31
        state = (state * 1103515245 + 12345) % 2 ** 31
        v = state / 2 ** 31
        x = float(f"{math.exp(math.log(xlo) + u * (math.log(xhi) - math.log(xlo))):.6g}")
        q2 = float(f"{math.exp(math.log(qlo) + v * (math.log(qhi) - math.log(qlo))):.6g}")
        out.append((x, q2))
    return out


def reference(grv, grs, grid):
    lines = [f"// Generated by {TOOL} - do not edit by hand.",
             "// Reference points of the built-in parton-density sets: each set's forms evaluated by the",
             "// generator with the numbers of its source file (see src/photohadron/pdf_tables.cpp).",
             "// Rows: set, x, Q^2 (GeV^2), P^2 (GeV^2), the set routine's outputs in argument order.",
             "// clang-format off"]
    rowsout = []
    for k, ((name, src, what, dens_spec), (mu2, lam, dens)) in enumerate(zip(GRV_SETS, grv)):
        shapes = [TXT_SHAPES.get(sh, sh) for _, sh, _ in dens_spec]
        pts = points(17 + 31 * k, 17, 1e-5, 0.95, float(mu2) * 1.05, 1e6)
        pts += [(0.1, 10.0), (0.01, 2.3), (0.3, 21.0)]  # the heavy thresholds crossed
        for x, q2 in pts:
            v = grv_reference(mu2, lam, dens, shapes, x, q2)
            rowsout.append((name, x, q2, 0.0, v))
    mu2, lam, parts = grs
    pts = points(911, 20, 1e-4, 0.95, 0.6, 5e4)
    p2s = [0.0, 0.1, 0.25, 0.3, 0.5, 1.0, 2.0, 5.0, 0.05, 3.0]
    for i, (x, q2) in enumerate(pts):
        p2 = min(p2s[i % len(p2s)], q2 / 5.0)
        rowsout.append(("grs", x, q2, p2, grs_reference(mu2, lam, parts, x, q2, p2)))
    pts = points(4242, 16, 1.2e-4, 0.99, 4.1, 9e4)
    pts += [(0.0335, 4.0), (0.1, 10.0), (0.8537, 1000.0), (0.05, 70.0)]
    for x, q2 in pts:
        rowsout.append(("agl", x, q2, 0.0, agl_reference(grid, x, q2)))
    lines.append("const PdfReferencePoint kPdfReferencePoints[] = {")
    for name, x, q2, p2, v in rowsout:
        vals = ", ".join(f"{y:.17g}" for y in v)
        lines.append(f'    {{"{name}", {x!r}, {q2!r}, {p2!r}, {len(v)}, {{{vals}}}}},')
    lines.append("};")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def build():
    files = read_tar()
    txt = lzma.open(GRV94LO_TXT).read().decode("latin-1")
    grv = []
    for name, src, what, dens in GRV_SETS:
        grv.append(grv_set(files, txt, name, src, dens))
        if name == "grv94lo":
            check = grv_set(files, txt, name, "grv94lo.F",
                            [(r, "gr94" + sh, l) for r, sh, l in dens])
            same_numbers(grv[-1], check, "grv94lo.txt against grv94lo.F")
    grs = grs_set(files["grsgalo.F"])
    grid = phgal_grid(files["phgal.F"])
    hpp, cpp = emit(grv, grs, grid)
    ref = reference(grv, grs, grid)
    return {OUT_HPP: hpp, OUT_CPP: cpp, OUT_REF: ref}


def main():
    out = build()
    if "--check" in sys.argv[1:]:
        bad = [p for p, t in out.items() if not os.path.exists(p) or open(p).read() != t]
        for p in bad:
            print(f"{os.path.relpath(p, ROOT)} differs from the output of {TOOL}")
        sys.exit(1 if bad else 0)
    for p, t in out.items():
        with open(p, "w") as f:
            f.write(t)
        print(f"wrote {os.path.relpath(p, ROOT)}")


if __name__ == "__main__":
    main()
