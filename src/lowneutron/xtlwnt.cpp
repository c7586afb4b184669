// Group total cross section of a low-energy medium.
#include "lowneutron/xtlwnt.hpp"

#include <cmath>

#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxelm.hpp"

namespace voran {

void xtlwnt(int ig, double ekneu, bool lcnene, int jmed, double& xstot, double& prnabs,
            bool& lcnmed) {
  // Kept between calls: the point-wise routines' working values.
  static double sgmela = 0, sgmabs = 0, sgmntr = 0, sgmnpr = 0;
  lcnmed = lowneu.icnmed(jmed) > 0;
  if (lcnmed && lcnene && lowneu.icnmed(jmed) % 1000 == Pwxelm::kElement) {
    // A natural element given point-wise through its isotopes.
    const int e = lowneu.icnmed(jmed) / 1000;
    if (e < 1 || e > pwxelm.nelem) flabrt("XTLWNT", "POINT-WISE ELEMENT OUT OF RANGE");
    const auto k = static_cast<std::size_t>(e - 1);
    if (ekneu >= pwxelm.emin[k] && ekneu <= pwxelm.emax[k]) {
      xstot = pointwise_element_total(e, ekneu);
      prnabs = 1;
      return;
    }
  } else if (lcnmed && lcnene) {
    const int ichelp = lowneu.icnmed(jmed) / 1000;
    if (ichelp < 1 || ichelp > lwnpwx.nmpwxs)
      flabrt("XTLWNT", "POINT-XSEC-NOT-IMPLEMENTED-FOR-THIS-MEDIUM");
    if (ekneu >= lwnpwx.emnpwx(ichelp) && ekneu <= lwnpwx.emxpwx(ichelp)) {
      const int kind = lowneu.icnmed(jmed) % 1000;
      int ieofst = 0, ipofst = 0, ithflg = 0;
      if (kind == 1) {
        sg1hpw(ekneu, std::log(ekneu), ieofst, ipofst, xstot, sgmela, sgmabs, ithflg, ichelp);
        prnabs = xstot > 0 ? sgmabs / xstot : 0;
      } else if (kind == 6) {
        s6lipw(ekneu, std::log(ekneu), ieofst, ipofst, xstot, sgmela, sgmabs, sgmntr, sgmnpr,
               ichelp);
        prnabs = xstot > 0 ? (sgmabs + sgmntr + sgmnpr) / xstot : 0;
      } else {
        xstot = sgpwtt(ekneu, ichelp);
        prnabs = 1;
      }
      return;
    }
  }
  const long igoff = static_cast<long>(lownpt.jxffst(jmed)) + ig;
  prnabs = blnkcm.fget(lownpt.jnvctg(jmed) + igoff);
  xstot = blnkcm.fget(lownpt.jxstlc(jmed) + igoff);
}

} // namespace voran
