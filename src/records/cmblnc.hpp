// Conservation bookkeeping of the current interaction: the projectile, the initial system and the
// running sums of energy, momentum, charge and baryon number carried away by each stage, with the
// resample flag. GeV, GeV/c; angular momentum in units of hbar.
#pragma once
namespace voran {
struct Cmblnc {
  double ekprct = 0;                                     // projectile kinetic energy
  double ptprct = 0, pxprct = 0, pyprct = 0, pzprct = 0; // projectile momentum
  double axprct = 0, ayprct = 0, azprct = 0;             // projectile angular momentum
  double ettot = 0.0, pttot = 0.0, pxttot = 0.0, pyttot = 0.0, pzttot = 0.0; // initial system
  double enucr = 0, pxnucr = 0, pynucr = 0, pznucr = 0; // low-energy model products
  double axnucr = 0, aynucr = 0, aznucr = 0;
  double eintr = 0, pxintr = 0, pyintr = 0,
         pzintr = 0; // knock-on nucleons before the last collision
  double axintr = 0, ayintr = 0, azintr = 0;
  double eincp = 0, eincn = 0;               // energy available for knock-on protons and neutrons
  double tvgrey = 0, tvgre0 = 0, tveuz = 0;  // local deposits of the older model and the chain path
  double euz = 0, pux = 0, puy = 0, puz = 0; // chain-model products
  double efrm = 0, pxfrm = 0, pyfrm = 0, pzfrm = 0; // Fermi energy and momentum of struck nucleons
  double psea = 0;                                  // momentum taken by sea partons
  double umoini = 0;                                // invariant mass of the initial system
  double acmini = 0, uthinl = 0, uthcxp = 0, uthcxm = 0; // kinematic limits of the cascade
  int ngreyp = 0, ngreyn = 0; // grey protons and neutrons still to be emitted
  int icu = 0, ibu = 0;       // charge and baryon number summed with euz
  int icnucr = 0, ibnucr = 0; // ... with enucr
  int icintr = 0, ibintr = 0; // ... with eintr
  int kpprct = 0;             // projectile code of the interaction in the hadron table (0: none)
  int jsprct = 0, ipprct = 0; // projectile spin and parity
  int llprct = -1;     // orbital angular momentum brought in by the projectile (-1: not given)
  bool lresmp = false; // the current attempt failed and is repeated
  bool lnupau = false;
  bool levdif = false, lprdif = false; // diffractive event; diffraction of the projectile
  bool lschai = false;                 // single-chain event
};
inline Cmblnc cmblnc;
} // namespace voran
