#!/usr/bin/env bash
# Whole electron histories with and without the sampled sub-threshold loss fluctuations:
# 10 MeV electrons into water (bench/electron_water.inp, cut-offs 10 keV) and 1 GeV electrons
# into lead (bench/electron_lead.inp, cut-offs 1 MeV for electrons and 0.1 MeV for photons),
# each with the cascade defaults and again with "IONFLUCT 0 -1 0 <material>", which switches
# the fluctuations of electrons and positrons off in that material.  For each deck: the
# instructions per history counted by callgrind (a run of N histories less a one-history run,
# steady on a busy machine), the processor time per history that the run itself reports (its
# "Average CPU time" line, the fastest of three runs), and the ratio defaults / fluctuations off.
# usage: bench/electron_histories.sh <voran> [histories in water] [histories in lead]
set -euo pipefail
exe=$(readlink -f "$1")
nwater=${2:-200}
nlead=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/voran_electrons_XXXXXX)
cd "$work"
. "$here/run_counts.sh"
# <deck> <histories> <material or -> : the deck with that START count, fluctuations off in the
# material unless "-".
deck() {
  local extra=""
  [ "$3" != - ] && extra=$(printf 'IONFLUCT  %10s%10s%10s%10s' 0.0 -1.0 0.0 "$3")
  awk -v n="$(printf '%7.1f' "$2")" -v extra="$extra" '
    /^START / { if (extra != "") print extra; printf "START     %s\n", n; next } { print }' "$1"
}
report() { # <label> <deck> <histories> <material>
  local label=$1 input=$2 n=$3 mat=$4 on off
  for mode in on off; do
    local m=-
    [ "$mode" = off ] && m=$mat
    deck "$input" "$n" "$m" > "full_$mode.inp"
    deck "$input" 1 "$m" > "one_$mode.inp"
    local i1 iN t
    iN=$(callgrind_instructions "full_$mode.inp" "$(basename "$input" .inp)_full_$mode")
    i1=$(callgrind_instructions "one_$mode.inp" "$(basename "$input" .inp)_one_$mode")
    t=$(cpu_per_primary "full_$mode.inp")
    printf '%-28s fluctuations %-3s: %10d instructions per history, %.3f ms per history\n' \
      "$label" "$mode" $(((iN - i1) / (n - 1))) "$t"
    eval "i_$mode=$(((iN - i1) / (n - 1)))"
    eval "t_$mode=$t"
  done
  python3 -c "print(f'$label ratio defaults / fluctuations off: '
                    f'{$i_on / $i_off:.2f} in instructions, {$t_on / $t_off:.2f} in time')"
}
report "10 MeV electrons in water" "$here/electron_water.inp" "$nwater" WATER
report "1 GeV electrons in lead" "$here/electron_lead.inp" "$nlead" LEAD
rm -rf "$work"
