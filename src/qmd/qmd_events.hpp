// Entries of the QMD generator that the nucleus-nucleus interface calls.
#pragma once

namespace voran {

// One accepted QMD event for the projectile (A inn1, Z inz1) on the target (inn2, inz2) at
// kinetic energy relgev per nucleon (GeV, nucleon mass 0.938 GeV) into dtevt1/dtevt2.
void rrqmd(float relgev, int inn1, int inz1, int inn2, int inz2);
// The generator's own event behind rrqmd: what rrqmd does in the program, callable by a test
// that replaces rrqmd with a scripted version.
void qmd_event(float relgev, int inn1, int inz1, int inn2, int inz2);

// One-time initialisation of the QMD generator: standard output unit iniou (-1 none), print flag
// inflag, extra unit inioe (-1 none), ineflg reads "devo.file"; insw23 > 0 turns the cascade
// switches on, < 0 off; inpree > 0 turns the pre-equilibrium option on, < 0 off.
void irqmd(int iniou, bool inflag, int inioe, bool ineflg, int insw23, int inpree);

} // namespace voran
