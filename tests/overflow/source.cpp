// A user source that fills the main stack: 40,000 neutral pions at rest in the target. The
// first one decays at rest into two photons, and the second of them no longer fits on the
// stack of 40,000 entries: the history, and with it the run, must end as a stack overflow.
#include "user/source.hpp"

#include "records/qvzstk.hpp"
#include "records/sumcou.hpp"

namespace voran {

void source(int& nomore) {
  nomore = 0;
  Qvzstk& s = qvzstk;
  constexpr int kPiZero = 23;
  for (int n = 0; n < 40000; ++n) {
    const int k = ++s.npqvza;
    s.iloqvz(k) = kPiZero;
    s.loqvz(k) = 1;
    s.wtqvz(k) = 1.0;
    s.tkeqvz(k) = 0.0;
    s.pmoqvz(k) = 0.0;
    s.xqvz(k) = s.yqvz(k) = 0.0;
    s.zqvz(k) = 5.0;
    s.txqvz(k) = s.tyqvz(k) = 0.0;
    s.tzqvz(k) = 1.0;
    s.txpol(k) = -2.0;
    s.aknshr(k) = -2.0;
    s.nrgqvz(k) = 3; // TARGET
    s.nlattc(k) = 0;
    s.nhspnt(k) = -1;
    s.agestk(k) = 0.0;
    s.ispark(11, k) = k;
    s.numpar(k) = ++s.nparma;
    sumcou.weipri += 1.0;
  }
}

} // namespace voran
