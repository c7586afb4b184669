// Chain-system kinematics: the two chains of a chain system get intrinsic transverse momenta at
// their ends, are put on mass shell, are turned into hadrons when too light (with the momentum
// exchanged between the two chains), and are written to the event record; a system of sea
// partons that cannot be built is cancelled into the valence partons of its nucleons.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dpm/chains.hpp"
#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// (E - |p|)(E + |p|) of the sum of two four-momenta.
double pair_mass2(const double* a, const double* b) {
  const double px = a[0] + b[0], py = a[1] + b[1], pz = a[2] + b[2], e = a[3] + b[3];
  const double p = std::sqrt(px * px + py * py + pz * pz);
  return (e - p) * (e + p);
}

double own_mass(const double* a) {
  return std::sqrt(std::abs(a[3] * a[3] - a[0] * a[0] - a[1] * a[1] - a[2] * a[2]));
}

// Generator quark indices of a PDG parton code: second index only for a diquark.
void split_flavour(int id, int* f) {
  f[0] = idt_ipdg2b(id, 1, 2);
  f[1] = std::abs(id) > 999 ? idt_ipdg2b(id, 2, 2) : 0;
}

int chain_type(const int* a, const int* b) {
  const bool da = a[1] != 0, db = b[1] != 0;
  return da && db ? 3 : (da || db ? 2 : 1);
}

// Puts the pair (a, b) on the string package's masses of ida, idb (massless when jmshl is not 1).
bool on_shell(double* a, double* b, int ida, int idb, int jmshl) {
  const double xa = jmshl == 1 ? pymass(ida) : 0.0, xb = jmshl == 1 ? pymass(idb) : 0.0;
  double p1[4], p2[4];
  int ir = 0;
  dt_mashel(a, b, xa, xb, p1, p2, ir);
  if (ir != 0) return false;
  std::copy(p1, p1 + 4, a);
  std::copy(p2, p2 + 4, b);
  return true;
}

} // namespace

void dt_getspt(double* pp1i, int ifpr1, const int* ifp1, double* pp2i, int ifpr2, const int* ifp2,
               double* pt1i, int ifta1, const int* ift1, double* pt2i, int ifta2, const int* ift2,
               double& am1, int idch1, double& am2, int idch2, int /*idchai*/, int& irej) {
  irej = 0;
  double redu = 1.0;
  double b33p = dtflg3.idiff != 0 ? 16.0 : 4.0, b33t = b33p;
  double ptoti[4], pp1[4], pp2[4], pt1[4], pt2[4];
  for (int k = 0; k < 4; ++k) {
    ptoti[k] = pp1i[k] + pp2i[k] + pt1i[k] + pt2i[k];
    pp1[k] = pp1i[k];
    pp2[k] = pp2i[k];
    pt1[k] = pt1i[k];
    pt2[k] = pt2i[k];
  }
  double a1 = pair_mass2(pp1, pt1), a2 = pair_mass2(pp2, pt2);
  if (a1 < 0.0 || a2 < 0.0) {
    if (dtflg1.ioulev(1) > 0 && dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A,2G10.3)", "GETSPT: too small chain masses 1", a1, a2);
    irej = 1;
    return;
  }
  am1 = std::sqrt(a1);
  am2 = std::sqrt(a2);
  double am1n = 0.0, am2n = 0.0;
  const int jmshl = dtflg1.imshl;
  for (int ic = 1;; ++ic) {
    if (ic % 15 == 0) {
      b33p *= 2.0;
      b33t *= 2.0;
    }
    if (ic % 18 == 0) redu = 0.0;
    if (ic % 20 == 0) break;
    double hpsp = 0.0, hpst = 0.0;
    if (dtchai.lintpt) {
      const double r1 = dt_rndm(0.0), r2 = dt_rndm(0.0);
      const double esp = -2.0 / (b33p * b33p) * std::log(std::abs(r1 * r2) + 1.0e-10);
      hpsp = std::sqrt(esp * esp + 2.0 * 0.94 * esp) * redu;
      const double r3 = dt_rndm(0.0), r4 = dt_rndm(0.0);
      const double est = -2.0 / (b33t * b33t) * std::log(std::abs(r3 * r4) + 1.0e-10);
      hpst = std::sqrt(est * est + 2.0 * 0.94 * est) * redu;
    }
    double sfe1 = 0, cfe1 = 0, sfe2 = 0, cfe2 = 0;
    dt_dsfecf(sfe1, cfe1);
    dt_dsfecf(sfe2, cfe2);
    pp1[0] = pp1i[0] + hpsp * cfe1;
    pp1[1] = pp1i[1] + hpsp * sfe1;
    pp2[0] = pp2i[0] - hpsp * cfe1;
    pp2[1] = pp2i[1] - hpsp * sfe1;
    pt1[0] = pt1i[0] + hpst * cfe2;
    pt1[1] = pt1i[1] + hpst * sfe2;
    pt2[0] = pt2i[0] - hpst * cfe2;
    pt2[1] = pt2i[1] - hpst * sfe2;
    if (!on_shell(pp1, pt1, ifpr1, ifta1, jmshl)) continue;
    if (!on_shell(pp2, pt2, ifpr2, ifta2, jmshl)) continue;
    double diff[4];
    bool bad = false;
    for (int k = 0; k < 4; ++k) {
      diff[k] = ptoti[k] - (pp1[k] + pt1[k] + pp2[k] + pt2[k]);
      if (std::abs(diff[k]) > 1.0e-5) bad = true;
    }
    if (bad) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,4G10.3)", "GETSPT: inconsistencies ", diff[0], diff[1],
                  diff[2], diff[3]);
      irej = 1;
      return;
    }
    const double xmp1 = jmshl == 1 ? pymass(ifpr1) : 0.0, xmt1 = jmshl == 1 ? pymass(ifta1) : 0.0;
    const double xmp2 = jmshl == 1 ? pymass(ifpr2) : 0.0, xmt2 = jmshl == 1 ? pymass(ifta2) : 0.0;
    const double amp1 = own_mass(pp1), amp2 = own_mass(pp2), amt1 = own_mass(pt1),
                 amt2 = own_mass(pt2);
    if ((std::abs(amp1 - xmp1) > 1.0e-3 || std::abs(amp2 - xmp2) > 1.0e-3 ||
         std::abs(amt1 - xmt1) > 1.0e-3 || std::abs(amt2 - xmt2) > 1.0e-3) &&
        dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A,2(4G10.3,/))", "GETSPT: inconsistent masses", amp1, xmp1, amp2,
                xmp2, amt1, xmt1, amt2, xmt2);
    am1n = pair_mass2(pp1, pt1);
    am2n = pair_mass2(pp2, pt2);
    if (am1n < 0.0 || am2n < 0.0) {
      if (dtflg1.ioulev(1) > 0 && dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,2G10.3)", "GETSPT: too small chain masses 2", am1n, am2n);
      am1n = am2n = 0.0;
      continue;
    }
    am1n = std::sqrt(am1n);
    am2n = std::sqrt(am2n);
    int idum = 0, ir1 = 0, ir2 = 0;
    double dum = 0;
    dt_ch2res(ifp1[0], ifp1[1], ift1[0], ift1[1], idum, idum, am1n, dum, -idch1, ir1);
    dt_ch2res(ifp2[0], ifp2[1], ift2[0], ift2[1], idum, idum, am2n, dum, -idch2, ir2);
    if (ir1 != 0 || ir2 != 0) continue;
    break;
  }
  if (am1n > 0.0) {
    am1 = am1n;
    am2 = am2n;
  }
  for (int k = 0; k < 4; ++k) {
    pp1i[k] = pp1[k];
    pp2i[k] = pp2[k];
    pt1i[k] = pt1[k];
    pt2i[k] = pt2[k];
  }
}

void dt_chkine(double* pp1i, int ifp1, double* pp2i, int ifp2, double* pt1i, int ift1,
               double* pt2i, int ift2, double& amch1, double amch1n, double& amch2, int& irej) {
  irej = 0;
  const double scale = amch1n / std::max(amch1, 1.0e-10);
  double pp1[4], pt1[4], pp2[4], pt2[4];
  for (int k = 0; k < 4; ++k) {
    pp1[k] = scale * pp1i[k];
    pt1[k] = scale * pt1i[k];
    pp2[k] = pp2i[k] + (1.0 - scale) * pp1i[k];
    pt2[k] = pt2i[k] + (1.0 - scale) * pt1i[k];
  }
  if (pp1[3] < 0.0 || pt1[3] < 0.0 || pp2[3] < 0.0 || pt2[3] < 0.0) {
    ++dtrejc.irchki(1);
    irej = -1;
    return;
  }
  const double amch22 = pair_mass2(pp2, pt2);
  if (amch22 < 0.0) {
    if (dtflg1.ioulev(1) > 0 && dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A)", "CHKINE: inconsistent treatment!");
    ++dtrejc.irchki(1);
    irej = -1;
    return;
  }
  amch1 = amch1n;
  amch2 = std::sqrt(amch22);
  // Each chain on mass shell, first with the ends' parton masses, then massless.
  const bool ok1 = on_shell(pp1, pt1, ifp1, ift1, dtflg1.imshl) ||
                   (dtflg1.imshl == 1 && on_shell(pp1, pt1, ifp1, ift1, 0));
  const bool ok2 = ok1 && (on_shell(pp2, pt2, ifp2, ift2, dtflg1.imshl) ||
                           (dtflg1.imshl == 1 && on_shell(pp2, pt2, ifp2, ift2, 0)));
  if (!ok1 || !ok2) {
    ++dtrejc.irchki(2);
    if (dtqvza.lpri > 4 && dtflg1.ioulev(1) > 0) rt::write_l(dtqvza.lout, "rejected 1 in CHKINE");
    irej = 1;
    return;
  }
  for (int k = 0; k < 4; ++k) {
    pp1i[k] = pp1[k];
    pp2i[k] = pp2[k];
    pt1i[k] = pt1[k];
    pt2i[k] = pt2[k];
  }
}

void dt_rjseac(int mop1, int mop2, int mot1, int mot2, int& irej) {
  Dtevt1& r = dtevt1;
  irej = 0;
  const int side[2][2] = {{mop1, mop2}, {mot1, mot2}};
  const int status[2] = {-21, -22};
  for (int s = 0; s < 2; ++s) {
    const int nucleon = r.jmohkk(1, side[s][0]);
    double add[4];
    for (int k = 0; k < 4; ++k) add[k] = r.phkk(k + 1, side[s][0]) + r.phkk(k + 1, side[s][1]);
    bool matched = false;
    for (int i = dtevt2.npoint(2); i <= r.nhkk; ++i) {
      if (r.isthkk(i) != status[s] || r.jmohkk(1, i) != nucleon) continue;
      for (int k = 1; k <= 4; ++k) r.phkk(k, i) += add[k - 1];
      double v[4] = {r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i)};
      r.phkk(5, i) = own_mass(v);
      if (!matched)
        for (int e : side[s]) {
          r.isthkk(e) = 100;
          r.idhkk(e) = 0;
          for (int k = 1; k <= 2; ++k) r.jmohkk(k, e) = r.jdahkk(k, e) = 0;
          for (int k = 1; k <= 5; ++k) r.phkk(k, e) = 0.0;
          for (int k = 1; k <= 4; ++k) r.vhkk(k, e) = r.whkk(k, e) = 0.0;
        }
      for (int k = 0; k < 4; ++k) add[k] = 0.0;
      matched = true;
    }
    if (!matched) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,I8,A,A,/,A,2I5,4X,2I5,A)", "RJSEAC: event ", r.nevhkk,
                  ": inconsistent event", "-record!", "        sea-quark pairs   ", mop1, mop2,
                  mot1, mot2, "   could not be canceled!");
      irej = 1;
      return;
    }
  }
  ++dtsta1.icrjss;
}

void dt_getcsy(int ifpr1, double* pp1, int mop1, int ifpr2, double* pp2, int mop2, int ifta1,
               double* pt1, int mot1, int ifta2, double* pt2, int mot2, int& irej) {
  irej = 0;
  int ifp1[2], ifp2[2], ift1[2], ift2[2];
  split_flavour(ifpr1, ifp1);
  split_flavour(ifpr2, ifp2);
  split_flavour(ifta1, ift1);
  split_flavour(ifta2, ift2);
  const int idch1 = chain_type(ifp1, ift1), idch2 = chain_type(ifp2, ift2);
  int idum = 0, irej1 = 0;
  auto fail = [&] {
    if (dtevt2.idch(mop1) <= 3 && dtevt2.idch(mop2) <= 3) {
      int ir = 0;
      dt_rjseac(mop1, mop2, mot1, mot2, ir);
      if (ir == 0) {
        irej = -1;
        return;
      }
    }
    irej = 1;
  };
  if (dtflg1.lemcck) dt_emc1(pp1, pp2, pt1, pt2, 1, 1, idum);
  double amch1 = 0, amch2 = 0;
  dt_getspt(pp1, ifpr1, ifp1, pp2, ifpr2, ifp2, pt1, ifta1, ift1, pt2, ifta2, ift2, amch1, idch1,
            amch2, idch2, dtevt2.idch(mop1), irej1);
  if (irej1 != 0) {
    if (dtqvza.lpri > 4 && dtflg1.ioulev(1) > 0) rt::write_l(dtqvza.lout, "rejected 1 in GETCSY");
    ++dtrejc.irpt;
    return fail();
  }
  int idr1 = 0, idxr1 = 0, idr2 = 0, idxr2 = 0;
  if (dtflg1.iresco == 1 || dtflg1.ifrag(1) == 1) {
    double amch1n = amch1, amch2n = amch2;
    dt_ch2res(ifp1[0], ifp1[1], ift1[0], ift1[1], idr1, idxr1, amch1, amch1n, idch1, irej1);
    if (irej1 != 0) return fail();
    dt_ch2res(ifp2[0], ifp2[1], ift2[0], ift2[1], idr2, idxr2, amch2, amch2n, idch2, irej1);
    if (irej1 != 0) return fail();
    int first = 0; // chain corrected first
    if (idr1 != 0 && idr2 != 0)
      first = std::abs(amch1 - amch1n) > std::abs(amch2 - amch2n) ? 2 : 1;
    else if (idr1 != 0)
      first = 1;
    else if (idr2 != 0)
      first = 2;
    if (first == 1) {
      dt_chkine(pp1, ifpr1, pp2, ifpr2, pt1, ifta1, pt2, ifta2, amch1, amch1n, amch2, irej1);
      if (irej1 > 0) return fail();
      if (irej1 == -1) idr1 *= 100;
      dt_ch2res(ifp2[0], ifp2[1], ift2[0], ift2[1], idr2, idxr2, amch2, amch2n, idch2, irej1);
      if (irej1 != 0) return fail();
      idr2 *= 100;
    } else if (first == 2) {
      dt_chkine(pp2, ifpr2, pp1, ifpr1, pt2, ifta2, pt1, ifta1, amch2, amch2n, amch1, irej1);
      if (irej1 > 0) return fail();
      if (irej1 == -1) idr2 *= 100;
      dt_ch2res(ifp1[0], ifp1[1], ift1[0], ift1[1], idr1, idxr1, amch1, amch1n, idch1, irej1);
      if (irej1 != 0) return fail();
      idr1 *= 100;
    }
  }
  if (dtflg1.lemcck) {
    dt_emc1(pp1, pp2, pt1, pt2, -2, 1, idum);
    dt_emc1(pp1, pp2, pt1, pt2, 3, 1, irej1);
    if (irej1 != 0) return fail();
  }
  Dtevt1& r = dtevt1;
  const int kch = 10 * dtevt2.idch(mop1) + 101;
  dt_evtput(-r.isthkk(mop1), ifpr1, mop1, 0, pp1[0], pp1[1], pp1[2], pp1[3], 0, 0, 0);
  dt_evtput(-r.isthkk(mot1), ifta1, mot1, 0, pt1[0], pt1[1], pt1[2], pt1[3], 0, 0, 0);
  dt_evtput(kch, 88888, -2, -1, pp1[0] + pt1[0], pp1[1] + pt1[1], pp1[2] + pt1[2],
            pp1[3] + pt1[3], idr1, idxr1, dtevt2.idch(mop1));
  dt_evtput(-r.isthkk(mop2), ifpr2, mop2, 0, pp2[0], pp2[1], pp2[2], pp2[3], 0, 0, 0);
  dt_evtput(-r.isthkk(mot2), ifta2, mot2, 0, pt2[0], pt2[1], pt2[2], pt2[3], 0, 0, 0);
  dt_evtput(kch + 1, 88888, -2, -1, pp2[0] + pt2[0], pp2[1] + pt2[1], pp2[2] + pt2[2],
            pp2[3] + pt2[3], idr2, idxr2, dtevt2.idch(mop2));
}

} // namespace voran
