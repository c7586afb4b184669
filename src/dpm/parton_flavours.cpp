// Flavours of the partons of the interacting nucleons, and the colour-singlet test of two chain
// ends. Sea pairs get u, d and s in the ratio 1 : 1 : seasq; a hadron's valence quark is one of
// its quarks at random, the rest forming its diquark (or its antiquark for a meson).
#include <cstdlib>
#include <utility>

#include "dpm/partons.hpp"
#include "records/dtchai.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtdpmx.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_splfla(int nn, int mode) {
  auto& f = dtdpmf;
  if (mode == 1) {
    if (nn > dpm_maxsqu) rt::stop_error(" SPLFLA: more than 5460 sea pairs (table DTDPMF)");
    const double w = 2.0 + dtchai.seasq;
    for (int i = 1; i <= nn; ++i) {
      f.ipsq(i) = static_cast<int>(1.0 + dt_rndm(0.0) * w);
      f.ipsaq(i) = -f.ipsq(i);
    }
    for (int i = 1; i <= nn; ++i) {
      f.itsq(i) = static_cast<int>(1.0 + dt_rndm(0.0) * w);
      f.itsaq(i) = -f.itsq(i);
    }
  } else if (mode == 2) {
    const auto& o = dtdpm0;
    for (int i = 1; i <= dtdpmi.ixpv; ++i)
      dt_flahad(f.kkproj(o.ifrovp(i)), f.ipvq(i), f.ippv1(i), f.ippv2(i));
    for (int i = 1; i <= dtdpmi.ixtv; ++i)
      dt_flahad(f.kktarg(o.ifrovt(i)), f.itvq(i), f.ittv1(i), f.ittv2(i));
  }
}

void dt_flahad(int id, int& if1, int& if2, int& if3) {
  static constexpr int jsel[6][3] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2},
                                     {1, 3, 2}, {2, 1, 3}, {3, 2, 1}};
  if (id == 7) {
    const int k = static_cast<int>(1.0 + 6.0 * dt_rndm(0.0));
    if (k <= 4) {
      if1 = 2;
      if2 = -2;
    } else if (k == 5) {
      if1 = 1;
      if2 = -1;
    } else {
      if1 = 3;
      if2 = -3;
    }
    if (dt_rndm(0.0) < 0.5) std::swap(if1, if2);
    if3 = 0;
    return;
  }
  if (id < 1 || id > 39)
    rt::stop_error(" FLAHAD: particle index outside 1..39 has no quark content (table MQUARK)");
  const int ix = static_cast<int>(1.0 + 5.99999 * dt_rndm(0.0));
  const auto& m = dtquar.mquark;
  if1 = m(jsel[ix - 1][0], id);
  if2 = m(jsel[ix - 1][1], id);
  if3 = m(jsel[ix - 1][2], id);
  if (if1 == 0 && if3 != 0) {
    if1 = if3;
    if3 = 0;
  }
  if (if1 != 0 && if2 == 0 && if3 != 0) {
    if2 = if3;
    if3 = 0;
  }
}

void dt_chkcsy(int id1, int id2, bool& lchk) {
  lchk = true;
  const bool q1 = std::abs(id1) <= 6, q2 = std::abs(id2) <= 6;
  const long long prod = static_cast<long long>(id1) * id2;
  if (q1 == q2) {
    if (prod > 0) lchk = false; // two quarks or two diquarks of the same sign
  } else if (prod < 0) {
    lchk = false; // a quark with an antidiquark, or an antiquark with a diquark
  }
}

} // namespace voran
