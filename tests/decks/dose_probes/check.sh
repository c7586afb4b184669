#!/usr/bin/env bash
# The dose-equivalent region binnings of a pencil beam through 1 cm3 of vacuum equal the
# conversion coefficients of their sets: at grid energies the table's value, between grid points
# the log-log interpolation of the two bracketing values, for every set and particle family (the
# tables read from the generated source file, the sets' family rules applied: muons take the MP
# sets, photons and electrons the 74 ones, AMBGS has no photons or electrons).  Where a set
# follows a published table (ICRP 74: effective dose of neutrons to 20 MeV and of photons from
# 10 keV to 10 MeV in the AP, rotational and largest geometry, taken by the 74 and the MP sets;
# ambient dose equivalent of neutrons to 201 MeV and of photons, AMB74) the scores are also held
# to the source files in data/sources: equal at the sources' energies that are grid points,
# within 3 % between, except where the START notice says the values depart, which they then do
# by the size the notice gives; and to the few values that define the sets.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1
exe=$2
deck=$3
repo=$(cd "$deck/../../.." && pwd)
/usr/bin/python3 - "$work" "$exe" "$deck/deck.inp" "$repo" <<'PY'
import lzma, math, os, re, subprocess, sys
work, exe, template, repo = sys.argv[1:5]
sys.path.insert(0, os.path.join(repo, "tools"))
import read_usrbin

source = open(os.path.join(repo, "src/scoring/dose_coefficients_data.cpp")).read()
def table(name):
    m = re.search(r"std::array<double, \d+> " + name + r"\{(.*?)\};", source, re.S)
    return [float(x) for x in m.group(1).replace("\n", " ").split(",") if x.strip()]

def loglog(grid, values, e, below_first):
    """The coefficient at e: log-log interpolation, zeros held as 5e-16, the last value above."""
    if e < grid[0] * (1 - 1e-12):
        return values[0] if below_first else 0.0
    if e >= grid[-1]:
        return values[-1]
    k = max(i for i in range(len(grid) - 1) if grid[i] <= e * (1 + 1e-12))
    y0, y1 = (math.log(max(v, 5e-16)) for v in (values[k], values[k + 1]))
    f = (math.log(e) - math.log(grid[k])) / (math.log(grid[k + 1]) - math.log(grid[k]))
    v = math.exp(y0 + f * (y1 - y0))
    return v if v > 1e-15 else 0.0

def gs_bin(values, e):
    """The bin value; on a bin edge (a tenth of a decade) rounding may give either bin."""
    d = 10 * (math.log10(e) + 11)
    ks = {int(d)} if abs(d - round(d)) > 1e-9 else {round(d) - 1, round(d)}
    return [values[k] if 0 <= k < 150 else 0.0 for k in sorted(ks)]

SETS = ["EAP74", "ERT74", "EWT74", "EAPMP", "ERTMP", "EWTMP", "AMB74", "AMBGS"]
PREFIX = {"EAP74": "ap74", "ERT74": "rt74", "EWT74": "wt74", "EAPMP": "appl", "ERTMP": "rtpl",
          "EWTMP": "wtpl", "AMB74": "amb"}
# particle: (family letter, grid of the 74 sets, grid of the MP sets, grid of AMB74, GRS table,
#            below the first point the first value)
FAMILY = {
    "NEUTRON": ("n", "ebinn", "ebinn", "ebinn", "h10n", True),
    "PROTON": ("p", "e74p", "eplp", "eambp", "h10pr", False),
    "PION+": ("i", "ebini", "ebini", "ebini", "h10pi", False),
    "PION-": ("j", "ebini", "ebini", "ebini", "h10pi", False),
    "MUON+": ("m", None, "ebinm", "ebinm", None, False),
    "PHOTON": ("g", "e74g", None, "e74g", None, True),
    "ELECTRON": ("e", "e74e", None, "eambe", None, False),
}

def expected(particle, s, e):
    letter, g74, gmp, gamb, gs, below = FAMILY[particle]
    if s == "AMBGS":
        if particle == "MUON+":
            return loglog(table("eambm"), table("h10mu"), e, True)
        return gs_bin(table(gs), e) if gs else 0.0
    if particle == "MUON+" and s.endswith("74") and s != "AMB74":
        s = s[:3] + "MP"
    if particle in ("PHOTON", "ELECTRON") and s.endswith("MP"):
        s = s[:3] + "74"
    grid = gamb if s == "AMB74" else gmp if s.endswith("MP") else g74
    below = below or (particle == "ELECTRON" and s == "AMB74")
    return loglog(table(grid), table(PREFIX[s] + letter), e, below)

def source_rows(name, which):
    """(energy GeV, value) rows of a source file: a two-column H*(10) file, or a column of the
    six-geometry effective-dose file ("AP", "ROT" or "max", the largest of the six)."""
    rows = []
    for line in lzma.open(os.path.join(repo, "data/sources", name), "rt"):
        parts = line.split()
        try:
            numbers = [float(x) for x in parts]
        except ValueError:
            continue
        if which is None and len(numbers) == 2 and not line.startswith("#"):
            rows.append((numbers[0] * 1e-3, numbers[1]))
        elif which is not None and len(numbers) == 7:
            v = numbers[1:]
            rows.append((numbers[0] * 1e-3, max(v) if which == "max" else
                         v[{"AP": 0, "ROT": 4}[which]]))
    return rows

def published(rows, e):
    """The source's value at e: its own at one of its energies, else log-log between the two
    rows around e; None outside the rows."""
    for a, va in rows:
        if abs(a / e - 1) < 1e-9:
            return va, True
    below = [r for r in rows if r[0] < e]
    above = [r for r in rows if r[0] > e]
    if not below or not above:
        return None, False
    (a, va), (b, vb) = below[-1], above[0]
    return math.exp(math.log(va) + math.log(e / a) / math.log(b / a) * math.log(vb / va)), False

N74 = "icrp74/neutrons.txt.xz"
G74 = "icrp74/photons.txt.xz"
HN = "dose-coefficients/icrp74_hstar10_neutron.txt.xz"
# The row at 125 MeV is 130 MeV in another transcription: left out, as the tables leave it out.
HNH = "dose-coefficients/icrp74_hstar10_neutron_above_20MeV.txt.xz"
HG = "dose-coefficients/icrp74_hstar10_photon.txt.xz"
# particle: [(sets, source rows)] of the published tables the sets follow.
SOURCES = {
    "NEUTRON": [(("EAP74", "EAPMP"), source_rows(N74, "AP")),
                (("ERT74", "ERTMP"), source_rows(N74, "ROT")),
                (("EWT74", "EWTMP"), source_rows(N74, "max")),
                (("AMB74",), source_rows(HN, None) +
                 [r for r in source_rows(HNH, None) if abs(r[0] - 0.125) > 1e-9])],
    "PHOTON": [(("EAP74", "EAPMP"), source_rows(G74, "AP")),
               (("ERT74", "ERTMP"), source_rows(G74, "ROT")),
               (("EWT74", "EWTMP"), source_rows(G74, "max")),
               (("AMB74",), source_rows(HG, None))],
}
GRID = {"NEUTRON": table("ebinn"), "PHOTON": table("e74g")}
# The first point of the AP and largest-geometry neutron tables is the sets' own 5.2, not the
# source's 5.24.
SOURCE_FROM = {"NEUTRON": 2e-12, "PHOTON": 0}
# Values that define the sets: (particle, kinetic energy GeV, set, value in pSv cm2).
GIVEN = [
    ("NEUTRON", 0.001, "EAP74", 282), ("NEUTRON", 0.001, "AMB74", 416),
    ("NEUTRON", 0.02, "EAP74", 480), ("NEUTRON", 1.2e-11, "AMBGS", 7.62),
    ("NEUTRON", 1e-13, "EAP74", 5.2), ("NEUTRON", 1e-13, "ERT74", 2.99),
    ("NEUTRON", 10000.0, "EWT74", 33100), ("NEUTRON", 10000.0, "AMBGS", 0),
    ("PROTON", 0.004, "EAP74", 0), ("PROTON", 0.04, "AMB74", 4289.5),
    ("MUON+", 0.5, "AMBGS", 330), ("MUON+", 0.005, "AMBGS", 2600),
    ("PHOTON", 1e-4, "AMBGS", 0),
]

def departure(notice, particle, e):
    """The departure the START notice gives for the ambient photons at e: (share, energy)."""
    name = {"PHOTON": "photons", "NEUTRON": "neutrons"}[particle]
    for line in notice:
        m = re.match(r" \*\*\*   " + name + r" from (\S+) to (\S+) GeV: the values depart from the "
                     r"published table by up to ([-+]\d+) % \(at (\S+) GeV\)", line)
        if m and float(m.group(1)) <= e <= float(m.group(2)):
            return float(m.group(3)) / 100, float(m.group(4))
    return None, None

mid = lambda a, b: math.sqrt(a * b)
# (particle, kinetic energy in GeV): a grid point and an interval's middle of each family, the
# sources' energies on and between the grid points, and the energies of the sets' given values.
CASES = [
    ("NEUTRON", 1e-5), ("NEUTRON", mid(0.05, 0.075)), ("NEUTRON", 1e-7), ("NEUTRON", 1e-4),
    ("NEUTRON", 0.1), ("NEUTRON", 3.0), ("NEUTRON", 0.01), ("NEUTRON", 0.175),
    ("NEUTRON", 0.001), ("NEUTRON", 0.02), ("NEUTRON", 1.2e-11), ("NEUTRON", 1e-13),
    ("NEUTRON", 10000.0),
    ("PROTON", 0.1), ("PROTON", mid(0.03, 0.04)), ("PROTON", 2.5), ("PROTON", 0.004),
    ("PROTON", 0.04),
    ("PION+", 1.0), ("PION+", mid(0.02, 0.025)),
    ("PION-", 2.0), ("PION-", mid(0.005, 0.0065)),
    ("MUON+", 0.5), ("MUON+", mid(0.05, 0.065)), ("MUON+", 0.005),
    ("PHOTON", 1e-4), ("PHOTON", 1e-3), ("PHOTON", 1e-2), ("PHOTON", 10 ** -4.55),
    ("PHOTON", 1.0), ("PHOTON", 1.5e-5), ("PHOTON", 1.4e-5), ("PHOTON", 3e-4), ("PHOTON", 6e-3),
    ("ELECTRON", 0.01), ("ELECTRON", 0.005 * 20000 ** (10 / 40)),
]

failures = 0
deck = open(template).read()
for particle, e in CASES:
    text = re.sub(r"(?m)^BEAM .*$", f"BEAM {-e!r} 0 0 0 0 0 {particle}", deck)
    text = text.replace("USRBIN 12 PHOTON -21", f"USRBIN 12 {particle} -21")
    run = os.path.join(work, f"probe_{particle}_{e:.6g}")
    os.makedirs(run)
    r = subprocess.run([exe], input=text.encode(), cwd=run, capture_output=True)
    if r.returncode != 0:
        print(f"{particle} {e:.6g} GeV: exit status {r.returncode}")
        failures += 1
        continue
    _, binnings = read_usrbin.read(os.path.join(run, "fort.21"))
    got = {b["name"]: b["values"][0] for b in binnings}
    if abs(got["Fluence"] - 1) > 1e-6:
        print(f"{particle} {e:.6g} GeV: track length {got['Fluence']} per primary, not 1 cm")
        failures += 1
    for s in SETS:
        wants = expected(particle, s, e)
        wants = wants if isinstance(wants, list) else [wants]
        if all(abs(got[s] - w) > 1e-5 * abs(w) + 1e-30 for w in wants):
            print(f"{particle} {e:.6g} GeV {s}: scored {got[s]:.6g}, table {wants}")
            failures += 1
    notice = [l for l in r.stdout.decode(errors="replace").split("\n") if l.startswith(" ***")]
    for sets, rows in SOURCES.get(particle, []):
        if e < SOURCE_FROM[particle]:
            continue
        want, at_row = published(rows, e)
        if want is None:
            continue
        on_grid = any(abs(g / e - 1) < 1e-4 for g in GRID[particle])
        for s in sets:
            ratio = got[s] / want
            share, at = departure(notice, particle, e) if s == "AMB74" else (None, None)
            if at_row and on_grid:
                bad = abs(ratio - 1) > 1e-4
            elif share is not None and abs(at / e - 1) < 1e-6:
                bad = abs(ratio - 1 - share) > 0.005
            elif share is not None:
                bad = not min(0, share) - 0.005 <= ratio - 1 <= max(0, share) + 0.005
            else:
                bad = abs(ratio - 1) > 0.03
            if bad:
                print(f"{particle} {e:.6g} GeV {s}: scored {got[s]:.6g}, published {want:.6g}"
                      f" (departure said at START: {share})")
                failures += 1
    for p, ge, s, want in GIVEN:
        if (p, ge) == (particle, e) and abs(got[s] - want) > 1e-5 * want + 1e-30:
            print(f"{particle} {e:.6g} GeV {s}: scored {got[s]:.6g}, the set's value {want}")
            failures += 1
print(f"dose probes: {len(CASES)} decks, {failures} failures")
sys.exit(1 if failures else 0)
PY
