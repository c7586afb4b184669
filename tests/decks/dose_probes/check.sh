#!/usr/bin/env bash
# The dose-equivalent region binnings of a pencil beam through 1 cm3 of vacuum equal the
# conversion coefficients of their sets: at grid energies the table's value, between grid points
# the log-log interpolation of the two bracketing values, for every set and particle family (the
# tables read from the generated source file, the sets' family rules applied: muons take the MP
# sets, photons and electrons the 74 ones, AMBGS has no photons or electrons).  The ambient set's
# neutrons and photons are also checked against the published ICRP 74 values at their energies.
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

def published(name, e):
    rows = [tuple(map(float, l.split())) for l in
            lzma.open(os.path.join(repo, "data/sources/dose-coefficients", name), "rt")
            if l.strip() and not l.startswith("#")]
    return {round(r[0] * 1e-3, 15): r[1] for r in rows}[round(e, 15)]

mid = lambda a, b: math.sqrt(a * b)
# (particle, kinetic energy in GeV): a grid point and an interval's middle of each family.
CASES = [
    ("NEUTRON", 1e-5), ("NEUTRON", mid(0.05, 0.075)), ("NEUTRON", 1e-7), ("NEUTRON", 1e-4),
    ("NEUTRON", 0.1), ("NEUTRON", 3.0),
    ("PROTON", 0.1), ("PROTON", mid(0.03, 0.04)), ("PROTON", 2.5),
    ("PION+", 1.0), ("PION+", mid(0.02, 0.025)),
    ("PION-", 2.0), ("PION-", mid(0.005, 0.0065)),
    ("MUON+", 0.5), ("MUON+", mid(0.05, 0.065)),
    ("PHOTON", 1e-4), ("PHOTON", 1e-3), ("PHOTON", 1e-2), ("PHOTON", 10 ** -4.55),
    ("PHOTON", 1.0),
    ("ELECTRON", 0.01), ("ELECTRON", 0.005 * 20000 ** (10 / 40)),
]
# The published ambient dose equivalent where the probe energy is one of its energies.
PUBLISHED = {("PHOTON", e): "icrp74_hstar10_photon.txt.xz" for e in (1e-4, 1e-3, 1e-2)}
PUBLISHED.update({("NEUTRON", e): "icrp74_hstar10_neutron.txt.xz" for e in (1e-7, 1e-5, 1e-4)})
PUBLISHED[("NEUTRON", 0.1)] = "icrp74_hstar10_neutron_above_20MeV.txt.xz"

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
    if (particle, e) in PUBLISHED:
        want = published(PUBLISHED[(particle, e)], e)
        if abs(got["AMB74"] / want - 1) > 1e-4:
            print(f"{particle} {e:.6g} GeV AMB74: scored {got['AMB74']:.6g}, published {want}")
            failures += 1
print(f"dose probes: {len(CASES)} decks, {failures} failures")
sys.exit(1 if failures else 0)
PY
