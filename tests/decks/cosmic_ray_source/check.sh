#!/usr/bin/env bash
# The blank date of this deck's GCR-SPE card is "0000000", whose element spectra the installation
# holds (a solar-average year), so the run of the deck ends normally without a spectrum file in
# the working directory.  With power-law spectra of hydrogen and helium of that date in the
# working directory, which come first, the run lists the source set-up (model, element fluxes,
# absolute flux, cut-off), its self-checks integrate to 1, it ends normally and a rerun gives
# the same seeds.
set -u
work=$1 exe=$2 deck=$3
ls "$work"/*.spc > /dev/null 2>&1 && { echo "a spectrum file in the working directory"; exit 1; }
grep -qF 'Total number of primaries run:            200' "$work/fort.11" ||
  { echo "the run with the installation's spectra did not end normally"; exit 1; }
h0=$(grep -F ' *** Z:  1: Flux:' "$work/fort.11")
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
for pass in 1 2; do
  mkdir -p "$run/$pass"
  cd "$run/$pass" || exit 1
  python3 - <<'PY'
for iz in (1, 2):
    with open("%02d0000000.spc" % iz, "w") as f:
        for i in range(1, 51):
            e = 10 ** ((i - 1) / 7 - 4)
            f.write("%.15e %.15e\n" % (e, 1e4 / iz**2 * e**-2.75))
PY
  env -u VRUPRO "$exe" < "$deck/deck.inp" > stdout.txt 2> stderr.txt || { echo "pass $pass: run failed"; exit 1; }
  for line in " *** NASA - O'Neill (Pinsky) flux ***" ' *** Z:  1: Flux:' ' *** Z:  2: Flux:' \
    ' *** Fluxst:' ' *** Boundary crossing estimators already in absolute units ***' \
    ' *** P: R_Earth=R_Stormer :' 'Total number of primaries run:'; do
    grep -qF "$line" fort.11 || { echo "pass $pass: missing '$line'"; exit 1; }
  done
  checks=$(grep -c 'SPCHCK:' stdout.txt)
  [ "$checks" -eq 4 ] || { echo "pass $pass: $checks self-checks"; exit 1; }
  awk '/SPCHCK:/ { d = $2 - 1; if (d < -1e-6 || d > 1e-6) bad = 1 } END { exit bad }' stdout.txt ||
    { echo "pass $pass: a self-check is not 1"; exit 1; }
done
# The working directory's hydrogen file was read, not the installation's.
[ "$(grep -F ' *** Z:  1: Flux:' "$run/1/fort.11")" != "$h0" ] ||
  { echo "the working directory's spectra were not read"; exit 1; }
cmp -s "$run/1/fort.2" "$run/2/fort.2" || { echo "the rerun gives other seeds"; exit 1; }
exit 0
