#!/usr/bin/env python3
"""Writes "grv98lo.grid", the leading-order parton-density grid read by pgrv98 (set 1).

usage: gen_grv98_grid.py <output file> [grv94lo source file (.txt or .txt.xz)]

PROVISIONAL: the published GRV98 leading-order grid has no public copy whose licence allows
shipping it, so this file holds the GRV94 leading-order parametrisation (M. Glueck, E. Reya and
A. Vogt, Z. Phys. C 67 (1995) 433) evaluated at the nodes of the GRV98 grid layout.  Source:
data/sources/pdf/grv94lo.txt.xz (the coefficients as polynomials in s and the three functional
forms, transcribed from the authors' published parametrisation).

Layout: one header line naming the rule and "PROVISIONAL", then 67 x 27 records, x node outer
(1e-9 .. 0.95; no records at x = 1), Q^2 node inner (0.8 .. 1e6 GeV^2), each holding
x u_v, x d_v, x (dbar - ubar), x (ubar + dbar), x s, x g in the format (6(1PE10.3)).
"""
import lzma
import math
import re
import sys
from pathlib import Path

XB = [1e-9, 1.8e-9, 3.2e-9, 5.7e-9, 1e-8, 1.8e-8, 3.2e-8, 5.7e-8, 1e-7, 1.8e-7, 3.2e-7, 5.7e-7,
      1e-6, 1.4e-6, 2e-6, 3e-6, 4.5e-6, 6.7e-6, 1e-5, 1.4e-5, 2e-5, 3e-5, 4.5e-5, 6.7e-5,
      1e-4, 1.4e-4, 2e-4, 3e-4, 4.5e-4, 6.7e-4, 1e-3, 1.4e-3, 2e-3, 3e-3, 4.5e-3, 6.7e-3,
      0.01, 0.014, 0.02, 0.03, 0.045, 0.06, 0.08, 0.1, 0.125, 0.15, 0.175, 0.2, 0.225, 0.25,
      0.275, 0.3, 0.325, 0.35, 0.375, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85,
      0.9, 0.95]
QS = [0.8, 1, 1.3, 1.8, 2.7, 4, 6.4, 10, 16, 25, 40, 64, 100, 180, 320, 570, 1000, 1800, 3200,
      5700, 1e4, 2.2e4, 4.6e4, 1e5, 2.2e5, 4.6e5, 1e6]
MU2, LAM2 = 0.23, 0.2322 ** 2

HEADER = "PROVISIONAL GRV94 LO (Z.Phys.C67(1995)433) at GRV98 nodes, src grv94lo.txt"


def read_coefficients(path):
    """Coefficient name -> polynomial text in s, ds, s2, s3."""
    text = lzma.open(path, "rt").read() if str(path).endswith(".xz") else open(path).read()
    coef = {}
    for line in text.splitlines():
        if line.startswith("#") or "=" not in line:
            continue
        name, expr = (t.strip() for t in line.split("=", 1))
        if not re.fullmatch(r"[A-Za-z0-9_ .+\-*]+", expr):
            raise SystemExit(f"unexpected coefficient text: {line}")
        coef[name] = expr
    return coef


def fv(x, n, ak, bk, a, b, c, d):
    return n * x ** ak * (1 + a * x ** bk + x * (b + c * math.sqrt(x))) * (1 - x) ** d


def fw(x, s, al, be, ak, bk, a, b, c, d, e, es):
    lx = math.log(1 / x)
    return (x ** ak * (a + x * (b + x * c)) * lx ** bk
            + s ** al * math.exp(-e + math.sqrt(es * s ** be * lx))) * (1 - x) ** d


def fws(x, s, al, be, ak, ag, b, d, e, es):
    lx = math.log(1 / x)
    return (s ** al / lx ** ak * (1 + ag * math.sqrt(x) + b * x) * (1 - x) ** d
            * math.exp(-e + math.sqrt(es * s ** be * lx)))


def densities(coef, x, q2):
    s = math.log(math.log(q2 / LAM2) / math.log(MU2 / LAM2))
    env = {"s": s, "ds": math.sqrt(s), "s2": s * s, "s3": s ** 3}
    c = {k: eval(v, {"__builtins__": {}}, env) for k, v in coef.items()}
    g = lambda *names: [c[n] for n in names]
    return [
        fv(x, *g("nu", "aku", "bku", "au", "bu", "cu", "du")),
        fv(x, *g("nd", "akd", "bkd", "ad", "bd", "cd", "dd")),
        fv(x, *g("ne", "ake", "bke", "ae", "be", "ce", "de")),
        fw(x, s, *g("alx", "bex", "akx", "bkx", "agx", "bgx", "cx", "dx", "ex", "esx")),
        fws(x, s, *g("als", "bes", "aks", "as", "bs", "dst", "est", "ess")),
        fw(x, s, *g("alg", "beg", "akg", "bkg", "ag", "bg", "cg", "dg", "eg", "esg")),
    ]


def e103(v):
    """One field of 1PE10.3."""
    t = "%10.3E" % v
    if len(t) != 10:
        raise SystemExit(f"value {v} does not fit 1PE10.3")
    return t


def main():
    out = Path(sys.argv[1])
    src = Path(sys.argv[2]) if len(sys.argv) > 2 else \
        Path(__file__).resolve().parent.parent / "data/sources/pdf/grv94lo.txt.xz"
    coef = read_coefficients(src)
    lines = [HEADER]
    for x in XB:
        for q2 in QS:
            lines.append("".join(e103(v) for v in densities(coef, x, q2)))
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
