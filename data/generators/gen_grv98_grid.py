#!/usr/bin/env python3
"""Writes "grv98lo.grid", the leading-order parton-density grid read by pgrv98 (set 1).

usage: gen_grv98_grid.py <output file> [pdflib-parametrisations.tar.xz | grv98_lo.F]

Source: the published GRV98 leading-order grid (M. Glueck, E. Reya and A. Vogt, Eur. Phys. J.
C 5 (1998) 461), as the constant data of the file pdflib/grv98_lo.F in
data/sources/pdf/pdflib-parametrisations.tar.xz.  Only the 67 x 27 x 6 grid values are taken
from it; nothing else of the file is used.

Layout: one header line naming the source, then 67 x 27 records, x node outer (1e-9 .. 0.95;
no records at x = 1, where every density vanishes), Q^2 node inner (0.8 .. 1e6 GeV^2), each
holding x u_v, x d_v, x (dbar - ubar), x (ubar + dbar), x s, x g in the format (6(1PE10.3)).
The grid's values have four significant figures, so the format keeps them exactly.
"""
import re
import sys
import tarfile
from pathlib import Path

NX, NQ, NVAL = 68, 27, 6
HEADER = "GRV98 LO (Eur.Phys.J.C5(1998)461), from pdflib/grv98_lo.F of pdflib-parametrisations"

# The nodes of the reader (src/neutrino/parton_densities.cpp), checked against the source's.
XB = [1e-9, 1.8e-9, 3.2e-9, 5.7e-9, 1e-8, 1.8e-8, 3.2e-8, 5.7e-8, 1e-7, 1.8e-7, 3.2e-7, 5.7e-7,
      1e-6, 1.4e-6, 2e-6, 3e-6, 4.5e-6, 6.7e-6, 1e-5, 1.4e-5, 2e-5, 3e-5, 4.5e-5, 6.7e-5,
      1e-4, 1.4e-4, 2e-4, 3e-4, 4.5e-4, 6.7e-4, 1e-3, 1.4e-3, 2e-3, 3e-3, 4.5e-3, 6.7e-3,
      0.01, 0.014, 0.02, 0.03, 0.045, 0.06, 0.08, 0.1, 0.125, 0.15, 0.175, 0.2, 0.225, 0.25,
      0.275, 0.3, 0.325, 0.35, 0.375, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85,
      0.9, 0.95, 1.0]
QS = [0.8, 1, 1.3, 1.8, 2.7, 4, 6.4, 10, 16, 25, 40, 64, 100, 180, 320, 570, 1000, 1800, 3200,
      5700, 1e4, 2.2e4, 4.6e4, 1e5, 2.2e5, 4.6e5, 1e6]

NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][-+]?\d+)?"


def read_source(path):
    """The text of grv98_lo.F, from the archive or the file itself."""
    path = Path(path)
    if path.suffix == ".F":
        return path.read_text()
    with tarfile.open(path) as tar:
        member = tar.extractfile("pdflib/grv98_lo.F")
        if member is None:
            raise SystemExit(f"{path}: no pdflib/grv98_lo.F")
        return member.read().decode("ascii")


def statements(text):
    """Fixed-form statements with their continuation lines joined; comment lines dropped."""
    out = []
    for line in text.splitlines():
        if not line or line[0] in "Cc*!#":
            continue
        if len(line) > 5 and line[5] not in " 0" and out:
            out[-1] += line[6:]
        else:
            out.append(line[6:] if len(line) > 6 else "")
    return out


def node_list(stmts, name):
    """The values of the DATA statement of one node array."""
    for s in stmts:
        m = re.match(r"\s*DATA\s+" + name + r"\s*/(.*)/\s*$", s)
        if m:
            return [float(v.replace("D", "E")) for v in re.findall(NUMBER, m.group(1))]
    raise SystemExit(f"no DATA statement of {name}")


def grid(stmts):
    """parton[m][n][i]: value i (0..5) at x node m (0..66) and Q^2 node n (0..26)."""
    parton = [[[None] * NVAL for _ in range(NQ)] for _ in range(NX - 1)]
    pat = re.compile(r"\s*DATA\s*\(\(PARTON\(I,N,(\d+)\),I=1,6\),N=(\d+),(\d+)\)\s*/(.*)/\s*$")
    for s in stmts:
        m = pat.match(s)
        if not m:
            if "PARTON(" in s and s.lstrip().startswith("DATA"):
                raise SystemExit(f"unexpected grid statement: {s[:60]}")
            continue
        ix, n1, n2 = int(m.group(1)), int(m.group(2)), int(m.group(3))
        vals = [float(v) for v in re.findall(NUMBER, m.group(4))]
        if not (1 <= ix <= NX - 1 and 1 <= n1 <= n2 <= NQ) or len(vals) != NVAL * (n2 - n1 + 1):
            raise SystemExit(f"grid block x {ix}, Q2 {n1}..{n2}: {len(vals)} values")
        for k, v in enumerate(vals):
            n, i = n1 - 1 + k // NVAL, k % NVAL
            if parton[ix - 1][n][i] is not None:
                raise SystemExit(f"grid value ({i + 1},{n + 1},{ix}) given twice")
            parton[ix - 1][n][i] = v
    missing = [(m, n) for m in range(NX - 1) for n in range(NQ) if None in parton[m][n]]
    if missing:
        raise SystemExit(f"{len(missing)} grid points without values, first {missing[0]}")
    return parton


def e103(v):
    """One field of 1PE10.3."""
    t = "%10.3E" % v
    if len(t) != 10 or float(t) != v:
        raise SystemExit(f"value {v} does not fit 1PE10.3 exactly")
    return t


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out = Path(sys.argv[1])
    src = Path(sys.argv[2]) if len(sys.argv) > 2 else \
        Path(__file__).resolve().parents[2] / "data/sources/pdf/pdflib-parametrisations.tar.xz"
    stmts = statements(read_source(src))
    if node_list(stmts, "XB") != XB or node_list(stmts, "QS") != [float(q) for q in QS]:
        raise SystemExit("the grid's nodes differ from those of the reader")
    parton = grid(stmts)
    # The first value is x u_v at x = 1e-9, Q^2 = 0.8: 7.332E-05 (2.3186 after division by
    # x^0.5 (1 - x)^3).
    if parton[0][0][0] != 7.332e-05:
        raise SystemExit(f"first grid value {parton[0][0][0]}, 7.332E-05 expected")
    lines = [HEADER]
    for m in range(NX - 1):
        for n in range(NQ):
            lines.append("".join(e103(v) for v in parton[m][n]))
    out.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
