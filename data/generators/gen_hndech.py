#!/usr/bin/env python3
"""Generates src/records/hndech_data.hpp: the decay table of the dual-parton-model generator's
210 particles (602 channels: branching ratio, up to three products, an eight-character label)
and the first and last channel k1, k2 of every particle.

Sources
-------
* The generator's fixed rows (kept exactly): K0 -> 0.5 K0S, 0.5 K0L; PI0 -> 0.99 gamma gamma,
  0.01 gamma e+ e-; N*++12 -> 1.0 p pi+; N*+ 12 -> 0.67 p pi0, 0.33 n pi+; K+ -> 0.64 mu+ nu,
  0.21 pi+ pi0, 0.06 pi+ pi+ pi-, 0.02 pi+ pi0 pi0, 0.03 mu+ pi0 nu, 0.04 e+ pi0 nu; P -> 1.0 P.
* The hadron table of the transport, src/particles/particle_data.cpp (written by
  data/generators/gen_particle_tables.py from the Particle Data Group's Review of Particle
  Physics 2026: the dominant decay modes of the summary tables, normalised per particle), read
  here for every other particle.
* Names, masses and PDG codes of the generator's particles: src/records/dtpart.cpp; charges and
  baryon numbers: src/records/dtpart_properties.hpp (data/generators/gen_dtpart_properties.py),
  whose list of entries that follow another state than their code names is taken over.

Rules
-----
* Channels 1..307 hold the particles 1..94 in index order (the low-energy model copies exactly
  these), channels 308..602 the particles 95..210.  Within 1..94 every product is one of the
  particles 1..94: a muon or tau neutrino is written as the electron neutrino of the same kind
  (5, 6), as the fixed K+ row does, and a channel with another product outside 1..94 is dropped.
  The channels left at the end of each block are blank (label "BLANK", weight 0, no products)
  and belong to no particle.
* Stable on the generator's time scale (one channel of weight 1 naming the particle itself):
  the particles of mean life 1e-6 s and longer (nucleons, electrons, muons, photon, neutrinos)
  and the blank entries 26..30 and 210.
* Symmetric partners of the fixed rows follow them: K- is the charge conjugate of K+, AK0 decays
  as K0; N*012, N*-12 are the isospin mirrors of N*+ 12, N*++12 (the same Clebsch-Gordan
  shares), AN--12 .. AN*+12 their charge conjugates.
* A particle with a PDG code decays as the hadron-table entry of the same state (its code, or the
  state of the follow list; the entry of the same index when several carry it), its products
  mapped to the generator's indices by their states.
* PROVISIONAL: particles without a PDG code, and those whose state has no entry in the hadron
  table (L02030, N*++16 .. N*-16 and AN--16 .. AN*+16, N*+18, N*018, K*+146 .. AK0146), decay as
  the hadron-table entry of the same index and name (the same state or the neighbouring one of
  equal quantum numbers), except the multi-particle pseudo-states PIN++ .. K-NPI (81..92): each
  decays into every charge combination of the particles it stands for (nucleon and two pions,
  nucleon-nucleon-pion, antinucleon-nucleon-pion, kaon-nucleon-pion) with equal weight.
* A hadron-table channel of more than three products is written with three by joining pion pairs
  into rho mesons of the same charge (pi+ pi- -> RHO077, pi+ pi0 -> RHO+77, pi- pi0 -> RHO-77),
  first pairs first, as long as the products stay below the parent's mass; channels of zero
  weight, of a product without an index of the generator, of more than three products after
  the joining, or closed at the generator's nominal masses are dropped; channels with the same
  products are merged, and so is a channel that is another channel of the particle with one
  photon more (inner bremsstrahlung, such as RHO077 -> pi+ pi- gamma), into that channel.
* Channels below a share of MIN_SHARE (1e-3) are dropped, and a particle keeps at most
  MAX_CHANNELS (12) channels (the largest), and a particle above 94 that the generator's decay step keeps stable
  in its events (the weakly decaying hyperons, charmed hadrons and the tau) at most
  MAX_KEPT_STABLE (5); the shares of the dropped channels go to the kept ones in proportion,
  so that every particle's channels add up to 1.

Usage: gen_hndech.py [output file]
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "src/records/hndech_data.hpp")

sys.path.insert(0, os.path.join(ROOT, "data", "generators"))
from gen_dtpart_properties import FOLLOW  # noqa: E402  (states the particle table follows)

N_CHANNELS = 602
N_SHARED = 94          # particles copied by the low-energy model
SHARED_CHANNELS = 307  # their channels
MIN_SHARE = 1e-3
MAX_CHANNELS = 12
MAX_KEPT_STABLE = 5
# particles that the generator's decay step keeps stable in its events
KEPT_STABLE = (set(range(1, 31)) | set(range(97, 104)) | {109} | set(range(115, 123))
               | set(range(131, 161)))
STABLE_LIFE = 1e-6     # s
BLANKS = {26, 27, 28, 29, 30, 210}

PI_PLUS, PI_MINUS, PI_ZERO = 13, 14, 23
PHOTON = 7
RHO_PLUS, RHO_ZERO, RHO_MINUS = 32, 33, 34


# ---------------------------------------------------------------- sources
def read_hadron_table():
    src = open(os.path.join(ROOT, "src/particles/particle_data.cpp")).read()
    rows = src.split("constinit const HadronRow hadron")[1].split("};")[0]
    hadron = {}
    num = r"(-?[0-9.e+-]+)"
    pat = (r'\{"([^"]*)", ' + ", ".join([num] * 10) + r"\},\s*// (-?\d+)")
    for m in re.finditer(pat, rows):
        hadron[int(m.group(12))] = dict(name=m.group(1), mass=float(m.group(2)),
                                        charge=int(m.group(5)), baryon=int(m.group(6)),
                                        k1=int(m.group(9)), k2=int(m.group(10)))
    rows = src.split("constinit const ChannelRow channel")[1].split("};")[0]
    channel = {}
    for m in re.finditer(r'\{"([^"]*)", ([-0-9.e+]+), \{(-?\d+), (-?\d+), (-?\d+)\}\},\s*// (-?\d+)',
                         rows):
        channel[int(m.group(6))] = (float(m.group(2)), [int(m.group(i)) for i in (3, 4, 5)])
    codes = src.split("constinit const int khmcin")[1].split("};")[0].split("{", 1)[1]
    code = {i - 6: int(x) for i, x in enumerate(c for c in codes.replace("\n", "").split(",")
                                                if c.strip())}
    assert len(hadron) > 400 and len(channel) > 1700 and len(code) > 400
    return hadron, channel, code


def read_particles():
    src = open(os.path.join(ROOT, "src/records/dtpart.cpp")).read()
    rows = re.findall(r'\{"([^"]*)", ([0-9.e-]+)f, (-?\d+)\},\s*// (\d+)', src)
    assert len(rows) == 210, len(rows)
    prop = open(os.path.join(ROOT, "src/records/dtpart_properties.hpp")).read()

    def block(name, kind):
        body = prop.split(f"inline constexpr {kind} {name}[210] = {{")[1].split("};")[0]
        vals = [v for v in body.replace("\n", " ").split(",") if v.strip()]
        assert len(vals) == 210, name
        return [float(v) if kind == "double" else int(v) for v in vals]

    charge, baryon = block("kCharge", "int"), block("kBaryon", "int")
    life = block("kLifetime", "double")
    parts = {}
    for j, (name, mass, pdg, _) in enumerate(rows, start=1):
        pdg = int(pdg)
        parts[j] = dict(name=name, mass=float(mass), pdg=pdg, charge=charge[j - 1],
                        baryon=baryon[j - 1], life=life[j - 1],
                        state=FOLLOW.get(j, pdg) if pdg not in (0, 99999) else None)
    return parts


# ---------------------------------------------------------------- fixed rows
FIXED = {
    1: [(1.0, (1,))],
    15: [(0.64, (10, 5)), (0.21, (13, 23)), (0.06, (13, 13, 14)), (0.02, (13, 23, 23)),
         (0.03, (10, 23, 5)), (0.04, (4, 23, 5))],
    23: [(0.99, (7, 7)), (0.01, (7, 4, 3))],
    24: [(0.5, (19,)), (0.5, (12,))],
    53: [(1.0, (1, 13))],
    54: [(0.67, (1, 23)), (0.33, (8, 13))],
}
LEPTON_CONJ = {3: 4, 4: 3, 5: 6, 6: 5, 10: 11, 11: 10, 13: 14, 14: 13, 23: 23, 7: 7, 1: 2, 8: 9,
               19: 19, 12: 12}


def symmetric_rows():
    rows = {}
    rows[16] = [(w, tuple(LEPTON_CONJ[p] for p in ps)) for w, ps in FIXED[15]]
    rows[25] = list(FIXED[24])
    iso = {1: 8, 8: 1, 13: 14, 14: 13, 23: 23}
    rows[55] = [(w, tuple(iso[p] for p in ps)) for w, ps in FIXED[54]]
    rows[56] = [(w, tuple(iso[p] for p in ps)) for w, ps in FIXED[53]]
    anti = {1: 2, 8: 9, 13: 14, 14: 13, 23: 23}
    for a, b in ((67, 53), (68, 54), (69, 55), (70, 56)):
        src = FIXED.get(b) or rows[b]
        rows[a] = [(w, tuple(anti[p] for p in ps)) for w, ps in src]
    return rows


# ---------------------------------------------------------------- pseudo-states
def charge_combinations(parts, kinds, charge):
    """Every ordered choice of one member of each kind with the given total charge."""
    out = [()]
    for kind in kinds:
        out = [c + (m,) for c in out for m in kind]
    seen, res = set(), []
    for c in out:
        if sum(parts[p]["charge"] for p in c) != charge:
            continue
        key = tuple(sorted(c))
        if key not in seen:
            seen.add(key)
            res.append(c)
    return res


NUCLEON, ANTINUCLEON, PION = (1, 8), (2, 9), (13, 23, 14)
KAON, ANTIKAON = (15, 24), (16, 25)
PSEUDO = {81: (NUCLEON, PION, PION), 82: (NUCLEON, PION, PION), 83: (NUCLEON, PION, PION),
          84: (NUCLEON, PION, PION), 85: (NUCLEON, NUCLEON, PION), 86: (NUCLEON, NUCLEON, PION),
          87: (ANTINUCLEON, NUCLEON, PION), 88: (ANTINUCLEON, NUCLEON, PION),
          89: (KAON, NUCLEON, PION), 90: (ANTIKAON, NUCLEON, PION), 91: (KAON, NUCLEON, PION),
          92: (ANTIKAON, NUCLEON, PION)}


# ---------------------------------------------------------------- mapping
class Mapper:
    def __init__(self, parts, hadron, code):
        self.parts, self.hadron, self.code = parts, hadron, code
        self.by_state = {}
        for j, p in parts.items():
            if p["state"] is not None:
                self.by_state.setdefault(p["state"], []).append(j)

    def product(self, t, low):
        """Generator index of hadron-table entry t; low: the parent is one of 1..94."""
        special = {26: 23, 29: 31}
        if t in special:
            return special[t]
        c = self.code.get(t, 0)
        if c in (12, 14, 16):  # neutrinos
            return 5 if low else {12: 5, 14: 135, 16: 133}[c]
        if c in (-12, -14, -16):
            return 6 if low else {-12: 6, -14: 136, -16: 134}[c]
        if c not in (0, 9999, 99999):
            cands = self.by_state.get(c, [])
            if not cands:
                return t if self.same_slot(t) else None
            if t in cands:
                best = t
            else:
                best = min(cands)
            if low and best > N_SHARED:
                inside = [k for k in cands if k <= N_SHARED]
                best = inside[0] if inside else best
            return best
        return t if self.same_slot(t) else None

    def same_slot(self, t):
        """Entry t of the hadron table is the code-less particle t of the generator's table."""
        if not 1 <= t <= 210 or self.parts[t]["pdg"] != 99999 or t not in self.hadron:
            return False
        h, p = self.hadron[t], self.parts[t]
        return (h["charge"], h["baryon"]) == (p["charge"], p["baryon"])

    def source_entry(self, j):
        """Hadron-table entry whose channels particle j takes, and whether that is provisional."""
        s = self.parts[j]["state"]
        if s is not None:
            ts = [t for t, c in self.code.items() if c == s and t in self.hadron]
            if ts:
                return (j if j in ts else min(ts)), False
        if j in self.hadron:
            h, p = self.hadron[j], self.parts[j]
            assert (h["charge"], h["baryon"]) == (p["charge"], p["baryon"]), (j, h, p)
            return j, True
        raise SystemExit(f"no hadron-table entry for particle {j}")


def unpack(words):
    """Products of a hadron-table channel: the words mod 1000, then the words div 1000."""
    first = [w % 1000 for w in words if w % 1000 != 0]
    second = [w // 1000 for w in words if w // 1000 != 0]
    return first + second


def join_pions(prods, parent_mass, mass):
    prods = list(prods)
    pairs = [((PI_PLUS, PI_MINUS), RHO_ZERO), ((PI_PLUS, PI_ZERO), RHO_PLUS),
             ((PI_MINUS, PI_ZERO), RHO_MINUS)]
    while len(prods) > 3:
        done = False
        for (a, b), rho in pairs:
            if a in prods and b in prods:
                trial = list(prods)
                trial.remove(a)
                trial.remove(b)
                trial.append(rho)
                if sum(mass(p) for p in trial) < parent_mass:
                    prods, done = trial, True
                    break
        if not done:
            return None
    return prods


def merge_channels(rows):
    """Channels with the same products become one; a channel that is another channel of the
    particle with one photon more (inner bremsstrahlung) is merged into that channel."""
    out = []
    for w, ps in rows:
        key = tuple(sorted(ps))
        for i, (w0, p0) in enumerate(out):
            if tuple(sorted(p0)) == key:
                out[i] = (w0 + w, p0)
                break
        else:
            out.append((w, ps))
    keys = [tuple(sorted(ps)) for _, ps in out]
    weights = [w for w, _ in out]
    radiative = set()
    for i, (w, ps) in enumerate(out):
        if PHOTON in ps and len(ps) == 3:
            rest = list(ps)
            rest.remove(PHOTON)
            if tuple(sorted(rest)) in keys:
                weights[keys.index(tuple(sorted(rest)))] += w
                radiative.add(i)
    return [(weights[i], out[i][1]) for i in range(len(out)) if i not in radiative]


def label(parts, prods):
    s = "".join(parts[p]["name"].replace(" ", "") for p in prods)
    return s[:8]


# ---------------------------------------------------------------- the table
def build():
    hadron, channel, code = read_hadron_table()
    parts = read_particles()
    mapper = Mapper(parts, hadron, code)
    mass = lambda p: parts[p]["mass"]
    sym = symmetric_rows()
    table, notes = {}, {}
    for j in range(1, 211):
        p = parts[j]
        low = j <= N_SHARED
        if j in FIXED:
            table[j] = [(w, tuple(ps)) for w, ps in FIXED[j]]
            notes[j] = "fixed"
            continue
        if j in BLANKS or p["life"] >= STABLE_LIFE:
            table[j] = [(1.0, (j,))]
            notes[j] = "stable"
            continue
        if j in sym:
            table[j] = sym[j]
            notes[j] = "symmetric partner of a fixed row"
            continue
        if j in PSEUDO:
            combos = charge_combinations(parts, PSEUDO[j], p["charge"])
            assert combos, j
            table[j] = [(1.0 / len(combos), c) for c in combos]
            notes[j] = "provisional: charge combinations"
            continue
        t, provisional = mapper.source_entry(j)
        h = hadron[t]
        rows = []
        for c in range(h["k1"], h["k2"] + 1):
            w, words = channel[c]
            if w <= 0:
                continue
            tp = unpack(words)
            prods = [mapper.product(x, low) for x in tp]
            if any(x is None for x in prods):
                continue
            if len(prods) > 3:
                prods = join_pions(prods, p["mass"], mass)
                if prods is None:
                    continue
            if len(prods) < 2:
                continue
            if low and any(x > N_SHARED for x in prods):
                continue
            if sum(mass(x) for x in prods) >= p["mass"]:
                continue
            assert sum(parts[x]["charge"] for x in prods) == p["charge"], (j, c, prods)
            assert sum(parts[x]["baryon"] for x in prods) == p["baryon"], (j, c, prods)
            rows.append((w, tuple(prods)))
        rows = merge_channels(rows)
        if not rows:
            raise SystemExit(f"particle {j} {p['name']}: no channel left")
        total = sum(w for w, _ in rows)
        rows = [(w / total, ps) for w, ps in rows]
        kept = [r for r in rows if r[0] >= MIN_SHARE]
        cap = MAX_KEPT_STABLE if j > N_SHARED and j in KEPT_STABLE else MAX_CHANNELS
        kept = sorted(kept, key=lambda r: -r[0])[:cap]
        order = {id(r): i for i, r in enumerate(rows)}
        kept.sort(key=lambda r: order[id(r)])
        total = sum(w for w, _ in kept)
        table[j] = [(w / total, ps) for w, ps in kept]
        notes[j] = (f"{'provisional: ' if provisional else ''}hadron-table entry {t} "
                    f"{h['name']}")
    # channel numbering
    k1, k2, chans = [0] * 211, [0] * 211, []
    for j in range(1, 211):
        if j == N_SHARED + 1:
            assert len(chans) <= SHARED_CHANNELS, len(chans)
            while len(chans) < SHARED_CHANNELS:
                chans.append((0.0, (), "BLANK"))
        k1[j] = len(chans) + 1
        for w, ps in table[j]:
            chans.append((w, ps, label(parts, ps)))
        k2[j] = len(chans)
    assert len(chans) <= N_CHANNELS, len(chans)
    while len(chans) < N_CHANNELS:
        chans.append((0.0, (), "BLANK"))
    return parts, table, notes, k1, k2, chans


def write(parts, notes, k1, k2, chans):
    doc = __doc__.split("Usage:")[0].strip().splitlines()
    body = doc[doc.index("Sources"):]
    out = ["// Generated by data/generators/gen_hndech.py from the transport's hadron table",
           "// (src/particles/particle_data.cpp: Particle Data Group, Review of Particle Physics 2026,",
           "// dominant decay modes normalised per particle) and the generator's fixed rows; do not",
           "// edit.  Decay table of the dual-parton-model generator's particles 1..210: 602",
           "// channels (branching ratio, up to three products, a label) and the first and last",
           "// channel of every particle.",
           "//"]
    out += ["// " + line if line else "//" for line in body]
    out += ["//", "// Origin of each particle's channels:"]
    for j in range(1, 211):
        out.append(f"//   {j:3d} {parts[j]['name']:<8s} {k1[j]:3d}..{k2[j]:3d}  {notes[j]}")
    out += ["#pragma once", "", "namespace voran::hndech_data {", "",
            "struct Channel {", "  const char* label;", "  double wt;   // branching ratio",
            "  int nzk[3]; // products, 0 where there are fewer", "};", "",
            f"inline constexpr int kChannels = {N_CHANNELS};", "",
            "// first and last channel of the particles 1..210 (element j - 1 is particle j)"]

    def ints(name, vals):
        lines = [f"inline constexpr int {name}[210] = {{"]
        for i in range(0, 210, 15):
            lines.append("    " + ", ".join(str(v) for v in vals[i:i + 15]) + ",")
        lines.append("};")
        return lines

    out += ints("kFirstChannel", k1[1:]) + ints("kLastChannel", k2[1:])
    out += ["", "// channels 1..602 (element c - 1 is channel c)",
            "inline constexpr Channel kTable[kChannels] = {"]
    for c, (w, ps, lab) in enumerate(chans, start=1):
        nz = list(ps) + [0] * (3 - len(ps))
        out.append(f'    {{"{lab}", {w!r}, {{{nz[0]}, {nz[1]}, {nz[2]}}}}}, // {c}')
    out += ["};", "", "} // namespace voran::hndech_data", ""]
    with open(OUT, "w") as f:
        f.write("\n".join(out))
    try:
        subprocess.run(["clang-format", "-i", OUT], check=True)
    except (OSError, subprocess.CalledProcessError):
        pass


def main():
    parts, table, notes, k1, k2, chans = build()
    write(parts, notes, k1, k2, chans)
    used = k2[N_SHARED], k2[210]
    print(f"channels used: 1..{used[0]} of {SHARED_CHANNELS}, {SHARED_CHANNELS + 1}..{used[1]} "
          f"of {N_CHANNELS}")


if __name__ == "__main__":
    main()
