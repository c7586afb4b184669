#!/usr/bin/env python3
"""Checks tools/atmosphere_geometry.py, the atmosphere of cosmic-ray runs:
  check_atmosphere_geometry.py <source directory>

- The standard atmosphere integrated up from the sea-level pressure alone gives the base
  pressures that the U.S. Standard Atmosphere 1976 lists at its reference levels (11, 20, 32,
  47, 51, 71 and 84.852 km geopotential) to 1e-6, and there the densities of its equation of
  state, rho = P M0 / (R* T_M); at sea level the standard's 1.2250 kg/m3. Temperature and
  pressure are continuous across the levels.
- Hydrostatic equilibrium: the vertical column of every shell set holds the sea-level pressure
  over gravity, P0 / g0 = 1033.2 g/cm2, raised by the fall of gravity with height (less than
  0.5 %); density falls with height and each layer's mean lies between the densities at its
  bottom and top.
- The shells are the cosmic-ray source's built-in radii (first entries of each table, the last
  the Earth's radius), and the cards number the regions like the shells: region k, the k-th
  region card, lies between the spheres of shells k and k + 1 and holds air of the layer's
  density; region N is the Earth.
"""
import math
import os
import re
import sys

root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "tools"))
import atmosphere_geometry as ag  # noqa: E402

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


atm = ag.Atmosphere()
c = atm.constants
r0 = c["r0"]
for level in atm.levels:
    h = level["H"]
    z = r0 * h / (r0 - h)  # the geometric altitude of the level
    p = atm.pressure(z)
    check(abs(p / level["P"] - 1) < 1e-6,
          f"pressure at {h} km geopotential: {p:.7g} Pa, the standard lists {level['P']} Pa")
    rho = level["P"] * c["M0"] * 1e-3 / (c["R*"] * level["T"])  # kg/m3 (M0 in g/mol)
    check(abs(atm.density(z) * 1e3 / rho - 1) < 1e-6,
          f"density at {h} km geopotential: {atm.density(z) * 1e3:.6g} kg/m3, the standard "
          f"gives {rho:.6g} kg/m3")
    for dz in (-1e-7, 1e-7):  # continuity across the level
        check(abs(atm.temperature(z + dz) - level["T"]) < 1e-4, f"temperature jumps at {h} km")
        check(abs(atm.pressure(z + dz) / p - 1) < 1e-6, f"pressure jumps at {h} km")
check(abs(atm.density(0.0) * 1e3 - 1.2250) < 5e-5,
      f"sea-level density {atm.density(0.0) * 1e3:.5f} kg/m3, the standard's is 1.2250")

column0 = c["P0"] / c["g0"] / 10  # g/cm2
for shells in (51, 101, 201):
    radii = ag.shell_radii(shells)
    check(radii[-1] == ag.EARTH_RADIUS, f"{shells} shells: the last is not the Earth's radius")
    check(all(a > b for a, b in zip(radii, radii[1:])), f"{shells} shells: radii not decreasing")
    layers = ag.layers(shells)
    column = sum((top - bottom) * 1e5 * rho for _, bottom, top, rho in layers)
    check(column0 < column < 1.005 * column0,
          f"{shells} shells: vertical column {column:.2f} g/cm2, P0/g0 = {column0:.2f}")
    for k, bottom, top, rho in layers:
        check(atm.density(top) < rho < atm.density(bottom),
              f"{shells} shells, layer {k}: mean density {rho} outside its ends")
first = {51: [644513136, 644163653, 643830813], 101: [644969163, 644817107, 644667740],
         201: [648221325, 648125147, 648029638]}
for shells, radii in first.items():
    check(ag.shell_radii(shells)[:3] == radii, f"{shells} shells: first radii "
          f"{ag.shell_radii(shells)[:3]}, the source's are {radii}")
check(ag.shell_radii(101, 637914000.0)[0] == 644969163 + 100000,
      "an Earth radius 1 km larger does not move the shells by 1 km")

# The cards: bodies, regions in order, materials and their densities.
for shells in (51, 101):
    text = ag.deck(shells)
    radius = {m[0]: float(m[1]) for m in re.findall(r"^SPH (\S+) 0\.0 0\.0 0\.0 (\S+)$", text, re.M)}
    block = text[text.index("END\n") + 4:text.index("END\nGEOEND")]
    regions = [line.split() for line in block.splitlines()]
    names = [r[0] for r in regions]
    check(names == [f"L{k:03d}" for k in range(1, shells)] + ["EARTH", "SPACE", "BLKHOLE"],
          f"{shells} shells: regions not numbered like the shells: {names[:3]} ... {names[-4:]}")
    radii = ag.shell_radii(shells)
    for k, region in enumerate(regions[:shells - 1], start=1):
        outer, inner = region[2].lstrip("+"), region[3].lstrip("-")
        check(radius[outer] == radii[k - 1] and radius[inner] == radii[k],
              f"{shells} shells: region {k} is not between shells {k} and {k + 1}")
    check(regions[shells - 1][2:] == [f"+S{shells:03d}"], f"{shells} shells: region N not the Earth")
    density = {m[1]: float(m[0]) for m in
               re.findall(r"^MATERIAL +0\.0 +0\.0 +(\S+) +(AIR\d{3})", text, re.M)}
    assigned = dict(re.findall(r"^ASSIGNMA +(AIR\d{3}) +(L\d{3})$", text, re.M))
    check(len(assigned) == shells - 1, f"{shells} shells: {len(assigned)} layers have air")
    for (k, _, _, rho), (material, region) in zip(ag.layers(shells), sorted(assigned.items())):
        check(region == f"L{k:03d}" and abs(density[material] / rho - 1) < 1e-3,
              f"{shells} shells: {region} holds {material} of {density[material]}, not {rho:.4g}")
    for line in text.splitlines():
        if line.startswith(("MATERIAL", "COMPOUND", "ASSIGNMA")):
            card = line.split("!")[0].rstrip()
            check(len(card) <= 80 and (len(card) <= 70 or card[70] != " "),
                  f"a card beyond its columns: {line}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("atmosphere: the standard's levels, the column, the shells and the cards agree")
