#!/usr/bin/env bash
# Carbon-12 ions of 1 GeV per nucleon through 4 cm of carbon (2 g/cm3): the share of ions that
# leave the back face without a nuclear interaction must be exp(-4 cm / L), with L the inelastic
# interaction length that the material listing prints for the beam at the beam energy, within
# three binomial standard deviations (6000 ions, about 1750 interactions: 2.2 % on the cross
# section).  Over the 4 cm the ions lose about 50 MeV per nucleon, along which the cross
# section changes by less than 1 %.  The listed length itself must be that of the
# nucleus-nucleus reaction cross section of 12C on natural carbon at 12 GeV kinetic energy,
# 846.0 mb (845.8 mb on 12C, 870 mb on 13C, 1.07 % of the atoms).
set -u
work=$1
python3 - "$work" <<'PY'
import math, re, sys
work = sys.argv[1]
listing = open(f"{work}/fort.11", errors="replace").read()
m = re.search(r"^ +6 CARBON +6\.000 +(\S+) +(\S+) +(\S+) ", listing, re.M)
if not m:
    sys.exit("no CARBON line in the material listing")
amass, rho, length = (float(x) for x in m.groups())
# mb from g/cm2: A / (N_A x 1e-27 cm2/mb x rho x L)
sigma_listed = amass / (0.60221367e-3 * rho * length)
if abs(sigma_listed - 846.0) > 0.003 * 846.0:
    sys.exit(f"listed inelastic cross section {sigma_listed:.1f} mb, expected 846.0 mb")
m = re.search(r"Total number of primaries run: +(\d+)", listing)
n = int(m.group(1))
text = open(f"{work}/fort.33").read()
m = re.search(r"linear energy binning from +(\S+) to +(\S+) GeV, +1 bins", text)
if not m:
    sys.exit("fort.33: no single-bin linear energy binning")
width = float(m.group(2)) - float(m.group(1))
value = float(text.split("Data follow", 1)[1].split("\n")[2].split()[0])
survivors = value * width * 2 * math.pi * 1600.0 * n
thickness = 4.0
p = math.exp(-thickness / length)
expected, sd = n * p, math.sqrt(n * p * (1 - p))
sigma_run = -math.log(survivors / n) / thickness * length * sigma_listed
print(f"survivors {survivors:.0f} of {n}, expected {expected:.0f} +- {sd:.0f}; "
      f"cross section {sigma_run:.0f} mb sampled, {sigma_listed:.1f} mb listed")
if abs(survivors - expected) > 3 * sd:
    sys.exit("the ions interact at another rate than the listed cross section")
PY
