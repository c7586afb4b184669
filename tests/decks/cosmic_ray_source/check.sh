#!/usr/bin/env bash
# The installation's element spectra are named by their solar-modulation level, none by the
# blank date of this deck's GCR-SPE card, so the run of the deck stops when the source opens the
# hydrogen file.  With power-law spectra of hydrogen and helium in the working
# directory the run lists the source set-up (model, element fluxes, absolute flux, cut-off),
# its self-checks integrate to 1, it ends normally and a rerun gives the same seeds.
set -u
work=$1 exe=$2 deck=$3
grep -q 'STOP:GCRSPE-GCR-OPEN' "$work/stderr.txt" "$work/stdout.txt" || { echo "no stop on the missing spectra"; exit 1; }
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
cmp -s "$run/1/fort.2" "$run/2/fort.2" || { echo "the rerun gives other seeds"; exit 1; }
exit 0
