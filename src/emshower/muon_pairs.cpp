// Muon-pair production by the top photon of the shower stack: the target component, weighted by
// its atoms per volume times its cross section per atom, and the isotope of its element; the event
// itself (both muons on the main stack, biasing) is made by the photonuclear interactions.
#include <array>
#include <cmath>

#include "emshower/shower_services.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "photonuclear/photon_muon_pairs.hpp"
#include "records/eleinp.hpp"
#include "records/isotop.hpp"
#include "records/qvzmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

void pairmu(int mmat, int /*iprflg*/, bool& lrejec) {
  Wydstk& w = wydstk;
  const Wydcmp& c = wydcmp;
  lrejec = false;
  const int np = w.npwyd;
  const double ephgev = w.etwyd(np) * wydswt.wyd2gv;
  const double elgev = std::log(ephgev);
  bool lenold = false;
  std::array<double, 81> xshelp{};
  const int nc = c.iclwyd(mmat);
  for (int je = 1; je <= nc; ++je) {
    const int matvru = c.mwydmt(c.ic0wyd(mmat) + je);
    const auto j = static_cast<std::size_t>(je);
    // The lookup gives the element's cross section at its own density: scaled to its partial
    // density in the medium it is atoms per volume times the cross section per atom.
    // A material without tables gives no cross section (and is not looked at further).
    const double sigma = sgtels(7, ephgev, elgev, matvru, lenold);
    const double rho = sigma > 0 ? qvzmat.rho(matvru) : 0.0;
    xshelp[j] = xshelp[j - 1] + (rho > 0 ? sigma * c.rhozef(c.ic0wyd(mmat) + je) / rho : 0.0);
    lenold = true;
  }
  const double total = xshelp[static_cast<std::size_t>(nc)];
  const double rndcho = flrndm() * total;
  int je = 0;
  for (int j = 1; j <= nc; ++j) {
    if (rndcho < xshelp[static_cast<std::size_t>(j)]) {
      je = j;
      break;
    }
  }
  if (je == 0) {
    if (total < 1e-30) return; // no muon pair possible here
    flabrt("PAIRMU", "2500 CONTINUE");
  }
  const int ie = c.ic0wyd(mmat) + je;
  const int iznum = rt::nint(c.zetwyd(ie));
  const int matvru = c.mwydmt(ie);
  int ianum = qvzmat.mssnum(matvru);
  if (ianum < 1) {
    // Natural composition: an isotope by abundance, the last one when rounding leaves none.
    double rndiso = flrndm();
    int is = isotop.isondx(2, iznum);
    for (int i = isotop.isondx(1, iznum); i <= isotop.isondx(2, iznum); ++i) {
      rndiso -= isotop.abuiso(i);
      if (rndiso < 0) {
        is = i;
        break;
      }
    }
    ianum = isotop.isomnm(is);
  }
  double xsgmu = 0;
  sigpmu(ephgev, iznum, ianum, xsgmu);
  if (xsgmu < 1e-30) return;
  bool lpsurv = false;
  pmupev(ephgev, w.uwyd(np), w.vwyd(np), w.wwyd(np), w.upol(np), w.vpol(np), w.wpol(np), w.xwyd(np),
         w.ywyd(np), w.zwyd(np), w.irwyd(np), w.irlatt(np), w.wtwyd(np), w.dnear(np), w.agwyd(np),
         w.llowyd(np), w.louwyd(np), &w.espark(1, np), &w.iespak(1, np), w.nhpwyd(np), xsgmu,
         lpsurv);
  if (!lpsurv) --w.npwyd;
}

} // namespace voran
