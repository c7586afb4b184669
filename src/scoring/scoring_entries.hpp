// Scoring entries of the estimators, called by the scoring hooks (scoring_dispatch.hpp) with
// the hook's own arguments: position (xb, yb, zb), region kreg, amount rul0, caller code icall,
// generation llo and energy ekcont.
#pragma once

namespace voran {

// The one scoring body of the meshes, track-length, collision, boundary-crossing and yield
// estimators (the yield entry usrscy is declared with the hooks).
// Meshes: energy deposit, star, track segment, momentum component, activity, charge deposit.
void usrsco(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usrscs(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usrsmb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usract(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usrchr(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
// Track-length and collision estimators.
void usrsct(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
void usrscc(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
            double ekcont);
// Boundary-crossing estimators: crossing from kreg into jreg along (txi, tyi, tzi).
void usrscx(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg,
            int jreg, double rul0, int icall, int llo, double ekcont);

// Residual-nuclei estimators: the nuclei stored in rsnccm, region nreg, weight wtrn.
void usrsrn(int ij, double xb, double yb, double zb, int nreg, double wtrn, int icall, int llo,
            double econtr);

// Event-by-event detectors: deposit edep (energy x weight) of kind itype in region nreg.
void detect(int nreg, double edep, int itype);

} // namespace voran
