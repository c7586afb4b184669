#include "cascade/cascade_standins.hpp"

#include "records/genstk.hpp"
#include "records/part.hpp"
#include "records/pntrsn.hpp"
#include "records/tmpnuc.hpp"

namespace voran {

// Minimal version: the formation-time tracking that saves a configuration is not built, so
// there is nothing to note.
void svcnfg(int /*icycl*/, int /*nhole*/) {}

// Minimal version: nothing is ever saved, so nothing is restored.
void prcnfg(int& /*icycl*/, int& /*nhole*/) { tmpnuc.nsavin = 0; }

// Minimal version: every product is unpolarised (the polarised leptons of neutrino events are
// not built).
void fixpol(int kp, int /*kproj*/) {
  genstk.cxrpol(kp) = -2;
  genstk.cyrpol(kp) = 0;
  genstk.czrpol(kp) = 0;
}

void unsrsn(int ijtmp) {
  Pntrsn& p = pntrsn;
  for (int k = 1; k <= 2; ++k) {
    if (k > p.npntrs || p.kpprsv(k) != ijtmp) continue;
    const int ip = part.iptokp(ijtmp);
    part.am(ip) = p.amprsv(k);
    part.ga(ip) = p.gaprsv(k);
    part.ich(ip) = p.icprsv(k);
    part.ibar(ip) = p.ibprsv(k);
    // The later slot moves down into the freed one.
    if (k == 1 && p.npntrs == 2) {
      p.kpprsv(1) = p.kpprsv(2);
      p.amprsv(1) = p.amprsv(2);
      p.gaprsv(1) = p.gaprsv(2);
      p.icprsv(1) = p.icprsv(2);
      p.ibprsv(1) = p.ibprsv(2);
    }
    --p.npntrs;
    p.lpntrs = p.npntrs >= 1;
    return;
  }
}

// Minimal version: coalescence is not active yet; no cluster is formed.
void clscst(double /*wee*/, bool /*lrcstp*/) {}

// Minimal version: coalescence is not active yet; the candidate is left as filled.
void clscsm(int /*mpclsc*/) {}

} // namespace voran
