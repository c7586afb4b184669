#!/usr/bin/python3
"""The rule by which the group-library generator stands in or leaves out an isotope of a natural
element that has no data (data/generators/neutron_library/medium.py, choose_stand_ins and
build_media), on a small table of elements:
  - a trace isotope (under 1 %) or a radioactive one is never a stand-in, also where it is the
    nearest in mass number or the only isotope with data (potassium as K-40);
  - isotopes with data that differ in thermal absorption, scattering or a 14 MeV threshold
    reaction stand in for none (nickel as Ni-61/Ni-62), nor does a lone stable isotope;
  - a share that would raise the stand-in's own residues by more than 5 % is left out (also
    where it is under 5 % of the element), or goes to a farther isotope whose residues it raises
    less;
  - where the isotopes agree and the share is small, the nearest admissible isotope stands in;
the quantities from the groups they name (0.0253 eV, 1 keV-5 MeV, 14.1 MeV);
and on media built from made-up nuclides: a left-out share is missing from the element's cross
sections (the others keep their natural shares), the element whose isotopes all have data is
mixed as before, an element left without any isotope gets no medium, and the manifest lines name
the element, isotope, share, stand-in or left-out and the radioactive products not made.
usage: check_stand_ins.py <source dir>
"""

import os
import sys

import numpy as np

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "data", "generators", "neutron_library"))
import medium  # noqa: E402

FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL: " + what)


def q(absorb, scat=10.0, np_a=0.1, n2n=0.5):
    return dict(zip(medium.QUANTITIES, (absorb, scat, np_a, n2n)))


# (what, natural shares %, quantities of the isotopes with data, stable mass numbers,
#  expected {missing A: stand-in A or None})
CASES = [
    ("potassium: K-40 is a trace and radioactive", {39: 93.2581, 40: 0.0117, 41: 6.7302},
     {40: q(34.8)}, {39, 41}, {39: None, 41: None}),
    ("nickel: Ni-61 and Ni-62 differ in thermal absorption", {58: 68.0769, 60: 26.2231, 61: 1.1399,
                                                             62: 3.6345, 64: 0.9256},
     {61: q(2.5), 62: q(14.9), 64: q(1.6)}, {58, 60, 61, 62, 64}, {58: None, 60: None}),
    ("iron: Fe-56 alone shows nothing of Fe-54", {54: 5.845, 56: 91.754, 57: 2.119, 58: 0.282},
     {56: q(2.6)}, {54, 56, 57, 58}, {54: None, 57: None, 58: None}),
    ("alike isotopes, the nearest one a trace", {50: 0.2, 51: 0.5, 52: 60.0, 54: 39.3},
     {51: q(1.0), 52: q(1.0), 54: q(1.1)}, {50, 51, 52, 54}, {50: 52}),
    ("alike isotopes, a trace that its share would hardly raise", {50: 0.01, 51: 0.5, 52: 60.0,
                                                                   54: 39.49},
     {51: q(1.0), 52: q(1.0), 54: q(1.1)}, {50, 51, 52, 54}, {50: 52}),
    ("alike isotopes, the nearest one radioactive", {50: 0.2, 51: 20.0, 52: 50.0, 53: 29.8},
     {51: q(1.0), 52: q(1.0), 53: q(1.05)}, {50, 52, 53}, {50: 52}),
    ("alike isotopes, a share too large for any", {50: 10.0, 52: 50.0, 54: 40.0},
     {52: q(1.0), 54: q(1.1)}, {50, 52, 54}, {50: None}),
    ("alike isotopes differing in (n,p) at 14 MeV", {50: 0.5, 52: 50.0, 54: 49.5},
     {52: q(1.0, np_a=0.3), 54: q(1.0, np_a=0.1)}, {50, 52, 54}, {50: None}),
    ("alike isotopes differing in scattering", {50: 0.5, 52: 50.0, 54: 49.5},
     {52: q(1.0, scat=10.0), 54: q(1.0, scat=12.0)}, {50, 52, 54}, {50: None}),
    ("alike isotopes: the nearest of the two", {50: 1.0, 52: 20.0, 54: 20.0, 56: 59.0},
     {52: q(1.0), 54: q(1.0), 56: q(1.0)}, {50, 52, 54, 56}, {50: 52}),
    # the 5 % bound is of the stand-in's own share, not of the element: a share under 5 % of
    # the element but over 5 % of every isotope's share is left out, and one over 5 % of the
    # nearest isotope's share goes to a farther one of a larger share
    ("alike isotopes, a share under 5 % of the element, over 5 % of each isotope's",
     {50: 3.0, 52: 30.0, 54: 30.0, 56: 37.0}, {52: q(1.0), 54: q(1.0), 56: q(1.0)},
     {50, 52, 54, 56}, {50: None}),
    ("alike isotopes, a share too large for the nearest, not for the next", {50: 1.0, 52: 10.0,
                                                                           54: 89.0},
     {52: q(1.0), 54: q(1.1)}, {50, 52, 54}, {50: 54}),
]


def rule_cases():
    for what, nat, quant, stable, want in CASES:
        got = medium.choose_stand_ins(nat, quant, stable, lambda a: "X-%d" % a)
        check({a: v[0] for a, v in got.items()} == want,
              "%s: %s, expected %s" % (what, {a: v[0] for a, v in got.items()}, want))
        for a, (use, why) in got.items():
            check(bool(why), "%s: no reason given for %d" % (what, a))
            if use is not None:
                check(use in stable and nat[use] >= medium.TRACE_PCT,
                      "%s: %d stands in, a trace or radioactive isotope" % (what, use))


class Nuclide:
    """A made-up nuclide: every group table a constant, the absorption (capture) at 0.0253 eV
    its own, residues of capture only."""

    def __init__(self, z, a, absorb, scat=10.0):
        ng, ngg = medium.NG, medium.NGG
        self.z, self.a = z, a
        self.flux = np.ones(ng)
        self.parts = {k: np.zeros(ng) for k in ("nonel", "pxn", "pfis", "pngam", "pnp", "pna",
                                                "prod", "fis")}
        self.parts["nonel"][:] = absorb
        self.parts["pngam"][:] = absorb
        self.parts["prod"][:] = scat
        self.sigt = np.full(ng, absorb + scat)
        self.S = np.eye(ng) * scat
        self.M = np.zeros((medium.dist.NQ, ng, ng))
        self.Siso = np.zeros((ng, ng))
        self.Sbin = np.zeros((ng, ng))
        self.gam = np.full((ng, ngg), absorb / ngg)
        self.kerma = np.full((ng, 19), 1e-9 * a)
        self.light = np.zeros((ng, 5))
        self.resev = np.zeros(ng)
        self.nu3 = np.zeros((ng, 3))
        self.chi = np.zeros(ng)
        self.chid = np.zeros(ng)
        self.resid = {(a + 1, z): np.full(ng, absorb)}


NAMES = {27: "COBALT", 28: "NICKEL", 29: "COPPER", 19: "POTASSIU"}
SYMBOLS = {19: "K", 27: "CO", 28: "NI", 29: "CU", 26: "FE"}


def name(z, a):
    return "%s-%d" % (SYMBOLS[z], a)


def media_cases():
    nuc = {(28, 61): Nuclide(28, 61, 2.5), (28, 62): Nuclide(28, 62, 14.9),
           (28, 64): Nuclide(28, 64, 1.6),
           (29, 63): Nuclide(29, 63, 4.5), (29, 65): Nuclide(29, 65, 2.2),
           (19, 40): Nuclide(19, 40, 34.8)}
    ab = {28: {58: 68.0769, 60: 26.2231, 61: 1.1399, 62: 3.6345, 64: 0.9256},
          29: {63: 69.15, 65: 30.85},
          19: {39: 93.2581, 40: 0.0117, 41: 6.7302}}
    radioactive = {(27, 58), (28, 59), (28, 57), (26, 55), (27, 60), (19, 40), (18, 39),
                   (19, 38), (17, 38), (18, 41)}
    media, notes, missing = medium.build_media(
        nuc, {}, ab, name, NAMES, False, (19, 28, 29),
        stable=lambda z, a: (z, a) not in radioactive,
        radioactive=lambda z, a: (z, a) in radioactive,
        label=lambda z, a: "%d%s" % (a, SYMBOLS.get(z, "Z%d" % z).capitalize()))
    by = {m.name: m for m in media}
    # nickel: Ni-58 and Ni-60 left out, the rest at its natural shares (not renormalised)
    tot = sum(ab[28].values()) / 100.0
    want = sum(ab[28][a] / 100.0 / tot * nuc[(28, a)].sigt for a in (61, 62, 64))
    check(np.allclose(by["NICKEL"].sigt, want, rtol=1e-12),
          "nickel's total is not that of its isotopes with data at their natural shares")
    check(set(by["NICKEL"].resid) == {(62, 28), (63, 28), (65, 28)},
          "nickel's residues %s are not those of Ni-61, Ni-62, Ni-64" % sorted(by["NICKEL"].resid))
    check("; left out: 58:68.0769% 60:26.2231%" in by["NICKEL"].origin,
          "nickel's origin does not name its left-out isotopes: " + by["NICKEL"].origin)
    # copper: both isotopes with data, the mix of before to the last bit
    parts = [(nuc[(29, 63)], 0.6915), (nuc[(29, 65)], 0.3085)]
    t = sum(f for _, f in parts)
    before = medium.mix([(n, f / t) for n, f in parts])
    check(by["COPPER"].sigt.tobytes() == before.sigt.tobytes() and
          by["COPPER"].S.tobytes() == before.S.tobytes(), "copper is not mixed as before")
    check(not any("COPPER" in line for line in missing), "copper named with a missing isotope")
    # potassium: K-39 and K-41 left out, K-40 at its 0.0117 %
    check(np.allclose(by["POTASSIU"].sigt, 0.000117 * nuc[(19, 40)].sigt / (sum(ab[19].values()) / 100),
                      rtol=1e-12), "potassium is not K-40 at its natural share")
    lines = {tuple(line.split("|")[0].split()[:7]): line for line in missing}
    for key in (("missing:", "NICKEL", "28", "58", "NI-58", "68.0769", "left-out"),
                ("missing:", "NICKEL", "28", "60", "NI-60", "26.2231", "left-out"),
                ("missing:", "POTASSIU", "19", "39", "K-39", "93.2581", "left-out"),
                ("missing:", "POTASSIU", "19", "41", "K-41", "6.7302", "left-out")):
        check(key in lines, "no manifest line %s in %s" % (" ".join(key), sorted(lines)))
    ni58 = lines.get(("missing:", "NICKEL", "28", "58", "NI-58", "68.0769", "left-out"), "")
    absorb = sum(ab[28][a] / 100.0 / tot * nuc[(28, a)].parts["nonel"][0] for a in (61, 62, 64))
    for text in ("58Co from 58Ni(n,p)", "59Ni from 58Ni(n,g)", "57Ni from 58Ni(n,2n)",
                 "NICKEL is NI-61 NI-62 NI-64 at their natural shares, 5.7 % of its atoms",
                 "their absorption (%.3g b per atom" % absorb, "differ in thermal absorption"):
        check(text in ni58, "the Ni-58 line does not say %r: %s" % (text, ni58))
    check("60Co from 60Ni(n,p)" in lines.get(("missing:", "NICKEL", "28", "60", "NI-60",
                                              "26.2231", "left-out"), ""), "the Ni-60 line lacks 60Co")
    # an element of whose natural isotopes none has data or a stand-in gets no medium
    media, notes, missing = medium.build_media(
        {(27, 60): Nuclide(27, 60, 2.0)}, {}, {27: {59: 100.0}}, name, NAMES, False, (27,),
        stable=lambda z, a: (z, a) not in radioactive,
        radioactive=lambda z, a: (z, a) in radioactive)
    check([m.name for m in media] == ["CO-60"], "cobalt without Co-59: media %s"
          % [m.name for m in media])
    check(any("COBALT" in n and "no medium" in n for n in notes), "cobalt's lack not noted")
    check(any(line.startswith("missing: COBALT 27 59 CO-59 100 left-out |") for line in missing),
          "cobalt's Co-59 not named left out: %s" % missing)


def quantity_cases():
    """The quantities come from the groups they name: the group holding 0.0253 eV, the
    flux-weighted mean over 1 keV-5 MeV, the group holding 14.1 MeV."""
    import groups
    edges = groups.neutron_edges()  # eV, decreasing
    n = Nuclide(28, 58, 0.0)
    lower = edges[1:]
    mid = np.sqrt(edges[:-1] * edges[1:])
    inside = (mid >= 1e3) & (mid <= 5e6)
    n.parts["nonel"] = lower.copy()
    n.sigt = lower + np.where(inside, 7.0, 1000.0)
    n.flux = np.linspace(1.0, 2.0, medium.NG)
    n.parts["pnp"] = lower * 1e-8
    n.parts["pna"] = lower * 1e-8
    n.parts["pxn"] = lower * 1e-7
    got = medium.nuclide_quantities(n)
    th = max(x for x in lower if x <= 0.0253)
    fast = max(x for x in lower if x <= 14.1e6)
    check(got["thermal absorption"] == th, "thermal absorption from the group with lower limit "
          "%.4g eV, not that of 0.0253 eV (%.4g)" % (got["thermal absorption"], th))
    check(abs(got["scattering"] - 7.0) < 1e-12, "scattering %.6g, not the mean over 1 keV-5 MeV"
          % got["scattering"])
    check(abs(got["(n,p)+(n,a) at 14 MeV"] - 2e-8 * fast) < 1e-12 * fast and
          abs(got["(n,2n) at 14 MeV"] - 1e-7 * fast) < 1e-12 * fast,
          "14 MeV reactions not from the group of 14.1 MeV: %s" % got)


def main():
    quantity_cases()
    rule_cases()
    media_cases()
    print("stand-in rule: %d cases of the rule, %d failures" % (len(CASES), len(FAILS)))
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
