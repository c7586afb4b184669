// Running conservation checks of the dual-parton-model generator's event record: four-momentum,
// flavour (signed quark codes) and charge with baryon number, each a sum kept between calls
// that a stage starts, feeds with what comes in and goes out, and then tests.
#include <cmath>
#include <cstdlib>

#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

struct MomentumSum {
  double px = 0, py = 0, pz = 0, e = 0;
};
MomentumSum emc_sum;
int flc_sum = 0;
int chg_sum = 0, bar_sum = 0;

// Internal quark code back to the PDG numbering: u and d are exchanged.
int pdg_quark(int q) {
  const int a = std::abs(q);
  const int b = a == 1 ? 2 : a == 2 ? 1 : a;
  return q < 0 ? -b : b;
}

// Signed quark codes (PDG numbering) of a PDG parton or hadron code. A meson code (no
// thousands digit) names its two flavours by its hundreds and tens digits, one of them an
// antiquark: the first when it is down-type (d, s, b: K+ = u sbar is 321), the second when it
// is up-type (pi+ = u dbar is 211); the sign of the code exchanges them.
int flavour_of_pdg(int id) {
  const int a = std::abs(id);
  if (a < 100) return pdg_quark(idt_ipdg2b(id, 1, 2));
  if ((a / 1000) % 10 == 0) {
    const int q1 = (a / 100) % 10, q2 = (a / 10) % 10;
    const int s = q1 % 2 == 0 ? q1 - q2 : q2 - q1;
    return id < 0 ? -s : s;
  }
  int s = 0;
  for (int n = 1; n <= 3; ++n) s += pdg_quark(idt_ipdg2b(id, n, 2));
  return s;
}

int flavour_of_index(int index) {
  if (index < 1 || index > 210) return 0; // no particle of the table: nothing to add
  int s = 0;
  for (int n = 1; n <= 3; ++n) s += idt_iquark(n, index);
  return s;
}

} // namespace

void dt_evtemc(double pxio, double pyio, double pzio, double eio, int imode, int ipos, int& irej) {
  irej = 0;
  MomentumSum& s = emc_sum;
  double tol = 0;
  switch (imode) {
  case 1: s = {pxio, pyio, pzio, eio}; return;
  case 3:
  case -3: tol = 1.0e-10; break;
  case 4: tol = 0.01; break;
  case 5: tol = 0.1; break;
  case -1: tol = eio; break;
  default:
    s.px += pxio;
    s.py += pyio;
    s.pz += pzio;
    s.e += eio;
    return;
  }
  if (dtflg1.ifrag(1) == 2 && tol < 1.0e-4) tol = 1.0e-4;
  const MomentumSum at = s;
  s = {};
  if (std::abs(at.px) > tol || std::abs(at.py) > tol || std::abs(at.pz) > tol ||
      std::abs(at.e) > tol) {
    if (dtqvza.lpri > 4 && dtflg1.ioulev(2) > 0)
      rt::write(dtqvza.lout, "(1X,A,I4,A,I8,A,/,4G10.3)",
                "EVTEMC: energy-momentum cons. failure at pos. ", ipos, "  event  ", dtevt1.nevhkk,
                " ! ", at.px, at.py, at.pz, at.e);
    irej = 1;
  }
}

void dt_evtflc(int id, int id1, int mode, int ipos, int& irej) {
  irej = 0;
  if (mode == 1) flc_sum = 0;
  if (mode == 3) {
    if (flc_sum != 0) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,I3,A,I3)", "EVTFLC: flavor-conservation failure at pos. ",
                  ipos, " !  IFL = ", flc_sum);
      irej = 1;
      flc_sum = 0;
    }
    return;
  }
  if (id == 0 || mode == 0) return;
  int f = 0;
  switch (id1) {
  case 1: f = flavour_of_pdg(id); break;
  case 2: f = flavour_of_index(id); break;
  case 3: f = flavour_of_index(idt_icihad(id)); break;
  default: return;
  }
  flc_sum += mode > 0 ? f : -f;
}

void dt_evtchg(int id, int mode, int ipos, int& irej) {
  irej = 0;
  if (mode == 1) {
    chg_sum = bar_sum = 0;
  } else if (mode == 3) {
    if (chg_sum != 0 || bar_sum != 0) {
      if (dtqvza.lpri > 4)
        rt::write(dtqvza.lout, "(1X,A,I3,A,2I3,A,I8)",
                  "EVTCHG: charge/baryo.-cons. failure at pos. ", ipos, "! ICH/IBAR= ", chg_sum,
                  bar_sum, " event ", dtevt1.nevhkk);
      chg_sum = bar_sum = 0;
      irej = 1;
    }
  } else if ((mode == 2 || mode == -2) && id != 0) {
    const int sign = mode > 0 ? 1 : -1;
    chg_sum += sign * (iwkt_chr3(id, 1) / 3);
    bar_sum += sign * (iwkt_bar3(id, 1) / 3);
  }
}

void dt_emc1(const double* pp1, const double* pp2, const double* pt1, const double* pt2, int mode,
             int ipos, int& irej) {
  irej = 0;
  if (mode == 0 || std::abs(mode) > 3) {
    if (mode == 0 || dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,A,I6)", "EMC1: not supported MODE ", mode);
    return;
  }
  int ir = 0;
  if (mode == 3) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, ipos, ir);
    irej = ir;
    return;
  }
  const double sg = mode > 0 ? 1.0 : -1.0;
  const double* v[4] = {pp1, pp2, pt1, pt2};
  for (int k = 0; k < 4; ++k)
    dt_evtemc(sg * v[k][0], sg * v[k][1], sg * v[k][2], sg * v[k][3],
              k == 0 && std::abs(mode) == 1 ? 1 : 2, ipos, ir);
}

void dt_emc2(int ip1, int ip2, int ip3, int ip4, int ip5, int mp, int in1, int in2, int in3,
             int in4, int in5, int mn, int mode, int ipos, int& irej) {
  irej = 0;
  const bool lemc = mode == 1 || mode == 3 || mode == 4 || mode == 5;
  const bool lflc = mode == 2 || mode == 3 || mode == 5;
  const bool lchg = mode == 4 || mode == 5;
  int ir = 0;
  if (lemc) dt_evtemc(0.0, 0.0, 0.0, 0.0, 1, ipos, ir);
  if (lflc) dt_evtflc(0, 1, 1, ipos, ir);
  if (lchg) dt_evtchg(0, 1, ipos, ir);
  const Dtevt1& r = dtevt1;
  for (int i = 1; i <= r.nhkk; ++i) {
    const int st = r.isthkk(i);
    const int id = r.idhkk(i);
    if (st == ip1 || st == ip2 || st == ip3 || st == ip4 || st == ip5) {
      if (lemc) dt_evtemc(r.phkk(1, i), r.phkk(2, i), r.phkk(3, i), r.phkk(4, i), 2, ipos, ir);
      if (lflc) dt_evtflc(id, mp, 2, ipos, ir);
      if (lchg) dt_evtchg(id, 2, ipos, ir);
    }
    if (st == in1 || st == in2 || st == in3 || st == in4 || st == in5) {
      if (lemc) dt_evtemc(-r.phkk(1, i), -r.phkk(2, i), -r.phkk(3, i), -r.phkk(4, i), 2, ipos, ir);
      if (lflc) dt_evtflc(id, mn, -2, ipos, ir);
      if (lchg) dt_evtchg(id, -2, ipos, ir);
    }
  }
  if (lemc) {
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 5, ipos, ir);
    if (ir != 0) irej = 1;
  }
  if (lflc) {
    dt_evtflc(0, 1, 3, ipos, ir);
    if (ir != 0) irej = 1;
  }
  if (lchg) {
    dt_evtchg(0, 3, ipos, ir);
    if (ir != 0) irej = 1;
  }
}

} // namespace voran
