// Entries of the electromagnetic shower transport used by the main transport loop.
#pragma once

namespace voran {

// Transports an electron (3), positron (4) or photon (7) of total energy eo and its shower; a
// negative mreg means the step-reduction flag is off.
void kaswyd(int ij, double eo, double po, double xx, double yy, double zz, double txi, double tyi,
            double tzi, double wee, double age, int mreg, int mlattc, int llo);
// When the main stack is empty, moves the top entry of the shower stack to qvzstk.
void em2fls();

} // namespace voran
