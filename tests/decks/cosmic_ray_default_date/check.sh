#!/usr/bin/env bash
# With no spectrum file in the working directory the blank date reads the installation's
# "<ZZ>0000000.spc": the element fluxes above 0.1 GeV/n are those of the model at the
# solar-modulation parameter W = 100; the self-checks integrate to 1; all 300 primaries run
# from the source sphere in vacuum through the atmosphere without a geometry error.
set -u
work=$1
ls "$work"/*.spc > /dev/null 2>&1 && { echo "a spectrum file in the working directory"; exit 1; }
grep -q 'causing trouble' "$work/fort.15" && { echo "a geometry error is reported"; exit 1; }
for line in " *** NASA - O'Neill (Pinsky) flux ***" ' *** Z:  1: Flux:' ' *** Z:  2: Flux:' \
  'Total number of primaries run:            300'; do
  grep -qF "$line" "$work/fort.11" || { echo "missing '$line'"; exit 1; }
done
checks=$(grep -c 'SPCHCK:' "$work/stdout.txt")
[ "$checks" -eq 4 ] || { echo "$checks self-checks"; exit 1; }
awk '/SPCHCK:/ { d = $2 - 1; if (d < -1e-6 || d > 1e-6) bad = 1 } END { exit bad }' "$work/stdout.txt" ||
  { echo "a self-check is not 1"; exit 1; }
python3 - "$work/fort.11" <<'PY'
import math, re, sys
text = open(sys.argv[1]).read()
flux = {int(z): float(f) for z, f in re.findall(r" \*\*\* Z:\s+(\d+): Flux:\s+(\S+)", text)}
def model(t, z, a, c, gamma, alpha, w=100.0):  # per cm2 s sr GeV/n
    m = 0.938 if z == 1 else 0.939
    p = math.sqrt(t * (t + 2 * m)); r = a / z * p; beta = p / (t + m)
    r0 = 0.37 + 0.0003 * w**1.45; delta = 0.02 * w + 4.7
    return 1e-4 * c * beta**alpha * r**-gamma * (r / (r + r0))**delta * (a / z) / beta
def integral(*par):  # 0.1 to 100 GeV/n, midpoint rule in ln t
    n = 4000; lo, hi = math.log(0.1), math.log(100.0); h = (hi - lo) / n
    return sum(model(math.exp(lo + (k + 0.5) * h), *par) * math.exp(lo + (k + 0.5) * h) * h
               for k in range(n))
want = {1: integral(1, 1, 18500, 2.74, 2.85), 2: integral(2, 4, 3690, 2.77, 3.12)}
for z in (1, 2):
    if z not in flux or abs(flux[z] / want[z] - 1) > 0.01:
        sys.exit("Z=%d integral flux %s, the model at W = 100 gives %g" % (z, flux.get(z), want[z]))
PY
