"""The natural isotopic compositions of the elements.

For the twelve elements whose standard atomic weight IUPAC gives as an interval (H, Li, B, C, N,
O, Mg, Si, S, Cl, Br, Tl: J. Meija et al., Atomic weights of the elements 2013, Pure Appl. Chem.
88 (2016) 265) NUBASE2020 gives the midpoint of the interval (lithium 1.9-7.8 % 6Li as 4.85 %),
which is no material's composition: those take IUPAC's representative isotopic composition
(data/sources/iupac/isotopic_compositions_1997.csv.xz, K.J.R. Rosman and P.D.P. Taylor, Pure
Appl. Chem. 70 (1998) 217), the composition of the reference materials the measurements and the
evaluations of natural elements assume (lithium 7.59 % 6Li).  Every other element keeps
NUBASE2020's abundances ("IS="), which follow IUPAC's later measurements where those revised the
1997 table (zinc, germanium, argon, mercury, uranium 0.7204 % 235U ...).  The neutron library's
natural media (generate.py) and the program's own natural isotopes (gen_nuclear_data.py,
nuclear.bin) both take their compositions from here."""

import lzma
import os

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sources", "iupac",
                                      "isotopic_compositions_1997.csv.xz"))
CITATION = ("IUPAC representative isotopic compositions, K.J.R. Rosman and P.D.P. Taylor, "
            "Isotopic compositions of the elements 1997, Pure Appl. Chem. 70 (1998) 217, for H, Li, B, "
            "C, N, O, Mg, Si, S, Cl, Br, Tl (the elements of interval atomic weights, Pure Appl. Chem. "
            "88 (2016) 265)")
# The elements whose standard atomic weight is an interval (Pure Appl. Chem. 88 (2016) 265)
INTERVAL_ELEMENTS = (1, 3, 5, 6, 7, 8, 12, 14, 16, 17, 35, 81)


def representative(path=SOURCE):
    """{z: {a: percent}} of the table; a malformed line, a share outside (0, 100] or an element
    whose shares do not sum to 100 within 0.01 stops, naming the file and line."""
    out = {}
    lines = {}
    with lzma.open(path, "rt") as f:
        for n, line in enumerate(f, 1):
            if line.startswith("#") or line.startswith("z,"):
                continue
            cols = line.rstrip("\n").split(",")
            try:
                z, a, pct = int(cols[0]), int(cols[2]), float(cols[3])
            except (ValueError, IndexError):
                raise SystemExit("%s line %d: not 'z,symbol,a,percent,uncertainty': %r" % (path, n, line))
            if len(cols) != 5 or not 1 <= z <= 118 or a < z or not 0.0 < pct <= 100.0 or a in out.get(z, {}):
                raise SystemExit("%s line %d: isotope %d-%d with %r %% out of range or repeated"
                                 % (path, n, z, a, cols[3] if len(cols) > 3 else ""))
            out.setdefault(z, {})[a] = pct
            lines[z] = n
    for z, isos in out.items():
        if abs(sum(isos.values()) - 100.0) > 0.01:
            raise SystemExit("%s line %d: the shares of element %d sum to %.6g %%, not 100"
                             % (path, lines[z], z, sum(isos.values())))
    return out


def natural(nubase_abundances):
    """{z: {a: percent}} of every element NUBASE gives abundances for (nubase_abundances,
    {z: {a: percent}}): the IUPAC table's representative composition for the elements of
    INTERVAL_ELEMENTS, NUBASE's for the others."""
    iupac = representative()
    missing = [z for z in INTERVAL_ELEMENTS if z not in iupac]
    if missing:
        raise SystemExit("%s: no composition of element(s) %s" % (SOURCE, missing))
    return {z: dict(iupac[z] if z in INTERVAL_ELEMENTS else isos) for z, isos in nubase_abundances.items()}

