// Final states of a neutrino-nucleon channel already set up by niknst: deep-inelastic and charm
// events from the program's own generator, or from an attached generator through its event
// store, or, when neither is present, a quasi-elastic substitute (dodsnc, dochnc, doqanc); the
// Delta(1232) resonance event (dorsnc).  All leave their final state in ndnicm in the
// neutrino-nucleon centre-of-mass frame with z along the neutrino; ncdcsc 0 when no event
// could be made.
#pragma once

namespace voran {

void dodsnc(int& ismpln);
void dochnc(int& ismpln);
void doqanc(int& ismpln);
void dorsnc(int& ismpln);

// A two-body final state in its centre-of-mass frame, written to ndnicm as entries 1 and 2: the
// lepton kl of energy el and momentum pcm at polar cosine and sine (cth, sth) and azimuth
// (cfe, sfe), and the baryon kb back to back with the rest um - el of the energy.
void two_body_final_state(int kl, double el, double pcm, double cth, double sth, double cfe,
                          double sfe, int kb, double um);

} // namespace voran
