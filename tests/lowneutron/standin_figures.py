#!/usr/bin/python3
"""The figures of the stand-in decks (standin_decks/): what the library's isotopes of concrete and
nickel make of 14.1 MeV neutrons.

  concrete_potassium.inp          a 1 m sphere of ordinary concrete with its 1 % of potassium;
  concrete_without_potassium.inp  the same sphere without the potassium;
  nickel_foil.inp                 a nickel shell at 10 cm in air.

Prints, per source neutron: the capture products of the concrete by capturing nuclide (the
residues (Z, A + 1) of each isotope the library's medium of an element holds, as
neuxsc.manifest gives the media; a product can also come from another reaction: 13C mostly
from 16O(n,a), 28Al from 28Si(n,p) too, 24Na from 27Al(n,a)), 24Na and 55Fe of the concrete,
58Co of the nickel shell.  A measurement to run
before and after a change of the library, not a test: it asserts nothing.
usage: standin_figures.py <voran> <data dir> [histories]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import voran_results as vr  # noqa: E402

DECKS = os.path.join(HERE, "standin_decks")
ELEMENTS = {1: "HYDROGEN", 6: "CARBON", 8: "OXYGEN", 11: "SODIUM", 12: "MAGNESIU", 13: "ALUMINUM",
            14: "SILICON", 19: "POTASSIU", 20: "CALCIUM", 26: "IRON", 28: "NICKEL"}


def compositions(data_dir):
    """{element name: sorted mass numbers of the nuclides its library medium is made of}."""
    out = {}
    for line in open(os.path.join(data_dir, "neuxsc.manifest")):
        # the isotopes held come before "; left out:", those without data after it
        w = line.split("; left out:")[0].split()
        if len(w) >= 6 and w[0] in ELEMENTS.values() and w[2] == "-2" and w[4] == "natural,":
            if "bound" in line and w[0] != "HYDROGEN":
                continue
            out.setdefault(w[0], sorted({int(p.split(":")[0]) for p in w[5:]
                                         if re.match(r"\d+:", p)}))
    return out


def run(voran, data_dir, deck, histories):
    """Residues per source neutron of the deck's RESNUCLE estimator: {(Z, A): value}."""
    work = tempfile.mkdtemp(prefix="voran_standin_")
    try:
        text = open(os.path.join(DECKS, deck)).read()
        if histories:
            text = re.sub(r"^START .*$", "START %d" % histories, text, flags=re.M)
        with open(os.path.join(work, "deck.inp"), "w") as f:
            f.write(text)
        env = dict(os.environ, VRUPRO=os.path.abspath(data_dir) + "/")
        with open(os.path.join(work, "deck.inp")) as fin:
            p = subprocess.run([voran], stdin=fin, cwd=work, env=env, capture_output=True)
        if p.returncode != 0:
            sys.exit("%s: exit status %d" % (deck, p.returncode))
        unit = [n for n in os.listdir(work) if n in ("fort.21", "fort.25")][0]
        r = [x for x in vr.load(os.path.join(work, unit)) if x.kind == "RESNUCLE"][0]
        volume = float(re.search(r"volume ([0-9.e+-]+) cm3", r.description).group(1))
        out = {}
        for i, z in enumerate(r.axes[0].low):
            for k, nmz in enumerate(r.axes[1].low):
                v = float(r.values[i, k])
                if v > 0:
                    out[(int(z), int(2 * z + nmz))] = v * volume
        return out, r.histories
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main(argv):
    voran, data_dir = os.path.abspath(argv[1]), argv[2]
    histories = int(argv[3]) if len(argv) > 3 else 0
    comp = compositions(data_dir)
    for deck in ("concrete_potassium.inp", "concrete_without_potassium.inp"):
        res, n = run(voran, data_dir, deck, histories)
        print("%s (%d histories), per source neutron:" % (deck, n))
        print("  capture products by capturing nuclide (the library's isotopes of each element; "
              "other reactions to the same nucleus included):")
        rows = []
        for z, name in ELEMENTS.items():
            if name == "NICKEL" or (name == "POTASSIU" and "without" in deck):
                continue
            for a in comp.get(name, []):
                rows.append((res.get((z, a + 1), 0.0), "%d%s" % (a, vr.nuclide(z, a)[len(str(a)):]),
                             vr.nuclide(z, a + 1)))
        for v, target, product in sorted(rows, reverse=True):
            if v > 0:
                print("    %-6s -> %-6s %.4g" % (target, product, v))
        print("    sum of the capture products %.4g" % sum(r[0] for r in rows))
        print("  24Na %.4g   55Fe %.4g" % (res.get((11, 24), 0.0), res.get((26, 55), 0.0)))
    res, n = run(voran, data_dir, "nickel_foil.inp", histories)
    print("nickel_foil.inp (%d histories), per source neutron in the shell: 58Co %.4g, 57Co %.4g, "
          "57Ni %.4g; nickel's isotopes in the library's medium: %s"
          % (n, res.get((27, 58), 0.0), res.get((27, 57), 0.0), res.get((28, 57), 0.0),
             " ".join(str(a) for a in comp.get("NICKEL", []))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
