#!/usr/bin/env bash
# Photons of 8 to 30 MeV through a tungsten plate and a plate of copper-63: the (gamma,n),
# (gamma,2n), (gamma,p) and (gamma,alpha) residues each plate's RESNUCLE scores against the
# plate's own photon fluence (USRTRACK) folded with the cross sections of the ENDF/B-VIII.1
# photonuclear evaluations (data/sources/endfb81/photonuclear-subset.tar.xz, read here on their
# own): the residue's yield times the MT5 cross section for an evaluation in one lump, the
# cross sections of the reactions that leave it for one evaluated reaction by reaction. Each
# within 3 % or four standard errors of its count, whichever is wider. The listing names the
# channels whose spectrum stands in for one the evaluation lacks.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd); repo=$(cd "$here/../.." && pwd)
/usr/bin/python3 - "$work" "$here" "$repo" <<'PY'
import math, os, sys, tarfile
work, here, repo = sys.argv[1:4]
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(repo, "tests", "data"))
import binary_records
import resnucle_listing
from check_photonuclear_emission import Cursor, lin, num, rows

SOURCE = os.path.join(repo, "data", "sources", "endfb81", "photonuclear-subset.tar.xz")
AVOGADRO = 0.602214076  # per mol, times 1e24 (barn = 1e-24 cm2)
# Emitted (A, Z) of the reactions read from files evaluated reaction by reaction.
MT_AZ = {16: (2, 0), 17: (3, 0), 22: (5, 2), 28: (2, 1), 103: (1, 1), 104: (2, 1), 105: (3, 1),
         106: (3, 2), 107: (4, 2), 111: (2, 2)}
for mt in range(50, 92):
    MT_AZ[mt] = (1, 0)


def tab1(c):
    h = c.line()
    c.many(2 * int(h[4]))
    v = c.many(2 * int(h[5]))
    return h, v[0::2], v[1::2]


def evaluations(names):
    """{name: lines} of the evaluations named, in one pass through the compressed archive."""
    found = {}
    with tarfile.open(SOURCE, "r:xz") as tar:
        for m in tar:
            name = next((n for n in names if m.name.endswith(n)), None)
            if name is not None and name not in found:
                found[name] = tar.extractfile(m).read().decode("ascii").splitlines()
            if len(found) == len(names):
                break
    missing = sorted(set(names) - set(found))
    if missing:
        raise SystemExit(f"{SOURCE}: no evaluation {', '.join(missing)}")
    return found


def residue_cross_sections(lines):
    """{(A, Z) of the residue: (energies eV, cross section b)} of an evaluation."""
    za = int(num(lines[1][0:11]))
    a, z = za % 1000, za // 1000
    out = {}
    if rows(lines, 3, 5):
        c = Cursor(rows(lines, 3, 5))
        c.line()
        _, e5, s5 = tab1(c)
        c = Cursor(rows(lines, 6, 5))
        nk = int(c.line()[4])
        for _ in range(nk):
            h, e, y = tab1(c)
            zap, law = int(h[0]), int(h[3])
            if zap > 2004:
                out[(zap % 1000, zap // 1000)] = (e5, [s * lin(e, y, x) for x, s in zip(e5, s5)])
            # Skip the product's law (LAW 1: a TAB2 of LIST records).
            if law == 1:
                g = c.line()
                c.many(2 * int(g[4]))
                for _ in range(int(g[5])):
                    head = c.line()
                    c.many(int(head[4]))
            elif law != 0:
                raise SystemExit(f"{name}: residue law {law}")
        return a, z, out
    for mt, (da, dz) in MT_AZ.items():
        r = rows(lines, 3, mt)
        if not r:
            continue
        c = Cursor(r)
        c.line()
        _, e, s = tab1(c)
        key = (a - da, z - dz)
        if key in out:
            grid = sorted(set(out[key][0]) | set(e))
            out[key] = (grid, [lin(out[key][0], out[key][1], x) + lin(e, s, x) for x in grid])
        else:
            out[key] = (e, s)
    return a, z, out


def fluence(path):
    """[(E low, E high, fluence per GeV per cm2 per photon)] of a one-estimator USRTRACK file."""
    recs = binary_records.records(path)
    values = binary_records.floats(recs[-1])
    lo, hi = 0.008, 0.030
    w = (hi - lo) / len(values)
    return [(lo + i * w, lo + (i + 1) * w, v) for i, v in enumerate(values)]


def folded(flu, xs, atoms):
    """Residues per cm3 per photon: atoms per cm3 times the fluence folded with the cross
    section (each 0.25 MeV bin on 10 points)."""
    e, s = xs
    tot = 0.0
    for lo, hi, phi in flu:
        for k in range(10):
            x = 1e9 * (lo + (k + 0.5) * (hi - lo) / 10)
            tot += phi * (hi - lo) / 10 * lin(e, s, x) * 1e-24
    return atoms * tot


matrices, value = resnucle_listing.listing(f"{work}/fort.11", 80, 45, 2)
histories = 2000000
# Tungsten of 19.3 g/cm3 with the natural shares of the program's isotope table (atom shares).
tungsten = {182: 0.2650, 183: 0.1431, 184: 0.3064, 186: 0.2843}
w_atoms = 19.3 * AVOGADRO / 183.84 * 1e24
plates = [
    ("tungsten", matrices[0], fluence(f"{work}/fort.31"),
     {f"g-074_W_{a}.endf": w_atoms * f for a, f in tungsten.items()},
     [("186W(g,2n) 184W", 184, 74), ("183W(g,n)+184W(g,2n) 182W", 182, 74),
      ("182W(g,n) 181W", 181, 74),
      # W-182, W-183 and W-186 give their (g,p), (g,t) and (g,alpha) no spectrum: W-184's stands
      # in (the listing says so), and these residues come at the evaluations' rates.
      ("186W(g,p) 185Ta", 185, 73), ("184W(g,p)+186W(g,t) 183Ta", 183, 73),
      ("183W(g,p)+184W(g,np) 182Ta", 182, 73), ("182W(g,p)+183W(g,np) 181Ta", 181, 73),
      ("182W(g,alpha) 178Hf", 178, 72)]),
    ("copper-63", matrices[1], fluence(f"{work}/fort.32"),
     {"g-029_Cu_063.endf": 8.96 * AVOGADRO / 62.9296 * 1e24},
     [("63Cu(g,n) 62Cu", 62, 29), ("63Cu(g,2n) 61Cu", 61, 29), ("63Cu(g,p) 62Ni", 62, 28),
      ("63Cu(g,alpha) 59Co", 59, 27), ("63Cu(g,np) 61Ni", 61, 28)]),
]
bad = 0
sources = evaluations([name for plate in plates for name in plate[3]])
for plate, matrix, flu, isotopes, residues in plates:
    xs = {}
    for name, atoms in isotopes.items():
        _, _, table = residue_cross_sections(sources[name])
        for key, t in table.items():
            xs.setdefault(key, []).append((t, atoms))
    for label, a, z in residues:
        want = sum(folded(flu, t, atoms) for t, atoms in xs.get((a, z), []))
        got = value(matrix, a, z)
        # The counts behind the score: residues of one biased interaction carry about the
        # weight of the photonuclear interaction biasing (0.01 of a photon): the standard
        # error of a count of n is sqrt(n).
        per_count = 0.01 / (23.56194 if plate == "copper-63" else 7.853982) / histories
        n = want / per_count
        tol = max(0.03 * want, 4 * math.sqrt(max(n, 1.0)) * per_count)
        ok = abs(got - want) <= tol
        bad += not ok
        print(f"{plate}: {label}: {got:.4e} per cm3 per photon, fluence times evaluation "
              f"{want:.4e} (ratio {got / want if want else float('nan'):.4f}, "
              f"{math.sqrt(max(n, 1.0)):.0f}/{n:.0f} counts){'' if ok else '  <-- differs'}")
sys.exit(1 if bad else 0)
PY
