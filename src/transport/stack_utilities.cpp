// Moving particles between the particle records (main stack, secondaries, heavy fragments,
// radioactive-decay products) and keeping the track record of the current step.
#include "transport/stack_utilities.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/geometry_services.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/evtflg.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rdpstk.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "user/stack_hooks.hpp"

namespace voran {

void rsevfl() {
  const int ntrcks = evtflg.ntrcks;
  evtflg = Evtflg{};
  evtflg.ntrcks = ntrcks;
}

void rsfstk() {
  Qvzstk& s = qvzstk;
  const int n = s.npqvza;
  s.lfrphn(n) = false;
  s.lraddc(n) = false;
  s.lchqvz(n) = false;
  s.lcntrk(n) = false;
  s.igroup(n) = 0;
  s.dchqvz(n) = 0.0;
  s.aknshr(n) = -2.0;
  s.txpol(n) = -2.0;
}

void dplstk(int lstkld, int lstknw) {
  Qvzstk& s = qvzstk;
  const int o = lstkld;
  const int n = lstknw;
  if (n >= 1) {
    // One more stack entry refers to the geometry history of the source entry; an entry without
    // a history gets one recorded first.
    if (s.nhspnt(o) != 0) {
      int zero = 0;
      geohsm(s.nhspnt(o), 1, 0, zero);
    } else {
      int lattc = s.nlattc(o);
      geohsm(s.nhspnt(o), 1, -11, lattc);
    }
  }
  // A generic heavy ion is stored under the identity of the ion currently loaded in slot -2.
  s.iloqvz(n) = s.iloqvz(o) == -2 ? paprop.iparid(-2) : s.iloqvz(o);
  s.xqvz(n) = s.xqvz(o);
  s.yqvz(n) = s.yqvz(o);
  s.zqvz(n) = s.zqvz(o);
  s.txqvz(n) = s.txqvz(o);
  s.tyqvz(n) = s.tyqvz(o);
  s.tzqvz(n) = s.tzqvz(o);
  s.txpol(n) = s.txpol(o);
  s.typol(n) = s.typol(o);
  s.tzpol(n) = s.tzpol(o);
  s.txnor(n) = s.txnor(o);
  s.tynor(n) = s.tynor(o);
  s.tznor(n) = s.tznor(o);
  s.wtqvz(n) = s.wtqvz(o);
  s.pmoqvz(n) = s.pmoqvz(o);
  s.tkeqvz(n) = s.tkeqvz(o);
  s.dfnear(n) = s.dfnear(o);
  s.agestk(n) = s.agestk(o);
  s.aknshr(n) = s.aknshr(o);
  s.raddly(n) = s.raddly(o);
  s.cmpath(n) = s.cmpath(o);
  s.frcphn(n) = s.frcphn(o);
  s.dchqvz(n) = s.dchqvz(o);
  for (int k = 1; k <= 11; ++k) {
    s.sparek(k, n) = s.sparek(k, o);
    s.ispark(k, n) = s.ispark(k, o);
  }
  s.igroup(n) = s.igroup(o);
  s.loqvz(n) = s.loqvz(o);
  s.louse(n) = s.louse(o);
  s.nrgqvz(n) = s.nrgqvz(o);
  s.nlattc(n) = s.nlattc(o);
  s.nhspnt(n) = s.nhspnt(o);
  s.nevent(n) = s.nevent(o);
  s.numpar(n) = s.numpar(o);
  s.lraddc(n) = s.lraddc(o);
  s.lfrphn(n) = s.lfrphn(o);
  s.lchqvz(n) = s.lchqvz(o);
  s.lcntrk(n) = s.lcntrk(o);
}

void gtrdpr() {
  Rdpstk& r = rdpstk;
  Qvzstk& s = qvzstk;
  if (rdcycm.ldordc) {
    for (int ir = 1; ir <= r.nprdpr; ++ir) {
      if (s.npqvza >= dimpar::mfstck) {
        rt::write(iounit::lunout, "(/,/,A,A)", " *** Voran stack exceeded in Gtrdpr.",
                  " Execution terminated ***");
        flabrt(" GTRDPR", "VORAN STACK EXCEEDED");
      }
      const int n = ++s.npqvza;
      s.nstmax = std::max(s.nstmax, n);
      // The nucleus goes on the stack under its encoded identity, waiting to decay at rest: its
      // mass excess stands in the momentum slot and minus its half-life in the energy slot.
      s.iloqvz(n) = r.iardpr(ir) * 100 + r.izrdpr(ir) * 100000 + r.imrdpr(ir) * 10000000;
      s.nrgqvz(n) = r.nrgrdp(ir);
      s.nlattc(n) = r.nltrdp(ir);
      s.nhspnt(n) = r.nhsrdp(ir);
      s.nevent(n) = r.nevrdp(ir);
      s.numpar(n) = r.numrdp(ir);
      s.loqvz(n) = r.lordpr(ir);
      s.louse(n) = r.lourdp(ir);
      s.pmoqvz(n) = r.exmrdp(ir);
      s.tkeqvz(n) = -r.t12rdp(ir);
      s.xqvz(n) = r.xrdprd(ir);
      s.yqvz(n) = r.yrdprd(ir);
      s.zqvz(n) = r.zrdprd(ir);
      s.dfnear(n) = r.dnrdpr(ir);
      s.agestk(n) = r.agrdpr(ir);
      s.wtqvz(n) = r.wtrdpr(ir);
      s.txqvz(n) = 1.0;
      s.tyqvz(n) = 0.0;
      s.tzqvz(n) = 0.0;
      s.txpol(n) = -2.0;
      s.typol(n) = 0.0;
      s.tzpol(n) = 0.0;
      s.txnor(n) = -2.0;
      s.tynor(n) = 0.0;
      s.tznor(n) = 0.0;
      s.lraddc(n) = true;
      s.cmpath(n) = 0.0;
      s.raddly(n) = 0.0;
      s.aknshr(n) = 0.0;
      s.igroup(n) = -(r.kgrdpr(ir) * 1000000) - r.indrdp(ir);
      s.lfrphn(n) = false;
      for (int k = 1; k <= 11; ++k) {
        s.sparek(k, n) = r.sprdpr(k, ir);
        s.ispark(k, n) = r.isprdp(k, ir);
      }
    }
  }
  r.nprdpr = 0;
}

void prtstp_full_notice() {
  // One free-format record: the two texts follow each other without a separator.
  rt::write_l(iounit::lunout, " Trackr common is full!! Increase the Mxtrck"
                              " parameter in the include module Trackr");
}

void estprf(int ij, int mreg, double x, double y, double z) {
  Qvzstk& s = qvzstk;
  constexpr int top = dimpar::mfstck;
  if (s.npqvza >= top) flabrt("ESTRPF", "STACK EXCEEDED");
  // The last stack slot serves as scratch for the hook, which fills the user data of the entry
  // at npqvza; product 1 of 1 continues the parent's track and gets no new track number.
  const int npsave = s.npqvza;
  s.npqvza = top;
  stuprf(ij, mreg, x, y, z, 1, 1);
  trackr.llouse = s.louse(top);
  for (int k = 1; k <= 11; ++k) {
    trackr.ispusr(k) = s.ispark(k, top);
    trackr.spausr(k) = s.sparek(k, top);
  }
  s.npqvza = npsave;
}

namespace {

// Forgets the identity tables of fragment kind k (only the slots of the heavier fragments).
void clear_kind(int k) {
  if (k <= 6) return;
  fheavy.icheav(k) = 0;
  fheavy.ibheav(k) = 0;
  fheavy.imheav(k) = 0;
  fheavy.ihheav(k) = 0;
}

// Removes entry a from the fragment list, closing the gap; the identity tables of its kind are
// released when no other fragment left in the list still uses them.
void remove_fragment(int a, int k) {
  Fheavy& f = fheavy;
  const int last = f.npheav;
  bool used = false;
  for (int b = 1; b < a; ++b) used = used || f.kheavy(b) == k;
  for (int b = a + 1; b <= last; ++b) {
    used = used || f.kheavy(b) == k;
    f.kheavy(b - 1) = f.kheavy(b);
    f.cxheav(b - 1) = f.cxheav(b);
    f.cyheav(b - 1) = f.cyheav(b);
    f.czheav(b - 1) = f.czheav(b);
    f.tkheav(b - 1) = f.tkheav(b);
    f.pheavy(b - 1) = f.pheavy(b);
    f.wheavy(b - 1) = f.wheavy(b);
    f.agheav(b - 1) = f.agheav(b);
    f.infhea(b - 1) = f.infhea(b);
  }
  f.agheav(last) = 0.0;
  f.infhea(last) = 0;
  if (!used) clear_kind(k);
  f.npheav = last - 1;
}

} // namespace

void hv2stk(int& npsecn, bool ltrnly) {
  Fheavy& f = fheavy;
  Genstk& g = genstk;
  if (!thrscm.lhvtrn && ltrnly) {
    npsecn = g.np;
    return;
  }
  const int klight = std::max(thrscm.khvtrn, 6);
  for (int a = f.npheav; a >= 1; --a) {
    const int k = f.kheavy(a);
    // Fragments the heavy-ion loop must transport itself stay in the list.
    if (ltrnly && k > thrscm.khvtrn) continue;
    if (g.np >= dimpar::mxp) flabrt("HV2STK", "GENSTK STACK EXCEEDED");
    const int n = ++g.np;
    g.kpart(n) = k <= klight ? -k
                             : -(k + 100 * f.ibheav(k) + 100000 * f.icheav(k) +
                                 10000000 * f.imheav(k) + 1000000000 * f.ihheav(k));
    g.cxr(n) = f.cxheav(a);
    g.cyr(n) = f.cyheav(a);
    g.czr(n) = f.czheav(a);
    g.tki(n) = f.tkheav(a);
    g.plr(n) = f.pheavy(a);
    g.wei(n) = f.wheavy(a);
    g.agesec(n) = f.agheav(a);
    g.infext(n) = f.infhea(a);
    g.cxrpol(n) = -2.0;
    g.cyrpol(n) = 0.0;
    g.czrpol(n) = 0.0;
    remove_fragment(a, k);
  }
  npsecn = g.np;
}

} // namespace voran
