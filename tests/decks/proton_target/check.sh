#!/usr/bin/env bash
# The same deck run twice from the same seeds: the final seed files and the end-of-run summary
# must be identical, so a run can be repeated exactly.
exec "$(dirname "$0")/../rerun_same.sh" "$@"
