#!/usr/bin/env bash
# A second run of the same deck builds the same shower tables: the listing from the first
# component line to the region table is identical.
set -u
work=$1; exe=$2; here=$3
second=$(mktemp -d "${TMPDIR:-/tmp}/voran_deck_XXXXXX")
(cd "$second" && env -u VRUPRO "$exe" < "$here/deck.inp" > /dev/null 2>&1) || { echo "second run failed"; exit 1; }
part() { sed -n '/Chem. sym. :/,/^1 Correspondence/p' "$1/fort.11"; }
if [ "$(part "$work")" != "$(part "$second")" ] || [ -z "$(part "$work")" ]; then
  echo "second run lists different shower tables"; exit 1
fi
rm -rf "$second"
