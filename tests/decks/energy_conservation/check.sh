#!/usr/bin/env bash
# Energy conservation between the region table and the run summary (see energy_balance.py),
# with energy deposited in the black hole by the escaping particles.
exec python3 "$(dirname "$0")/../energy_balance.py" "$1/fort.11" --black-hole
