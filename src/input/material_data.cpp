// Atomic weights from the nuclear mass table and radiation lengths from the bremsstrahlung
// screening constants of the elements (complete screening, with Coulomb correction).
#include "input/material_data.hpp"

#include <cmath>

#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/atffac.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {
constexpr double amugev = 0.93149432;           // atomic mass unit, GeV
constexpr double avogad = 6.0221367e23;         // Avogadro's number, 1/mol
constexpr double alpfsc = 0.00729735307917286;  // fine-structure constant
constexpr double ralcl2 = 7.94079101942107e-26; // classical electron radius squared, cm2

// Atomic number of an atom of the element tables (1..100), or a stop naming the caller.
int element_z(double z, const char* chrout) {
  const int iz = rt::nint(z);
  if (iz < 1 || iz > 100) flabrt(chrout, "ATOMIC NUMBER OUT OF RANGE");
  return iz;
}
} // namespace

double matdat::radlen(double rho, double w, double bmf) {
  if (!(rho > 0)) return 1e30;
  if (!(w > 0)) flabrt("FLRDLN", "ATOMIC WEIGHT NOT POSITIVE");
  return 1.0 / (rho * avogad / w * 4.0 * alpfsc * ralcl2 * bmf);
}

double matdat::bmfatm(double z) {
  const int iz = element_z(z, "FLRDLN");
  const double p = z * (z + atffac.xsielz(iz));
  return p * atffac.alradz(iz) - p * atffac.fclmbz(iz);
}

double dfatwg(int imat) {
  if (imat <= 2) return 0;
  if (qvzmat.icomp(imat) > 0) flabrt("DFATWG", "COMPOUND IN DFATWG");
  const double z = qvzmat.ztar(imat);
  const int iz = element_z(z, "DFATWG");
  int izz0 = 0;
  if (qvzmat.mssnum(imat) > 0) {
    const double a = qvzmat.mssnum(imat);
    return (a * amugev + exmsaz(a, z, false, izz0) * 0.001) / amugev;
  }
  // Entries count from 1; an element without natural isotopes has its first after its last.
  if (isotop.isondx(1, iz) < 1) flabrt("DFATWG", "NUCLEAR DATA NOT LOADED");
  double amss = 0;
  for (int s = isotop.isondx(1, iz); s <= isotop.isondx(2, iz); ++s) {
    const double a = isotop.isomnm(s);
    amss += isotop.abuiso(s) * (a * amugev + exmsaz(a, z, false, izz0) * 0.001) / amugev;
  }
  return amss;
}

double flrdln(int mediu, bool lforel) {
  const int icomp = qvzmat.icomp(mediu);
  double rhorr = 0; // density, g/cm3
  double w = 0;     // atomic weight per atom, g/mol
  double b = 0;     // sum of Z (Z + xi) L_rad per atom
  double f = 0;     // sum of Z (Z + xi) f_c per atom
  if (icomp == 0 || lforel) {
    rhorr = qvzmat.rho(mediu);
    const double z = qvzmat.ztar(mediu);
    const int iz = element_z(z, "FLRDLN");
    w = lforel ? 1.0 : qvzmat.amss(mediu);
    const double p = z * (z + atffac.xsielz(iz));
    b = p * atffac.alradz(iz);
    f = p * atffac.fclmbz(iz);
  } else {
    if (icomp < 0) flabrt("FLRDLN", "COMPOUND NOT SET UP");
    const int last = icomp + qvzcmp.icompl(mediu) - 1;
    double pz0 = 0; // sum of the atom fractions
    for (int i = icomp; i <= last; ++i) {
      const int m = qvzcmp.matnum(i);
      const double zi = qvzmat.ztar(m);
      const int izi = element_z(zi, "FLRDLN");
      const double fi = qvzcmp.sumacn(i) - (i > icomp ? qvzcmp.sumacn(i - 1) : 0.0);
      rhorr += qvzcmp.contnt(i);
      w += fi * qvzmat.amss(m);
      pz0 += fi;
      const double pi = fi * zi * (zi + atffac.xsielz(izi));
      b += pi * atffac.alradz(izi);
      f += pi * atffac.fclmbz(izi);
    }
    // The partial densities were scaled to the density and add up to it but for the rounding
    // of the sum, which grows with the number of components.
    if (std::fabs(qvzmat.rho(mediu) - rhorr) > matdat::rhotol * rhorr)
      flabrt("FLRDLN", "RRHO != RHO(MEDIU)");
    if (std::fabs(pz0 - 1.0) > 2e-15) flabrt("FLRDLN", "PZ0  != 1");
  }
  return matdat::radlen(rhorr, w, b - f);
}

} // namespace voran
