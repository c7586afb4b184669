// Photonuclear macroscopic cross section of a material for real photons.
#include "photonuclear/pphcho.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

constexpr double kAmu = 0.9312389069362119; // GeV, nuclear mass unit per nucleon
constexpr double kProtonMass = 0.93827231;  // GeV
constexpr double kNeutronMass = 0.93956563; // GeV
constexpr double kElectronMass = 0.00051099906;
constexpr double kMargin = 2.0e-5;        // GeV, added to every threshold
constexpr double kAvogmb = 0.00060221367; // Avogadro's number times 1e-27
constexpr int kPi0 = 23, kNeutron = 8;    // particle codes

// Component weights of the material's photonuclear option: thousands the giant dipole,
// hundreds the quasi-deuteron, tens the Delta, units the high-energy part; 0 or less: all.
void set_weights(int f) {
  Phnccm& p = phnccm;
  if (f <= 0) {
    p.wquade = p.wgdrtt = p.wgdelt = p.wgamhg = 1.0;
    return;
  }
  p.wgdrtt = f / 1000 != 0 ? 1.0 : 0.0;
  p.wquade = (f % 1000) / 100 >= 1 ? 1.0 : 0.0;
  p.wgdelt = (f % 100) / 10 >= 1 ? 1.0 : 0.0;
  p.wgamhg = f % 10 >= 1 ? 1.0 : 0.0;
}

// Cross section (mb) of the nucleus (A, Z) for a photon of ekin GeV, 0 at and below the
// threshold of photoabsorption.
double nucleus_sigma(double ekin, int a, int z) {
  int izz0 = 0;
  const double dm = exmsaz(a, z, true, izz0);
  double m = a * kAmu + 0.001 * dm;
  const double mpi = paprop.am(kPi0);
  if (izz0 > 0) {
    double eth;
    if (z >= 1 && a != z) {
      eth = std::max(0.0, isotop.thrnci(0, a, izz0)) + kMargin;
    } else {
      // A free nucleon: single-pion photoproduction.
      m = (a - z) * kNeutronMass + z * kProtonMass;
      const double mp = mpi + 5.0 * kMargin;
      eth = mp * (2.0 * m + mp) / (2.0 * m);
    }
    return ekin > eth ? xtgnuc(ekin, a, z) : 0.0;
  }
  // A nucleus outside the tables: the threshold from the masses of the final state.
  const bool atomic = parevt.latmss;
  const double mt = atomic ? amnama(m, a, z) : m;
  const double s = mt * mt + 2.0 * mt * ekin;
  double w;
  if (z < a) {
    int izz1 = 0;
    const double ma = amnama((a - 1) * kAmu + 0.001 * exmsaz(a - 1, z, true, izz1), a - 1, z);
    const double mn = ma - kElectronMass * z + nucdat.elbnde(z);
    w = (atomic ? ma : mn) + paprop.am(kNeutron) + kMargin;
  } else {
    w = (a - z) * kNeutronMass + z * kProtonMass + mpi + 5.0 * kMargin;
  }
  return w * w < s ? xtgnuc(ekin, a, z) : 0.0;
}

// Sum over the nuclei of element material e of cross section times moles per cm3, for a
// partial density rho.
double element_sum(double ekin, int e, double rho) {
  const Qvzmat& q = qvzmat;
  const Isotop& t = isotop;
  const int z = rt::nint(q.ztar(e));
  // The black hole and vacuum hold no nuclei.
  if (!(rho > 0.0) || !(q.amss(e) > 0.0) || z < 1) return 0.0;
  const double moles = rho / q.amss(e);
  if (q.mssnum(e) >= 1) return moles * nucleus_sigma(ekin, q.mssnum(e), z);
  double sum = 0.0;
  for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i)
    sum += moles * t.abuiso(i) * nucleus_sigma(ekin, t.isomnm(i), z);
  return sum;
}

} // namespace

// Minimal version: the cross section only. No target nucleus is chosen (lpphch is not acted
// on), and just above a tabulated nucleus's threshold the cross section is not ramped from the
// giant-dipole threshold.
void pphcho(double ekin, int mmat, double& pphnsg, bool /*lpphch*/) {
  set_weights(phnccm.ifphnc(mmat));
  const Qvzmat& q = qvzmat;
  double sum = 0.0;
  if (q.icomp(mmat) < 1) {
    sum = element_sum(ekin, mmat, q.rho(mmat));
  } else {
    const Qvzcmp& c = qvzcmp;
    for (int i = q.icomp(mmat); i <= q.icomp(mmat) + c.icompl(mmat) - 1; ++i)
      sum += element_sum(ekin, c.matnum(i), c.contnt(i));
  }
  pphnsg = kAvogmb * sum;
}

} // namespace voran
