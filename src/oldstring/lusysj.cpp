// String-system fragmentation: one colour-singlet system of partons in the event record (a
// q-qbar or q-diquark string, possibly with gluons in between, or a closed gluon loop) is broken
// into hadrons with the Lund string model, step by step from both ends, and each hadron gets its
// formation point.  A try that a test rejects is started anew with the same system.
#include "oldstring/lusysj_work.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran {

namespace lusysj_work {

float& avail(int e) { return lujets.plund(e + 2, 3); }
float& used(int e) { return lujets.plund(e + 2, 4); }

double four(int a, int b) {
  const auto& p = lujets.plund;
  return double(p(a, 4)) * p(b, 4) - double(p(a, 1)) * p(b, 1) - double(p(a, 2)) * p(b, 2) -
         double(p(a, 3)) * p(b, 3);
}

bool count_error(int type) {
  ludat1.mst(24) += 1;
  ludat1.mst(25) = type;
  return ludat1.mst(23) >= 1;
}

} // namespace lusysj_work

void lusysj(int ip) {
  using namespace lusysj_work;
  auto& s = st;
  auto& par = ludat1.par;
  // With error handling off (mst(23) <= 0) an error does not end the call; the tries are still
  // bounded, so that a system that cannot be fragmented cannot hold the run.
  constexpr int kMaxTries = 200;
  constexpr int kMaxTriesCarryOn = 1000;

  // Options of the call and saved parameters.
  s.ip = ip;
  if (luopt1.iopt(7) != 0) s.jdeltq = luopt1.ideltq;
  s.icqstr = luopt1.icqbar;
  const int kfa = luopt1.kfstr < 0 ? -luopt1.kfstr : luopt1.kfstr;
  // A system handed over without a string code (kfstr outside the table) carries no G-parity.
  s.igpar = (kfa >= 1 && kfa <= 120) ? aludat.mgpar(kfa) : 0;
  s.par1 = par(1);
  s.par2 = par(2);
  s.par11 = par(11);
  s.par51 = par(51);
  s.par52 = par(52);
  if (luopt1.icqq == 2) s.lflav = int(rlu(0) * (2.0f + par(3))) + 1;
  luspbk.ifirst = 0;
  luspbk.ibegin = 0;
  luspbk.istart = 0;
  s.ntry = 0;

  if (collect_system() == Flow::leave) return;

  for (;;) {
    s.ntry += 1;
    if (s.ntry == kMaxTries + 1) {
      if (count_error(3)) return;
    }
    if (s.ntry > kMaxTriesCarryOn) return;

    start_try_regions();
    Flow f = end_flavours();
    if (f == Flow::leave) return;
    if (f == Flow::retry) continue;
    f = end_region_vectors();
    if (f == Flow::retry) continue;

    // Steps of the try, one hadron each, until the stopping rule fires.
    s.i = lujets.nlund + s.nrs;
    s.istore = s.i + 1;
    s.io4qq = 0;
    for (;;) {
      f = step_flavour();
      if (f != Flow::next) break;
      f = step_kinematics();
      if (f != Flow::next) break;
    }
    if (f == Flow::leave) return;
    if (f == Flow::retry) continue;

    f = final_pair();
    if (f == Flow::leave) return;
    if (f == Flow::retry) continue;
    f = complete_system();
    if (f == Flow::retry) continue;
    return;
  }
}

} // namespace voran
