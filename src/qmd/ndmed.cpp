// A Delta produced together with a nucleon in a nucleon-nucleon collision, handed to the
// in-medium treatment with its free width as the bound of the in-medium rate; pairs that are
// not eligible keep the Delta production in 1/enhcnd of the cases.
#include <cmath>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

void ndmed(int i1, int i2, int& i3, int& i4, int& nop, float srt, int& idcid1, int& idcid2,
           int itag1, int itag2, int icltyp, int& /*ityp1*/, int& /*npid1*/, int& /*ityp2*/,
           int& /*npid2*/, float& em1, float& em2, int& ichanl) {
  const Bl1& b = bl1;
  const Prtpar& pp = prtpar;
  const bool eligible = parmbl.ida(39) == 1 && idcid1 == 0 && idcid2 == 0 &&
                        std::abs(b.npidec(i1)) <= 1 && std::abs(b.npidec(i2)) <= 1 && itag1 == 0 &&
                        itag2 == 0 && b.iqcnvt == 0;
  if (!eligible) {
    if (ranf(0) <= 1.0f / pp.enhcnd) return;
    ichanl = 0;
  } else {
    int ia = 0, ib = 0;
    float emd = 0;
    if (b.ityp(i1) >= 3 && b.ityp(i1) <= 6) {
      ia = i1, ib = i2, emd = em1;
    } else if (b.ityp(i2) >= 3 && b.ityp(i2) <= 6) {
      ia = i2, ib = i1, emd = em2;
    } else {
      errex("no delta in entrance, abort in ndmed");
      ichanl = 0; // the production is dropped, the pair restored
    }
    if (ia != 0) {
      const float prel = pcmsr(emd, pp.emnuc, pp.empion);
      const float gamd = 29 * prel * prel * prel / (1 + 40 * prel * prel);
      float pimsmx = gamd, pimsed = 0;
      imsed(srt, pimsed, pimsmx, 0.0f, icltyp, ia, ib, i3, i4, ichanl, nop);
      if (ichanl != 0) return;
    }
  }
  rstifo(i1, 1);
  rstifo(i2, 2);
}

} // namespace voran
