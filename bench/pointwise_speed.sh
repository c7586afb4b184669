#!/usr/bin/env bash
# The point-wise shielding problems of the speed comparison with the continuous-energy code, each
# through bench/pointwise_iron.sh: the comparison's own decks of 2 MeV neutrons through 20 cm of
# iron and of 14.1 MeV neutrons in a 1 m concrete sphere (DEFAULTS SHIELDIN as they stand:
# point-wise data, no electromagnetic shower), each also with the self-shielded groups (LOW-NEUT
# WHAT(6) = -1 before the first ASSIGNMA), and 2 MeV neutrons in 30 cm of water; history counts
# that make each timed run last a second or two (callgrind: 1,000, 40 and 300 histories).  Last,
# the point-wise over group time of each deck: the comparison measured the groups at 0.50 (iron)
# and 0.16 (concrete) of the continuous-energy code's time, so that this ratio says how far
# point-wise is from twice that code's speed on the machine at hand (0.5 / 0.50 = 1.0 for iron).
# usage: bench/pointwise_speed.sh <voran> [scale of the timed histories, default 1]
set -euo pipefail
shopt -s inherit_errexit
exe=$1
scale=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_pwspeed_XXXXXX)
trap 'rm -rf "$work"' EXIT
n() { python3 -c "print(max(2, int($1 * $scale)))"; }
groups() { # <deck> <copy>: the deck with the self-shielded groups
  awk '/^ASSIGNMA/ && !d { print "LOW-NEUT         0.0       0.0       0.0       0.0       0.0      -1.0"; d = 1 } { print }' "$1" > "$2"
}
us() { sed -n 's/.* histories, \([0-9.]*\) (\([0-9.]*\)) us per source neutron.*/\2/p' <<< "$1"; }
pair() { # <deck> <histories> <callgrind histories> <name>: point-wise and groups, their ratio
  groups "$1" "$work/$4-groups.inp"
  cp "$1" "$work/$4.inp"
  local p g
  p=$("$here/pointwise_iron.sh" "$exe" "$2" "$3" "$work/$4.inp")
  g=$("$here/pointwise_iron.sh" "$exe" "$2" "$3" "$work/$4-groups.inp")
  echo "$p"
  echo "$g"
  python3 -c "print(f'$4: point-wise / groups processor time {$(us "$p") / $(us "$g"):.3f}')"
}
pair "$here/reference_iron_2mev.inp" "$(n 200000)" 1000 iron
pair "$here/reference_concrete_sphere.inp" "$(n 5000)" 40 concrete
"$here/pointwise_iron.sh" "$exe" "$(n 100000)" 300 "$here/pointwise_water.inp"
