"""Reads the RIPL-3 discrete level schemes (2020 release) kept in
data/sources/ripl3/levels_2020.tar.xz (standard library only).

read_levels(zs) returns {(A, Z): nucleus} for the charges zs, each nucleus a dict with the header
numbers (nol levels, nog gammas, nmax, nc completeness counts) and "levels", a list of dicts
(energy MeV, spin (-1 unknown), parity (+1, -1, 0 unknown), half-life s (0 unknown or stable),
gammas: list of (final level, E_gamma MeV, Pg, Pe, ICC)), level 1 the ground state.
"""
import lzma
import os
import tarfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = os.path.join(REPO, "data", "sources", "ripl3", "levels_2020.tar.xz")


def _float(s):
    s = s.strip()
    return float(s) if s else 0.0


def _parse(text):
    out = {}
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        h = lines[i]
        i += 1
        if len(h) < 35 or not h[5:10].strip():
            continue
        a, z = int(h[5:10]), int(h[10:15])
        nol, nog, nmax, nc = int(h[15:20]), int(h[20:25]), int(h[25:30]), int(h[30:35])
        levels = []
        for _ in range(nol):
            ln = lines[i]
            i += 1
            ng = int(ln[34:37]) if ln[34:37].strip() else 0
            level = {
                "energy": _float(ln[4:14]),
                "spin": _float(ln[15:20]),
                "parity": int(ln[20:23]) if ln[20:23].strip() else 0,
                "t12": _float(ln[24:34]),
                "gammas": [],
            }
            for _ in range(ng):
                g = lines[i]
                i += 1
                level["gammas"].append((int(g[39:43]), _float(g[44:54]), _float(g[55:65]),
                                        _float(g[66:76]), _float(g[77:87])))
            levels.append(level)
        out[(a, z)] = {"nol": nol, "nog": nog, "nmax": nmax, "nc": nc, "levels": levels}
    return out


def read_levels(zs, path=LEVELS):
    out = {}
    with tarfile.open(path, "r:xz") as tar:
        for z in sorted(set(zs)):
            member = tar.getmember(f"levels/z{z:03d}.dat")
            out.update(_parse(tar.extractfile(member).read().decode("ascii", "replace")))
    return out
