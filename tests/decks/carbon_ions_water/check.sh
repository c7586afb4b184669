#!/usr/bin/env bash
# Carbon ions stopping in water: the ENERGY total of the region table equals the sum of the
# summary's energy-balance components (four printed digits: within 1e-6 relative plus their
# rounding), the ions range out across the first boundary (2 cm) and not into the third slab
# (from 3 cm; the range of 100 MeV/u carbon in water is about 2.6 cm), and a second run from the
# same seeds gives the same final seeds and summary.
set -u
work=$1; exe=$2; here=$3
python3 - "$work/fort.11" <<'PY'
import re, sys
lines = open(sys.argv[1], errors="replace").read().split("\n")
num = lambda s: float(s.replace("D", "E"))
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
balance, rounding, names = 0.0, 0.0, []
for l in lines[start + 2:stop]:
    m = re.match(r"^ +(\S+) +\( *[\d.*]+%\) +(\S+) +\( *[\d.*]+%\) GeV (.*)$", l)
    if not m:
        sys.exit("unexpected balance line: " + l)
    names.append(m.group(3))
    if m.group(3) in ("particles discarded", "particles out of time limit"):
        continue
    for v in (m.group(1), m.group(2)):
        x = float(v)
        balance += x
        exp = int(v.split("E")[1])
        rounding += 0.5 * 10.0 ** (exp - 4) if x != 0 else 0.0
if "particles discarded" not in names or "particles out of time limit" not in names:
    sys.exit("balance rows not found: %r" % names)
if abs(total - balance) > 1e-6 * abs(balance) + rounding:
    sys.exit("ENERGY total %.9e differs from the energy balance %.6e (rounding %.1e)"
             % (total, balance, rounding))
dep = {name: energy for name, energy, em in regions}
if abs(dep.get("WATER1", 0) + dep.get("WATER2", 0) - 1.2) > 1e-6:
    sys.exit("the 1.2 GeV of each ion are not all deposited in the first two slabs: %r" % dep)
if not dep.get("WATER2", 0) > 0.05:
    sys.exit("the ions do not cross into the second slab: %r" % dep)
if dep.get("WATER3", 1) != 0:
    sys.exit("energy beyond the range of the ions: %r" % dep)
for name, energy, em in regions:
    if em > energy * (1 + 1e-9) + 1e-300:
        sys.exit("EM-ENRGY %.9e above ENERGY %.9e in %s" % (em, energy, name))
PY
[ $? -eq 0 ] || exit 1
cd "$work" || exit 1
mkdir again && cd again || exit 1
"$exe" < "$here/deck.inp" > /dev/null 2>&1 || { echo "second run failed"; exit 1; }
cmp -s fort.2 ../fort.2 || { echo "final seed files differ between two runs"; exit 1; }
summary() { sed -n '/Total number of primaries run/,$p' "$1" | grep -v -i 'time\|cpu\|date'; }
[ -n "$(summary ../fort.11)" ] || { echo "no end-of-run summary"; exit 1; }
diff <(summary ../fort.11) <(summary fort.11) > /dev/null || { echo "summaries differ"; exit 1; }
exit 0
