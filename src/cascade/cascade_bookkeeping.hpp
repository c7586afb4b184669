// Bookkeeping services of the intranuclear cascade: the Pauli pair-correlation factor, the
// angular-momentum balance of a collision, the class code of the current collision, the
// decoding of the packed option words and the restore of a nucleus's stored tables into its
// slot.
#pragma once

namespace voran {

// Pauli pair-correlation factor of a Fermi gas at x = k r: 1 - a^2/2 with
// a = 3 (sin x - x cos x)/x^3 (its series below 0.1, and 1 - x^2/10 up to 1e-7).
double fpauco(double x);

// Starts the angular-momentum balance of a collision: r x p of the projectile and of the
// struck nucleons, and the list entries present now.
void cmanmo();
// Ends it: subtracts r x p of the entries added since cmanmo and charges the rest to the
// residual nucleus.  Without new entries (or a second time) nothing changes.
void upanmo();

// Class code of the current collision from the channel switch that is set, plus 10^7 |kprin|;
// stops the run when no switch is set.
int iclssf(int ipprin);

// Unpacks the formation-time words into their digit groups and moves the hundreds of the
// correlation-length words into the hard-core modes.  Once per run.
void dflgft();

// Restores the stored tables of nucleus (ibchck, ichchk) into slot iptcur and derives the
// quantities that are not stored.  Stops the run when the record belongs to another nucleus.
void rtwstp(int ibchck, int ichchk);

// Points the cascade at the stored tables of target (ia, iz) (ncsfta icriso(2)); a nucleus the
// run has no tables for (none was tabulated at START) is tabulated first.
void select_cascade_isotope(int ia, int iz);

} // namespace voran
