#!/usr/bin/env bash
# Lead ions of 1 PeV per nucleon: the highest photon energy of the equivalent photons is some
# 3e4 GeV, 2e5 times the top of the lead photoabsorption table, so that the events often take
# their photon from the flat interval above the table.  The same checks as at 2 GeV per nucleon:
# the cross section shared alike between beam and target dissociation, and the energy balance.
exec "$(dirname "$0")/../em_dissociation_lead_ions/check.sh" "$@"
