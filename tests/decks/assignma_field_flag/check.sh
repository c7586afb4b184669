#!/usr/bin/env bash
# The message also goes to the error unit, and the run ends with its own stop text.
set -u
cd "$1" || exit 1
grep -qx '  \*\*\* Unknown EM field flag in ASSIGNMAt card \*\*\*' fort.15 || { echo "no message on unit 15"; exit 1; }
grep -qx ' STOP: ASMCRD INVALID EM FLAG' stderr.txt || { echo "no stop text"; exit 1; }
grep -q 'All cases handled' fort.11 && { echo "the run went on"; exit 1; }
exit 0
