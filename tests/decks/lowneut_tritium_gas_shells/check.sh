#!/usr/bin/env bash
# 3H of Li-6(n,t)alpha and of Li-7 (MT205), 4He and 1H of Fe-56 (MT207, MT203) counted by RESNUCLE
# in thin shells around a 14.1 MeV source, against the shells' group fluence times the
# evaluations' production cross sections, over five seeded runs (check.py says how).
set -u
exec /usr/bin/python3 "$(dirname "$0")/check.py" "$@"
