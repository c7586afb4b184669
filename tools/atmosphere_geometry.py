#!/usr/bin/env python3
"""Writes the geometry of the Earth's atmosphere that a cosmic-ray run expects: the cards to
include in a deck with the GCR-SPE and SPECSOUR cards.

    tools/atmosphere_geometry.py [--shells 101] [--earth BLCKHOLE] [-o atmosphere.inp]
    tools/atmosphere_geometry.py --table          # the layers, their altitudes and densities

Geometry
--------
The cosmic-ray source normalises its estimators to concentric atmospheric shells (GCR-SPE
WHAT(1) = 1000 N + field option, N = 51, 101 or 201). Shell i (i = 1..N) is the sphere of the
built-in radius

    R(i) = 637814000 cm + round(t (q**(N - i) - 1) / (q - 1))   (t, q per N below),

shell 1 the top of the atmosphere and shell N the Earth's surface; shells i and i + 1 bound
layer i. The geometry written here numbers its regions like the shells:

    regions 1 .. N-1   the layers of air, region i (name Lnnn) between shells i and i + 1
    region  N          the Earth (EARTH), inside shell N: a black hole unless --earth names
                       a material
    region  N+1        vacuum (SPACE) from shell 1 out to --space-radius (1.0E9 cm), where the
                       source's emission sphere (SPECSOUR WHAT(2)) must lie
    region  N+2        the black hole (BLKHOLE) beyond, to 1.0E10 cm

so that an estimator on region k takes the surface of shell k, or the volume of layer k, in
the source's normalisation. --earth-radius moves every shell by the same amount, as the
GCR-SPE WHAT(4) of the same radius does.

Air
---
Every layer k is filled with a material of its own, AIRnnn (nnn = k), dry air of the sea-level
composition of the U.S. Standard Atmosphere 1976 (nitrogen, oxygen, argon, carbon dioxide by
molecules, Table 3; the 4e-5 of other gases left out) at the layer's mean density (the density
factors of CORRFACT allow only 2/3 to 3/2 for the energy loss, far less than the range of an
atmosphere). Densities come from the standard's defining table
(data/sources/atmosphere/us_standard_atmosphere_1976.csv.xz): the molecular-scale temperature
T_M, linear in geopotential height H = r0 z / (r0 + z) with the gradients of its layers, and
the hydrostatic equation integrated up from the sea-level pressure alone,

    P = P_b (T_M / T_M,b)**(-g0 M0 / (R* L_M,b))   (L_M,b != 0),
    P = P_b exp(-g0 M0 (H - H_b) / (R* T_M,b))     (L_M,b  = 0),
    rho = P M0 / (R* T_M),

each base pressure P_b taken from the layer below (the standard's own P_b only check it).
Above 86 km geometric (84.852 km geopotential: the 201-shell atmosphere reaches 104 km) the
standard changes its model (the molar mass of air falls, the kinetic temperature rises); the
tool goes on isothermally at the last T_M, 186.946 K: those layers hold about 1e-4 g/cm2 of the
1033 g/cm2 of the vertical column. A layer's density is the mean of rho over its thickness
(Simpson's rule on 32 intervals), so that the mass of the column is kept. Each material is taken
as a gas at one atmosphere for the density effect of the energy loss, whatever its density.
"""
import argparse
import lzma
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "data", "sources", "atmosphere",
                      "us_standard_atmosphere_1976.csv.xz")

EARTH_RADIUS = 637814000.0  # cm, the cosmic-ray source's Earth radius
# Built-in shell tables of the cosmic-ray source: shells N, bottom-layer thickness t (cm) and
# growth factor q of the layer thicknesses.
SHELL_TABLES = {51: (32000.0, 1.05), 101: (26000.0, 1.018), 201: (24000.0, 1.007)}
SPACE_RADIUS = 1.0e9  # cm
BLACK_HOLE_RADIUS = 1.0e10  # cm
MATERIAL = "AIR"  # the materials AIR001 .. of the layers


def read_standard(path=SOURCE):
    """The defining values: constants, the reference levels and the sea-level composition."""
    constants, levels, air = {}, [], {}
    with lzma.open(path, "rt") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            field = line.split(",")
            if field[0] == "constant":
                constants[field[1]] = float(field[2])
            elif field[0] == "level":
                levels.append({"b": int(field[1]), "H": float(field[2]),
                               "L": float(field[3]) if field[3] else None,
                               "T": float(field[4]), "P": float(field[5])})
            elif field[0] == "air":
                air[field[1]] = float(field[2])
    for name in ("g0", "R*", "M0", "r0", "P0"):
        if name not in constants:
            raise ValueError(f"{path}: the constant {name} is missing")
    if [lv["b"] for lv in levels] != list(range(len(levels))) or len(levels) < 2:
        raise ValueError(f"{path}: the reference levels are not 0, 1, 2, ...")
    return constants, levels, air


class Atmosphere:
    """Temperature, pressure and density of the standard atmosphere by altitude."""

    def __init__(self, standard=None):
        self.constants, self.levels, self.air = standard or read_standard()
        c = self.constants
        self.gmr = c["g0"] * c["M0"] / c["R*"]  # K per km of geopotential height (M0 in g/mol)
        # The base pressure of every level from the one below: the hydrostatic equation from
        # P0 alone.
        self.base_pressure = [c["P0"]]
        for lower, upper in zip(self.levels, self.levels[1:]):
            self.base_pressure.append(self._pressure_in(lower, self.base_pressure[-1], upper["H"]))

    def geopotential(self, z_km):
        r0 = self.constants["r0"]
        return r0 * z_km / (r0 + z_km)

    def _pressure_in(self, level, p_base, h):
        dh = h - level["H"]
        if level["L"] is None or level["L"] == 0.0:
            return p_base * math.exp(-self.gmr * dh / level["T"])
        t = level["T"] + level["L"] * dh
        return p_base * (t / level["T"]) ** (-self.gmr / level["L"])

    def _level(self, h):
        k = 0
        while k + 1 < len(self.levels) and h >= self.levels[k + 1]["H"]:
            k += 1
        return k

    def temperature(self, z_km):
        """Molecular-scale temperature (K) at geometric altitude z (km)."""
        h = self.geopotential(z_km)
        lv = self.levels[self._level(h)]
        return lv["T"] + (lv["L"] or 0.0) * (h - lv["H"])

    def pressure(self, z_km):
        """Pressure (Pa) at geometric altitude z (km)."""
        h = self.geopotential(z_km)
        k = self._level(h)
        return self._pressure_in(self.levels[k], self.base_pressure[k], h)

    def density(self, z_km):
        """Density (g/cm3) at geometric altitude z (km)."""
        c = self.constants
        kg_per_m3 = self.pressure(z_km) * c["M0"] * 1e-3 / (c["R*"] * self.temperature(z_km))
        return kg_per_m3 * 1e-3

    def mean_density(self, z1_km, z2_km, intervals=32):
        """Mean density (g/cm3) between two geometric altitudes, by Simpson's rule."""
        h = (z2_km - z1_km) / intervals
        s = self.density(z1_km) + self.density(z2_km)
        for j in range(1, intervals):
            s += (4 if j % 2 else 2) * self.density(z1_km + j * h)
        return s * h / 3 / (z2_km - z1_km)


def shell_radii(shells, earth_radius=EARTH_RADIUS):
    """The built-in shell radii (cm), top first, moved with the Earth radius."""
    if shells not in SHELL_TABLES:
        raise ValueError(f"{shells} shells: the cosmic-ray source has built-in radii for "
                         f"{', '.join(map(str, sorted(SHELL_TABLES)))} shells only")
    t, q = SHELL_TABLES[shells]
    shift = earth_radius - EARTH_RADIUS
    return [EARTH_RADIUS + round(t * (q ** (shells - i) - 1) / (q - 1)) + shift
            for i in range(1, shells + 1)]


def layers(shells, earth_radius=EARTH_RADIUS, atmosphere=None):
    """Per layer (region k = 1 .. N-1): k, bottom and top altitudes (km), mean density (g/cm3)."""
    atm = atmosphere or Atmosphere()
    r = shell_radii(shells, earth_radius)
    out = []
    for k in range(1, shells):
        top = (r[k - 1] - earth_radius) / 1e5
        bottom = (r[k] - earth_radius) / 1e5
        out.append((k, bottom, top, atm.mean_density(bottom, top)))
    return out


def fixed(keyword, whats=(), sdum=""):
    """A card in fixed format: the keyword in columns 1-8, fields of 10 columns, SDUM 71-80."""
    fields = "".join(f"{w:>10}" for w in whats)
    fields += " " * (60 - len(fields))
    return f"{keyword:<8}  {fields}{sdum}".rstrip()


def number(x):
    """A number of four digits in nine columns, so that a blank parts it from the next field."""
    return f"{x:.3E}"


def check_radius(what, radius):
    if not (math.isfinite(radius) and radius > 0):
        raise ValueError(f"{what} {radius}: a radius is a positive number of cm")


def deck(shells, earth="BLCKHOLE", earth_radius=EARTH_RADIUS, space_radius=SPACE_RADIUS):
    check_radius("--earth-radius", earth_radius)
    check_radius("--space-radius", space_radius)
    # A material name fills one field of a fixed-format card: one word of up to 8 characters.
    if not re.fullmatch(r"[^\s,;:/\\]{1,8}", earth or ""):
        raise ValueError(f"--earth {earth!r}: a material name is one word of 1 to 8 characters")
    atm = Atmosphere()
    r = shell_radii(shells, earth_radius)
    if not r[0] < space_radius < BLACK_HOLE_RADIUS:
        raise ValueError(f"the vacuum must reach from the top shell ({r[0]:.0f} cm) to below "
                         f"{BLACK_HOLE_RADIUS:.1E} cm")
    lay = layers(shells, earth_radius, atm)
    column = sum((top - bottom) * 1e5 * rho for _, bottom, top, rho in lay)
    out = [
        f"* The Earth's atmosphere in {shells} shells, written by tools/atmosphere_geometry.py:",
        f"* regions 1-{shells - 1} (L001 ..) the layers of air, region {shells} the Earth, "
        f"{shells + 1} vacuum, {shells + 2} the black hole.",
        f"* Needs GCR-SPE WHAT(1) = {shells}000 + the field option"
        + ("" if earth_radius == EARTH_RADIUS else f", WHAT(4) = {earth_radius:.1f}") + ".",
        f"* Air of the U.S. Standard Atmosphere 1976; vertical column {column:.1f} g/cm2.",
        "* Each layer has its air: altitudes of its bottom and top (km), mean density (g/cm3).",
    ]
    f = atm.air
    atoms = [(2 * f["N2"], "NITROGEN"), (2 * f["O2"] + 2 * f["CO2"], "OXYGEN"),
             (f["Ar"], "ARGON"), (f["CO2"], "CARBON")]
    for k, bottom, top, rho in lay:
        name = f"{MATERIAL}{k:03d}"
        out.append(fixed("MATERIAL", ["0.0", "0.0", number(rho)], name)
                   + f"  ! {bottom:8.3f} {top:8.3f}")
        for j in range(0, len(atoms), 2):
            whats = []
            for n, element in atoms[j:j + 2]:
                whats += [f"{n:.6f}", element]
            out.append(fixed("COMPOUND", whats, name))
    out.append(fixed("GEOBEGIN", [], "COMBNAME"))
    out.append(f"    0    0          Atmosphere of {shells} shells, Earth, vacuum")
    out.append(f"SPH BLKBODY 0.0 0.0 0.0 {BLACK_HOLE_RADIUS:.1E}")
    out.append(f"SPH SPACE 0.0 0.0 0.0 {space_radius:.1f}")
    for i, radius in enumerate(r, start=1):
        out.append(f"SPH S{i:03d} 0.0 0.0 0.0 {radius:.1f}")
    out.append("END")
    for k in range(1, shells):
        out.append(f"L{k:03d}    5 +S{k:03d} -S{k + 1:03d}")
    out.append(f"EARTH    5 +S{shells:03d}")
    out.append("SPACE    5 +SPACE -S001")
    out.append("BLKHOLE  5 +BLKBODY -SPACE")
    out.append("END")
    out.append("GEOEND")
    for k in range(1, shells):
        out.append(fixed("ASSIGNMA", [f"{MATERIAL}{k:03d}", f"L{k:03d}"]))
    out.append(fixed("ASSIGNMA", [earth, "EARTH"]))
    out.append(fixed("ASSIGNMA", ["VACUUM", "SPACE"]))
    out.append(fixed("ASSIGNMA", ["BLCKHOLE", "BLKHOLE"]))
    return "\n".join(out) + "\n"


def table(shells, earth_radius=EARTH_RADIUS):
    check_radius("--earth-radius", earth_radius)
    atm = Atmosphere()
    lines = ["region  bottom (km)  top (km)  density (g/cm3)  column above the bottom (g/cm2)"]
    column = 0.0
    for k, bottom, top, rho in layers(shells, earth_radius, atm):
        column += (top - bottom) * 1e5 * rho
        lines.append(f"L{k:03d} {k:4d} {bottom:10.3f} {top:9.3f} {rho:16.4E} {column:12.3f}")
    return "\n".join(lines) + "\n"


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--shells", type=int, default=101, choices=sorted(SHELL_TABLES),
                   help="number of shells, as GCR-SPE WHAT(1) gives them (default 101)")
    p.add_argument("--earth", default="BLCKHOLE",
                   help="the material of the Earth, region N (default BLCKHOLE)")
    p.add_argument("--earth-radius", type=float, default=EARTH_RADIUS,
                   help="Earth radius in cm, as GCR-SPE WHAT(4) (default 637814000)")
    p.add_argument("--space-radius", type=float, default=SPACE_RADIUS,
                   help="outer radius of the vacuum around the atmosphere, cm (default 1.0E9)")
    p.add_argument("--table", action="store_true",
                   help="print the layers and their densities instead of the cards")
    p.add_argument("-o", "--output", help="file to write (default: standard output)")
    a = p.parse_args(argv)
    try:
        text = (table(a.shells, a.earth_radius) if a.table
                else deck(a.shells, a.earth, a.earth_radius, a.space_radius))
    except ValueError as e:
        print(f"atmosphere_geometry.py: {e}", file=sys.stderr)
        return 1
    if a.output:
        try:
            with open(a.output, "w") as f:
                f.write(text)
        except OSError as e:
            print(f"atmosphere_geometry.py: -o {a.output}: {e.strerror}", file=sys.stderr)
            return 1
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
