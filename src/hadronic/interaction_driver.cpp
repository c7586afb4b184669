// Entries of the hadron-nucleus interaction driver used by the transport loop and the sources:
// stopped negative muons, neutrino interactions and the residual nucleus turned into an ion of
// its own.
#include "hadronic/interaction_driver.hpp"

#include <cmath>

#include "decay/muon_capture.hpp"
#include "ions/precll.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/cmabrs.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

void mumrat(int matmuc, int& iacapt, int& izcapt, double& ratdec, double& ratcap) {
  if (!nucflg.lpreeq) {
    ratcap = 0;
    ratdec = 1 / paprop.tmnlf(11);
    return;
  }
  izcapt = rt::nint(qvzmat.ztar(matmuc));
  if (qvzmat.mssnum(matmuc) > 0) {
    iacapt = qvzmat.mssnum(matmuc);
    ncsfta.icriso(2) = qvzmat.msindx(matmuc);
  } else {
    // A natural isotope by abundance; the last one when the abundances fall short of 1.
    const int i1 = isotop.isondx(1, izcapt), i2 = isotop.isondx(2, izcapt);
    double x = flrndm();
    int is = i2;
    for (int k = i1; k <= i2 - 1; ++k) {
      x -= isotop.abuiso(k);
      if (x < 0) {
        is = k;
        break;
      }
    }
    iacapt = isotop.isomnm(is);
    ncsfta.icriso(2) = is;
  }
  ratdec = cmabrs.hufffc(izcapt) / paprop.tmnlf(11);
  ratcap = gprmkf(izcapt, iacapt);
}

void nutrev(int kproj, double pneutr, double eneutr, double txi, double tyi, double tzi,
            double /*txipol*/, double /*tyipol*/, double /*tzipol*/, double wee, int imat) {
  if (kproj != 5 && kproj != 6 && kproj != 27 && kproj != 28 && kproj != 43 && kproj != 44)
    flabrt("NUTREV", "STOP:NUTREV-NOT-A-NEUTRINO");
  const int code = kproj * 10000 + beamcm.nucdbm;
  parevt.levfin = false;
  precll(code, pneutr, eneutr, txi, tyi, tzi, wee, std::abs(imat));
}

void file_residual_fragment(int ip, int jp, double we, const char* name) {
  const Resnuc& r = resnuc;
  Fheavy& f = fheavy;
  f.tkheav(ip) = r.ekres;
  f.amnhea(jp) = r.amnres;
  f.amheav(jp) = r.ammres;
  f.pheavy(ip) = std::sqrt(r.ekres * (r.ekres + 2 * (r.amnres + genstk.tvcms)));
  f.wheavy(ip) = we;
  f.agheav(ip) = 0;
  fheavc.anheav(jp) = name;
  f.icheav(jp) = r.icres;
  f.ibheav(jp) = r.ibres;
  f.ihheav(jp) = r.ihyres;
  f.imheav(jp) = r.ismres;
  f.npheav = ip;
}

void stckrs(int icall, double we) {
  Resnuc& r = resnuc;
  Fheavy& f = fheavy;
  // The transport loop and the low-energy neutron loop score their residuals where they are.
  if (icall >= 1 && r.ibres <= 100000) return;
  if (!thrscm.liontr || r.ibres < 1) return;
  if (!(r.ekres / r.ibres > 0.25 * thrscm.ethrij(-6) / 10)) return;
  int nctr = 0, mxctr = 6;
  for (int i = 1; i <= f.npheav; ++i) {
    if (f.kheavy(i) > 6) {
      ++nctr;
      mxctr = std::max(mxctr, f.kheavy(i));
    }
  }
  if (nctr > 23) {
    rt::write_l(iounit::lunerr, " *** Stckrs: too many heavy ions types ***");
    return;
  }
  if (f.npheav > 99) {
    rt::write_l(iounit::lunerr, " *** Stckrs: too many heavy secondaries ***");
    return;
  }
  if (nctr + 6 != mxctr) flabrt("STCKRS", " MXCTR NCTR MISMATCH");
  const int ip = f.npheav + 1, jp = nctr + 7;
  f.kheavy(ip) = jp;
  f.infhea(ip) = 0;
  if (r.ptres > 0) {
    f.cxheav(ip) = r.pxres / r.ptres;
    f.cyheav(ip) = r.pyres / r.ptres;
    f.czheav(ip) = r.pzres / r.ptres;
  } else {
    const Cmblnc& c = cmblnc;
    f.cxheav(ip) = c.pxttot / c.pttot;
    f.cyheav(ip) = c.pyttot / c.pttot;
    f.czheav(ip) = c.pzttot / c.pttot;
  }
  file_residual_fragment(ip, jp, we, "Resid AZ");
  r.ibres = r.icres = r.ihyres = r.ismres = 0;
  r.ekres = r.pxres = r.pyres = r.pzres = 0;
  genstk.tvrecl = 0;
}

} // namespace voran
