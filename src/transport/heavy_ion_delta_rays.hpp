// Explicit delta rays of heavy fragments and ions: the macroscopic cross section above the
// production threshold of a material, and one production with the ion's recoil and the
// electron pushed on the main stack (or transported at once when the stack is nearly full).
#pragma once

namespace voran {

// Delta-ray macroscopic cross section (cm-1 at the material's nominal density) of a fragment of
// kind ij (1..30) with kinetic energy eke and momentum pla in material imat, for electrons above
// the material's threshold; 1e-30 when none can be produced.
double delths(int ij, double eke, double pla, int imat);

// One delta ray of the fragment of kind ij at (xx, yy, zz): eke, pla and the direction come back
// as after the collision. lrejec: no electron was produced (the ion is unchanged); lovflw: the
// electron was produced but found no room and was not transported (the caller deposits it).
void delthr(int ij, double& eke, double& pla, double xx, double yy, double zz, double& txx,
            double& tyy, double& tzz, double wee, double dunear, double ageevt, int mmat, int mreg,
            int mlattc, int llo, bool& lovflw, bool& lrejec);

// Stack-overflow events of delthr so far in the run (for tests and the run summary).
int delthr_overflow_count();

} // namespace voran
