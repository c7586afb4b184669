// The reference frame of the trajectory plane of the particle being followed through the
// cascade nucleus (its z axis along the orbital angular momentum) and the particle's kinematics
// in that plane: at infinity (entering projectile) and at the current point.  GeV, GeV/c, fm,
// radians in [0, 2 pi).
#pragma once

namespace voran {

struct Lbrctr {
  // Rotation from the reference frame to the nucleus frame, row by row: a nucleus-frame vector
  // is rrlf times the reference-frame vector.
  double rrlf11 = 0, rrlf12 = 0, rrlf13 = 0, rrlf21 = 0, rrlf22 = 0, rrlf23 = 0;
  double rrlf31 = 0, rrlf32 = 0, rrlf33 = 0;
  double uangmo = 0, vangmo = 0, wangmo = 0; // unit vector of the angular momentum
  double sinta2 = 0, sintha = 0, sinpha = 0, cospha = 0;
  double pgiven = 0; // momentum at the current point
  double phpgvn = 0; // angle of the momentum in the plane
  double egiven = 0; // total energy available there: energy at infinity less the potential
  double vgiven = 0; // potential energy there
  double rgiven = 0; // radius of the current point
  double bgiven = 0;
  double phigvn = 0;                         // polar angle of the current point
  double ppat00 = 0, phpa00 = 0, epat00 = 0; // momentum, its angle and energy at infinity
  double biat00 = 0;                         // impact parameter at infinity
  double phia00 = 0;                         // polar angle of the incoming asymptote
  double coulpt = 0;                         // Coulomb strength z Z e^2, GeV fm
  double angmom = 0;                         // orbital angular momentum, GeV/c fm
  double pphgvn = 0, pprgvn = 0;             // tangential and radial momentum at the point
  double ppha00 = 0, ppra00 = 0;             // the same at infinity
  double cosgvn = 0, singvn = 0;             // cosine and sine of phigvn
  double cspgvn = 0, snpgvn = 0;             // direction of the momentum in the plane
  double csph00 = 0, snph00 = 0;             // the same at infinity

  // The transposed matrix (nucleus frame to reference frame) and cos theta under their names.
  double rlrf11() const { return rrlf11; }
  double rlrf12() const { return rrlf21; }
  double rlrf13() const { return rrlf31; }
  double rlrf21() const { return rrlf12; }
  double rlrf22() const { return rrlf22; }
  double rlrf23() const { return rrlf32; }
  double rlrf31() const { return rrlf13; }
  double rlrf32() const { return rrlf23; }
  double rlrf33() const { return rrlf33; }
  double& costha() { return wangmo; }
};
inline Lbrctr lbrctr;

} // namespace voran
