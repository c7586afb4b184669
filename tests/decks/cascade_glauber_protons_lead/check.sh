#!/usr/bin/env bash
# Fast protons on thin carbon and lead through the Glauber stage: no trajectory vector needed
# renormalising beyond its print threshold, then the residual nuclei, nucleon yield, balance,
# closure and repeated-run checks of the cascade decks.
set -u
work=$1
for w in ' COUSET, TXYZ:' ' Rscomp1, TXYZ:'; do
  if grep -qF -e "$w" "$work/fort.15" 2>/dev/null; then
    echo "cascade tracking: '$w' on unit 15:"
    grep -m3 -F -e "$w" "$work/fort.15"
    exit 1
  fi
done
exec "$(dirname "$0")/../cascade_residuals.sh" "$@"
