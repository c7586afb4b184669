#!/usr/bin/env python3
"""Writes src/photohadron/sas_tables.cpp, the coefficients of the SaS photon parton densities.

usage: gen_sas_tables.py <output .cpp> [pdflib-parametrisations.tar.xz]

Source: the SaS parametrisation of the photon's parton densities, version 2 (G.A. Schuler and
T. Sjostrand, Z. Phys. C 68 (1995) 607; CERN-TH/96-04), as the files pdflib/sasvmd.F (the
vector-meson-dominance shapes of sets 1D, 1M, 2D, 2M) and pdflib/sasano.F (the anomalous shapes)
of data/sources/pdf/pdflib-parametrisations.tar.xz.  Only numbers are taken: for each evolved
shape (valence x v, gluon x g, sea x qbar) the numeric constants of its published expression, in
the order in which they appear there; the functional forms that use them are written in
src/photohadron/sas_photon.cpp.  The input shapes at s = 0 and the constants of the driver, the
Bethe-Heitler and the direct terms are not taken from the files: they are checked against them.
"""
import re
import shutil
import subprocess
import sys
import tarfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
NUMBER = re.compile(r"(?:\d+\.\d*|\.\d+|\d+)(?:[EeDd][-+]?\d+)?")
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")

# The input shapes at s = 0 by set (x v, x g, x qbar): their constants in order of appearance.
INPUT_SHAPES = {
    1: ([1.294, 0.80, 0.76], [1.273, 0.40, 1.76], [0.100, 3.76]),
    2: ([0.8477, 0.51, 1.37], [3.42, 0.255, 2.37], [0.0]),
    3: ([0.46, 0.64, 0.76], [1.925], [0.242, 4]),
    4: ([1.168, 0.50, 2.60, 0.965], [1.808], [0.209, 4]),
}
NAMES = {1: "1D", 2: "1M", 3: "2D", 4: "2M"}


def read_files(path):
    out = {}
    with tarfile.open(path) as tar:
        for name in ("sasvmd.F", "sasano.F", "sasgam2.F", "sasbeh.F", "sasdir.F"):
            member = tar.extractfile("pdflib/" + name)
            if member is None:
                raise SystemExit(f"{path}: no pdflib/{name}")
            out[name] = member.read().decode("ascii")
    return out


def statements(text):
    """Fixed-form statements, continuation lines joined, comments dropped, blanks removed."""
    out = []
    for line in text.splitlines():
        if not line or line[0] in "Cc*!#":
            continue
        body = line[6:] if len(line) > 6 else ""
        if len(line) > 5 and line[5] not in " 0" and out:
            out[-1] += body.replace(" ", "")
        else:
            out.append(body.replace(" ", ""))
    return out


# The fixed polynomial factors of the anomalous gluon and sea (the lowest-order splitting of the
# photon's quark pair, exact numbers): checked, not taken.
GLUON_FACTOR = "((4.*XX+7.*X+4.)*X1/3.-2.*X*(1.+X)*XL)"
SEA_FACTOR = "((8.-73.*X+62.*XX)*X1/9.+(3.-8.*XX/3.)*X*XL+(2.*X-1.)*X*XL2)"


def canonical(expr):
    """Powers and the factor 1 - x as names, so that only coefficients remain as numbers."""
    for a, b in (("S**2", "S2"), ("S**3", "S3"), ("S**4", "S4"), ("XL**2", "XL2"),
                 ("X**2", "XX")):
        expr = expr.replace(a, b)
    return re.sub(r"X1\*\*2(?![\d.])", "X1SQ", expr.replace("(1.-X)", "X1"))


def split_factor(expr, factor):
    """The expression without its final fixed factor (which must be there)."""
    if not expr.endswith("*" + factor):
        raise SystemExit(f"anomalous shape without its factor {factor}: {expr}")
    return expr[: -len(factor) - 1]


def constants(expr):
    """The coefficients of an expression, in order: its numeric literals, names such as X1 or S2
    skipped, and the unit of a leading 1 + ... (or 1 - ...) of a bracket left out."""
    expr = re.sub(r"\(1\.(?=[-+])", "(", canonical(expr))
    vals, i = [], 0
    while i < len(expr):
        m = NAME.match(expr, i)
        if m:
            i = m.end()
            continue
        m = NUMBER.match(expr, i)
        if m:
            vals.append(float(m.group(0).replace("D", "E").replace("d", "e")))
            i = m.end()
            continue
        i += 1
    return vals


def vmd_shapes(stmts):
    """{set: {'input': [v, g, q], 'evolved': [v, g, q]}} from the set branches."""
    shapes, iset, branch = {}, None, None
    for s in stmts:
        m = re.match(r"(?:ELSE)?IF\(ISET\.EQ\.(\d)\)THEN$", s)
        if m:
            iset = int(m.group(1))
            shapes[iset] = {"input": [None] * 3, "evolved": [None] * 3}
            branch = None
            continue
        if iset is None:
            continue
        if s.startswith("IF(Q2.LE.P2"):
            branch = "input"
            continue
        if s == "ELSE":
            branch = "evolved"
            continue
        if s.startswith("SLL="):
            break
        m = re.match(r"(XVAL|XGLU|XSEA)=(.*)$", s)
        if m and branch:
            k = ("XVAL", "XGLU", "XSEA").index(m.group(1))
            shapes[iset][branch][k] = constants(m.group(2))
    return shapes


def anomalous_shapes(stmts):
    out = {}
    for s in stmts:
        m = re.match(r"(XVAL|XGLU|XSEA)=(.*)$", s)
        if m and m.group(1) not in out:
            expr = canonical(m.group(2))
            if m.group(1) == "XGLU":
                expr = split_factor(expr, GLUON_FACTOR)
            elif m.group(1) == "XSEA":
                expr = split_factor(expr, SEA_FACTOR)
            out[m.group(1)] = constants(expr)
    if sorted(out) != ["XGLU", "XSEA", "XVAL"]:
        raise SystemExit("sasano.F: anomalous shapes not found")
    return [out["XVAL"], out["XGLU"], out["XSEA"]]


def data_value(stmts, name):
    for s in stmts:
        m = re.search(r"(?:^DATA|,)" + name + r"/([^/]*)/", s)
        if m:
            return float(m.group(1))
    raise SystemExit(f"no DATA value of {name}")


def check_constants(files):
    """The constants the program uses as given against the file's basic ones."""
    g = statements(files["sasgam2.F"])
    aem, aem2pi = data_value(g, "AEM"), data_value(g, "AEM2PI")
    frho, fomega, fphi = data_value(g, "FRHO"), data_value(g, "FOMEGA"), data_value(g, "FPHI")
    mrho, mphi = data_value(g, "PMRHO"), data_value(g, "PMPHI")
    checks = [
        ("FACUD", aem * (1 / frho + 1 / fomega), 0.003626013),
        ("FACS", aem / fphi, 0.0003965761),
        ("m_rho^2", mrho ** 2, 0.5929),
        ("m_phi^2", mphi ** 2, 1.0404),
        ("Lambda", data_value(g, "ALAM"), 0.20),
        ("m_c", data_value(g, "PMC"), 1.3),
        ("m_b", data_value(g, "PMB"), 4.6),
        ("u/(u+d)", data_value(g, "FRACU"), 0.8),
        ("anomalous 4/9", 2 * aem2pi * 4 / 9, 0.0010323556),
        ("anomalous 1/9", 2 * aem2pi / 9, 0.00025808890),
        ("Bethe-Heitler 4/9", 3 * aem2pi * 4 / 9, 0.0015485333),
        ("Bethe-Heitler 1/9", 3 * aem2pi / 9, 0.00038713333),
        ("direct", 3 * aem2pi, 0.0034842),
    ]
    for what, got, used in checks:
        if abs(got - used) > 2e-7 * abs(used):
            raise SystemExit(f"constant {what}: the file gives {got}, the program uses {used}")


def cpp_floats(vals):
    return ", ".join(repr(float(v)) + "f" for v in vals)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out = Path(sys.argv[1])
    src = Path(sys.argv[2]) if len(sys.argv) > 2 else \
        ROOT / "data/sources/pdf/pdflib-parametrisations.tar.xz"
    files = read_files(src)
    check_constants(files)
    vmd = vmd_shapes(statements(files["sasvmd.F"]))
    for iset, want in INPUT_SHAPES.items():
        if iset not in vmd or vmd[iset]["input"] != [list(map(float, w)) for w in want]:
            raise SystemExit(f"set {NAMES[iset]}: input shapes {vmd.get(iset)} differ")
        if None in vmd[iset]["evolved"]:
            raise SystemExit(f"set {NAMES[iset]}: an evolved shape is missing")
    ano = anomalous_shapes(statements(files["sasano.F"]))
    width = max(len(c) for i in INPUT_SHAPES for c in vmd[i]["evolved"])
    width = max([width] + [len(c) for c in ano])
    lines = [
        "// Generated by data/generators/gen_sas_tables.py -- do not edit.",
        "// Coefficients of the SaS photon parton densities, version 2 (G.A. Schuler and",
        "// T. Sjostrand, Z. Phys. C 68 (1995) 607), from pdflib/sasvmd.F and pdflib/sasano.F of",
        "// data/sources/pdf/pdflib-parametrisations.tar.xz: for each evolved shape the numeric",
        "// constants of its published expression in the order of appearance (the forms that use",
        "// them are in sas_photon.cpp).",
        '#include "photohadron/sas.hpp"',
        "",
        "namespace voran::sas_data {",
        "",
        "static_assert(kMaxCoefficients >= %d);" % width,
        "",
        "// Vector-meson-dominance shapes of sets 1D, 1M, 2D, 2M: x v, x g, x qbar.",
        "const ShapeCoefficients vmd_shapes[4][3] = {",
    ]
    for iset in sorted(INPUT_SHAPES):
        lines.append("    {// set %s" % NAMES[iset])
        for c in vmd[iset]["evolved"]:
            lines.append("     {%d, {%s}}," % (len(c), cpp_floats(c)))
        lines.append("    },")
    lines += ["};", "", "// Anomalous shapes, common to all sets: x v, x g, x qbar.",
              "const ShapeCoefficients anomalous_shapes[3] = {"]
    for c in ano:
        lines.append("    {%d, {%s}}," % (len(c), cpp_floats(c)))
    lines += ["};", "", "} // namespace voran::sas_data", ""]
    out.write_text("\n".join(lines))
    # In the project's layout (the values unchanged).
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", str(out)], check=True, cwd=ROOT)


if __name__ == "__main__":
    main()
