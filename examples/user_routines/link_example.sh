#!/usr/bin/env bash
# Builds the example with scripts/voran-link against a built tree and runs it:
#   link_example.sh <build dir>
# 1. The example as it stands passes run_example.sh.
# 2. Copies of the source changed only in particle and energy, as a user adapting the template
#    would change it, are linked the same way and run on the water target (water.inp): each
#    must start its own energy, close the energy balance and score dose (check_water.py).
set -euo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_link_XXXXXX")
trap 'rm -rf "$work"' EXIT
link() { "$here/../../scripts/voran-link" -B "$build" -o "$@"; }

# Particle code and kinetic energy (GeV) of each copy.
cases=("1 0.15" "3 0.02")
pids=()
link "$work/voran_user" "$here/source.cpp" "$here/mgdraw.cpp" &
pids+=($!)
for c in "${cases[@]}"; do
  read -r code energy <<<"$c"
  copy="$work/source_${code}.cpp"
  sed -e "s/^constexpr int particle = 1;/constexpr int particle = $code;/" \
      -e "s/{ return 0.1 + 0.01 \* (history - 1); }/{ return $energy; }/" \
      "$here/source.cpp" > "$copy"
  # The energy line must have changed, and no line but the particle's and the energy's.
  grep -qF "{ return $energy; }" "$copy" || { echo "the energy line of the template moved"; exit 1; }
  others=$(diff "$here/source.cpp" "$copy" | grep '^>' \
             | grep -cv -e '^> constexpr int particle' -e '^> double kinetic_energy' || true)
  [ "$others" -eq 0 ] || { echo "copy for particle $code changes other lines"; exit 1; }
  link "$work/voran_$code" "$copy" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

"$here/run_example.sh" "$work/voran_user"
for c in "${cases[@]}"; do
  read -r code energy <<<"$c"
  mkdir "$work/run_$code"
  (cd "$work/run_$code" && "$work/voran_$code" < "$here/water.inp" > stdout.txt 2> stderr.txt) \
    || { echo "particle $code: exit status $?"; exit 1; }
  (cd "$work/run_$code" && /usr/bin/python3 "$here/check_water.py" "$energy") \
    || { echo "particle $code, $energy GeV: the water run is not physical"; exit 1; }
done
