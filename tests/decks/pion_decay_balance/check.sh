#!/usr/bin/env bash
# Pion decays in flight keep the energy balance between the region table and the run summary
# (see energy_balance.py), with the escaping decay products in the black hole.
exec python3 "$(dirname "$0")/../energy_balance.py" "$1/fort.11" --black-hole
