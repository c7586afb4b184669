// Nucleon-nucleon scattering inside nuclear matter: the elastic cross section with its density
// factor, the centre-of-mass angle, and the probability that a neutron-proton pair exchanged
// its charges at a given angle.
#pragma once

namespace voran {

// Elastic cross section (mb) of nucleon kp (1 proton, 8 neutron) of kinetic energy ekin and
// momentum pla on nucleon kt at the local proton and neutron densities; lpreqc selects the
// pre-equilibrium formulas and model.  Leaves the density factor in nnxinm fnnxim(kt/8 + 1);
// density model 3 takes the momentum of ekin instead of pla.
double sgnnim(int kp, int kt, double ekin, double pla, double rhopro, double rhoneu, bool lpreqc);

// Centre-of-mass cosine csncnc (and 1 - cos, omcsnc) of an elastic collision inside the
// nucleus: isotropic with probability f(1 - f) of the density factor f of the target kind, else
// the free distribution; folded forward for identical nucleons.  Result sin theta.
double ssnnim(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc);

// Probability that a neutron-proton pair scattered at 1 - cos theta = omcsnc has exchanged
// places (kproj 8: a neutron on a proton, else a proton on a neutron).
double prcxnp(int kproj, double omcsnc, double ekin, double pla);

} // namespace voran
