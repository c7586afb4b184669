#!/usr/bin/env python3
"""Writes src/lowneutron/capture_cascade_tables.hpp, the level schemes of the capture-gamma
cascades of 113Cd(n,g)114Cd and of the nine stable xenon targets (standard library only;
deterministic).  Run by hand after a change of its sources.

usage: gen_capture_cascades.py [OUTPUT]

Source: RIPL-3 discrete level schemes, 2020 release (ENSDF-based; R. Capote et al., Nucl. Data
Sheets 110 (2009) 3107; M. Verpelli and R. Capote Noy, INDC(NDS)-0702 (2015)), the files
z048.dat and z054.dat kept in data/sources/ripl3/.  Per compound nucleus the scheme has n levels:
level 1 the ground state, levels 2 .. n-1 the lowest excited levels of the source, level n the
capture state; at most m transitions a level.

Values of the program's own design, kept as given: the level counts n and transition counts m,
the capture-state and first-excited-level energies, the capture-state transitions of 131Xe
(to levels 18, 17, 16, 13, 12, 11, cumulative 0.1555, 0.2642, 0.4226, 0.8168, 0.9781, 1.0) and
of 135Xe (to 14, 13, 12: 0.2459, 0.3665, 1.0), the share 0.1126 of the 31 primary lines of
114Cd and its continuum weights 0.017311 (level 1), 0.18135 (level 2), 0.8874 (levels 65-67).

Rules where the source gives nothing (no source here gives capture-state primaries):
* the 31 primary lines of 114Cd share 0.1126 equally and go to levels 32 down to 2;
* the continuum weights of 114Cd between levels 2 and 65 are linear in the level number;
* a capture state whose transitions are not given decays to the ground state in one photon;
* a level of the source without gamma transitions decays to the ground state in one photon;
* a level whose transitions the source lists without branching shares them equally;
* the branching of a level is its transition probabilities Pe (electromagnetic decay, gamma plus
  conversion) normalised to 1, transitions of probability 0 left out;
* excited levels below the given first excited level are left out (the 11/2- isomer of 133Xe at
  233.2 keV), and a transition to a level left out goes to the ground state.
"""
import lzma
import os
import shutil
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OUT = os.path.join(REPO, "src", "lowneutron", "capture_cascade_tables.hpp")
SOURCES = {48: os.path.join(REPO, "data", "sources", "ripl3", "z048.dat.xz"),
           54: os.path.join(REPO, "data", "sources", "ripl3", "z054.dat.xz")}

# name, Z, compound A, n, m, capture state (keV), first excited level (keV)
SCHEMES = [
    ("cd114", 48, 114, 67, 32, "9042.7", "558.46"),
    ("xe125", 54, 125, 80, 25, "7603.33", "111.78"),
    ("xe127", 54, 127, 46, 13, "7223.01", "124.75"),
    ("xe129", 54, 129, 28, 10, "6907.79", "39.58"),
    ("xe130", 54, 130, 72, 46, "9255.8", "536.09"),
    ("xe131", 54, 131, 19, 7, "6605.15", "80.19"),
    ("xe132", 54, 132, 30, 19, "8935.18", "667.72"),
    ("xe133", 54, 133, 13, 6, "6440.08", "262.7"),
    ("xe135", 54, 135, 15, 8, "6382.52", "288.45"),
    ("xe137", 54, 137, 32, 29, "4025.47", "601.05"),
]
CAPTURE_ROWS = {"xe131": [(18, "0.1555"), (17, "0.2642"), (16, "0.4226"), (13, "0.8168"),
                          (12, "0.9781"), (11, "1.0")],
                "xe135": [(14, "0.2459"), (13, "0.3665"), (12, "1.0")]}
CD_PRIMARIES, CD_PRIMARY_SUM = 31, "0.1126"
CD_CONTINUUM = {1: "0.017311", 2: "0.18135", 65: "0.8874", 66: "0.8874", 67: "0.8874"}


def read_ripl(path):
    """{A: [(number, E keV text, [(final, Pe)])]} of one RIPL-3 level file."""
    with lzma.open(path, "rt", encoding="latin-1") as f:
        lines = f.read().splitlines()
    out, i = {}, 0
    while i < len(lines):
        head = lines[i]
        a, nol = int(head[5:10]), int(head[15:20])
        i += 1
        levels = []
        for _ in range(nol):
            lv = lines[i]
            i += 1
            number, emev = int(lv[0:3]), lv[4:14].strip()
            ng = int(lv[34:37]) if lv[34:37].strip() else 0
            gammas = []
            for _ in range(ng):
                g = lines[i]
                i += 1
                gammas.append((int(g[39:43]), float(g[66:76])))
            levels.append((number, kev(emev), gammas))
        out[a] = levels
    return out


def kev(mev_text):
    """The level energy of the source (MeV, six decimals) in keV, as an exact decimal text."""
    whole, _, frac = mev_text.partition(".")
    frac = (frac + "000000")[:6]
    s = (whole + frac[:3]).lstrip("0") or "0"
    s = s + "." + frac[3:]
    s = s.rstrip("0").rstrip(".")
    return s if s else "0"


def scheme(name, z, a, n, m, ecap, efirst, ripl):
    levels = ripl[a]
    if levels[0][1] != "0":
        raise SystemExit(f"{name}: the first level of the source is not the ground state")
    # Excited levels from the given first one on.
    start = next(k for k, lv in enumerate(levels)
                 if k > 0 and abs(float(lv[1]) - float(efirst)) < 0.05)
    kept = [levels[0]] + levels[start:start + n - 2]
    if len(kept) != n - 1:
        raise SystemExit(f"{name}: the source has too few levels")
    table_of = {lv[0]: k + 1 for k, lv in enumerate(kept)}
    energies = ["0"] + [lv[1] for lv in kept[1:]] + [ecap]
    energies[1] = efirst
    rows = [[]]  # ground state
    for k, (number, e, gammas) in enumerate(kept[1:], start=2):
        if not gammas:
            lines = [(1, 1.0)]
        else:
            if sum(pe for _, pe in gammas) > 0:
                shares = [(f, pe) for f, pe in gammas if pe > 0]
            else:
                shares = [(f, 1.0) for f, _ in gammas]
            merged = {}
            for f, w in shares:
                t = table_of.get(f, 1)
                merged[t] = merged.get(t, 0.0) + w
            total = sum(merged.values())
            c, lines = 0.0, []
            for t, w in merged.items():
                c += w / total
                lines.append((t, c))
            lines[-1] = (lines[-1][0], 1.0)
        rows.append([(t, repr(float(c))) for t, c in lines])
    # The capture state.
    if name == "cd114":
        rows.append([(CD_PRIMARIES + 2 - k,
                      CD_PRIMARY_SUM if k == CD_PRIMARIES
                      else repr(float(CD_PRIMARY_SUM) * k / CD_PRIMARIES))
                     for k in range(1, CD_PRIMARIES + 1)])
    else:
        rows.append([(t, c) for t, c in CAPTURE_ROWS.get(name, [(1, "1.0")])])
    for k, row in enumerate(rows, start=1):
        if len(row) > m:
            raise SystemExit(f"{name}: level {k} has {len(row)} transitions, more than {m}")
        for t, _ in row:
            if not 1 <= t < k or float(energies[t - 1]) >= float(energies[k - 1]):
                raise SystemExit(f"{name}: level {k} decays to level {t}, not below it")
    if name != "cd114" and rows[1] != [(1, "1.0")]:
        raise SystemExit(f"{name}: level 2 does not decay to the ground state alone")
    return energies, rows


def continuum(n):
    lo, hi = float(CD_CONTINUUM[2]), float(CD_CONTINUUM[65])
    return [CD_CONTINUUM[a] if a in CD_CONTINUUM else repr(lo + (hi - lo) * (a - 2) / 63)
            for a in range(1, n + 1)]


def wrap(items, indent="    ", width=98):
    out, line = [], indent
    for item in items:
        piece = item + ", "
        if len(line) + len(piece) > width:
            out.append(line.rstrip())
            line = indent
        line += piece
    if line.strip():
        out.append(line.rstrip())
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    ripl = {z: read_ripl(p) for z, p in SOURCES.items()}
    lines = [
        "// Generated by data/generators/gen_capture_cascades.py: do not edit.",
        "// Level schemes of the capture-gamma cascades of 113Cd(n,g)114Cd and of the stable xenon",
        "// targets: per compound nucleus the level energies (keV; level 1 the ground state, level n",
        "// the capture state) and per level its transitions (final level, cumulative probability).",
        "// Source: RIPL-3 discrete level schemes, 2020 release (ENSDF-based), files z048.dat and",
        "// z054.dat (data/sources/ripl3/). The level and transition counts, the capture-state and",
        "// first-excited-level energies, the capture-state rows of 131Xe and 135Xe and the primary",
        "// share and continuum weights of 114Cd are the program's own; the rules that fill what no",
        "// source gives are listed at the top of the generator.",
        "#pragma once",
        "",
        "namespace voran::capture_cascade_tables {",
        "",
        "// One transition: the level reached and the cumulative probability of the level's",
        "// transitions up to this one.",
        "struct Line {",
        "  int level;",
        "  double cumulative;",
        "};",
        "",
    ]
    for name, z, a, n, m, ecap, efirst in SCHEMES:
        energies, rows = scheme(name, z, a, n, m, ecap, efirst, ripl[z])
        first = [0]
        for row in rows:
            first.append(first[-1] + len(row))
        lines.append(f"// {a}{'Cd' if z == 48 else 'Xe'}: {n} levels, at most {m} transitions a level.")
        lines.append(f"inline constexpr int n{name} = {n}, m{name} = {m};")
        lines.append(f"inline constexpr double e{name}[{n}] = {{")
        lines += wrap(energies)
        lines.append("};")
        lines.append(f"// Transitions of level i: l{name}[f{name}[i - 1]] .. l{name}[f{name}[i] - 1].")
        lines.append(f"inline constexpr int f{name}[{n + 1}] = {{")
        lines += wrap([str(v) for v in first])
        lines.append("};")
        lines.append(f"inline constexpr Line l{name}[{first[-1]}] = {{")
        lines += wrap([f"{{{t}, {c}}}" for row in rows for t, c in row])
        lines.append("};")
        if name == "cd114":
            lines.append("// Cumulative weights, before normalisation, of the two-photon continuum")
            lines.append("// cascades of the capture state by the level they end on.")
            lines.append(f"inline constexpr double x{name}[{n}] = {{")
            lines += wrap(continuum(n))
            lines.append("};")
        lines.append("")
    lines += ["} // namespace voran::capture_cascade_tables", ""]
    with open(out, "w") as f:
        f.write("\n".join(lines))
    # The project's formatting, so that the format check passes on the generated file.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", out], check=True,
                       cwd=os.path.dirname(os.path.abspath(out)))


if __name__ == "__main__":
    main()
