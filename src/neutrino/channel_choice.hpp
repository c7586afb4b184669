// One neutrino-nucleon interaction: the channel chosen in proportion to the channel cross
// sections, its final state from the channel's generator, turned and boosted from the
// neutrino-nucleon centre-of-mass frame into the requested frame, the polarisation of a charged
// lepton and the conservation check.
#pragma once

namespace voran {

// kproj, ktarg: hadron-table codes of neutrino and nucleon (1, 8); entrno: neutrino energy with
// the nucleon at rest (llabfr) or sqrt(s); (txi, tyi, tzi): the neutrino direction in the
// nucleon rest frame; llabfr: final state in that frame, else in the centre-of-mass frame;
// lxsini: the channel cross sections of nuinfo already belong to this energy.  Result in
// ndnicm (ncdcsc 0: no event).
void nuncsc(int kproj, int ktarg, double entrno, double txi, double tyi, double tzi, bool llabfr,
            bool lxsini);

// The conservation check of an event: the sums of energy and momentum (final minus initial),
// charge and baryon number against their limits; a failure writes four lines to the error unit
// and the event is used all the same.
void nuncsc_check(int kproj, int ktarg, double se, double sx, double sy, double sz, int icchck,
                  int ibchck, double echmin, double pchmin);

// What nuncsc keeps between calls.
struct NuncscState {
  bool lfirst = true; // no interaction made yet in this run
  int ismpln = 0;     // sampling attempts reported by the last channel generator
  double sgnunc[2] = {};
};
inline NuncscState nuncsc_state;

} // namespace voran
