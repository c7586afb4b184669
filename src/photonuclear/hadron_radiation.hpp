// Bremsstrahlung and direct electron-pair production by muons, charged hadrons and heavy ions:
// the differential cross sections, their integrands and the pieces of the heavy-ion pair model,
// shared by the energy-loss and cross-section routines (em_losses.hpp) and the events
// (em_interactions.hpp). The integrands read the working record cmpair as the last set-up left
// it and return 1e10 times their value.
#pragma once

namespace voran {

// Bremsstrahlung: energy lost per unit v (GeV/cm) and cross section per unit ln v (1/cm).
double dksbdv(double& vvv);
double dsbrdv(double& avvv);

// Fills cmpair for projectile kproj of kinetic energy ekin in a material of the given Z,
// Z(Z+1), Z^(1/3), density and atomic weight.
void dsvrin(int kproj, double ekin, double zmat, double z2pai, double z13pai, double ddens,
            double amss);
// d2sigma/(dv drho) (1/cm) of direct pair production at fraction v and asymmetry rho; stores the
// point in cmpair. ds2vre and ds2vrp give the electron and the projectile term alone.
double dsdvdr(double vvv, double rrr);
double ds2vre(double vvv, double rrr);
double ds2vrp(double vvv, double rrr);
// Screening and logarithm terms of the point stored in cmpair (the argument is not used).
double phepai(double dd);
double phppai(double dd);
double alphe();
double alphp();
double ypaire();
double ypairp();
// Integrands over rho (z = ln(1 - rho)) and over ln v (cross section, energy loss).
double dsdvzz(double& zzz);
double dssvfx(double& avvv);
double dsdvfx(double& avvv);
// Table of the ln v integrands: dssvvi (cross section) and dsdvvi (energy loss) fill it at
// ninter points from avva to avvb (nothing for ninter < 1), dsdvvt interpolates it.
void dssvvi(double avva, double avvb, int ninter, double eps);
void dsdvvi(double avva, double avvb, int ninter, double eps);
double dsdvvt(double& avvv);

// Heavy ions: the pair spectrum at pair energy w (electron masses), the integrated spectrum at
// Lorentz factor ggamma (dimensionless, table built at the first call) and the ln w and w
// integrands with their set-up entries.
double hippsw(double w);
void hvipps(double ggamma, double xracah, double& sigpai, double& sgpslw, double& sgpfst);
void dsdhli(double ggamm, double sigpr);
void dsdhii(double ggamm, double sigpr);
double dsdwhl(double& awww);
double dsdwhi(double& ww);

} // namespace voran
