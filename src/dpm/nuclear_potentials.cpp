// Fermi momenta, separation energies, nuclear potentials and Coulomb barriers of the projectile
// and target nuclei of a dual-parton-model event.
#include <cmath>

#include "dpm/dpm_setup.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Hadrons without a potential of their own: antinucleons, hyperons and antihyperons see the
// neutron potential.
constexpr int kNeutronLike[14] = {2, 9, 17, 18, 20, 21, 22, 97, 98, 99, 100, 101, 102, 103};

double mass_excess(double a, double z) {
  int izz0 = 0;
  return exmsaz(a, z, true, izz0);
}

// One side k (1 projectile, 2 target) of mass number a and charge z, Fermi scale f.
void nucleus_side(int k, int ia, int iz, double f, int mode, const char* tag) {
  Dtnpot& np = dtnpot;
  const double a = ia, z = iz;
  if (ia > 1 && np.lfermi) {
    if (mode == 0) {
      np.ebindp(k) =
          0.001 * (mass_excess(1.0, 1.0) + mass_excess(a - 1.0, z - 1.0) - mass_excess(a, z));
      if (a <= z) {
        np.ebindn(k) = np.ebindp(k);
        if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, tag, a, z, ")");
      } else {
        np.ebindn(k) =
            0.001 * (mass_excess(1.0, 0.0) + mass_excess(a - 1.0, z) - mass_excess(a, z));
      }
    }
    // The exponents are those the potentials were fitted with, not exactly 1/3.
    np.pfermp(k) = 0.4 * f * std::pow(z / a, 0.333333);
    np.pfermn(k) = 0.4 * f * std::pow((a - z) / a, 0.33333);
  } else {
    np.pfermp(k) = np.pfermn(k) = 0.0;
  }
  const double amp = dtpart.aam(1), amn = dtpart.aam(8);
  np.epot(k, 1) = std::sqrt(np.pfermp(k) * np.pfermp(k) + amp * amp) - amp + np.ebindp(k);
  np.epot(k, 8) = std::sqrt(np.pfermn(k) * np.pfermn(k) + amn * amn) - amn + np.ebindn(k);
}

bool listing_pending = true; // the summary listing is written on the first call of the run

} // namespace

void dt_nclpot_new_run() { listing_pending = true; }

void dt_nclpot(int ipz, int ip, int itz, int it, double aferp, double afert, int mode) {
  Dtnpot& np = dtnpot;
  if (mode == 0) {
    np.ebindp(1) = np.ebindp(2) = 0.0;
    np.ebindn(1) = np.ebindn(2) = 0.0;
  }
  const double fp = aferp <= 0.0 ? np.fermod : aferp;
  const double ft = afert <= 0.0 ? np.fermod : afert;
  nucleus_side(1, ip, ipz, fp, mode, " DT_NCLPOT: AIP.LE.AIPZ (");
  nucleus_side(2, it, itz, ft, mode, " DT_NCLPOT: AIT.LE.AITZ (");
  for (int k = 1; k <= 2; ++k)
    for (int j : kNeutronLike) np.epot(k, j) = np.epot(k, 8);
  np.etacou(1) = np.etacou(2) = 0.0;
  if (np.icoul == 1) {
    if (ip > 1) np.etacou(1) = 0.001116 * ipz / (std::pow(double(ip), 0.333) + 1.0);
    if (it > 1) np.etacou(2) = 0.001116 * itz / (std::pow(double(it), 0.333) + 1.0);
  }
  if (listing_pending) {
    listing_pending = false;
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout,
                "(/,/,1X,'NCLPOT:    quantities for inclusion of nuclear',' effects',/,12X,"
                "43('-'),/,/,38X,'projectile','      target',/,/,1X,'Mass number / charge',"
                "17X,I3,' /',I3,6X,I3,' /',I3,/,1X,'Binding energy  -',' proton   (GeV) ',"
                "2E14.4,/,17X,'- neutron  (GeV)',1X,2E14.4,/,1X,"
                "'Fermi-potential - proton   (GeV)',1X,2E14.4,/,17X,'- neutron  (GeV) ',2E14.4,"
                "/,/,1X,'Scale factor for Fermi-momentum    ',F4.2,/,/,1X,'Coulomb-energy ',"
                "E14.4,' GeV  ',E14.4,' GeV  ',/,/)",
                ip, ipz, it, itz, np.ebindp(1), np.ebindp(2), np.ebindn(1), np.ebindn(2),
                np.epot(1, 1) - np.ebindp(1), np.epot(2, 1) - np.ebindp(2),
                np.epot(1, 8) - np.ebindn(1), np.epot(2, 8) - np.ebindn(2), np.fermod, np.etacou(1),
                np.etacou(2));
  }
}

} // namespace voran
