#!/usr/bin/env python3
"""Every quantity the estimator cards accept, scored by every kind of estimator, with a proton,
a neutron, an electron and a photon beam into water.

quantities.txt is the single list the decks are made from: one row per quantity (every
generalised particle and a few particles) with what each estimator card does with it: "ok"
(the run ends with status 0 and the estimator's results are finite, and non-negative unless
the row is signed), or the name of a rule under which the card is refused (the run stops at
that card, with a non-zero status, naming the card and the rule on standard output).  The
AUXSCORE rows attach each fluence-to-dose conversion set to a DOSE-EQ estimator of every kind.

One deck per beam holds every accepted estimator; each refused combination is a deck of its
own, which stops while the cards are read.

usage: run_quantities.py <voran> [work dir]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TOP, "tools"))
import read_usrbin  # noqa: E402
import read_usrbdx_usrtrack  # noqa: E402

CARDS = ["USRBIN-0", "USRBIN-10", "USRBDX", "USRTRACK", "USRCOLL", "USRYIELD"]
# Mesh types besides 0 and 10 (cylindrical, regions, mirrored, region-lattice-user), each with
# these quantities.
OTHER_TYPES = [1, 2, 3, 4, 5, 7, 8, 11, 12, 13, 14, 15, 17, 18]
OTHER_TYPE_QUANTITIES = ["DOSE", "ALL-PART"]
BEAMS = [("PROTON", -0.2), ("NEUTRON", -0.05), ("ELECTRON", -0.05), ("PHOTON", -0.02)]
HISTORIES = 10
UNITS = {"USRBIN": 21, "USRBDX": 22, "USRTRACK": 23, "USRCOLL": 23, "USRYIELD": 24}


def read_table():
    rows, rules, sets = [], {}, []
    for line in open(os.path.join(HERE, "quantities.txt")):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        if line[0] == "rule":
            rules[line[1]] = " ".join(line[2:]).strip('"')
        elif line[0] == "set":
            sets.append(line[1])
        else:
            if len(line) != len(CARDS) + 2:
                sys.exit(f"quantities.txt: row {line} has not {len(CARDS) + 2} fields")
            rows.append({"name": line[0], "signed": line[-1] == "signed",
                         "cards": dict(zip(CARDS, line[1:1 + len(CARDS)]))})
    for r in rows:
        for c, v in r["cards"].items():
            if v != "ok" and v not in rules:
                sys.exit(f"quantities.txt: {r['name']} {c}: no rule {v}")
    return rows, rules, sets


def card(key, w=(), sdum=""):
    f = list(w) + [""] * (6 - len(w))
    return f"{key:<8}  " + "".join(f"{str(x):>10}" for x in f) + f"{sdum:<10}"


def head(beam, energy):
    return [
        "TITLE", f"Every quantity of the estimator cards, {beam} beam",
        card("DEFAULTS", sdum="PRECISIO"),
        card("BEAM", [energy], beam),
        card("BEAMPOS", [0.0, 0.0, -1.0]),
        card("GEOBEGIN", sdum="COMBNAME"),
        "    0    0          A water target in vacuum",
        "RPP blkbody    -500.0 500.0 -500.0 500.0 -500.0 500.0",
        "RPP void       -100.0 100.0 -100.0 100.0 -100.0 100.0",
        "RPP front      -10.0 10.0 -10.0 10.0 0.0 5.0",
        "RPP back       -10.0 10.0 -10.0 10.0 5.0 20.0",
        "END",
        "BLKHOLE      5 +blkbody -void",
        "VOID         5 +void -front -back",
        "FRONT        5 +front",
        "BACK         5 +back",
        "END",
        card("GEOEND"),
        card("ASSIGNMA", ["BLCKHOLE", "BLKHOLE"]),
        card("ASSIGNMA", ["VACUUM", "VOID"]),
        card("ASSIGNMA", ["WATER", "FRONT", "BACK"]),
    ]


def estimator(kind, q, n, mesh_type=None):
    """The cards of estimator number n of a kind scoring quantity q."""
    name = f"E{n}"
    if kind == "USRBIN":
        t = mesh_type % 10
        if t in (1, 7):  # R, Phi, z around the beam axis
            first, second = [10.0, 0.0, 20.0], [0.0, 0.0, 0.0, 2.0, 1.0, 4.0]
        elif t == 2:  # the regions FRONT and BACK
            first, second = ["BACK", 0.0, 0.0], ["FRONT", 0.0, 0.0, 1.0, 0.0, 0.0]
        elif t == 8:  # regions 1 to 4, lattice cells 0 to 1, the user variable from -1 to 1
            first, second = [4.0, 1.0, 1.0], [1.0, 0.0, -1.0, 4.0, 1.0, 1.0]
        elif t in (3, 4, 5):  # mirrored: the lower limit of that coordinate at 0
            first, second = [10.0, 10.0, 20.0], [0.0, 0.0, 0.0, 2.0, 2.0, 4.0]
        else:
            first, second = [10.0, 10.0, 20.0], [-10.0, -10.0, 0.0, 2.0, 2.0, 4.0]
        return [card("USRBIN", [float(mesh_type), q, -UNITS[kind]] + first, name),
                card("USRBIN", second, "&")]
    if kind == "USRBDX":
        way = [1.0, 11.0, 101.0, 111.0, -1.0, 99.0, 2.0, 112.0][n % 8]
        return [card("USRBDX", [way, q, -UNITS[kind], "FRONT", "BACK", 400.0], name),
                card("USRBDX", [0.3, 0.0, 5.0, 0.0, 0.0, 2.0], "&")]
    if kind in ("USRTRACK", "USRCOLL"):
        log = -1.0 if n % 2 else 1.0
        return [card(kind, [log, q, -UNITS[kind], "FRONT", 2000.0, 5.0], name),
                card(kind, [0.3, 1e-3 if log < 0 else 0.0], "&")]
    way = [101.0, 102.0, 124.0, 1.0][n % 4]
    return [card("USRYIELD", [way, q, -UNITS[kind], "FRONT", "BACK", 1.0], name),
            card("USRYIELD", [0.3, 1e-3, 5.0, 10.0, 0.0, 3.0], "&")]


def kind_of(c):
    return c.split("-")[0]


def accepted_deck(beam, energy, rows, sets):
    lines = head(beam, energy)
    count = {k: 0 for k in UNITS}
    made = []  # (kind, number in its kind, quantity row, must it score something)
    def add(kind, row, mesh_type=None, scores=False):
        key = "USRTRACK" if kind == "USRCOLL" else kind
        count[key] += 1
        lines.extend(estimator(kind, row["name"], count[key], mesh_type))
        made.append((kind, count[key], row, scores))
        return count[key]
    for c in CARDS:
        for r in rows:
            if r["cards"][c] == "ok":
                add(kind_of(c), r, 10 if c == "USRBIN-10" else 0 if c == "USRBIN-0" else None)
    byname = {r["name"]: r for r in rows}
    for t in OTHER_TYPES:
        for q in OTHER_TYPE_QUANTITIES:
            add("USRBIN", byname[q], t)
    # Each conversion set on a DOSE-EQ estimator of every kind, and one with a particle filter.
    # Every beam particle has coefficients in every set but AMBGS (no photons and electrons),
    # so the dose equivalent of the track-length estimators in the target cannot be 0.
    dose_eq = byname["DOSE-EQ"]
    add("USRBIN", dose_eq, 10, True)
    auxkind = {"USRBDX": 1, "USRBIN": 2, "USRTRACK": 3, "USRCOLL": 4, "USRYIELD": 5}
    for kind in ("USRBIN", "USRBDX", "USRTRACK", "USRCOLL", "USRYIELD"):
        for s in sets + ["NEUTRON"]:
            n = add(kind, dose_eq, 10 if kind == "USRBIN" else None,
                    kind in ("USRBIN", "USRTRACK") and s not in ("AMBGS", "NEUTRON"))
            if s == "NEUTRON":
                lines.append(card("AUXSCORE", [float(auxkind[kind]), "NEUTRON", "", float(n)],
                                  "AMB74"))
            else:
                lines.append(card("AUXSCORE", [float(auxkind[kind]), "", "", float(n)], s))
    lines += [card("START", [float(HISTORIES)]), card("STOP")]
    return "\n".join(lines) + "\n", made


def run(exe, deck, work):
    os.makedirs(work)
    with open(os.path.join(work, "deck.inp"), "w") as f:
        f.write(deck)
    env = dict(os.environ)
    env.pop("VRUPRO", None)
    with open(os.path.join(work, "deck.inp")) as fin:
        p = subprocess.run([exe], stdin=fin, cwd=work, env=env, capture_output=True, text=True,
                           errors="replace", timeout=600)
    return p.returncode, p.stdout


def yields(path):
    """The values of every estimator of a binary USRYIELD file."""
    recs = read_usrbin.records(path)
    found, at = [], 2  # the file header and the projectile record
    while at < len(recs):
        r = recs[at]
        if len(r) != 70:
            raise ValueError(f"{path}: record {at + 1} of {len(r)} bytes is no yield record")
        (number,) = struct.unpack_from("<i", r, 0)
        (groups,) = struct.unpack_from("<i", r, 42)
        (nbins,) = struct.unpack_from("<i", r, 54)
        at += 1
        ngroups = 0
        if groups:
            (ngroups,) = struct.unpack_from("<i", recs[at])
            at += 1
        v = recs[at]
        if len(v) != 4 * (nbins + ngroups):
            raise ValueError(f"{path}: yield {number}: {len(v)} bytes of values")
        found.append((number, list(struct.unpack(f"<{nbins + ngroups}f", v))))
        at += 1
    return found


def results(work):
    """The values of every estimator written, by (kind, number)."""
    got = {}
    f = os.path.join(work, "fort.21")
    if os.path.exists(f):
        for b in read_usrbin.read(f)[1]:
            got[("USRBIN", b["number"])] = b["values"]
    for unit in (22, 23):
        f = os.path.join(work, f"fort.{unit}")
        if not os.path.exists(f):
            continue
        for e in read_usrbdx_usrtrack.read(f)[1]:
            kind = e["kind"] if e["kind"] == "USRBDX" else (
                "USRCOLL" if abs(e.get("type", 1)) == 2 else "USRTRACK")
            vals = [x for a in e["values"] + e["group_values"] for x in a]
            got[("USRBDX" if kind == "USRBDX" else "USRTRACK", e["number"])] = vals
    f = os.path.join(work, "fort.24")
    if os.path.exists(f):
        for number, vals in yields(f):
            got[("USRYIELD", number)] = vals
    return got


def main(argv):
    exe = os.path.abspath(argv[1])
    top = argv[2] if len(argv) > 2 else tempfile.mkdtemp(prefix="voran_quantities_")
    rows, rules, sets = read_table()
    faults = []
    for beam, energy in BEAMS:
        deck, made = accepted_deck(beam, energy, rows, sets)
        work = os.path.join(top, beam.lower())
        status, out = run(exe, deck, work)
        if status != 0:
            faults.append(f"{beam}: exit status {status}: {out.strip().splitlines()[-3:]}")
            continue
        got = results(work)
        for kind, n, row, scores in made:
            key = ("USRTRACK" if kind == "USRCOLL" else kind, n)
            if key not in got:
                faults.append(f"{beam}: {kind} {n} ({row['name']}): no results")
                continue
            bad = [v for v in got[key]
                   if v != v or abs(v) == float("inf") or (v < 0 and not row["signed"])]
            if bad:
                faults.append(f"{beam}: {kind} {n} ({row['name']}): values {bad[:4]}")
            if scores and not sum(got[key]) > 0:
                faults.append(f"{beam}: {kind} {n} ({row['name']}): scored nothing")
    # The refusals stop at the card, whatever the beam.
    beam, energy = BEAMS[0]
    for r in rows:
        for c, v in r["cards"].items():
            if v == "ok":
                continue
            kind = kind_of(c)
            t = 10 if c == "USRBIN-10" else 0 if c == "USRBIN-0" else None
            lines = head(beam, energy) + estimator(kind, r["name"], 1, t)
            lines += [card("START", [1.0]), card("STOP")]
            work = os.path.join(top, f"refused_{r['name']}_{c}".replace("&", "and"))
            status, out = run(exe, "\n".join(lines) + "\n", work)
            if status == 0:
                faults.append(f"{r['name']} on {c}: status 0, the refusal ({v}) expected")
            elif kind not in out or rules[v] not in out:
                faults.append(f"{r['name']} on {c}: standard output does not name the card "
                              f"{kind} and the rule \"{rules[v]}\": {out.strip()[-300:]}")
    for f in faults:
        print(f)
    print(f"estimator quantities: {len(faults)} faults (work in {top})")
    if not faults:
        shutil.rmtree(top, ignore_errors=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
