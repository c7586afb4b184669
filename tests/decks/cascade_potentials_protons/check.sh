#!/usr/bin/env bash
# The potential set-up, the struck-nucleon levels and the resonance tables never stop the run or
# complain; then the residual nuclei, neutrons, energy balance and a repeated run.
set -u
work=$1
for w in ' Abort called from SETVPI' 'PFNCLV' 'MRSVPI' 'NCLVST' 'FXNCLV'; do
  if grep -qF -e "$w" "$work/fort.11" "$work/fort.15" 2>/dev/null; then
    echo "cascade potentials: '$w' in the listing or on unit 15"
    exit 1
  fi
done
exec "$(dirname "$0")/../cascade_residuals.sh" "$@"
