#!/usr/bin/env bash
# The 2 m concrete wall with point-wise data against a continuous-energy calculation on the same
# evaluations (reference.csv, copied with its source named): H*(10) behind the wall, in each of
# its bands and in each 10 cm layer within 3 % (or four combined standard errors, where these
# are larger).
#
# The deck's own short run must take point-wise data for the concrete; then eight cycles of
# 50000 histories (the deck with that START) give the figures, their errors from the spread of
# the cycles (wall_dose.py: the fluence of each group folded with the ICRP 74 coefficient
# averaged over the group in lethargy).  Measured: H*(10) behind 1.001 +- 0.025 of the
# reference, every layer within 1.1 %; with 800000 histories behind 1.006 +- 0.011, its bands
# above 10 keV 0.995-1.012 (+- 0.015-0.024), the layers 1.000-1.017 (+- 0.001-0.012).  While
# copies of point-wise neutrons split at the layers' importance boundaries flew their first
# flight with the group totals, H*(10) fell with depth to 0.93 of the reference behind the wall
# (5-10 MeV 0.91), the deepest layers outside the window.
#
# The same wall under a pencil beam of the U-235 Watt spectrum above 6 MeV, against the
# reference's figures for it (reference-fission.csv, its errors 1.3 times its source's: its three
# runs scatter that much more than their errors): the library's default source draws the beam
# from a beamlet file ("../sobp.dat" beside the cycles' folders), each beamlet drawn with equal
# probability: 10000 beamlets at the middles of as many intervals of equal probability of the
# spectrum (watt-u235-above-6MeV.txt, flat within its 0.05 MeV bins); eight cycles of 50000
# histories.  Measured: H*(10)
# behind 0.991 +- 0.028 (800000 histories of a source drawing the spectrum itself), the layers
# 0.992-1.008 of the reference; the self-shielded groups give 0.59 behind.
set -euo pipefail
work=$1
exe=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
grep -q " \*\*\* START: CONCRETE: medium OXYGEN takes point-wise data" "$work/stdout.txt" ||
  { echo "the concrete's oxygen is not point-wise"; exit 1; }
mkdir "$work/cycles"
sed -e 's/^START .*/START        50000.0/' "$folder/deck.inp" > "$work/cycles/wall.inp"
(cd "$work/cycles" && /usr/bin/python3 "$root/tools/voran-cycles" wall.inp -n 8 -j 4 --voran "$exe" > cycles.log 2>&1) ||
  { echo "the cycles failed:"; tail -5 "$work/cycles/cycles.log"; exit 1; }
/usr/bin/python3 "$here/wall_dose.py" "$work/cycles/wall-cycles" "$here/reference.csv" --tolerance 0.03
# The fission source: eight cycles run here, four at a time, each with the seed file of its own
# seed (the tool's), the beamlet file in the folder above them.
fis="$work/fission"
mkdir "$fis"
/usr/bin/python3 - "$fis" "$folder/deck.inp" "$root/tools/voran-cycles" "$here/watt-u235-above-6MeV.txt" <<'PY'
import importlib.machinery, importlib.util, os, re, sys
fis, deck, tool, spectrum = sys.argv[1:]
# 10000 beamlets of one neutron each at the middles of 10000 intervals of equal probability of
# the spectrum, flat within each of its 0.05 MeV bins: energies in GeV per nucleon (the source
# multiplies them by 12), MeV in the table
edges, probs = [], []
for line in open(spectrum):
    p = line.split()
    if len(p) == 2 and not line.startswith("#"):
        edges.append(float(p[0]))
        probs.append(float(p[1]))
total = sum(probs[1:])
n = 10000
with open(os.path.join(fis, "sobp.dat"), "w") as f:
    i, below = 1, 0.0
    for j in range(n):
        u = (j + 0.5) / n * total
        while below + probs[i] < u:
            below += probs[i]
            i += 1
        e = edges[i - 1] + (edges[i] - edges[i - 1]) * (u - below) / probs[i]
        f.write("%10.8f%10.1f%10.1f%10.1f%10.1f\n" % (e * 1e-3 / 12, 0, 0, 0, 1))
loader = importlib.machinery.SourceFileLoader("voran_cycles", tool)
found = importlib.util.spec_from_loader("voran_cycles", loader)
cycles = importlib.util.module_from_spec(found)
loader.exec_module(cycles)
body = open(deck).read()
# the beam card gives the largest energy of the run (the tables are made up to it)
card = "BEAM -0.0141 0 0 0 0 0 NEUTRON\n"
if card not in body:
    sys.exit("the deck holds no card " + card.strip())
body = body.replace(card, "BEAM -0.02 0 0 0 0 0 NEUTRON\n")
body = re.sub(r"(?m)^START .*$", "SOURCE\nSTART        50000.0", body)
for k in range(1, 9):
    d = os.path.join(fis, "%03d" % k)
    os.mkdir(d)
    with open(os.path.join(d, "deck.inp"), "w") as f:
        f.writelines(cycles.cycle_deck(body.splitlines(keepends=True), 100 + k)[0])
    with open(os.path.join(d, "fort.1"), "w") as f:
        f.write(cycles.seed_file(100 + k))
PY
printf '%s\n' "$fis"/00? | xargs -P 4 -I{} sh -c 'cd {} && env -u VRUPRO "$1" < deck.inp > stdout.txt 2>&1' sh "$exe" ||
  { echo "a cycle of the fission source failed"; exit 1; }
grep -q "QT SOURCE beamlets found: 10000" "$fis/001/fort.11" || { echo "the source did not read the 10000 beamlets"; exit 1; }
/usr/bin/python3 "$here/wall_dose.py" "$fis" "$here/reference-fission.csv" --tolerance 0.03
