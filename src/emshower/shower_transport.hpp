// Shower entry and shower stack: the hand-over of electrons, positrons and photons from the main
// transport loop to the shower package and back.
#pragma once

namespace voran {

// State kept by kaswyd between calls.
struct KaswydState {
  bool lwydst = false; // the last call left entries parked on the shower stack
  int npelst = 0;      // npwyd at the last return
};
extern KaswydState kaswyd_state;

// Transports an electron (3), positron (4) or photon (7) of total energy eo and momentum po (GeV)
// and the shower that grows from it; a negative mreg means the step-reduction flag is off.
void kaswyd(int ij, double eo, double po, double xx, double yy, double zz, double txi, double tyi,
            double tzi, double wee, double age, int mreg, int mlattc, int llo);
// When the main stack is empty, moves the top entry of the shower stack to qvzstk.
void em2fls();
// Records one geometry history for the products npstrt..npwyd of an interaction and stores its
// pointer ihsint in their entries.
void premhs(int& ihsint, int mlattc);

} // namespace voran
