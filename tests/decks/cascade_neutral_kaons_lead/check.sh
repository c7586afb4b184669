#!/usr/bin/env bash
# No history of the neutral kaons is resampled because the cascade's selection did not end.
work=$1
if grep -q "selection of the next particle does not end" "$work/fort.15"; then
  echo "a cascade selection of the next particle did not end:"
  grep -c "selection of the next particle does not end" "$work/fort.15"
  exit 1
fi
grep -q "NUMBER OF BEAM" "$work/fort.11" || { echo "the run did not reach its end"; exit 1; }
