// Lab scattering angle of a hadron scattered elastically by a whole nucleus (and of the hadrons
// on hydrogen that have no dedicated hadron-nucleon distribution): a narrow diffraction peak of
// the nucleus plus a broad component with a nucleon-size slope, both exponential in
// u = 1 - cos(theta) and truncated at u = 2.
#pragma once

namespace voran {

// The two components of the distribution: the density in u on [0, 2] is proportional to
// c exp(-2 ds u) + e fcor exp(-2 fs u).
struct NucleusElasticAngle {
  double c = 0, ds = 0; // narrow component: weight and half-slope
  double e = 0, fs = 0; // broad component: weight and half-slope
  double fcor = 1;      // correction of the broad weight
};

// Parameters for elastic family f (1..6: nucleon-like, antinucleon-like, positive or neutral
// pion, negative pion, kaon, antikaon), target mass anuc in units of the carbon-12 nucleon mass,
// projectile lab momentum plab (GeV/c), kinetic energy ekin (GeV) and mass m (GeV).  Nucleon-like
// projectiles up to 20 GeV/c follow a fit in A and energy, everything else the tables in family
// and target mass.
NucleusElasticAngle nucleus_elastic_angle(int f, double anuc, double plab, double ekin, double m);

// Draws one angle from the distribution: cosine cost and sine sint.  Each call draws the
// component and the angle afresh, so a caller that rejects the angle calls again.
void draw_nucleus_elastic_angle(const NucleusElasticAngle& a, double& cost, double& sint);

} // namespace voran
