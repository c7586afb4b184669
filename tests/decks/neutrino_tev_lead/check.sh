#!/usr/bin/env bash
# The run follows every history to its end and the energy balance of the listing closes.
# usage: check.sh <work dir> <voran> <deck folder>
set -u
work=$1; here=$(cd "$(dirname "$0")/.." && pwd)
exec python3 "$here/energy_balance.py" "$work/fort.11"
