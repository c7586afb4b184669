#!/usr/bin/env bash
# Cherenkov light of 10 MeV electrons in 1 cm of index 1.5: the electrons and their delta rays
# radiate along their steps at nearly the yield of beta = 1, alpha/(hbar c) (E_max - E_min)
# (1 - 1/n^2) per cm, over a path of at least the slab's thickness for most of them and at most
# their range (2.2 cm in aluminium); every photon ends absorbed, escaped or time-killed (the
# fates, printed with four digits, add up to the weight generated within their rounding); a
# second run gives the same listing.
set -u
work=$1; exe=$2; here=$3
python3 - "$work/fort.11" <<'PY' || exit 1
import re, sys
text = open(sys.argv[1], errors="replace").read()
lines = text.split("\n")
m = re.search(r"Total number of primaries run: +(\d+) for a weight of: +(\S+)", text)
if not m:
    sys.exit("no primaries line")
weight = float(m.group(2))
n = re.search(r"Total number of optical photons generated: +(\d+)", text)
w = re.search(r"Total weight of the optical photons generated: +(\S+)", text)
if not n or not w:
    sys.exit("no optical-photon totals")
generated = float(w.group(1)) / weight
# Yield per cm at beta = 1, default Cherenkov range.
crnkc0, emn, emx = 369810071977.6781, 2.0664040668644147e-9, 4.9593697604745835e-9
per_cm = crnkc0 * (emx - emn) * (1 - 1 / 2.25)
per_electron = int(n.group(1)) / weight
if not 0.9 * per_cm < per_electron < 2.2 * per_cm:
    sys.exit("photons per electron %.2f, expected between %.2f and %.2f"
             % (per_electron, 0.9 * per_cm, 2.2 * per_cm))
start = next(i for i, l in enumerate(lines) if "Number of optical photon interactions per beam" in l)
fates, rounding = {}, 0.0
for l in lines[start + 2:start + 7]:
    f = re.match(r"^ +(\S+) +\( *[\d.*]+%\) +(\S+) +\( *[\d.*]+%\)\s*(.*)$", l)
    if not f:
        sys.exit("unexpected line in the optical table: " + l)
    name = f.group(3).strip() or "total"
    fates[name] = float(f.group(1))
    if name in ("absorptions", "escapes", "time-kill") and fates[name] != 0:
        rounding += 0.5 * 10.0 ** (int(f.group(1).split("E")[1]) - 4)
ended = fates["absorptions"] + fates["escapes"] + fates["time-kill"]
if abs(ended - generated) > rounding + 1e-9 * generated:
    sys.exit("absorbed + escaped + time-killed %.6e, generated %.6e" % (ended, generated))
if fates["absorptions"] <= 0 or fates["escapes"] <= 0 or fates["diffusions"] <= 0:
    sys.exit("a fate is missing: %r" % fates)
PY
cd "$work" || exit 1
mkdir again && cd again || exit 1
"$exe" < "$here/deck.inp" > /dev/null 2>&1 || { echo "second run failed"; exit 1; }
# The summary (less its timings) and the seeds of every history.
same() { grep 'NEXT SEEDS' "$1"; sed -n '/Total number of primaries run/,$p' "$1" | grep -v -i 'time\|cpu\|date'; }
diff <(same ../fort.11) <(same fort.11) > /dev/null || { echo "the two runs differ"; exit 1; }
cmp -s fort.2 ../fort.2 || { echo "final seed files differ between two runs"; exit 1; }
exit 0
