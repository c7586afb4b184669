#!/usr/bin/env bash
# Pions of 0.2 GeV on thin carbon: see cascade_pion_yields.sh.
exec "$(dirname "$0")/../cascade_pion_yields.sh" "$@" flight-
