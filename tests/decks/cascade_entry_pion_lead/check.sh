#!/usr/bin/env bash
# The 0.3 GeV pi+ beam: the checks of the proton deck; the absorbed and decaying pions give up
# their rest mass too, so the balance is against the total energy 0.3 + 0.13957 GeV.
exec "$(cd "$(dirname "$0")/.." && pwd)/cascade_entry_proton_lead/check.sh" "$1" "$2" "$3" 0.43957
