// Import of a photon/hadron sub-event's strings and low-mass hadrons into the event record: the
// partons of every string are attached to the projectile or target partons of their chain
// system, and each string becomes one entry that the fragmentation stage takes.
#include <cmath>
#include <cstdlib>

#include "dpm/chains.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtltra.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poprcs.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int maxlop = 10000;

double over(double a, double b) { return b != 0.0 ? a / b : 0.0; }

bool in_record(int e) { return e >= 1 && e <= poevt1.nhep && e <= Poevt1::nmxhep; }

// Follows the mothers from entry start to an incoming particle (1 or 2); second_side moves to the
// second mother on the first step and through entries above 7776. Returns the particle reached
// (0 when none) and whether a pomeron was passed.
int trace(int start, bool second_side, int& ipom, const char* maxlop_text) {
  int cur = start;
  bool firststep = true;
  for (int n = 0; n < maxlop; ++n) {
    if (cur == 1 || cur == 2) return cur;
    if (!in_record(cur)) return 0;
    if (poevt1.idhep(cur) == 990) ipom = 1;
    const bool use2 = second_side && (firststep || poevt1.idhep(cur) > 7776);
    cur = std::abs(poevt1.jmohep(use2 ? 2 : 1, cur));
    firststep = false;
  }
  if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, maxlop_text);
  return 0;
}

} // namespace

void dt_getpje(int mo1, int mo2, const double* pp, const double* pt, int mode, int ipje,
               int& irej) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  const Poevt1& h = poevt1;
  const int inhkk = r.nhkk;
  bool lflip = true;
  const int imo_p = std::abs(r.isthkk(mo1)) % 10, imo_t = std::abs(r.isthkk(mo2)) % 10;
  int ir = 0;
  for (;;) {
    int npval = 0, ntval = 0;
    irej = 0;
    if (dtflg1.lemcck) {
      dt_evtemc(pp[0], pp[1], pp[2], pp[3], 1, 1000, ir);
      dt_evtemc(pt[0], pt[1], pt[2], pt[3], 2, 1000, ir);
    }
    auto momentum = [&](int e, double* q) {
      if (mode >= 0) {
        double pabs = 0;
        dt_daltra(dtltsu.gam, dtltsu.bgx, dtltsu.bgy, dtltsu.bgz, h.phep(1, e), h.phep(2, e),
                  h.phep(3, e), h.phep(4, e), pabs, q[0], q[1], q[2], q[3]);
      } else {
        for (int k = 0; k < 4; ++k) q[k] = h.phep(k + 1, e);
      }
    };
    auto positions = [&](int m1, int m2) {
      const int n = r.nhkk;
      double rn1 = 0, rn2 = 0;
      for (int k = 1; k <= 4; ++k) {
        if (k % 2 == 1) dt_rannor(rn1, rn2);
        r.vhkk(k, n) = r.vhkk(k, m2) + 8.0e-13 * (k % 2 == 1 ? rn1 : rn2);
        r.whkk(k, n) = r.whkk(k, m1);
      }
      r.vhkk(4, n) = over(r.vhkk(3, m2), dtltra.blab) - over(r.vhkk(3, m1), dtltra.bglab);
      r.whkk(4, n) = over(r.whkk(3, m2), dtltra.bglab) - over(r.whkk(3, m1), dtltra.blab);
    };
    // Writes parton e of the photon/hadron record attached to side (1 projectile, otherwise
    // target); pomeron applies to string ends.
    auto put_parton = [&](int e, int side, int ipom) {
      const bool proj = side == 1;
      const int base = proj ? r.isthkk(mo1) : r.isthkk(mo2);
      const int imo = proj ? imo_p : imo_t;
      const bool gluon = h.idhep(e) == 21;
      int ist = base;
      if (ipom == 1)
        ist = -40 - imo;
      else if (gluon || poevt2.icolor(1, e) == 0)
        ist = (gluon || std::abs(poevt2.iphist(1, e)) > 99) ? -60 - imo : -50 - imo;
      if (ist == -21) ++npval;
      if (ist == -22) ++ntval;
      const int m1 = proj ? mo1 : mo2 - 2, m2 = proj ? mo1 + 2 : mo2;
      double q[4];
      momentum(e, q);
      dt_evtput(ist, h.idhep(e), m1, m2, q[0], q[1], q[2], q[3], 0, 0, 0);
      r2.ihist(1, r.nhkk) = poevt2.iphist(1, e);
      r2.ihist(2, r.nhkk) = 0;
      positions(m1, m2);
      return r.nhkk;
    };
    for (int i = 1; i <= postrg.istr && i <= Postrg::mstr; ++i) {
      const int np = postrg.npos(1, i);
      if (postrg.ncode(i) == -99) {
        if (!in_record(np)) rt::stop_error(" GETPJE 1");
        double q[4];
        momentum(np, q);
        dt_evtput(2, 70000 + ipje, mo1, mo2, q[0], q[1], q[2], q[3], 11, h.idhep(np), 0);
        r2.nobam(r.nhkk) = 0;
        r2.ihist(1, r.nhkk) = poevt2.iphist(1, np);
        r2.ihist(2, r.nhkk) = 0;
        if (dtflg1.lemcck) dt_evtemc(-q[0], -q[1], -q[2], -q[3], 2, 1000, ir);
        continue;
      }
      if (postrg.ncode(i) < 0) continue;
      if (!in_record(np)) rt::stop_error(" GETPJE 1");
      const int idx1 = std::abs(h.jmohep(1, np)), idx2 = std::abs(h.jmohep(2, np));
      if (idx1 > idx2 || h.jmohep(2, np) > 0 || !in_record(idx1) || !in_record(idx2)) {
        if (dtqvza.lpri > 4)
          rt::write_l(dtqvza.lout, " GETPJE: IDX1.GT.IDX2 ", idx1, idx2,
                      " or JMOHEP(2,NPOS(1,I)).GT.0 ", h.jmohep(2, np), " ! ");
        rt::stop_error(" GETPJE 1");
      }
      const int s1 = std::abs(h.jmohep(1, idx1)), s2 = std::abs(h.jmohep(1, idx2));
      const int start = s1 != s2 ? np : s1;
      int ipom1 = 0, ipom2 = 0, idum = 0;
      int side1 = trace(start, false, ipom1, " GETPJE: MAXLOP in 1 ! ");
      int side2 = trace(start, true, ipom2, " GETPJE: MAXLOP in 5 ! ");
      if (side1 == side2 && poprcs.iproce != 5 && poprcs.iproce != 6 &&
          !(h.idhep(idx1) == 21 && h.idhep(idx2) == 21) && lflip) {
        const bool end1_forward = h.phep(3, idx1) > h.phep(3, idx2);
        side1 = end1_forward ? 1 : 2;
        side2 = end1_forward ? 2 : 1;
      }
      const int m1strg = put_parton(idx1, side1, ipom1);
      for (int idx = idx1 + 1; idx <= idx2 - 1; ++idx) {
        const int side = trace(std::abs(h.jmohep(1, idx)), false, idum, " GETPJE: MAXLOP in 3 ! ");
        put_parton(idx, side, 0);
      }
      const int m2strg = put_parton(idx2, side2, ipom2);
      double q[4];
      momentum(np, q);
      dt_evtput(100 * poprcs.iproce + postrg.ncode(i), 70000 + ipje, m1strg, m2strg, q[0], q[1],
                q[2], q[3], 0, 0, 0);
      if (dtflg1.lemcck) dt_evtemc(-q[0], -q[1], -q[2], -q[3], 2, 1000, ir);
      r2.nobam(r.nhkk) = 0;
      r2.ihist(1, r.nhkk) = 0;
      r2.ihist(2, r.nhkk) = 0;
      positions(mo1, mo2);
    }
    if ((npval > 2 || ntval > 2) && lflip) {
      // Drop this pass, and the daughter links it left in the chain system's partons.
      r.nhkk = inhkk;
      for (int m : {mo1, mo1 + 2, mo2 - 2, mo2})
        for (int k = 1; k <= 2; ++k)
          if (r.jdahkk(k, m) > inhkk) r.jdahkk(k, m) = 0;
      lflip = false;
      continue;
    }
    break;
  }
  if (dtflg1.lemcck) {
    const double chklev = dtltra.umo > 100000.0 ? 1.0 : 0.1;
    int irej2 = 0;
    dt_evtemc(0.0, 0.0, 0.0, chklev, -1, 1000, irej2);
    if (irej2 != 0) wkt_prevnt(0);
  }
  if (poprcs.iproce != 4) dtflg2.ipopo = 0;
  // Statistics of the sub-event's process and graphs.
  const int ich = r2.idch(mo1);
  if (ich < 1 || ich > 8) return;
  auto& c = dtsta1.icevtg;
  const int ip = poprcs.iproce, d1 = poprcs.idifr1, d2 = poprcs.idifr2;
  if (ip >= 1 && ip <= 8)
    ++c(ich, ip + 2);
  else if (dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "(1X,A,I2,A,I6,A,I2,A)", "GETFSP:   warning! incons. process id. (",
              ip, ") at evt(chain) ", r.nevhkk, "(", mo1, ")");
  if (ip == 5 && d1 >= 1 && d1 <= 3) ++c(ich, 18 + d1);
  if (ip == 6 && d2 >= 1 && d2 <= 3) ++c(ich, 21 + d2);
  if (ip == 7) {
    if (d1 >= 1 && d1 <= 3 && d2 >= 1 && d2 <= 3) {
      if (d1 == 1 && d2 == 1) ++c(ich, 25);
      if (d1 == 2 && d2 == 2) ++c(ich, 26);
      if (d1 == 1 && d2 == 2) ++c(ich, 27);
      if (d1 == 2 && d2 == 1) ++c(ich, 28);
    } else if (dtqvza.lpri > 4) {
      rt::write(dtqvza.lout, "(1X,A,A,3I3,A)", "GETFSP:   warning! incons. diffrac. id. ",
                "(IPROCE,IDIFR1,IDIFR2=", ip, d1, d2, ")");
    }
  }
  if (d1 + d2 == 0 && podebg.khdir >= 1 && podebg.khdir <= 3) c(ich, 10 + podebg.khdir) += 3;
  c(ich, 14) += podebg.kspom;
  c(ich, 15) += podebg.khpom;
  c(ich, 16) += podebg.ksreg;
  c(ich, 17) += podebg.kstrg + podebg.khtrg;
  c(ich, 18) += podebg.ksloo + podebg.khloo;
}

} // namespace voran
