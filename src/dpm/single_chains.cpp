// Single chains of valence-valence chain pairs: a meson or antibaryon projectile can annihilate
// one of its valence quarks with one of the target nucleon (a Reggeon exchange), which leaves one
// chain instead of two. The probability of that case comes from the part of the inelastic
// hadron-nucleon cross section that tells a particle from its antiparticle; the pair's
// quark-antiquark chain is then shrunk to the lightest meson of its flavours and the freed
// momentum goes to the other chain.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dpm/chain_fusion.hpp"
#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtdpmf.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtpart.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kStdout = 6;

struct SchState {
  int iqfsc1 = 0, iqfsc2 = 0, iqbsc1 = 0, iqbsc2 = 0;
  bool first = true;
  int nc = 0;
};
SchState sch;

// Fit A + B p^n + C ln^2 p + D ln p of a hadron-nucleon cross section (mb).
double fit(double p, double a, double b, double n, double c, double d) {
  const double l = std::log(p);
  return a + b * std::pow(p, n) + c * l * l + d * l;
}

// Particle index into the numbering of the quark-content table (1..39).
int local_index(int kp) {
  if (kp >= 1 && kp <= 30) return kp;
  switch (kp) {
  case 97: return 34;
  case 98: return 36;
  case 99: return 31;
  case 100: return 32;
  case 101: return 33;
  case 102: return 35;
  case 103: return 37;
  case 109: return 38;
  case 115: return 39;
  case 135: return 27;
  case 136: return 28;
  default: return 1;
  }
}

} // namespace

void dt_vv2sch_reset() { sch = SchState(); }

double dt_phnsch(int kp, int ktarg, double plab) {
  const int ip = local_index(kp);
  const int chp = ip == 26 ? 0 : dtpart.iich(kp), cht = dtpart.iich(ktarg);
  const double amp = dtpart.aam(kp), amt = dtpart.aam(ktarg);
  sch.iqfsc1 = sch.iqfsc2 = sch.iqbsc1 = sch.iqbsc2 = 0;
  if (dtpart.iibar(kp) > 0 || ip == 15 || ip == 24 || ip > 37) return 0.0;
  double p = plab, r = 1.0;
  if (plab > 50.0 || plab < 3.0) {
    p = plab > 50.0 ? 50.0 : 3.0;
    auto s = [&](double q) {
      return amp * amp + amt * amt + 2.0 * amt * std::sqrt(q * q + amp * amp);
    };
    r = std::sqrt(s(plab) / s(p));
  }
  const int k = ktarg / 8;
  const double pipin = fit(p, 16.4, 19.3, -0.42, 0.19, 0.0) - fit(p, 0.0, 11.4, -0.4, 0.079, 0.0);
  const double pimin =
      fit(p, 33.0, 14.0, -1.36, 0.456, -4.03) - fit(p, 1.76, 11.2, -0.64, 0.043, 0.0);
  const double kpin = fit(p, 18.1, 0.0, 0.0, 0.26, -1.0) - fit(p, 5.0, 8.1, -1.8, 0.16, -1.3);
  const double kmel = fit(p, 7.3, 0.0, 0.0, 0.29, -2.4);
  const double kmin = fit(p, 32.1, 0.0, 0.0, 0.66, -5.6) - kmel;
  const double kmntot = fit(p, 25.2, 0.0, 0.0, 0.38, -2.9);
  double delta = 0.0, sigma = 0.0, weight = 0.0;
  int& f1 = sch.iqfsc1;
  int& f2 = sch.iqfsc2;
  int& b1 = sch.iqbsc1;
  int& b2 = sch.iqbsc2;
  if (ip == 13 || ip == 14) {
    delta = pimin - pipin;
    const bool like = (ip == 13) == (k == 0); // pi+ p and pi- n
    sigma = like ? pipin : pimin;
    weight = like ? 1.0 : 2.0;
    f1 = ip == 13 ? 1 : 2;
    b1 = k + 1;
    b2 = f1;
  } else if (ip == 23 || ip == 26) {
    delta = pimin - pipin;
    sigma = 0.5 * (pipin + pimin);
    const int h = ip == 26 ? 1 : 0;
    weight = k * (2 * h - 1) + 2 - h;
    f1 = h + 1;
    b1 = k + 1;
    b2 = 2 - h;
  } else if (ip == 16 || ip == 12 || ip == 19 || ip == 25) {
    delta = 0.5 * (kmin - kpin);
    if (ip == 16) {
      sigma = k == 0 ? kmin : kmntot - kmel;
      weight = k == 0 ? 2.0 : 1.0;
      f1 = 3;
      b1 = k + 1;
      b2 = 2;
    } else {
      sigma = k == 0 ? kmin - delta : kmntot - kmel + delta;
      weight = k == 0 ? 1.0 : 2.0;
      f1 = 3;
      b1 = 1;
      b2 = k + 1;
    }
  } else if (ip == 2 || ip == 9) {
    const double pbpel =
        p < 5.0 ? fit(p, 10.6, 53.1, -1.19, 0.136, -1.41) : fit(p, 10.2, 52.7, -1.16, 0.125, -1.28);
    const double pbpin = fit(p, 38.4, 77.6, -0.64, 0.26, -1.2) - pbpel;
    const double ppin =
        fit(p, 48.0, 0.0, 0.0, 0.522, -4.51) - fit(p, 11.9, 26.9, -1.21, 0.169, -1.85);
    const double pbntot = fit(p, 0.0, 133.6, -0.7, -1.22, 13.7);
    delta = (pbpin - ppin) / 5.0;
    double w = 0.0;
    if (ip == 2) {
      weight = 5 - k;
      sigma = k == 0 ? pbpin : pbntot - pbpel;
      w = k == 0 ? 0.8 : 0.5;
    } else {
      weight = 4 + k;
      sigma = k == 0 ? pbpin - delta : pbpin;
      w = k == 0 ? 0.5 : 0.8;
    }
    const bool first = dt_rndm(0.0) < w;
    b1 = k + 1;
    if (ip == 2) {
      f1 = -1;
      f2 = first ? -2 : -1;
      b2 = first ? 2 : 1;
    } else {
      f1 = -2;
      f2 = first ? -1 : -2;
      b2 = first ? 1 : 2;
    }
  } else {
    return 0.0;
  }
  double g = sigma > 0.0 ? weight * delta / sigma : 0.0;
  if (g <= 0.0 || g > 1.0) {
    rt::write_l(kStdout, " *** Phnsch,kp,ktarg,pla", g, kp, ktarg, p, " ****");
    g = g <= 0.0 ? 0.0 : 1.0;
  }
  // The single chain must carry the charge, baryon number and strangeness of the collision.
  const auto& q = dtquar;
  int qe = 0, qb = 0, qs = 0;
  for (const int f : {f1, f2, b1, b2}) {
    qe += q.iqechr(f);
    qb += q.iqbchr(f);
    qs += q.iqschr(f);
  }
  int sp = 0;
  for (int j = 1; j <= 3; ++j) sp += q.iqschr(q.mquark(j, ip));
  const int ibar = dtpart.iibar(kp) + dtpart.iibar(ktarg);
  if (qe != 3 * (chp + cht) || qb != 3 * ibar || qs != sp)
    rt::write_l(kStdout, " *** Phnsch,iqspro,iqschc,ichrge,iqechc,ibar,iqbchc,ktarg", sp, qs,
                chp + cht, qe / 3, dtpart.iibar(kp), qb / 3, ktarg);
  if (r > 1.000000000000001 && g > 0.0) g = 1.0 / ((1.0 / g - 1.0) * r + 1.0);
  return g;
}

double dt_schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2) {
  jqfsc1 = sch.iqfsc1;
  jqfsc2 = sch.iqfsc2;
  jqbsc1 = sch.iqbsc1;
  jqbsc2 = sch.iqbsc2;
  return 1.0;
}

void dt_vv2sch() {
  auto& ev = dtevt1;
  auto& e2 = dtevt2;
  if (sch.first) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout,
                "(/,1X,'VV2SCH:  Reggeon contribution to valance-','valence chains treated')");
    sch.first = false;
  }
  const int nstop = ev.nhkk;
  int start = 0;
  for (int i = std::max(1, e2.npoint(3)); i <= nstop; ++i)
    if (ev.idhkk(i) == 88888) {
      start = i;
      break;
    }
  // An event without chain entries has nothing to turn into single chains.
  if (start == 0) return;
  sch.nc = start;
  for (int nc = start;
       nc + 3 <= nstop && nc < nstop && ev.idhkk(nc) == 88888 && ev.idhkk(nc + 3) == 88888;
       nc += 6) {
    sch.nc = nc;
    if (e2.idch(nc) != 8 || e2.idch(nc + 3) != 8) continue;
    const int proj = ev.jmohkk(1, ev.jmohkk(1, nc)), targ = ev.jmohkk(1, ev.jmohkk(2, nc));
    if (proj < 1 || targ < 1) continue;
    const int kproj = idt_icihad(ev.idhkk(proj)), ktarg = idt_icihad(ev.idhkk(targ));
    if (kproj < 1 || ktarg < 1) continue;
    double pzl = 0.0, el = 0.0;
    dt_ltnuc(ev.phkk(3, proj), ev.phkk(4, proj), pzl, el, -3);
    const double plab = std::sqrt(ev.phkk(1, proj) * ev.phkk(1, proj) +
                                  ev.phkk(2, proj) * ev.phkk(2, proj) + pzl * pzl);
    const double prob = dt_phnsch(kproj, ktarg, plab);
    if (dt_rndm(0.0) > prob) continue;
    dtsta1.icvv2s += 1;
    // Flavours of the partons of chain 1 (entries nc-2, nc-1) and chain 2 (nc+1, nc+2).
    auto is_diquark = [&](int i) { return std::abs(ev.idhkk(i)) >= 1000; };
    int a = nc - 2, b = nc + 1;
    if (is_diquark(nc - 2) || is_diquark(nc - 1)) {
      if (is_diquark(nc + 1) || is_diquark(nc + 2)) continue;
      a = nc + 1;
      b = nc - 2;
    }
    auto flav = [&](int i, int n) {
      const int id = ev.idhkk(i);
      return n == 1 ? idt_ipdg2b(id, 1, 2) : (std::abs(id) >= 1000 ? idt_ipdg2b(id, 2, 2) : 0);
    };
    double pp1[4], pt1[4], pp2[4], pt2[4];
    for (int k = 0; k < 4; ++k) {
      pp1[k] = ev.phkk(k + 1, a);
      pt1[k] = ev.phkk(k + 1, a + 1);
      pp2[k] = ev.phkk(k + 1, b);
      pt2[k] = ev.phkk(k + 1, b + 1);
    }
    double ama = ev.phkk(5, a + 2), amb = ev.phkk(5, b + 2), aman = 0.0;
    int idr1 = 0, idxr1 = 0, irej = 0;
    const int iresrj = dtflg1.iresrj;
    dtflg1.iresrj = 0;
    dt_ch2res(flav(a, 1), flav(a + 1, 1), 0, 0, idr1, idxr1, 0.0, aman, 1, irej);
    dtflg1.iresrj = iresrj;
    dt_chkine(pp1, ev.idhkk(a), pp2, ev.idhkk(b), pt1, ev.idhkk(a + 1), pt2, ev.idhkk(b + 1), ama,
              aman, amb, irej);
    if (irej != 0) continue;
    const int type = is_diquark(b) && is_diquark(b + 1) ? 3 : 2;
    int idr2 = 0, idxr2 = 0;
    double ambn = 0.0;
    dt_ch2res(flav(b, 1), flav(b, 2), flav(b + 1, 1), flav(b + 1, 2), idr2, idxr2, amb, ambn, type,
              irej);
    if (irej != 0) continue;
    if (idr2 != 0) idr2 *= 100;
    auto write_chain = [&](int c, const double* pp, const double* pt, int idr, int idxr) {
      dt_evtput(ev.isthkk(c), ev.idhkk(c), c, 0, pp[0], pp[1], pp[2], pp[3], 0, 0, 0);
      dt_evtput(ev.isthkk(c + 1), ev.idhkk(c + 1), c + 1, 0, pt[0], pt[1], pt[2], pt[3], 0, 0, 0);
      dt_evtput(ev.isthkk(c + 2) + 100, 88888, -2, -1, pp[0] + pt[0], pp[1] + pt[1], pp[2] + pt[2],
                pp[3] + pt[3], idr, idxr, e2.idch(c + 2));
      ev.idhkk(c + 2) = 22222;
    };
    write_chain(a, pp1, pt1, idr1, idxr1);
    write_chain(b, pp2, pt2, idr2, idxr2);
  }
}

} // namespace voran
