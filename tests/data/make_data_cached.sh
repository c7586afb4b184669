#!/usr/bin/env bash
# The installation data directory: a first scripts/make_data writes the data files, identical
# byte for byte to the build's own (the generators are deterministic); a second run with unchanged
# generators and sources does nothing; a changed input makes it write again.
# usage: make_data_cached.sh <source dir> <build data dir>
set -euo pipefail
src=$1
build_data=$2
work=$(mktemp -d /tmp/voran_data_XXXXXX)
trap 'rm -rf "$work"' EXIT
"$src/scripts/make_data" "$work/data" > "$work/first.txt"
grep -q "make data: wrote" "$work/first.txt" || { echo "first run wrote nothing"; exit 1; }
for f in nuclear.bin fluodt.dat gxsect.bin sigmapi.bin elasct.bin cohff.bin brems_fin.bin neuxsc.bin; do
  cmp "$work/data/$f" "$build_data/$f" || { echo "$f not reproducible"; exit 1; }
done

touch -d '2000-01-01' "$work/data/nuclear.bin"
stamp=$(stat -c %Y "$work/data/nuclear.bin")
"$src/scripts/make_data" "$work/data" > "$work/second.txt"
[ ! -s "$work/second.txt" ] || { echo "second run printed:"; cat "$work/second.txt"; exit 1; }
[ "$(stat -c %Y "$work/data/nuclear.bin")" = "$stamp" ] || { echo "second run regenerated"; exit 1; }
# A stamp that does not match the inputs (as after a change of a generator) regenerates.
echo changed > "$work/data/.inputs.sha256"
"$src/scripts/make_data" "$work/data" > "$work/third.txt"
grep -q "make data: wrote" "$work/third.txt" || { echo "changed inputs not regenerated"; exit 1; }

# A generator that fails fails the step and leaves no stamp, so the next run tries again.
mkdir -p "$work/tree/data"
cp -r "$src/scripts" "$src/tools" "$work/tree/"
ln -s "$src/data/sources" "$work/tree/data/sources"
printf 'import sys\nsys.exit(3)\n' > "$work/tree/tools/gen_elasct.py"
if "$work/tree/scripts/make_data" "$work/broken" > "$work/fourth.txt" 2>&1; then
  echo "a failing generator was reported as success"; exit 1
fi
[ ! -f "$work/broken/.inputs.sha256" ] || { echo "stamp written after a failure"; exit 1; }

echo "make_data: generated, cached, regenerated on change"
