// The final state of one inelastic hadron-nucleon interaction inside the nucleus, or of one
// projectile on several struck nucleons in the Glauber stage: the participants and their
// four-momenta come from chnglb; the products go to nucpar in the frame of the nucleus.
#pragma once

namespace voran {

// Generates the event of the participants of chnglb through the resonance model below the
// switching energy of the projectile, else through the two-chain generators, repeating it while
// a generator asks for it, and appends the products after the nhadrn entries of nucpar (nhadrn
// returns the new count).  lchexc, lstexc, lannih: charge exchange, strangeness exchange,
// annihilation allowed in the resonance model; lannly: annihilation only.  The first four
// arguments are not used.
void hncnev(int kprjh1, int kprjh2, int ktrgh1, int ktrgh2, bool lchexc, bool lstexc, bool lannih,
            bool lannly, int& nhadrn);

} // namespace voran
