#!/usr/bin/env bash
# A fixed-source run of a supercritical sphere: the stack overflow of the fission chain is named
# as such on standard output, with the region and material where it happened, and the cure; no
# result is written.
set -uo pipefail
work=$1
status=0
for want in \
  '^ \*\*\* The fission chain of history [0-9]+ filled the particle stack \(40000 entries, [0-9]+ of them neutrons\) in region CORE of material U235: the medium multiplies neutrons faster than they are lost, and the chain does not end \*\*\*$' \
  '^ \*\*\* A fixed-source run follows every chain to its end and cannot follow a system whose chains do not end \(a supercritical one\): make the system subcritical' \
  '^ \*\*\* VORAN stopped with an error \(exit status 1\) while the histories ran\.$'; do
  grep -Eq "$want" "$work/stdout.txt" || { echo "missing on standard output: $want"; status=1; }
done
exit $status
