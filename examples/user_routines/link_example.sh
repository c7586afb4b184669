#!/usr/bin/env bash
# Builds the example with scripts/voran-link against a built tree and runs it:
#   link_example.sh <build dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "$1")
work=$(mktemp -d /tmp/voran_link_XXXXXX)
trap 'rm -rf "$work"' EXIT
"$here/../../scripts/voran-link" -B "$build" -o "$work/voran_user" "$here/source.cpp" \
  "$here/mgdraw.cpp"
"$here/run_example.sh" "$work/voran_user"
