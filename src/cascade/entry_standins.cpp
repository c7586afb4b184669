// Minimal versions of the cascade collision handlers: the current particle is absorbed on the
// struck nucleons of its collision, so that each cascade event is one absorbed projectile closed
// and de-excited by the cascade's own stages.
#include "cascade/entry_standins.hpp"

#include <cmath>
#include <string>

#include "cascade/cascade_bookkeeping.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/iounit.hpp"
#include "records/lbrctr.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Records the absorption of the current particle on the struck nucleons of the current
// collision: one scattering and one hole per nucleon.  A full table takes the resample exit.
void absorb(int& icycl, int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt,
            bool inelastic) {
  ltrnxt = false;
  const int s = currpt.iptcur;
  Nucgeo& g = nucgeo;
  Nucgii& h = nucgii;
  const int kp = nucge3.kprin;
  // The absorbed projectile's own nucleon joins the excited particles.
  if (kp == 1) ++nprot;
  if (kp == 8) ++nneut;
  for (int j = 1; j <= g.ntargt(s); ++j) {
    if (h.nuscin(s) >= nucgiidim::mxscat || h.nhlexp(s) >= nucgiidim::mxhole) {
      rt::write_l(iounit::lunerr, " *** Tesmur: hole table full (NUCGII), resampling ***");
      cmblnc.lresmp = true;
      return;
    }
    const int k = g.knucij(j, s) == 1 ? 1 : 2;
    const int sc = ++h.nuscin(s);
    h.nncexi(sc, s) = 1;
    h.xexpin(1, sc, s) = g.ximpcj(j, s);
    h.yexpin(1, sc, s) = g.yimpcj(j, s);
    h.zexpin(1, sc, s) = g.zimpcj(j, s);
    h.isexin(1, sc, s) = g.isftaj(j, s);
    h.ncexpi(1, sc, s) = g.knucij(j, s);
    h.agexin(sc, s) = nucge3.agepri;
    const int code = 1000 * kp + g.knucij(j, s);
    h.isctyp(sc, s) = inelastic ? -code : code;
    if (sc == 1) h.iprtyp = h.isctyp(1, s);
    ++icycl;
    const int n = ++h.nhlexp(s);
    h.holexp(n, s) = g.ekfimj(j, s);
    h.rhoexp(1, s) += g.rhoncj(1, j, s);
    h.rhoexp(2, s) += g.rhoncj(2, j, s);
    h.ekfexp(s) += g.ekfimj(j, s);
    ++nhole;
    if (k == 1) {
      ++nprot;
    } else {
      ++nneut;
    }
    if (nuclev.nacnuc(k, s) > 0) --nuclev.nacnuc(k, s);
  }
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
}

[[noreturn]] void no_switch(const char* routine) {
  flabrt(routine, std::string(routine) + " CALLED WITHOUT ITS CHANNEL");
}

} // namespace

// Minimal versions of the collision handlers: each checks its channel and absorbs the
// current particle on the struck nucleons, appending nothing to the particle list.
#define VORAN_ABSORBING_HANDLER(name, routine, condition, inelastic)                               \
  void name(int& /*ikpmx*/, int& /*krflin*/, double /*wee*/, double& erecmn, bool& /*lbimpc*/,     \
            int& icycl, int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0,                \
            bool& ltrnxt) {                                                                        \
    const Nucflg& f = nucflg;                                                                      \
    if (!(condition)) no_switch(routine);                                                          \
    erecmn = 0;                                                                                    \
    absorb(icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt, inelastic);                           \
  }
VORAN_ABSORBING_HANDLER(hdncin, "HDNCIN", f.linels, true)
VORAN_ABSORBING_HANDLER(hdncgl, "HDNCGL", f.linels, true)
#undef VORAN_ABSORBING_HANDLER

} // namespace voran
