// Diffractive final states into the event record: a side that stays the incoming hadron
// recoils as a final particle, a low-mass state becomes one chain between the side's two
// valence partons (a hadron or resonance when its mass lies in the window of one), a high-mass
// state two chains between the valence partons and the quark and antiquark of the pomeron.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dpm/chains.hpp"
#include "dpm/diffraction.hpp"
#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/partons.hpp"
#include "records/dtdiki.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

void put4(int ist, int id, int mo, const double* p, int idr, int idxr, int idc) {
  dt_evtput(ist, id, mo, 0, p[0], p[1], p[2], p[3], idr, idxr, idc);
}

// Splits system p into two massless partons along its flight direction: forward and backward.
void light_cone_pair(const rt::Vec<double, 4>& p, rt::Vec<double, 4>& fwd,
                     rt::Vec<double, 4>& bwd) {
  const double pa = std::sqrt(p(1) * p(1) + p(2) * p(2) + p(3) * p(3));
  const double f1 = (p(4) / pa + 1.0) / 2.0;
  const double f2 = -(p(4) / pa - 1.0) / 2.0;
  for (int k = 1; k <= 3; ++k) {
    fwd(k) = f1 * p(k);
    bwd(k) = f2 * p(k);
  }
  fwd(4) = f1 * pa;
  bwd(4) = -f2 * pa;
}

// Puts a pair of partons on their masses keeping its sum; false when it is too light.
bool on_shell(rt::Vec<double, 4>& a, rt::Vec<double, 4>& b, double m1, double m2) {
  double p1[4], p2[4];
  int irej = 0;
  dt_mashel(&a(1), &b(1), m1, m2, p1, p2, irej);
  if (irej != 0) return false;
  for (int k = 0; k < 4; ++k) {
    a(k + 1) = p1[k];
    b(k + 1) = p2[k];
  }
  return true;
}

// Low-mass side: the two partons (flavours exchanged half the time) and their chain.
void low_mass_side(int if1, int if2, int ist, int mo, const rt::Vec<double, 4>& q1,
                   const rt::Vec<double, 4>& q2, int idr, int idxr) {
  int id1 = if1, id2 = if2;
  if (dt_rndm(0.0) > 0.5) std::swap(id1, id2);
  double ch[4];
  for (int k = 0; k < 4; ++k) ch[k] = q1(k + 1) + q2(k + 1);
  put4(ist, id1, mo, &q1(1), 0, 0, 0);
  put4(ist, id2, mo, &q2(1), 0, 0, 0);
  dt_evtput(281, 88888, -2, -1, ch[0], ch[1], ch[2], ch[3], idr, idxr, 8);
}

// Massless chain ends a, b keeping their sum; counts a failure of the diffractive kinematics.
bool massless_ends(rt::Vec<double, 4>& a, rt::Vec<double, 4>& b) {
  if (on_shell(a, b, 0.0, 0.0)) return true;
  ++dtrejc.irdiff(2);
  return false;
}

} // namespace

void dt_lm2res(int if1, int if2, double& xm, int& idr, int& idxr, int& irej) {
  irej = 0;
  const int if1a = idt_ipdg2b(if1, 1, 2);
  const int if1b = std::abs(if1) > 999 ? idt_ipdg2b(if1, 2, 2) : 0;
  const int if2a = idt_ipdg2b(if2, 1, 2);
  const int if2b = std::abs(if2) > 999 ? idt_ipdg2b(if2, 2, 2) : 0;
  const int mode = if1b == 0 && if2b == 0 ? 1 : 2;
  double amn = xm;
  int jrej = 0;
  dt_ch2res(if1a, if1b, if2a, if2b, idr, idxr, xm, amn, mode, jrej);
  if (jrej != 0) {
    irej = 1;
    return;
  }
  xm = amn;
}

void dt_lmkine(int ifp1, int ifp2, int kp, int ift1, int ift2, int kt, int& irej) {
  Dtdiki& d = dtdiki;
  irej = 0;
  auto shell = [&](rt::Vec<double, 4>& a, rt::Vec<double, 4>& b, int id1, int id2) {
    if (dtflg1.imshl != 1 || on_shell(a, b, pymass(id1), pymass(id2))) return true;
    if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, "LMKINE:   kinematical treatment rejected");
    irej = 1;
    return false;
  };
  if (kp == 1) {
    light_cone_pair(d.ppf, d.pplm1, d.pplm2);
    if (!shell(d.pplm1, d.pplm2, ifp1, ifp2)) return;
  }
  if (kt == 1) {
    light_cone_pair(d.ptf, d.ptlm2, d.ptlm1);
    if (!shell(d.ptlm1, d.ptlm2, ift1, ift2)) return;
  }
}

void dt_difput(int ifp1, int ifp2, const double* pp, int mop, int kp, int ift1, int ift2,
               const double* pt, int mot, int kt, int& ncsy, int& irej) {
  const Dtdiki& d = dtdiki;
  const Dtevt1& r = dtevt1;
  irej = 0;
  // Projectile side.
  if (kp == 0) {
    put4(1, r.idhkk(mop), mop, &d.psc(1), 0, 0, 0);
  } else if (kp == 1) {
    low_mass_side(ifp1, ifp2, 21, mop, d.pplm1, d.pplm2, d.idpr, d.idxpr);
  } else if (kp == 2) {
    rt::Vec<double, 4> q1, q2, r1, r2;
    for (int k = 1; k <= 4; ++k) {
      q1(k) = d.xph(1) * pp[k - 1];
      q2(k) = d.xph(2) * pp[k - 1];
      r1(k) = -d.xppo(1) * d.ppom(k);
      r2(k) = -d.xppo(2) * d.ppom(k);
    }
    bool straight = false;
    dt_chkcsy(ifp1, d.ifppo(1), straight);
    rt::Vec<double, 4>& ra = straight ? r1 : r2; // joins ifp1
    rt::Vec<double, 4>& rb = straight ? r2 : r1; // joins ifp2
    const int ida = straight ? d.ifppo(1) : d.ifppo(2);
    const int idb = straight ? d.ifppo(2) : d.ifppo(1);
    if (!massless_ends(q1, ra) || !massless_ends(q2, rb)) {
      irej = 1;
      return;
    }
    put4(-21, ifp1, mop, &q1(1), 0, 0, 8);
    put4(-41, ida, mot, &ra(1), 0, 0, 8);
    put4(-21, ifp2, mop, &q2(1), 0, 0, 8);
    put4(-41, idb, mot, &rb(1), 0, 0, 8);
    ++ncsy;
  }
  // Target side.
  if (kt == 0) {
    put4(1, r.idhkk(mot), mot, &d.psc(1), 0, 0, 0);
  } else if (kt == 1) {
    low_mass_side(ift1, ift2, 22, mot, d.ptlm1, d.ptlm2, d.idtr, d.idxtr);
  } else if (kt == 2) {
    rt::Vec<double, 4> s1, s2, u1, u2;
    for (int k = 1; k <= 4; ++k) {
      s1(k) = d.xtpo(1) * d.ppom(k);
      s2(k) = d.xtpo(2) * d.ppom(k);
      u1(k) = d.xth(2) * pt[k - 1];
      u2(k) = d.xth(1) * pt[k - 1];
    }
    bool straight = false;
    dt_chkcsy(d.iftpo(1), ift1, straight);
    rt::Vec<double, 4>& ua = straight ? u1 : u2; // joins iftpo(1)
    rt::Vec<double, 4>& ub = straight ? u2 : u1; // joins iftpo(2)
    const int ida = straight ? ift1 : ift2;
    const int idb = straight ? ift2 : ift1;
    if (!massless_ends(s1, ua) || !massless_ends(s2, ub)) {
      irej = 1;
      return;
    }
    put4(-41, d.iftpo(1), mop, &s1(1), 0, 0, 8);
    put4(-21, ida, mot, &ua(1), 0, 0, 8);
    put4(-41, d.iftpo(2), mop, &s2(1), 0, 0, 8);
    put4(-21, idb, mot, &ub(1), 0, 0, 8);
    ++ncsy;
  }
}

} // namespace voran
