#!/usr/bin/env bash
# Without "allnucok.dat" in the working directory the installation's all-nucleon flux is read:
# the total flux per steradian between 0.1 and 100 GeV per nucleon that the source lists is the
# integral of the five-group fit (Annu. Rev. Nucl. Part. Sci. 52 (2002) 153, all nucleons of
# each group, T the kinetic energy per nucleon); the self-checks integrate to 1 and the 200
# primaries run to the end without a geometry error.
set -u
work=$1
[ -e "$work/allnucok.dat" ] && { echo "allnucok.dat in the working directory"; exit 1; }
grep -q 'causing trouble' "$work/fort.15" && { echo "a geometry error is reported"; exit 1; }
grep -qF 'Total number of primaries run:            200' "$work/fort.11" || { echo "not 200 primaries"; exit 1; }
checks=$(grep -c 'SPCHCK:' "$work/stdout.txt")
[ "$checks" -eq 2 ] || { echo "$checks self-checks"; exit 1; }
awk '/SPCHCK:/ { d = $2 - 1; if (d < -1e-6 || d > 1e-6) bad = 1 } END { exit bad }' "$work/stdout.txt" ||
  { echo "a self-check is not 1"; exit 1; }
python3 - "$work/fort.11" <<'PY'
import math, re, sys
m = re.search(r"\*\*\* Spnorm:\s+(\S+)\s+nuc/sr/cm\^2/s", open(sys.argv[1]).read())
if not m:
    sys.exit("no Spnorm line")
groups = [(1, 2.74, 14900, 2.15, 0.21), (4, 2.64, 600, 1.25, 0.14), (14, 2.6, 33.2, 0.97, 0.01),
          (27, 2.79, 34.2, 2.14, 0.01), (56, 2.68, 4.45, 3.07, 0.41)]
def nucleons(t):  # per cm2 s sr GeV/n
    return 1e-4 * sum(a * k * (t + b * math.exp(-c * math.sqrt(t)))**-g for a, g, k, b, c in groups)
n = 20000; lo, hi = math.log(0.1), math.log(100.0); h = (hi - lo) / n
want = sum(nucleons(math.exp(lo + (i + 0.5) * h)) * math.exp(lo + (i + 0.5) * h) * h for i in range(n))
got = float(m.group(1))
if abs(got / want - 1) > 1e-3:
    sys.exit(f"total flux {got} nucleons/(cm2 s sr), the fit gives {want:.6g}")
PY
