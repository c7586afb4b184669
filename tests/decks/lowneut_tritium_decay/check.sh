#!/usr/bin/env bash
# The 3H that RESNUCLE counts of Li-7's low-energy neutron reactions decays with RADDECAY: the
# activity after one year at 1E10 neutrons per second and a day of cooling (estimator Cool1d,
# Bq per cm3) is the prompt count (Prompt, per cm3 per source neutron) times the intensity times
# (1 - exp(-lambda T)) exp(-lambda t), lambda of the 12.32 y half-life of NUBASE2020, within
# 1 % (the two estimators count the same nuclei of the same histories).
set -u
work=$1; repo=$(cd "$(dirname "$0")/../../.." && pwd)
/usr/bin/python3 - "$work" "$repo" <<'PY'
import math, sys
sys.path.insert(0, sys.argv[2] + "/tools")
import numpy as np
import voran_results as vr
res = {r.name: r for r in vr.load(sys.argv[1] + "/fort.21")}
def tritium(r):
    zs, nmz = r.axes[0].low, r.axes[1].low
    return float(r.values[np.nonzero(zs == 1)[0][0], np.nonzero(nmz == 1)[0][0]])
prompt, cooled = tritium(res["Prompt"]), tritium(res["Cool1d"])
lam = math.log(2) / (12.32 * 3.15576e7)
want = prompt * 1e10 * (1 - math.exp(-lam * 3.15576e7)) * math.exp(-lam * 86400)
print("3H: prompt %.5e per cm3 per neutron, after a year and a day %.5e Bq/cm3, expected %.5e"
      % (prompt, cooled, want))
sys.exit(0 if prompt > 0 and abs(cooled / want - 1) <= 0.01 else 1)
PY
