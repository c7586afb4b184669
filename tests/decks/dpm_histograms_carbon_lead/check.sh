#!/usr/bin/env bash
# Carbon ions of 20 GeV per nucleon in lead with the KANLIX card's verbosity 5: the generator's
# listing (unit 19) ends with its run histograms, the projectile masses first (linear, no
# further normalisation) and the nuclei's energy spectrum (logarithmic, per event and bin
# width), each with its preview graph, in this order; histograms without entries (target mass
# beyond the booked range, hadron projectiles) are named as such. The same deck at verbosity 0
# writes none of them.
set -u
work=$1; exe=$2; here=$3
python3 - "$work/fort.19" "$here/expect19.txt" <<'PY' || exit 1
import sys
listing = open(sys.argv[1], errors="replace").read().split("\n")
pos = 0
for want in open(sys.argv[2]).read().split("\n"):
    if not want:
        continue
    while pos < len(listing) and listing[pos].rstrip() != want:
        pos += 1
    if pos == len(listing):
        sys.exit(f"unit 19: missing line (or out of order): {want!r}")
    pos += 1
if not any("no entries in histogram   2" in l for l in listing):
    sys.exit("unit 19: the empty target-mass histogram is not named")
PY
quiet=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_quiet_XXXXXX")
trap 'rm -rf "$quiet"' EXIT
sed 's/^KANLIX             0        19         5$/KANLIX             0        19         0/' \
  "$here/deck.inp" > "$quiet/deck.inp"
(cd "$quiet" && env -u VRUPRO "$exe" < deck.inp > stdout.txt 2>&1) || { echo "verbosity-0 run failed"; exit 1; }
if grep -q -e " histo\." -e "Preview:" "$quiet/fort.19" 2>/dev/null; then
  echo "unit 19 holds histograms at verbosity 0"; exit 1
fi
exit 0
