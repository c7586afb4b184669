#!/usr/bin/env bash
# Antiprotons of 0.5 GeV/c on thin lead: annihilation in the cascade makes charged pions and
# kaons of both charges; protons leave.
set -u
exec "$(dirname "$0")/../cascade_hadron_yields.sh" "$@" 31:1 32:1 33:1 34:1 35:1
