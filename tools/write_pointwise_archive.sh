#!/usr/bin/env bash
# Writes the shipped point-wise neutron files anew: runs their generator on every nuclide into a
# scratch folder and packs its files into data/pointwise/pointwise.tar.xz (names sorted, owner
# and times zeroed, so that the same files give the same archive), with the hash of the
# generator's inputs in data/pointwise/inputs.sha256.  Run it after a change of the point-wise
# generator, its modules or the library's sources (scripts/make_data then installs this copy).
# usage: tools/write_pointwise_archive.sh [processes]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/voran_pwarchive_XXXXXX")
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 data/generators/gen_pointwise_library.py "$work/pw" --jobs "$jobs" > "$work/list"
(cd "$work/pw" && ls | LC_ALL=C sort > "$work/names" &&
  tar --owner=0 --group=0 --numeric-owner --mtime=@0 -cf "$work/pointwise.tar" -T "$work/names")
xz -9 -T1 -c "$work/pointwise.tar" > data/pointwise/pointwise.tar.xz
scripts/make_data --pointwise-key > data/pointwise/inputs.sha256
echo "wrote data/pointwise/pointwise.tar.xz ($(wc -l < "$work/names") files) and inputs.sha256"
