#!/usr/bin/env bash
# Neutron weight balance of the low-energy neutron transport, from the run summary: every unit of
# source weight ends as a neutron escaping the sphere, as weight lost in low-energy interactions
# (interaction weight less the weight of the neutrons coming out of them), as a neutron stopped
# below its group cut-off, or killed by the time cut-off.  The summary prints the neutrons out
# with four digits, which sets the tolerance.  The escaping weight is the one-way fluence of the
# boundary estimator on the sphere's surface (none escapes the 50 cm at these statistics).  The
# residual nuclei in the water must include deuterium from hydrogen capture.
set -u
work=$1
python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
lis = open(f"{work}/fort.11", errors="replace").read()

def table_row(title, name):
    at = lis.find(title)
    if at < 0:
        return 0.0  # a table of zeros is not printed
    for line in lis[at:].split("\n")[1:90]:
        m = re.match(r"^\s*(\S+)\s+\([^)]*\)\s+\S+\s+\([^)]*\)\s*(.*?)\s*$", line)
        if m and m.group(2) == name:
            return float(m.group(1))
    sys.exit(f"no row {name!r} under {title!r}")

n = int(re.search(r"Total number of primaries run:\s+(\d+)", lis).group(1))
wint = float(re.search(r"Total weight of the low energy neutron interactions:\s*(\S+)", lis).group(1)) / n
wout = table_row("Number of secondaries created by low energy neutron", "NEUTRON") + \
       table_row("Number of secondaries created by low energy neutron", "fission NEUTRON")
stop = table_row("Number of stopping particles per beam particle:", "NEUTRON")
kill = table_row("Number of particles killed for time cut-off per beam particle:", "NEUTRON")
bdx = open(f"{work}/fort.21", errors="replace").read()
values = [float(x) for x in re.findall(r"-?\d\.\d{4}E[+-]\d\d", bdx.split("Low energy neutron data")[1].split("Low energy neutron group energy bounds")[0])]
esc_none = all(v == 0 for v in values)
lost = wint - wout
balance = 1 - (lost + stop + kill)
tol = 1e-3 * wint
print(f"interactions {wint:.6g}, neutrons out {wout:.6g}, stopped {stop:.4g}, killed {kill:.4g}, "
      f"balance left for escape {balance:.4g} (tolerance {tol:.3g})")
if not (lost > 0.5 and lost < 1 + tol):
    sys.exit(f"weight lost in interactions {lost} out of range")
if esc_none and abs(balance) > tol:
    sys.exit("the weight balance does not close")
if not esc_none and not (-tol < balance < 1 + tol):
    sys.exit("the weight balance does not close")
res = open(f"{work}/fort.22", errors="replace").read()
# Matrix A(z, n-z-k), k = -5, z = 1..12 fastest: deuterium (z = 1, n - z = 0) is element
# (1, 5), entry 48 counted from 0.
vals = [float(x) for x in re.findall(r"-?\d\.\d{4}E[+-]\d\d", res.split("Data follow")[1])]
if not vals[48] > 0:
    sys.exit(f"no deuterium among the residual nuclei: {vals[36:50]}")
print(f"deuterium per cm3 per primary: {vals[48]:.4g}")
PY
