// The per-material cross-section tables as START makes them, for tests that run transport
// steps without a START: hadron-nucleon and nuclear data loaded, the tables of every material
// that fills a region of the fixture built in a pool area of their own.
#pragma once
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/sigtab.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmphnu.hpp"
#include "records/dpdxcm.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/sgtbcm.hpp"
#include "records/thrscm.hpp"
#include "support/nuclear_data.hpp"

namespace voran::test {

// First 4-byte pool word of the tables, above the areas the fixtures place by hand.
inline constexpr long kXsecTablesBase = 80000000;

// Materials 1..nmat with no per-material option of the tables' cross sections: no delta rays, no
// explicit pair production or bremsstrahlung of heavy particles, no photonuclear or muon-pair
// option, no biasing; inelastic and elastic thresholds at zero, heavy fragments not transported.
inline void plain_material_options(int nmat) {
  for (int m = 1; m <= nmat; ++m) {
    dpdxcm.ldelta(m) = false;
    dpdxcm.t0dpdx(m) = 1e30;
    dpdxcm.maltmt(m) = 0;
    brprhv.lhpair(m) = brprhv.lhbrem(m) = false;
    cmphnu.jflphn(m) = 0;
    phnccm.ifphnc(m) = 0;
    phmpcm.ifphmp(m) = 0;
    qvzmat.libsnm(m) = false;
  }
  thrscm.lhvtrn = false;
  thrscm.ethrin = thrscm.ethrel = 0;
}

// Builds the tables for the regions of qvzmat; pbmmax > 0 sets the highest beam momentum the
// grid must reach (else the record's value stands). The pool register is left as it was.
inline void build_xsec_tables(double pbmmax = 0) {
  // The first read of the nuclear data puts its line sections high in a pool of full size,
  // whatever area the fixture has set up.
  const Addrcm register_of_fixture = addrcm;
  addrcm.mblnmx = addrcm.ktmbgn = dimpar::mblnmx;
  addrcm.kblnkl = kXsecTablesBase + 5000000;
  load_nuclear_data();
  addrcm = register_of_fixture;
  shxini(1);
  pisgrd();
  Sgtbcm& t = sgtbcm;
  t.ktsigt.fill(0);
  t.kesigt.fill(0);
  t.kisigt.fill(0);
  t.kbsigt.fill(0);
  t.kpsigt.fill(0);
  t.set_class_maps();
  const long kblnkl = addrcm.kblnkl, ksgbgn = addrcm.ksgbgn, ksglst = addrcm.ksglst;
  const double pb = beamcm.pbmmax;
  const long mblnmx = addrcm.mblnmx;
  addrcm.mblnmx = dimpar::mblnmx;
  addrcm.kblnkl = kXsecTablesBase;
  if (pbmmax > 0) beamcm.pbmmax = pbmmax;
  sigtab();
  addrcm.kblnkl = kblnkl;
  addrcm.mblnmx = mblnmx;
  addrcm.ksgbgn = ksgbgn;
  addrcm.ksglst = ksglst;
  beamcm.pbmmax = pb;
}

} // namespace voran::test
