#!/usr/bin/env bash
# The three point-wise shielding problems of the speed comparison, each through
# bench/pointwise_iron.sh: 2 MeV neutrons through 20 cm of iron, 2 MeV neutrons in 30 cm of
# water and 14.1 MeV neutrons in 1 m of concrete, with history counts that make each timed run
# last a second or two (callgrind: 1,000, 300 and 40 histories).
# usage: bench/pointwise_speed.sh <voran> [scale of the timed histories, default 1]
set -euo pipefail
exe=$1
scale=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
n() { python3 -c "print(max(2, int($1 * $scale)))"; }
"$here/pointwise_iron.sh" "$exe" "$(n 200000)" 1000 "$here/neutron_iron_slab_pointwise.inp"
"$here/pointwise_iron.sh" "$exe" "$(n 100000)" 300 "$here/pointwise_water.inp"
concrete=$here/../tests/decks/lowneut_concrete_pointwise/deck.inp
"$here/pointwise_iron.sh" "$exe" "$(n 5000)" 40 "$concrete"
