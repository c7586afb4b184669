// Macroscopic cross section of muon-pair production by photons in a material: the per-nucleus
// cross sections of its nuclei (compounds through their components, natural elements through
// their isotopes) weighted by their number densities, each nucleus only above its threshold.
#include <cmath>

#include "hadronic/xsec_tables.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/photon_muon_pairs.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"

namespace voran {

namespace {

constexpr int kNismax = 240; // entries of the target list

// Target list of the last call: charge, mass number, number-density weight (g/cm3 per g/mol),
// and the running sums of the weighted cross sections (mb mol/cm3).
struct MuonPairTargets {
  int izsigm[kNismax + 1] = {};
  int iasigm[kNismax + 1] = {};
  double rmphmp[kNismax + 1] = {};
  double phsigm[kNismax + 1] = {};
  int n = 0;
};
MuonPairTargets tg;

void append(int z, int a, double w) {
  if (tg.n >= kNismax) flabrt("SGMUPR", "MORE THAN 240 ENTRIES IN THE TARGET LIST IZSIGM");
  ++tg.n;
  tg.izsigm[tg.n] = z;
  tg.iasigm[tg.n] = a;
  tg.rmphmp[tg.n] = w;
}

// The nuclei of element material m with number-density weight w.
void add_material(int m, double w) {
  const int z = static_cast<int>(std::nearbyint(qvzmat.ztar(m)));
  const int a = qvzmat.mssnum(m);
  if (a > 0) {
    append(z, a, w);
    return;
  }
  if (z < 1 || z > 100) return; // no natural isotopes known
  for (int js = isotop.isondx(1, z); js <= isotop.isondx(2, z); ++js)
    append(z, isotop.isomnm(js), w * isotop.abuiso(js));
}

} // namespace

namespace sgmupr_detail {

void sgmupr_sum(double ekin, int mmat, double& phmpsg, double (*xs)(double, int, int)) {
  const Qvzmat& q = qvzmat;
  tg.n = 0;
  if (q.icomp(mmat) > 0) {
    for (int i = q.icomp(mmat); i < q.icomp(mmat) + qvzcmp.icompl(mmat); ++i) {
      const int m = qvzcmp.matnum(i);
      if (q.amss(m) > 0) add_material(m, qvzcmp.contnt(i) / q.amss(m));
    }
  } else if (q.amss(mmat) > 0) {
    add_material(mmat, q.rho(mmat) / q.amss(mmat));
  }
  tg.phsigm[0] = 0;
  for (int k = 1; k <= tg.n; ++k) {
    const int a = tg.iasigm[k], z = tg.izsigm[k];
    int izz0 = 0;
    // Nuclear mass (GeV) from the mass excess; twice the muon mass and a 10 MeV margin.
    const double amntar = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
    const double umomin = amntar + 0.211316778 + 0.01;
    const double umo2 = amntar * amntar + 2 * amntar * ekin;
    tg.phsigm[k] = tg.phsigm[k - 1];
    if (umo2 > umomin * umomin) tg.phsigm[k] += tg.rmphmp[k] * xs(ekin, a, z);
  }
  phmpsg = 0.00060221367 * tg.phsigm[tg.n];
}

} // namespace sgmupr_detail

double xgphmu(double egamma, int numa, int numz) {
  double xsgmu = 0;
  sigpmu(egamma, numz, numa, xsgmu);
  return xsgmu;
}

void sgmupr(double ekin, int mmat, double& phmpsg) {
  sgmupr_detail::sgmupr_sum(ekin, mmat, phmpsg, xgphmu);
}

} // namespace voran
