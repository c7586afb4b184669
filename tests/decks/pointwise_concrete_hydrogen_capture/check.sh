#!/usr/bin/env bash
# Hydrogen capture in 1 m of concrete at 14.1 MeV with point-wise data and analogue absorption:
# 0.4517 per source neutron in the continuous-energy reference with hydrogen bound in water.
# The capture is scored as the track-length fluence per group folded with hydrogen-1's capture
# cross section (the program's own table, src/records/pointwise_tables.hpp, interpolated
# linearly in ln E, 1/v below 1 keV where nearly every capture happens) times the hydrogen atom
# density: unlike RESNUCLE's 2H, it does not count the deuterons of other reactions ((n,d) and
# (n,np) of O, Si, Al ... at 14 MeV, 3 % of the 2H), whatever rule counts those, and it needs
# none of the other elements' data.  It must lie within 4 standard errors (binomial, at most
# one capture per history: 0.35 % here) of the reference; this deck gives 1.0017 of it (RESNUCLE
# 2H 1.033).  RESNUCLE's 2H, every deuteron made, is held within 1 % (or four standard errors)
# of the capture's reference plus the deuterons of the other nuclides' reactions, 0.0135 per
# source neutron: the independent processing's deuteron production (MT204) of O-16, Si-28,
# Al-27, Na-23, C-12 and Fe-56, mostly (n,d) of O-16 (0.0099) and Si-28 (0.0033), over this
# sphere's fluence (3e7 histories; above 10 keV it is the continuous-energy fluence within
# 0.2 % in every band); the processing leaves out Ca, K, Mg and the minor isotopes.  Measured:
# 0.998 +- 0.002 (800000 histories; the groups alike, 0.998).  The listing must say that bound
# hydrogen is point-wise from 3.059 eV and takes its medium's group data, with the bound thermal
# law, below.
set -euo pipefail
work=$1
deck=$3
grep -q ' \*\*\* Pointwise cross sections activated for Xsec mat\. # *[0-9]* HYDROGEN' "$work/fort.11" ||
  { echo "hydrogen is not point-wise"; exit 1; }
grep -q '^ \*\*\* Bound hydrogen: point-wise cross sections from  3.059E-09 GeV; below, the group data of its medium with their bound thermal law (H in H2O) \*\*\*$' "$work/fort.11" ||
  { echo "the listing does not say what bound hydrogen takes below 3.059 eV"; exit 1; }
deut=$(/usr/bin/python3 "$deck/../../../tools/read_resnucle.py" "$work/fort.21" | awk '$1 == "2H" {print $4}')
/usr/bin/python3 - "$work/fort.22" "$deck/../../../src/records/pointwise_tables.hpp" "${deut:-0}" <<'PY'
import math, re, sys
import numpy as np
flu, tables, deut = sys.argv[1], sys.argv[2], float(sys.argv[3])
REFERENCE = 0.4517
HISTORIES = 100000
VOLUME = 4.18879e6  # cm3
NH = 2.3 * 0.022100 / 1.008 * 0.602214076  # hydrogen atoms per barn-cm (atomic weight 1.008)
# hydrogen-1's capture table: ln sigma on three segments equally spaced in ln E (GeV)
text = open(tables).read()
body = re.search(r"sabn1h\[230\] = \{([^}]*)\}", text).group(1)
lns = np.array([float(x) for x in body.replace("\n", " ").split(",") if x.strip()])
if len(lns) != 230:
    sys.exit("%d values in the hydrogen-1 capture table" % len(lns))
grid = np.concatenate([math.log(1e-14) + 0.2003011865638647 * np.arange(100),
                       math.log(5e-06) + 0.08517193191416238 * np.arange(100),
                       math.log(0.025) + 0.04780325383172037 * np.arange(30)])
text = open(flu, errors="replace").read()
part, bounds = text.split("Low energy neutron data from group 1 to group")[1].split(
    "Low energy neutron group energy bounds (GeV)")
number = r"-?\d\.\d{4}E[+-]\d\d"
vals = np.array([float(x) for x in re.findall(number, part.split("\n", 1)[1])])
edges = np.array([float(x) for x in re.findall(number, bounds.split("\n", 1)[1])])
if len(vals) == 0 or len(edges) != len(vals) + 1:
    sys.exit("%d group values, %d bounds" % (len(vals), len(edges)))
phi = vals * (edges[:-1] - edges[1:])
sg = np.empty(len(phi))
for g in range(len(phi)):
    x = np.linspace(math.log(edges[g + 1]), math.log(edges[g]), 64)
    sg[g] = np.mean(np.exp(np.interp(x, grid, lns)))
capture = NH * VOLUME * float(np.dot(phi, sg))
err = math.sqrt(capture * (1 - capture) / HISTORIES)
made = deut * VOLUME
print("hydrogen capture %.4f +- %.4f per source neutron, %.4f of the reference %.4f "
      "(%+.2f standard errors); RESNUCLE 2H %.4f, %.4f of it from other reactions"
      % (capture, err, capture / REFERENCE, REFERENCE, (capture - REFERENCE) / err, made,
         made - capture))
bad = []
if abs(capture - REFERENCE) > 4 * err:
    bad.append("hydrogen capture is not the reference within 4 standard errors")
# every deuteron: capture's plus those of (n,d), (n,nd) of the other nuclides
DEUTERONS = REFERENCE + 0.0135
err2 = math.sqrt(made * (1 - made) / HISTORIES)
print("RESNUCLE 2H %.4f +- %.4f, %.4f of the deuterons made in the reference %.4f"
      % (made, err2, made / DEUTERONS, DEUTERONS))
if abs(made / DEUTERONS - 1) > max(0.01, 4 * err2 / DEUTERONS):
    bad.append("RESNUCLE's 2H is %.4f of the reference" % (made / DEUTERONS))
if bad:
    sys.exit("; ".join(bad))
PY
