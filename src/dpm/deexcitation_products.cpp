// Products of the de-excitation of a residual nucleus into the dual-parton-model generator's
// event record: light particles, heavy fragments and the nucleus left.
#include <algorithm>
#include <cmath>

#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Transport particle codes 1..39 of light de-excitation products as generator indices.
constexpr int kTransportToIndex[39] = {1,  2,  3,  4,  5,  6,   7,   8,  9,   10, 11,  12,  13,
                                       14, 15, 16, 17, 18, 19,  20,  21, 22,  23, 24,  25,  26,
                                       27, 28, 29, 30, 99, 100, 101, 97, 102, 98, 103, 109, 115};

} // namespace

void dt_eva2he(int mo, double& eexcf, int ircl, int& irej) {
  irej = 0;
  if (!dtflg1.levapo) return;
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Dtsta2& st = dtsta2;
  const Genstk& g = genstk;
  const Fheavy& fh = fheavy;
  const Resnuc& rn = resnuc;
  if (r.nevhkk != st.nresev(3)) {
    ++st.nresev(4);
    st.nresev(3) = r.nevhkk;
  }
  const bool check = dtflg1.lemcck;
  int jrej = 0;
  if (check) dt_evtemc(r.phkk(1, mo), r.phkk(2, mo), r.phkk(3, mo), r.phkk(4, mo), 1, 40, jrej);
  int ibtot = r2.idres(mo), iztot = r2.idxres(mo);
  for (int i = 1; i <= g.np; ++i) {
    const int kp = g.kpart(i);
    if (kp < 1 || kp > 39)
      flabrt("DT_EVA2HE", "DE-EXCITATION PRODUCT OUTSIDE THE CONVERSION TABLE OF LIGHT PARTICLES");
    const int id = kTransportToIndex[kp - 1];
    const double px = g.cxr(i) * g.plr(i), py = g.cyr(i) * g.plr(i), pz = g.czr(i) * g.plr(i);
    const double m =
        (g.plr(i) * g.plr(i) - g.tki(i) * g.tki(i)) / (2.0 * std::max(g.tki(i), 1e-10));
    if (std::abs(m - dtpart.aam(id)) > 0.001 && dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,'EVA2HE:  inconsistent mass of evap. ','particle',I3,2E10.3)", id,
                m, dtpart.aam(id));
    const double e = g.tki(i) + m;
    dt_evtput(-1, idt_ipdgha(id), mo, 0, px, py, pz, e, 0, 0, 0);
    r2.nobam(r.nhkk) = ircl;
    if (check) dt_evtemc(-px, -py, -pz, -e, 2, 40, jrej);
    ibtot -= dtpart.iibar(id);
    iztot -= dtpart.iich(id);
  }
  for (int i = 1; i <= fh.npheav; ++i) {
    const int k = fh.kheavy(i);
    const double px = fh.cxheav(i) * fh.pheavy(i), py = fh.cyheav(i) * fh.pheavy(i),
                 pz = fh.czheav(i) * fh.pheavy(i);
    const double m = (fh.pheavy(i) * fh.pheavy(i) - fh.tkheav(i) * fh.tkheav(i)) /
                     (2.0 * std::max(fh.tkheav(i), 1e-10));
    const double e = fh.tkheav(i) + m;
    dt_evtput(-1, 80000, mo, 0, px, py, pz, e, fh.ibheav(k), fh.icheav(k), 0);
    r2.nobam(r.nhkk) = ircl;
    if (check) dt_evtemc(-px, -py, -pz, -e, 2, 40, jrej);
    ibtot -= fh.ibheav(k);
    iztot -= fh.icheav(k);
  }
  if (rn.ibres > 0) {
    dt_evtput(1001, 80000, mo, 0, rn.pxres, rn.pyres, rn.pzres, rn.eres, rn.ibres, rn.icres, 0);
    r2.nobam(r.nhkk) = ircl;
  }
  eexcf = g.tvcms;
  dtrnu2.ntotfi(ircl) = rn.ibres;
  dtrnu2.nprofi(ircl) = rn.icres;
  if (check) dt_evtemc(-rn.pxres, -rn.pyres, -rn.pzres, -rn.eres, 2, 40, jrej);
  ibtot -= rn.ibres;
  iztot -= rn.icres;
  ++st.nevafi(1, ircl);
  if (rn.lrnfss) ++st.nevafi(2, ircl);
  if (check) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 5, 40, jrej);
    if (jrej != 0) irej = 1;
  }
  if ((ibtot != 0 || iztot != 0) && dtqvza.lpri > 4)
    rt::write(dtqvza.lout,
              "(1X,'EVA2HE:   baryon-number/charge conservation ','failure at event ',I8,"
              "' :  IBTOT,IZTOT = ',2I3)",
              r.nevhkk, ibtot, iztot);
}

} // namespace voran
