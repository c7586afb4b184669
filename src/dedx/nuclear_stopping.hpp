// Nuclear stopping (elastic Coulomb collisions with the screened nuclei of the medium) and the
// non-ionising part of the recoil energy: the energy that ends up as lattice damage, the part
// carried by recoils above the material's damage threshold, and the damage energy for
// displacements per atom.
#pragma once

namespace voran {

// Nuclear stopping (negative) of a projectile of mass aproj (u), charge ichpro and kinetic
// energy ekin (GeV) in material imat: iunit 1 GeV cm2/g, >= 2 GeV/cm, <= 0 the GeV/cm value
// times amss/N_A/1e-24.
double denudx(double aproj, int ichpro, int imat, double ekin, int iunit);
// Nuclear stopping in GeV/cm (positive) with the non-ionising energy loss snniel, its part
// from recoils above the damage threshold srniel and the damage energy srenuc (GeV/cm,
// positive); laccry selects the accurate integration over the recoil spectrum.
double dedxnu(double aproj, int ichpro, int mmat, double ekin, bool laccry, double& snniel,
              double& srniel, double& srenuc);
// Damage energy (GeV) of a nucleus of mass aproj (u) and charge ichpro recoiling with kinetic
// energy ekin in material mmat.
double fmniel(double aproj, int ichpro, int mmat, double ekin);
// Damage fraction of a recoil of energy w (eV), mass aa1 and charge zz1 in a medium of mass
// aa2 and charge zz2 (Lindhard partition); 0 below the threshold ed (eV).
double fnniel(double w, double aa1, double zz1, double aa2, double zz2, double ed);
// The same for the pair of the last fnniel call, without the threshold.
double flniel(double w);

} // namespace voran
