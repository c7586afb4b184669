#!/usr/bin/env bash
# The warning on the beam weight goes to the error unit as well as to the listing.
grep -qxF '  !!! The requested beam weight     0.5000 would make normalizations nonsense. Force to be 1 !!!' "$1/fort.15" ||
  { echo "beam_weight: warning missing on the error unit"; exit 1; }
