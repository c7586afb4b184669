#!/usr/bin/env bash
# A user's CMake project that adds voran with add_subdirectory() (CMakeLists.txt here) is
# configured, built and run: it must configure without the voran tests, link the user's usrini in
# place of the library's default, and run a deck whose USRICALL card reaches that usrini.  voran's
# part of the build goes to <voran build dir>; a sibling of the main build dir compiles with the
# same relative paths, so the compiler cache serves the library.
#   run_outside.sh <voran source dir> <voran build dir> <data dir> [--configure-only]
# --configure-only stops after the configuration checks: the build of the library a second time
# and the run belong to the long tests (make test-long).
set -uo pipefail
# No core files from a crashed run: the program raises its soft core limit to the hard one, so
# both limits go to 0 here, for this script and every program it starts.
ulimit -c 0
configure_only=0
[ "${4:-}" = "--configure-only" ] && configure_only=1
src=$(readlink -f "$1")
vbuild=$(readlink -m "$2")
data=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
outer=$(mktemp -d "${TMPDIR:-/tmp}/voran_outside_XXXXXX")
trap 'rm -rf "$outer"' EXIT
fail() { echo "$1"; [ -f "$outer/log.txt" ] && tail -30 "$outer/log.txt"; exit 1; }

cmake -S "$here" -B "$outer/build" -DVORAN_DIR="$src" -DVORAN_BUILD_DIR="$vbuild" \
  -DVORAN_DATA_DIR="$data" -DCMAKE_BUILD_TYPE=Release > "$outer/log.txt" 2>&1 ||
  fail "the outside project does not configure"
grep -q '^VORAN_TESTS:BOOL=OFF' "$outer/build/CMakeCache.txt" ||
  fail "an added voran builds its tests by default"
grep -q '^VORAN_DATA_DIR:PATH='"$data"'$' "$outer/build/CMakeCache.txt" ||
  fail "the data directory given at configure time is not the added voran's"
cmake --build "$outer/build" --target help > "$outer/targets.txt" 2>&1 &&
  grep -q 'outside_voran' "$outer/targets.txt" && grep -q 'voranlib' "$outer/targets.txt" ||
  fail "the outside project has no target of the user's program and of the library"
if [ $configure_only -eq 1 ]; then
  echo "outside project: configured with voran added, its tests off, the user's program a target"
  exit 0
fi
cmake --build "$outer/build" --target outside_voran -j 2 >> "$outer/log.txt" 2>&1 ||
  fail "the outside project does not build"
exe="$outer/build/outside_voran"
nm -C "$exe" > "$outer/symbols.txt" || fail "nm cannot read $exe"
grep -q ' T voran::usrini(' "$outer/symbols.txt" || fail "the user's usrini was not linked"
grep -q ' W voran::source(' "$outer/symbols.txt" || fail "the library's default source is not weak"
# The data directory given at configure time is where the run finds its files.
mkdir "$outer/run"
(cd "$outer/run" && env -u VRUPRO "$exe" < "$here/deck.inp" > stdout.txt 2> stderr.txt)
status=$?
[ $status -eq 0 ] || { tail -20 "$outer/run/stdout.txt" "$outer/run/fort.15"; fail "exit status $status"; }
grep -qx ' OUTSIDE usrini 42.0 outside' "$outer/run/stdout.txt" ||
  fail "the USRICALL card did not reach the user's usrini"
grep -q "Nuclear data file: $data/nuclear.bin" "$outer/run/fort.11" ||
  fail "the run did not read its data from $data"
echo "outside project: configured, built, linked and ran the user's usrini"
