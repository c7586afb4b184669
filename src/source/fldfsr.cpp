#include "source/fldfsr.hpp"

#include "records/beamcm.hpp"
#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"

namespace voran {

// Minimal version: the beam particle at the beam's position and direction with the beam's
// momentum and weight, without spot, divergence, momentum spread, polarisation or region.
void fldfsr() {
  const int k = 1;
  qvzstk.npqvza = k;
  qvzstk.iloqvz(k) = beamcm.ijbeam;
  qvzstk.loqvz(k) = 1;
  qvzstk.pmoqvz(k) = beamcm.pbeam;
  qvzstk.wtqvz(k) = beamcm.beawei;
  qvzstk.xqvz(k) = beamcm.xbeam;
  qvzstk.yqvz(k) = beamcm.ybeam;
  qvzstk.zqvz(k) = beamcm.zbeam;
  qvzstk.txqvz(k) = beamcm.ubeam;
  qvzstk.tyqvz(k) = beamcm.vbeam;
  qvzstk.tzqvz(k) = beamcm.wbeam;
  sumcou.weipri += beamcm.beawei;
}

} // namespace voran
