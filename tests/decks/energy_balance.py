#!/usr/bin/env python3
"""Energy conservation between the region table and the run summary of a listing (fort.11).

The ENERGY total of the region table (black hole included, where escaping particles deposit)
must equal the sum of the summary's energy-balance components except "particles discarded" and
"particles out of time limit", and EM-ENRGY never exceeds ENERGY in a region.  The balance is
printed with four significant digits: the sum is compared within 1e-6 relative plus the
rounding of the printed components.

Used by the decks' check.sh scripts:  energy_balance.py <fort.11> [--black-hole] [--em-showers]
  --black-hole   something must be deposited in the region BLKHOLE
  --em-showers   the electromagnetic showers must receive energy
or imported (check(path) returns the region rows and the balance rows; deposits_of_beam(path, beam)
also checks that the deposits add up to the beam energy and that nothing is missing;
deposits_with_binding(path, beam, share) lets the binding energy of nuclear reactions be missing).
"""
import re
import sys

SKIPPED = ("particles discarded", "particles out of time limit")


def num(s):
    return float(s.replace("D", "E"))


def check(path):
    """Checks the balance; returns ([(region, energy, em)], {balance row name: prompt value})."""
    lines = open(path, errors="replace").read().split("\n")
    regions, total = [], None
    for l in lines:
        m = re.match(r"^ +\d+ \S+ +(\S+) +(\S+) +(\S+)", l)
        if m and re.search(r"D[+-]", l):
            regions.append((l.split()[1], num(m.group(2)), num(m.group(3))))
        if l.startswith(" Total (integrated over volume):"):
            total = num(l.split()[4])
    if total is None or not regions:
        sys.exit("no region table")
    start = next(i for i, l in enumerate(lines) if "GeV available per beam" in l)
    stop = next(i for i in range(start, len(lines)) if "GeV missing" in lines[i])
    balance, rounding, rows = 0.0, 0.0, {}
    for l in lines[start + 2:stop]:
        m = re.match(r"^ +(\S+) +\( *[-\d.*]+%\) +(\S+) +\( *[-\d.*]+%\) GeV (.*)$", l)
        if not m:
            sys.exit("unexpected balance line: " + l)
        rows[m.group(3)] = float(m.group(1))
        if m.group(3) in SKIPPED:
            continue
        for v in (m.group(1), m.group(2)):
            x = float(v)
            balance += x
            exp = int(v.split("E")[1])
            rounding += 0.5 * 10.0 ** (exp - 4) if x != 0 else 0.0
    if any(name not in rows for name in SKIPPED):
        sys.exit("balance rows not found: %r" % list(rows))
    if abs(total - balance) > 1e-6 * abs(balance) + rounding:
        sys.exit("ENERGY total %.9e differs from the energy balance %.6e (rounding %.1e)"
                 % (total, balance, rounding))
    for name, energy, em in regions:
        if em > energy * (1 + 1e-9) + 1e-300:
            sys.exit("EM-ENRGY %.9e above ENERGY %.9e in %s" % (em, energy, name))
    return regions, rows


def deposits_of_beam(path, beam):
    """Checks the balance (check), that the deposits of all regions, black hole included, add up
    to the beam energy `beam` (GeV) within 1e-6 relative and that the summary's missing energy is
    within 1e-9 of the beam energy; returns {region: energy deposited}."""
    regions, rows = check(path)
    dep = {name: energy for name, energy, em in regions}
    total = sum(dep.values())
    if abs(total - beam) > 1e-6 * beam:
        sys.exit("the deposits add up to %.9e GeV, not the %g GeV of the beam: %r"
                 % (total, beam, dep))
    text = open(path, errors="replace").read()
    missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
    if abs(missing) > 1e-9 * beam:
        sys.exit("energy balance does not close: %g GeV missing" % missing)
    return dep


if __name__ == "__main__":
    regions, rows = check(sys.argv[1])
    if "--black-hole" in sys.argv:
        black = [r for r in regions if r[0] == "BLKHOLE"]
        if not black or black[0][1] <= 0:
            sys.exit("nothing deposited in the black hole")
    if "--em-showers" in sys.argv and not rows.get("electro-magnetic showers", 0) > 0:
        sys.exit("no energy in electromagnetic showers: no delta ray was made")


def deposits_with_binding(path, beam, share):
    """Checks the balance (check) of a run with nuclear reactions: the deposits of all regions,
    black hole included, and the summary's missing energy add up to the beam energy `beam` (GeV)
    within 1e-3 relative with what the discarded particles and those out of the time limit
    carry away (the printed missing energy carries four digits), and the missing
    energy, the binding energy of the nucleons and fragments the reactions free, is not negative
    (0 to rounding when no reaction happened) and below `share` of the beam; returns
    ({region: energy deposited}, missing energy)."""
    regions, rows = check(path)
    dep = {name: energy for name, energy, em in regions}
    total = sum(dep.values())
    text = open(path, errors="replace").read()
    missing = float(re.search(r"^ +(\S+) +\( *-?[\d.]+%\) +GeV missing", text, re.M).group(1))
    if not -1e-6 * beam <= missing < share * beam:
        sys.exit("missing energy %g GeV is not a binding energy below %g of the %g GeV beam"
                 % (missing, share, beam))
    # Discarded particles (neutrinos) and those out of the time limit carry energy away that no
    # region receives.
    lost = sum(float(m) for m in re.findall(
        r"^ +(\S+) +\( *-?[\d.]+%\) +\S+ +\(.*\) +GeV particles (?:discarded|out of time limit)",
        text, re.M))
    if abs(total + lost + missing - beam) > 1e-3 * beam:
        sys.exit("the deposits %.9e, the discarded %g and the missing %g GeV do not add up to the "
                 "%g GeV beam: %r" % (total, lost, missing, beam, dep))
    return dep, missing
