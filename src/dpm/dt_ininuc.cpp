// The nucleons of projectile and target as the first entries of an event: wounded or spectator,
// proton or neutron (drawn so that the nucleus gets its exact charge), a momentum from a filled
// Fermi sphere, the nucleus as a whole at rest in its frame, and the position of the nucleon in
// the Glauber configuration. Alone in its object file, so that a test of the event driver can
// link its own version.
#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtchsy.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtevt.hpp"
#include "records/dtglcp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_ininuc(int id, int nmass, int nch, double* coord, int* js, int imode) {
  auto& r = dtevt1;
  auto& r2 = dtevt2;
  const auto& np = dtnpot;
  if (nmass < 1 || nmass > dpm_maxvqu)
    rt::stop_error(" ININUC: mass number outside 1..260 (tables DTCHSY, DTDPMF)");
  if (r.nhkk + nmass > nmxhkk) rt::stop_error(" ININUC: event record DTEVT1 full");
  const int mode = imode >= 3 ? 2 : imode;
  const int nneu = nmass - nch;
  int nprot = 0, nneut = 0, wounded_low = 0;
  double sum[3] = {0, 0, 0};
  const int nc = r.nhkk;
  for (int i = 1; i <= nmass; ++i) {
    const int e = ++r.nhkk;
    // Status: wounded or spectator; below the hadron-nucleon threshold only the first wounded
    // target nucleon stays wounded.
    if (js[i - 1] > 0) {
      r.isthkk(e) = 10 + mode;
      if (imode == 3) {
        if (wounded_low == 0)
          hnthre.idxta = e;
        else
          r.isthkk(e) = 14;
        ++wounded_low;
      }
    } else {
      r.isthkk(e) = 12 + mode;
    }
    int idx = id;
    if (nmass == 1) {
      r.phkk(1, e) = r.phkk(2, e) = r.phkk(3, e) = 0;
      r.phkk(4, e) = r.phkk(5, e) = dtpart.aam(id);
    } else {
      const double frac = 1.0 - static_cast<double>(nch) / nmass;
      const double u = dt_rndm(0.0);
      bool neutron;
      if (u < frac && nneut < nneu)
        neutron = true;
      else if (u >= frac && nprot < nch)
        neutron = false;
      else
        neutron = nneut < nneu;
      (neutron ? nneut : nprot) += 1;
      idx = neutron ? 8 : 1;
      const double pfer = neutron ? np.pfermn(mode) : np.pfermp(mode);
      const double eb = neutron ? np.ebindn(mode) : np.ebindp(mode);
      const double pbin = std::sqrt(2.0 * std::fmax(0.0, eb) * dtpart.aam(idx));
      double px = 0, py = 0, pz = 0, en = 0;
      dt_fer4m(pfer, pbin, px, py, pz, en, idx);
      r.phkk(1, e) = px;
      r.phkk(2, e) = py;
      r.phkk(3, e) = pz;
      r.phkk(4, e) = en;
      sum[0] += px;
      sum[1] += py;
      sum[2] += pz;
      r.phkk(5, e) = dtpart.aam(idx);
    }
    r.idhkk(e) = idt_ipdgha(idx);
    r2.idbam(e) = idx;
    if (mode == 1) {
      dtchsy.iposp(i) = e;
      dtdpmf.kkproj(i) = idx;
      // A virtual photon carries its virtuality as a negative mass.
      if (nmass == 1 && dtgpro.virt > 0) r.phkk(5, e) = dtpart.aam(idx) - std::sqrt(dtgpro.virt);
    } else {
      dtchsy.ipost(i) = e;
      dtdpmf.kktarg(i) = idx;
    }
    for (int k = 1; k <= 3; ++k) r.vhkk(k, e) = r.whkk(k, e) = coord[3 * (i - 1) + (k - 1)] * 1e-12;
    if (mode == 2) {
      r.vhkk(1, e) += dtglcp.bimpac * 1e-12;
      r.whkk(1, e) += dtglcp.bimpac * 1e-12;
    }
    r.vhkk(4, e) = r.whkk(4, e) = 0;
  }
  if (nmass > 1) {
    for (int e = nc + 1; e <= nc + nmass; ++e) {
      for (int k = 1; k <= 3; ++k) r.phkk(k, e) -= sum[k - 1] / nmass;
      r.phkk(4, e) = std::sqrt(r.phkk(1, e) * r.phkk(1, e) + r.phkk(2, e) * r.phkk(2, e) +
                               r.phkk(3, e) * r.phkk(3, e) + r.phkk(5, e) * r.phkk(5, e));
    }
  }
}

} // namespace voran
