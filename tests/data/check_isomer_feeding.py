#!/usr/bin/env python3
"""The final states of the decay modes written by data/generators/gen_nuclear_data.py: the share of a mode
that ends in the daughter's first kept isomer gets the isomer's code, a level the table does not
keep is followed to the state it decays to, the intensities stay NUBASE's where the decay
sublibrary gives others, and the report names what was followed and where the sources differ.
Checked on states of the shipped sources, and on a small fixture of made-up states.

usage: check_isomer_feeding.py <source dir>
"""
import os
import sys

SRC = sys.argv[1]
sys.path.insert(0, os.path.join(SRC, "data", "generators"))
import gen_nuclear_data as gen  # noqa: E402

failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)


def close(got, want):
    """Codes and branchings of decay_table against [(code name, branching)]."""
    codes, br = got
    want_codes = [gen.CODE[n] for n, _ in want] + [0] * (4 - len(want))
    want_br = ([b for _, b in want] + [0.0] * 3)[:3]
    return codes == want_codes and all(abs(g - w) < 1e-9 for g, w in zip(br, want_br))


C = gen.CODE
# (A, Z, state digit, why, written modes in order of branching).
CASES = [
    (99, 42, "0", "87.9 % of the beta decays of 99Mo feed 99mTc",
     [("B-M", 0.8788641), ("B-", 0.1211359)]),
    (52, 26, "0", "every decay of 52Fe goes to 52mMn", [("B+M", 1.0)]),
    (52, 25, "1", "52mMn: no mode ends in an isomer", [("B+", 0.9822), ("IT", 0.0178)]),
    (60, 26, "0", "60Fe feeds 60mCo; its half-life stays NUBASE's 2.62 My", [("B-M", 1.0)]),
    (60, 27, "0", "60Co: beta decay to the ground state of 60Ni", [("B-", 1.0)]),
    (38, 20, "0", "38Ca feeds 38mK (not kept), which decays by B+ to 38Ar",
     [("2B+", 0.9995983), ("B+", 0.0004017)]),
    (24, 10, "0", "24Ne feeds 24mNa (not kept), which decays by IT to 24Na", [("B-", 1.0)]),
    (126, 50, "0", "126Sn feeds both isomers of 126Sb; the second decays to the first",
     [("B-M", 1.0)]),
    (119, 46, "0", "the ground state of 119Ag in the decay file is the NUBASE isomer (its B-n "
     "branch, given no intensity, is not written)", [("B-M", 1.0)]),
    (197, 80, "1", "197mHg: NUBASE's IT and EC intensities, the EC share to 197mAu",
     [("IT", 0.9468), ("B+M", 0.0532)]),
]
states = gen.read_nubase(os.path.join(SRC, "data", "sources", "nubase2020",
                                      "nubase_4.mas20.txt.xz"))
decay = gen.read_decay(os.path.join(SRC, "data", "sources", "endfb81", "decay.tar.xz"))
feeding = gen.IsomerFeeding(states, decay, gen.kept_isomers(states))
found = {(s["a"], s["z"], s["digit"]): s for s in states}
for a, z, digit, why, want in CASES:
    s = found[(a, z, digit)]
    got = gen.decay_table(s["modes"], s["t12"], feeding.split(s))
    expect(close(got, want), f"{why}: {got}, not {want}")
report = "\n".join(feeding.report)
for text in ("38Ca: 99.96 % to 38Km (not in the table) counted as 38Ar, its decay by B+",
             "24Ne: 100 % to 24Nam (not in the table) counted as 24Na, its internal transition",
             "197Hgm: NUBASE and ENDF differ: B++EC 5.32 %, ENDF 8.6 %; NUBASE kept",
             "126Sn: 67 % to 126Sbn (a kept isomer but not the first) counted as 126Sbm, its "
             "internal transition",
             "60Fe: NUBASE and ENDF differ: half-life"):
    expect(text in report, f"the report lacks '{text}'")
for name in ("99Mo:", "52Fe:", "52Mnm:"):
    expect(not any(line.startswith(name) for line in feeding.report),
           f"the report names {name} where the two sources agree")

# A fixture: a parent P (Z 60) decaying by B- (70 %) and IT (30 %) in NUBASE; the decay file
# gives B- 50 % (half of it to the daughter's second level) and IT 50 %.  The daughter D (Z 61)
# keeps its first level only; its second level decays by IT to the first.


def state(a, z, digit, excess, t12, modes, name):
    return {"a": a, "z": z, "digit": digit, "letter": " " if digit == "0" else "m",
            "excess": excess, "measured": True, "t12": t12, "dt12": 0.01 * t12, "twoj": 0,
            "parity": 1, "name": name, "sigmas": {n: 0.001 for n, _ in modes}, "modes": modes}


P = state(150, 60, "0", -50.0, 100.0, [("B-", 0.7), ("IT", 0.3)], "150Nd")
D0 = state(150, 61, "0", -51.0, 1000.0, [("B-", 1.0)], "150Pm")
D1 = state(150, 61, "1", -50.9, 500.0, [("IT", 1.0)], "150Pm m")
D2 = state(150, 61, "2", -50.8, 1e-6, [("IT", 1.0)], "150Pm n")
F = gen.DecayFile
files = [F(60, 150, 0, 0.0, 100.0, 1.0, [(1.0, 0, 0.25, 0.0), (1.0, 2, 0.25, 0.0),
                                          (3.0, 0, 0.5, 0.0)], {}),
         F(61, 150, 1, 100e3, 500.0, 1.0, [(3.0, 0, 1.0, 0.0)], {}),
         F(61, 150, 2, 200e3, 1e-6, 0.0, [(3.0, 1, 1.0, 0.0)], {})]
fixture = gen.IsomerFeeding([P, D0, D1, D2], files, [D1])
got = gen.decay_table(P["modes"], P["t12"], fixture.split(P))
expect(close(got, [("B-", 0.35), ("B-M", 0.35), ("IT", 0.3)]),
       f"fixture: the B- share to the second level is not written to the first isomer: {got}")
expect(any("150Pmn (not in the table) counted as 150Pmm" in line for line in fixture.report),
       f"fixture: the report does not name the level followed: {fixture.report}")
expect(sum("differ" in line for line in fixture.report) == 2,
       f"fixture: the B- and IT intensities of the two sources differ: {fixture.report}")

for f in failures:
    print("FAIL:", f)
print(f"isomer feeding: {len(failures)} failures")
sys.exit(1 if failures else 0)
