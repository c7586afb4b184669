// Minimal nuclear-data services built on the compiled isotope table.
#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"

#include "nuclear/isotope_data.hpp"
#include "numerics/flabrt.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

static_assert(isotope_data::kZmax == isotopdim::mxzisn);
static_assert(isotope_data::kNatural <= isotopdim::mxisnt,
              "the natural isotopes do not fit the nuclear data record");

void ncdtrd() {
  using isotope_data::element;
  using isotope_data::natural;
  for (int iz = 1; iz <= isotope_data::kZmax; ++iz) {
    const auto& row = element[iz];
    isotop.isondx(1, iz) = row.nat_first;
    isotop.isondx(2, iz) = row.nat_last;
    isotop.amssst(iz) = row.amssst;
    isotop.lzmetl(iz) = row.metal;
    isotop.izmetl(iz) = row.nconduct;
  }
  for (int s = 1; s <= isotope_data::kNatural; ++s) {
    isotop.isomnm(s) = natural[s - 1].a;
    isotop.abuiso(s) = natural[s - 1].abundance;
  }
}

double exmsaz(double aa, double z, bool lncmss, int& izz0) {
  izz0 = 0;
  const int ia = rt::nint(aa);
  const int iz = rt::nint(z);
  if (iz >= 0 && iz <= isotope_data::kZmax) {
    const auto& row = isotope_data::element[iz];
    if (ia >= row.amin && ia <= row.amax) {
      const int k = row.first + ia - row.amin;
      izz0 = k + 1;
      const double d = isotope_data::mass_excess[k];
      // Nuclear scale: less the electrons, plus their binding, in nuclear mass units.
      if (lncmss) return d + 0.2554130637881215 * ia - 0.51099906 * iz + 1000 * nucdat.elbnde(iz);
      return d;
    }
  }
  // Several neutrons or several protons alone: their free masses.
  if (ia > 1 && (iz == 0 || iz == ia)) {
    int izz1 = 0;
    return ia * exmsaz(1, iz == 0 ? 0 : 1, lncmss, izz1);
  }
  flabrt("EXMSAZ", "NUCLIDE NOT IN THE MASS TABLE");
}

} // namespace voran
