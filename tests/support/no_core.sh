#!/bin/sh
# Runs a test program without core files: both core limits go to 0 (the program raises its soft
# limit to the hard one), and the scratch folder named by TMPDIR is made when it is missing.
#   no_core.sh <program> [arguments ...]
ulimit -c 0
if [ -n "${TMPDIR:-}" ]; then mkdir -p "$TMPDIR" || exit 1; fi
exec "$@"
