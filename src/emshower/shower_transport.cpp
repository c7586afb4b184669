// Shower entry and shower stack: the main transport loop hands every electron, positron and
// photon to kaswyd, which runs the shower that grows from it on wydstk and parks the rest while
// the main stack is nearly full; em2fls hands parked entries back one at a time.
#include "emshower/shower_transport.hpp"

#include <cmath>

#include "emshower/photon_transport.hpp"
#include "emshower/shower_services.hpp"
#include "geometry/geometry_services.hpp"
#include "numerics/flabrt.hpp"
#include "optical/optical_transport.hpp"
#include "records/cmmdnr.hpp"
#include "records/crytrn.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "transport/stack_utilities.hpp"

namespace voran {

KaswydState kaswyd_state;

namespace {
constexpr int kEdDiscarded = 6; // edpsco row of the energy of discarded particle types
} // namespace

void kaswyd(int ij, double eo, double po, double xx, double yy, double zz, double txi, double tyi,
            double tzi, double wee, double age, int mreg, int mlattc, int llo) {
  Wydstk& w = wydstk;
  Qvzstk& q = qvzstk;
  KaswydState& st = kaswyd_state;
  constexpr int mstlim = 33334; // main-stack level above which the shower yields
  mulbou.llda = mulbou.lagain = mulbou.lstnew = false;
  const int lstini = q.npqvza;

  int ich = 0;
  if (ij == 3) {
    ich = -1;
  } else if (ij == 4) {
    ich = 1;
  } else if (ij != 7) {
    rt::write(iounit::lunout,
              "( ' Stopped in Kaswyd with IJ = ', I2, ', which is not',     ' an electron (IJ = "
              "3), positron (IJ=4), or photon (IJ=7) ' )",
              ij);
    rt::stop_error("");
  }
  trackr.lfsssc = false;

  if (!(w.npwyd == st.npelst || (st.lwydst && w.npwyd == st.npelst - 1)))
    flabrt("KASWYD", "NPWYD != NPELST");

  if (w.npwyd >= dimpar::mestck) flabrt("KASWYD", "SHOWER STACK WYDSTK FULL");
  const int t = ++w.npwyd;
  w.etwyd(t) = eo * wydswt.gv2wyd;
  w.pmwyd(t) = po * wydswt.gv2wyd;
  w.xwyd(t) = xx;
  w.ywyd(t) = yy;
  w.zwyd(t) = zz;
  w.uwyd(t) = txi;
  w.vwyd(t) = tyi;
  w.wwyd(t) = tzi;
  w.ichwyd(t) = ich;
  w.irwyd(t) = std::abs(mreg);
  w.irlatt(t) = mlattc;
  w.upol(t) = trackr.cxtrpl;
  w.vpol(t) = trackr.cytrpl;
  w.wpol(t) = trackr.cztrpl;
  const double dd = cmmdnr.ddnear;
  w.dnear(t) = (dd >= 0) ? dd : 0; // a negative or not-a-number safety guarantees nothing
  w.louwyd(t) = trackr.llouse;
  w.lrdwyd(t) = rdcycm.lrddcy;
  w.llowyd(t) = llo;
  w.wtwyd(t) = wee;
  w.lchwyd(t) = crytrn.lchnnl;
  w.dchwyd(t) = crytrn.dechnl;
  w.agwyd(t) = age;
  w.cmpwyd(t) = trackr.cmtrck;
  w.rdlyem(t) = rdcycm.dlrdcy;
  int zero = 0;
  geohsm(trackr.ihspnt, 1, -1, zero);
  w.nhpwyd(t) = trackr.ihspnt;
  for (int k = 1; k <= 11; ++k) {
    w.espark(k, t) = trackr.spausr(k);
    w.iespak(k, t) = trackr.ispusr(k);
  }

  const int n = w.npwyd;
  const int nq = q.npqvza;
  const bool now = nq < mstlim - 24 ||
                   (n >= 50 && dimpar::mfstck - nq >= (dimpar::mfstck - mstlim) / 2) || n >= 66;
  if (!now) {
    st.lwydst = true;
  } else {
    const bool lrdcy0 = rdcycm.lrddcy;
    if (opphst.lstopp >= 1) kasoph(false);
    for (;;) {
      const int top = w.npwyd;
      trackr.iprodc = w.lrdwyd(top) ? 2 : 1;
      georst();
      if (w.ichwyd(top) != 0) {
        const int code = w.ichwyd(top) < 0 ? 3 : 4;
        if (paprop.ijdisc(code) <= 0) {
          electr();
          if (opphst.lstopp >= 1) kasoph(false);
        } else {
          sumcou.edpsco(kEdDiscarded, trackr.iprodc) +=
              w.wtwyd(top) * wydswt.wyd2gv * (w.etwyd(top) + w.ichwyd(top) * wydswt.amewyd);
          --w.npwyd;
        }
      } else {
        if (paprop.ijdisc(7) <= 0) {
          photon();
        } else {
          sumcou.edpsco(kEdDiscarded, trackr.iprodc) += w.wtwyd(top) * wydswt.wyd2gv * w.etwyd(top);
          --w.npwyd;
        }
      }
      if (q.npqvza > mstlim && q.npqvza != lstini) {
        st.lwydst = true;
        break;
      }
      if (w.npwyd <= 0) {
        st.lwydst = false;
        break;
      }
      if (w.lrdwyd(w.npwyd) != lrdcy0) {
        st.lwydst = true;
        break;
      }
      st.lwydst = false;
    }
  }
  st.npelst = w.npwyd;
  rsevfl();
}

void em2fls() {
  Wydstk& w = wydstk;
  Qvzstk& q = qvzstk;
  if (w.npwyd < 1 || !wydswt.lwydon) return;
  if (q.npqvza >= dimpar::mfstck) flabrt("EM2FLS", "MAIN STACK QVZSTK FULL");
  const int k = ++q.npqvza;
  ++q.nparma;
  const int t = w.npwyd;
  q.iloqvz(k) = w.ichwyd(t) == -1 ? 3 : (w.ichwyd(t) == 0 ? 7 : 4);
  q.numpar(k) = q.nparma;
  q.nevent(k) = sumcou.numdec + sumcou.ntstar + sumcou.neulow;
  q.pmoqvz(k) = w.pmwyd(t) * wydswt.wyd2gv;
  q.tkeqvz(k) = w.etwyd(t) * wydswt.wyd2gv - paprop.am(q.iloqvz(k));
  q.xqvz(k) = w.xwyd(t);
  q.yqvz(k) = w.ywyd(t);
  q.zqvz(k) = w.zwyd(t);
  q.txqvz(k) = w.uwyd(t);
  q.tyqvz(k) = w.vwyd(t);
  q.tzqvz(k) = w.wwyd(t);
  q.txpol(k) = w.upol(t);
  q.typol(k) = w.vpol(t);
  q.tzpol(k) = w.wpol(t);
  q.wtqvz(k) = w.wtwyd(t);
  q.dfnear(k) = w.dnear(t);
  q.agestk(k) = w.agwyd(t);
  q.loqvz(k) = w.llowyd(t);
  q.louse(k) = w.louwyd(t);
  q.nrgqvz(k) = w.irwyd(t);
  q.nlattc(k) = w.irlatt(t);
  q.nhspnt(k) = w.nhpwyd(t);
  q.lraddc(k) = w.lrdwyd(t);
  q.cmpath(k) = w.cmpwyd(t);
  q.raddly(k) = w.rdlyem(t);
  for (int i = 1; i <= 11; ++i) {
    q.sparek(i, k) = w.espark(i, t);
    q.ispark(i, k) = w.iespak(i, t);
  }
  q.aknshr(k) = -2;
  q.igroup(k) = 0;
  q.lfrphn(k) = false;
  q.frcphn(k) = 0;
  --w.npwyd;
}

void premhs(int& ihsint, int mlattc) {
  Wydstk& w = wydstk;
  geohsm(ihsint, w.npwyd - w.npstrt + 1, -11, mlattc);
  for (int i = w.npstrt; i <= w.npwyd; ++i) w.nhpwyd(i) = ihsint;
}

} // namespace voran
