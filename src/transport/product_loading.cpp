// Loading the products of the last event from genstk onto the main stack: the region's
// multiplicity biasing, repairs of products the transport cannot take as they are, discarded
// types, numbering of the new particles, the push with its overflow check, and the run tallies.
#include <algorithm>
#include <cmath>

#include "geometry/geometry_services.hpp"
#include "lowneutron/kasneu.hpp"
#include "nuclear/heavy_ions.hpp"
#include "records/blnkcm.hpp"
#include "records/crytrn.hpp"
#include "records/dimpar.hpp"
#include "records/evtflg.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/mgddcm.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sgtbcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad_blocks.hpp"
#include "transport/kaskad_state.hpp"
#include "transport/scoring_handoffs.hpp"
#include "transport/transport_services.hpp"
#include "user/mgdraw.hpp"
#include "user/stack_hooks.hpp"

namespace voran {

namespace {

// A code of the interaction models' hadron table that the transport does not know becomes the
// transport particle with the same baryon number and charge sign, keeping the total energy.
void replace_unknown_code(int i) {
  Genstk& g = genstk;
  const int k = g.kpart(i);
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write_l(unit, " *** Kaskad: particle n.", k, " !!!! ***");
  const double m = part.am(k);
  const double etot = std::sqrt(g.plr(i) * g.plr(i) + m * m);
  const int ibar = part.ibar(k);
  const int ich = part.ich(k);
  int code;
  if (ibar < 0) {
    code = ich != 0 ? 2 : 18;
  } else if (ibar > 0) {
    code = ich > 0 ? 21 : (ich == 0 ? 17 : 20);
  } else if (ich > 0) {
    code = 4;
  } else if (ich < 0) {
    code = 3;
  } else {
    code = (k == 133 || k == 135) ? 27 : 28;
  }
  g.kpart(i) = code;
  // A total energy below the new rest mass leaves the particle at rest.
  const double mnew = paprop.am(code);
  const double ekin = etot - mnew;
  g.tki(i) = ekin > 0 ? ekin : 0.0;
  g.plr(i) = ekin > 0 ? std::sqrt((etot + mnew) * ekin) : 0.0;
}

void clear_product(int i) {
  Genstk& g = genstk;
  g.cxrpol(i) = -2;
  g.cyrpol(i) = g.czrpol(i) = g.agesec(i) = 0;
  g.infext(i) = 0;
}

// Pushes product i as the new top entry of the stack (room already checked).
void push_product(int i, int kprodc) {
  KaskadState& s = kst;
  Genstk& g = genstk;
  Qvzstk& q = qvzstk;
  const int n = ++q.npqvza;
  q.nstmax = std::max(q.nstmax, n);
  q.iloqvz(n) = g.kpart(i);
  q.pmoqvz(n) = g.plr(i);
  q.tkeqvz(n) = g.tki(i);
  q.xqvz(n) = s.xx;
  q.yqvz(n) = s.yy;
  q.zqvz(n) = s.zz;
  // An unknown (negative or not-a-number) distance to the nearest boundary is stored as 0.
  q.dfnear(n) = s.dunear > 0 ? s.dunear : 0.0;
  q.txqvz(n) = g.cxr(i);
  q.tyqvz(n) = g.cyr(i);
  q.tzqvz(n) = g.czr(i);
  q.txpol(n) = g.cxrpol(i);
  q.typol(n) = g.cyrpol(i);
  q.tzpol(n) = g.czrpol(i);
  q.wtqvz(n) = g.wei(i);
  q.nrgqvz(n) = s.mreg;
  q.nlattc(n) = ltclcm.mlattc;
  q.nhspnt(n) = trackr.ihspnt;
  q.igroup(n) = 0;
  q.agestk(n) = g.agesec(i) >= 0 ? s.ageevt + g.agesec(i) : s.ageevt;
  q.nevent(n) = sumcou.numdec + sumcou.ntstar + sumcou.neulow;
  int zero = 0;
  geohsm(trackr.ihspnt, 1, 0, zero);
  stuprf(s.ij, s.mreg, s.xx, s.yy, s.zz, s.npsecn, s.npprmr);
  if (s.npsecn > s.npprmr) {
    // A new particle of the history.
    q.numpar(n) = ++q.nparma;
    q.cmpath(n) = 0;
    q.lchqvz(n) = false;
    q.dchqvz(n) = 0;
    q.loqvz(n) = s.llo + 1;
  } else {
    // The interacting particle itself continues.
    q.loqvz(n) = s.llo;
    q.numpar(n) = s.npaold;
    q.cmpath(n) = trackr.cmtrck;
    q.lchqvz(n) = crytrn.lchnnl;
    q.dchqvz(n) = crytrn.dechnl;
    if (sgtbcm.lkaon0) q.aknshr(n) = trackr.akshrt;
  }
  if (kprodc == 2) {
    q.lraddc(n) = true;
    q.raddly(n) = g.agesec(i);
  } else {
    q.lraddc(n) = false;
    q.raddly(n) = 0;
  }
}

} // namespace

Kstep kaskad_load_products() {
  KaskadState& s = kst;
  Genstk& g = genstk;
  const int iprodc = trackr.iprodc;

  // Multiplicity biasing of the region: roulette below 1, splitting above.
  if (rrcoun.lrroul && evtflg.linevt && prvsdc.lpvdhm(2, iprodc) && !(s.llo > 1 && rrcoun.lrrprm)) {
    const double redctn = blnkcm.dget(rrcoun.irrbgn + s.mreg);
    if (redctn < 0.999999999999999)
      rrinis(redctn, s.npsecn);
    else if (redctn > 1.000000000000001)
      spinis(redctn, s.npsecn);
  }

  s.nmxsec = s.npsecn;
  s.npaold = qvzstk.nparma;
  s.npsecn = 1;
  trackr.ihspnt = s.ihsint;
  if (s.nmxsec == 0) return Kstep::main_loop;

  for (int i = 1; i <= s.nmxsec; ++i) {
    s.npsecn = i;
    if (g.wei(i) <= 5e-16) {
      clear_product(i);
      continue;
    }
    if (g.kpart(i) == -2) sthvio(g.kpart(i));
    if (g.tki(i) < 0) {
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " Kaskad: negative kinetic energy!!!", g.tki(i), g.kpart(i));
      if (g.tki(i) <= -0.05) {
        clear_product(i);
        continue;
      }
      g.tki(i) = g.plr(i) = 0;
    }
    if (g.kpart(i) > 64) replace_unknown_code(i);
    if (g.kpart(i) == 26) {
      for (int unit : {iounit::lunout, iounit::lunerr})
        rt::write_l(unit, " *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr", g.kpart(i), s.npsecn, s.nmxsec,
                    s.npprmr);
      g.kpart(i) = 23;
    }
    const int kprodc = i >= s.nrdcys ? 2 : 1;
    const int k = std::max(g.kpart(i), -6);
    if (paprop.ijdisc(k) == 1) {
      sumcou.edpsco(static_cast<int>(kEdDiscarded), kprodc) +=
          (g.tki(i) + paprop.amdisc(k)) * g.wei(i);
    } else {
      if (qvzstk.npqvza + 1 > dimpar::mfstck) {
        // No room for the product: the history ends here, the rest of the stack is abandoned.
        s.ierr = 4;
        note_stack_overflow(s.mreg, s.mmat, s.ij);
        if (mgddcm.lddraw || mgddcm.ledraw || mgddcm.lsdraw || mgddcm.ludraw) eedraw(s.ierr);
        return Kstep::end_history;
      }
      push_product(i, kprodc);
    }
    if ((evtflg.linevt || evtflg.lrdcay) && i > g.np0 && g.kpart(i) >= -6)
      sumcou.weprdc(g.kpart(i), kprodc) += g.wei(i);
    clear_product(i);
  }
  return Kstep::main_loop;
}

} // namespace voran
