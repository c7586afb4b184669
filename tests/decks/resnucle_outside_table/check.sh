#!/usr/bin/env bash
# The nuclei a RESNUCLE table cannot hold are counted: the weight "Small" and "SmallF" did not
# store equals what "Big", which holds every nucleus of the run, has outside their table, and the
# highest Z and N-Z named are Big's highest outside it.  Standard output and the listing say it
# at the end of the run, the formatted file beside its matrix; the binary file keeps its layout
# and both files read as before (tools/voran_results.py).  An estimator with a cooling time says
# its lost activity in Bq/cm**3.
set -u
work=$1 exe=$2 deck=$3
root=$(cd "$(dirname "$0")/../../.." && pwd)
/usr/bin/python3 - "$work" "$root/tools" "$exe" "$deck" <<'PY'
import os, re, subprocess, sys
import numpy as np
work, tools, exe, deck_dir = sys.argv[1:5]
sys.path.insert(0, tools)
import voran_results as vr

def fail(msg):
    sys.exit(msg)

out = open(f"{work}/stdout.txt").read()
listing = open(f"{work}/fort.11", errors="replace").read()
small, = vr.load(f"{work}/fort.21")
smallf, = vr.load(f"{work}/fort.22")
big, = vr.load(f"{work}/fort.23")
s, b = np.asarray(small.values), np.asarray(big.values)
if s.shape != (76, 40) or b.shape != (80, 50):
    fail(f"table shapes {s.shape} and {b.shape}")
# Both estimators meet the same nuclei: inside the small table the values are the same.
if not np.allclose(b[:76, :40], s, rtol=1e-6, atol=0):
    fail("Big and Small differ inside Small's table")
if not np.allclose(np.asarray(smallf.values), s, rtol=6e-5, atol=0):
    fail("the formatted file of SmallF does not read as the binary file of Small")
outside = b.copy()
outside[:76, :40] = 0
lost = outside.sum()
if not lost > 0:
    fail("the run left no nucleus outside the small table: no test")
z, k = np.nonzero(outside)
zmax, nzmax = z.max() + 1, k.max() - 4
share = 100 * lost / (lost + s.sum())
pat = (r' \*\*\* RESNUCLE estimator {n} "{name}": nuclei of +(\S+) per cm\*\*3 per unit primary '
       r'weight \((\S+) % of those met\) fell outside the table of Z 1 to 76, N-Z -4 to 35 and '
       r'were not scored; the highest among them: Z = (\d+), N-Z = (\d+) \*\*\*')
for n, name in ((1, "Small"), (2, "SmallF")):
    for where, text in (("standard output", out), ("listing", listing)):
        m = re.search(pat.format(n=n, name=name), text)
        if not m:
            fail(f"{where}: no line of the nuclei {name} did not store")
        w, pc, zz, nz = float(m.group(1)), float(m.group(2)), int(m.group(3)), int(m.group(4))
        if abs(w - lost) > 2e-4 * lost or abs(pc - share) > 2e-3 + 1e-4 * share:
            fail(f"{where}, {name}: {w} ({pc} %) not stored, Big has {lost} ({share} %) outside")
        if (zz, nz) != (zmax, nzmax):
            fail(f"{where}, {name}: highest Z {zz}, N-Z {nz}; Big's outside: {zmax}, {nzmax}")
    advice = f"a table of WHAT(3) = {max(76, zmax)} and WHAT(4) = {max(40, nzmax + 5)} N-Z columns"
    if out.count(advice) != 2 or listing.count(advice) != 2:
        fail(f"the table that holds them ({advice!r}) is not named for both estimators")
if '"Big"' in out.split("RESNUCLE estimator 2")[-1] or "estimator 3" in out:
    fail("Big, which holds every nucleus, is said to lose some")
# The formatted file says it beside the matrix.
text = open(f"{work}/fort.22").read()
head = text.index("Res. nuclei n.   2")
if not (head < text.index("fell outside the table") < text.index("Data follow in a matrix")):
    fail("the formatted file does not say it between the description and the matrix")
# The tungsten isotopes the small table lacks are among them (184W of the target, 185W of its
# (n,2n) and of the cascade).
for a in (184, 185):
    if not b[73, a - 148 + 4] > 0:
        fail(f"no {a}W in Big")
print(f"lost {lost:.4e} per cm3 per primary ({share:.2f} %), up to Z {zmax}, N-Z {nzmax}")

# With a cooling time the estimator scores activities: what it could not store is said in Bq.
def card(key, *fields, sdum=""):
    return f"{key:<10}" + "".join(f"{f:>10}" for f in fields).ljust(60) + sdum

deck = open(f"{deck_dir}/deck.inp").read()
extra = [card("RADDECAY", "1."), card("IRRPROFI", "3600.", "1.E10"), card("DCYTIMES", "600."),
         card("RESNUCLE", "3.", "-24.", "76.", "40.", "TARGET", "392.7", sdum="Cool"),
         card("DCYSCORE", "1.", "", "", "Cool", "Cool", sdum="RESNUCLE")]
deck = re.sub(r"(?m)^START", "\n".join(extra) + "\nSTART", deck, count=1)
deck = re.sub(r"(?m)^START .*$", card("START", "100."), deck)
run = f"{work}/cooled"
os.makedirs(run)
r = subprocess.run([exe], input=deck.encode(), cwd=run, capture_output=True)
out = r.stdout.decode(errors="replace")
if r.returncode != 0:
    fail(f"the run with a cooling time failed ({r.returncode}):\n{out[-2000:]}")
if not re.search(r'RESNUCLE estimator 4 "Cool": nuclei of +\S+ Bq/cm\*\*3 \(', out):
    fail("the cooled estimator's nuclei outside its table are not said in Bq/cm**3:\n" + out)
if not re.search(r'RESNUCLE estimator 1 "Small": nuclei of +\S+ per cm\*\*3 per unit primary', out):
    fail("the prompt estimator beside it is not said per unit primary weight")
PY
