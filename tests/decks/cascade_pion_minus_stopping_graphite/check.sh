#!/usr/bin/env bash
# Negative pions stopping in graphite: see cascade_pion_yields.sh.
exec "$(dirname "$0")/../cascade_pion_yields.sh" "$@" stopped
