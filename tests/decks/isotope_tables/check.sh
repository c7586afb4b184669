#!/usr/bin/env bash
# The isotope tables of hydrogen, oxygen, iron and lead come out consistent: no warning of the
# Fermi-energy, level, level-radius or nucleon-number checks and no Coulomb-table complaint
# anywhere the run writes.
status=0
for f in fort.11 fort.15 stdout.txt stderr.txt; do
  [ -f "$1/$f" ] || continue
  for w in ' *** Inconsistent Fermi energy:' ' *** Ekfchk,Ekfjnc:' ' **** ABTAR, AITEST' ' VCOUL(0)' \
    ' *** Setrmx error' ' *** Ncrrn, Ncurr'; do
    if grep -qF -e "$w" "$1/$f"; then
      echo "isotope_tables: '$w' in $f:"
      grep -m3 -F -e "$w" "$1/$f"
      status=1
    fi
  done
done
exit $status
