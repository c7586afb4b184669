#include "source/soevsv.hpp"

#include <algorithm>

#include "records/qvzstk.hpp"
#include "records/souevt.hpp"
#include "user/user_routine.hpp"

namespace voran {

// Copies stack entries 1..min(npqvza, 100) into the source event record.  Entries beyond the
// hundredth are not kept; elements above the new count are left as they were.  Default version:
// a user may link an own soevsv in its place.
VORAN_USER_ROUTINE void soevsv() {
  const Qvzstk& s = qvzstk;
  Souevt& e = souevt;
  e.npsoev = std::min(s.npqvza, mxsoev);
  for (int i = 1; i <= e.npsoev; ++i) {
    e.xsoevt(i) = s.xqvz(i);
    e.ysoevt(i) = s.yqvz(i);
    e.zsoevt(i) = s.zqvz(i);
    e.txsoev(i) = s.txqvz(i);
    e.tysoev(i) = s.tyqvz(i);
    e.tzsoev(i) = s.tzqvz(i);
    e.txpsov(i) = s.txpol(i);
    e.typsov(i) = s.typol(i);
    e.tzpsov(i) = s.tzpol(i);
    e.wtsoev(i) = s.wtqvz(i);
    e.pmsoev(i) = s.pmoqvz(i);
    e.tksoev(i) = s.tkeqvz(i);
    e.agsoev(i) = s.agestk(i);
    e.aksoev(i) = s.aknshr(i);
    e.rdsoev(i) = s.raddly(i);
    e.dcsoev(i) = s.dchqvz(i);
    for (int j = 1; j <= 11; ++j) {
      e.ussoev(j, i) = s.sparek(j, i);
      e.iusoev(j, i) = s.ispark(j, i);
    }
    e.ijsoev(i) = s.iloqvz(i);
    e.igsoev(i) = s.igroup(i);
    e.nrsoev(i) = s.nrgqvz(i);
    e.nlsoev(i) = s.nlattc(i);
    e.lrsoev(i) = s.lraddc(i);
    e.lcsoev(i) = s.lchqvz(i);
    e.losoev(i) = s.louse(i);
  }
}

} // namespace voran
