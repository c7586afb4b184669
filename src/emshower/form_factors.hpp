// Atomic form factors of the electromagnetic shower: the START read of "cohff.bin" into tables
// of ln F per element in the storage pool, the lookup F(q) of the Rayleigh sampling, and the
// differential coherent cross section as an integrand of the quadrature.
#pragma once

namespace voran {

// Momentum transfer q (MeV) per unit of the form-factor variable x = sin(theta/2)/lambda (1/A):
// 2hc in MeV angstrom (the shower energy unit is the MeV).
inline constexpr double kXx2qq = 2.479684880237295e-05 * 1000;

// Reads "cohff.bin" (unit 1): per element the table of ln F on a geometric grid in x of ratio
// 1.055 from the end of the constant range, then the file's last five points.
void rdatff();
// F of element iz (1..100) at momentum transfer qq (MeV).
double atelff(double qq, int iz);
// Chooses element jz and the photon energy egamma (MeV) for sgcohq; returns pi.
double sgcoin(double egamma, int jz);
// d sigma / d q^2 (mb/MeV^2) of coherent scattering at squared momentum transfer qqsq (MeV^2).
double sgcohq(double qqsq);

} // namespace voran
