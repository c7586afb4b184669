#!/usr/bin/env bash
# Sampled ionisation losses, explicit points and delta rays keep the energy balance between the
# region table and the run summary (see energy_balance.py), the black hole receives the escaping
# particles, and the delta rays of the aluminium give the electromagnetic showers some energy. A
# second run from the same seeds repeats the first: identical final seeds and summary.
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
python3 "$here/energy_balance.py" "$work/fort.11" --black-hole --em-showers || exit 1
exec "$here/rerun_same.sh" "$@"
