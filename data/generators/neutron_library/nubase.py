"""The ground states of NUBASE2020 (data/sources/nubase2020/): one reader of the table's lines,
which serves the abundances and stability of the isotopes (generate.py) and the atomic mass
excesses, for the mass-difference Q of a reaction whose evaluation gives it as 0."""

import lzma
import os

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "sources",
                      "nubase2020", "nubase_4.mas20.txt.xz")
_EXCESS = None


def ground_states(min_length):
    """(z, a, line) of every ground-state line of NUBASE2020 at least min_length long."""
    with lzma.open(SOURCE, "rt") as f:
        for line in f:
            if line.startswith("#") or len(line) < min_length:
                continue
            try:
                a, z, iso = int(line[0:3]), int(line[4:7]), line[7]
            except ValueError:
                continue
            if iso == "0":
                yield z, a, line


def mass_excesses():
    """{(z, a): atomic mass excess in eV} of every ground state (values from systematics, marked
    "#" in the table, taken as given)."""
    global _EXCESS
    if _EXCESS is None:
        out = {}
        for z, a, line in ground_states(31):
            try:
                out[(z, a)] = float(line[18:31].replace("#", "").strip()) * 1e3
            except ValueError:
                continue
        _EXCESS = out
    return _EXCESS


# the light particles out of a reaction in the order of reactions.OUT: n, p, d, t, He-3, alpha
LIGHT = [(0, 1), (1, 1), (1, 2), (1, 3), (2, 3), (2, 4)]


def reaction_q(z, a, out):
    """The mass-difference Q (eV) of a neutron on the ground state of (z, a) sending out the
    particles out (counts of n, p, d, t, He-3, alpha) and leaving the residual nucleus in its
    ground state; None where a mass is missing or no residual nucleus is left.  Atomic mass
    excesses: the electrons balance, as the charge is kept."""
    zr = z - sum(k * lz for k, (lz, _) in zip(out, LIGHT))
    ar = a + 1 - sum(k * la for k, (_, la) in zip(out, LIGHT))
    if zr < 0 or ar < 1 or ar < zr:
        return None
    m = mass_excesses()
    keys = [(z, a), (0, 1), (zr, ar)] + [LIGHT[i] for i, k in enumerate(out) for _ in range(k)]
    if any(k not in m for k in keys):
        return None
    return m[(z, a)] + m[(0, 1)] - m[(zr, ar)] - sum(m[LIGHT[i]] * k for i, k in enumerate(out))
