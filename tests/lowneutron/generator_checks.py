"""Set-up shared by the checks of this folder that load the neutron-library generator's modules.

Importing it takes the source directory (first argument) and the data directory (second, if
given) from the command line and puts data/generators/neutron_library/ on the module path, so
that `endf`, `resonance`, `groups` and the others can be imported after it, and data/generators/
behind it for the self-shielding generator's own `doppler`.  check() records a
failure in FAILS and prints it; a check's main() sums FAILS up at the end.
"""

import os
import sys

SRC_DIR = sys.argv[1]
DATA_DIR = sys.argv[2] if len(sys.argv) > 2 else None
sys.path.insert(0, os.path.join(SRC_DIR, "data", "generators", "neutron_library"))
sys.path.append(os.path.join(SRC_DIR, "data", "generators"))

FAILS = []


def check(cond, what):
    if not cond:
        FAILS.append(what)
        print("FAIL:", what)
