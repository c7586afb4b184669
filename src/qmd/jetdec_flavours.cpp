// End flavours of one try of the QMD string decay: the split of the string's hadron code into
// two end flavours, the thresholds of sea strings with heavy ends, the order that a tagged
// constituent quark (or diquark) imposes on the ends, the rebuilt diquark around a tagged quark
// inside the diquark end, and the first-break options of the string package for this try.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/jetdec_state.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/ludat1.hpp"
#include "records/luopt1.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

int sgn(int v) { return v < 0 ? -1 : 1; }
bool diquark(int f) { return std::abs(f) > 10; }
int strange_in(int dq) {
  const int a = std::abs(dq);
  return (a / 10 % 10 == 3) + (a % 10 == 3);
}

// Diquark of the quarks qa and qb (signed alike): the larger flavour first in three cases of
// four, equal flavours doubled.
int join_diquark(int qa, int qb) {
  const int a = std::abs(qa), b = std::abs(qb);
  const int hi = a > b ? a : b, lo = a > b ? b : a;
  int code = 11 * a;
  if (a != b) code = ranf(0.0f) < 0.75f ? 10 * hi + lo : 10 * lo + hi;
  return sgn(qa) * code;
}

// Near-threshold acceptance of a sea string of mass w whose ends need a pair of mass em each.
bool sea_accept(float w, float em) {
  const float q = pcmsr(w, em, em) / 0.846f;
  return ranf(0.0f) < 1.0f - std::exp(-q * q);
}

void say_ends(const char* what, int a, int b, int c, int d) {
  if (iounits.ioflag) rt::write_l(iounits.iou, what, a, b, c, d);
}

} // namespace

bool jetdec_end_flavours(JetdecState& s) {
  Luopt1& o = luopt1;
  auto& iopt = o.iopt;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  const auto& ida = parmbl.ida;
  const auto& da = parmbl.da;
  const Ldsave& sv = ldsave;
  const Zdisbk& zd = zdisbk;
  const int ch = s.klchar; // the decoded character
  int& ifla = s.ifla;
  int& iflb = s.iflb;
  // The try ends without fragmenting; the next one draws a new split.
  auto next_try = [&s] {
    s.iokay = 0;
    return false;
  };

  // 1. The split of the string's code; sea strings with heavy ends need the mass of the pair.
  o.ilead = o.iback = 0;
  if (s.iokay == 0 || s.kl40 == 1) bele(ifla, iflb, s.ltyp);
  if (s.kl40 == 1) {
    if (diquark(ifla)) {
      if (s.emjs < 2.2f + 0.3f * float(strange_in(ifla))) return next_try();
      if (s.emjs < 2.8f && !sea_accept(s.emjs, prtpar.emnuc)) return next_try();
    } else if (std::abs(ifla) == 3) {
      if (s.emjs < 1.0f) return next_try();
      if (s.emjs < 2.0f && !sea_accept(s.emjs, prtpar.emkap)) return next_try();
    }
  }

  // 2. Plain strings with a diquark end: strange quarks in it are suppressed.
  o.ibbcol = 0;
  if (ch <= 0 && s.kl40 == 0 && s.icqsto == 0 && diquark(iflb)) {
    o.ibbcol = 1;
    if (std::abs(ifla) != 3)
      for (int n = strange_in(iflb); n > 0; --n)
        if (ranf(0.0f) < 0.4f) return next_try();
  }

  // 3. First-break options.
  s.ibstri = diquark(iflb) ? 1 : 0;
  if (iopt(5) == 1 && s.icqend == 0) {
    s.icqend = iflb;
    o.iprbcq = 2;
  }
  if (diquark(ifla) && s.kl40 == 0 && o.icqq != 1 && o.icqq != 2) {
    if (iounits.ioflag)
      rt::write_l(iounits.iou, "-8- some counters like idlj do not always work for iabs(ifla)>10");
    errex("problem in string decay");
  }
  par(1) = sv.par1;
  par(12) = sv.par12;
  par(14) = sv.par14;
  const int ifl2 = std::abs(iflb) / 10, ifl1 = std::abs(iflb) % 10;
  const bool tagged = o.iprbcq != 0;
  float probqq = 0;
  if (ida(20) != 0 || iopt(5) == 1) {
    probqq = 0;
  } else if (iopt(5) == 0 && tagged) {
    probqq = diquark(iflb) ? 1.0f : 0.0f;
  } else if (iopt(4) == 1) {
    probqq = 0;
  } else if (ch == 3 && ranf(0.0f) < 0.66667f) {
    probqq = 0;
  } else {
    probqq = ifl2 < ifl1 ? 1 - da(19) : 1 - da(18);
  }
  iopt(3) = iopt(4) = 0;
  if (o.icqq < 1 && iopt(5) != 1) {
    if (iopt(7) == 1) {
      iopt(3) = 1;
    } else if (s.kl40 == 1) {
      par(12) = 0.6f;
    } else if (diquark(iflb) && probqq > ranf(0.0f)) {
      iopt(3) = 1;
      par(51) = tagged ? zd.paraqs : zd.paraqq;
      par(52) = tagged ? zd.paraqs : zd.paraq;
    } else if (!tagged) {
      if (!diquark(iflb)) {
        iopt(3) = 1;
        par(51) = par(52) = zd.paraqs;
      } else if (ida(20) == 0) {
        iopt(4) = 1;
        par(51) = zd.paraqq;
        par(52) = zd.paraq;
      }
    }
  }
  if (diquark(iflb) && iopt(3) == 1 && iopt(7) == 0) iopt(6) = 3;
  if (ida(45) == 0) {
    iopt(3) = iopt(5) = iopt(6) = iopt(7) = iopt(9) = 0;
    mst(10) = 1;
    iopt(2) = iopt(2) % 2;
  } else if (iopt(5) == 1) {
    mst(11) = 0;
  }
  if (iopt(4) == 1) mst(10) = 1;
  if (iopt(7) == 1) mst(11) = 0;
  if (iopt(10) >= 3 && iopt(10) <= 6 && s.emjs > 2.8f && s.icqend != 0 && s.icqsto == 0 &&
      iopt(4) == 1 && iopt(7) != 1) {
    const float r = 4.0f / s.emjs;
    if (ranf(0.0f) < r * r * r) {
      s.icqend = 0;
      return next_try();
    }
  }

  // 4. The ends in the order that the constituent tag demands.
  o.ibrtag = o.icqbar = 0;
  s.jctvrt = 0;
  int jfla = 0, jflb = 0;
  const int icq = s.icqend;
  const bool at_end2 =
      o.iprbcq == 2 || (o.iprbcq == 0 && icq != 0 && ch >= 5 && ch <= 17 && o.icqq != 2);
  if (o.iprbcq == 1 && ifla != icq) {
    if (diquark(ifla) || diquark(iflb)) {
      if (!diquark(icq) && !diquark(ifla)) return next_try();
      errex("iabs(ifla).gt.10 notallowed in jetdec");
    } else if (ifla != -iflb) {
      iswap(ifla, iflb);
      if (ifla != icq) {
        say_ends("-8-", s.ltyp, icq, ifla, iflb);
        errex("wrong icqend in jetdec");
      }
    } else if (diquark(icq)) {
      if (iounits.ioflag)
        rt::write_l(iounits.iou, "-8- icqend,ifla,iflb,type", icq, ifla, iflb, s.ltyp);
      errex("jetdec:icqend should not be a diquark");
    } else {
      ifla = icq;
      iflb = -icq;
    }
  } else if (at_end2 && iflb != icq) {
    if (diquark(ifla) || diquark(iflb)) {
      const int b1 = sgn(iflb) * (std::abs(iflb) / 10), b2 = sgn(iflb) * (std::abs(iflb) % 10);
      if (diquark(icq)) {
        const int c1 = std::abs(icq) / 10, c2 = std::abs(icq) % 10;
        const bool same = diquark(iflb) && sgn(icq) == sgn(iflb) &&
                          ((c1 == std::abs(b1) && c2 == std::abs(b2)) ||
                           (c1 == std::abs(b2) && c2 == std::abs(b1)));
        if (!same) return next_try();
        iflb = icq;
      } else if (!diquark(iflb) || (icq != b1 && icq != b2)) {
        return next_try();
      } else {
        s.jctvrt = 1;
        o.icqbar = icq == b1 ? b2 : b1;
      }
    } else if (ifla != -iflb) {
      iswap(ifla, iflb);
      if (iflb != icq) {
        say_ends("-8-", s.ltyp, icq, ifla, iflb);
        errex("wrong icqend in jetdec");
      }
    } else {
      iflb = icq;
      ifla = -icq;
    }
  }

  if (ida(20) != 0 || iopt(2) < 2 || iopt(5) != 0 || ch != 0 || o.icqq != 0) {
    // End resonances of a tagged string: the tag is taken out of the diquark end.
    if (iopt(7) != 0 && s.icqsto != 0) {
      const int q1 = sgn(iflb) * (std::abs(iflb) / 10), q2 = sgn(iflb) * (std::abs(iflb) % 10);
      const int cq = s.icqsto;
      if (!diquark(cq)) {
        iopt(3) = iopt(4) = 0;
        mst(10) = 0;
        s.mbcqno = 1;
        if (cq != q1 && cq != q2) errex("jetdec,where is icqsto");
        if (o.iprbcq == 1 || o.iprbcq == 2)
          o.iprbcq = 3 - o.iprbcq;
        else
          errex("cq-qq resonance: unexpected iprbcq");
        const int other = cq == q1 ? q2 : q1;
        const int old_a = ifla;
        ifla = cq;
        iflb = 10 * other + old_a;
      } else {
        o.iprbcq = 0;
        o.ideltq = 1;
        const int aside = sgn(cq) * (std::abs(cq) % 10);
        const int other = aside == q2 ? q1 : q2;
        const int old_a = ifla;
        ifla = other;
        iflb = aside + 10 * old_a;
      }
      jfla = ifla;
      jflb = iflb;
    }
  } else if (icq != 0 && !diquark(icq) && s.jctvrt == 1 && diquark(iflb)) {
    // The tagged quark leads its end; its partner joins the other end into a diquark.
    if (o.iprbcq != 2) errex("iprbcq.ne.2,jctvrt=1 in string");
    o.icqq = 1;
    iopt(3) = 0;
    const int q1 = sgn(iflb) * (std::abs(iflb) / 10), q2 = sgn(iflb) * (std::abs(iflb) % 10);
    if (icq != q1 && icq != q2) errex("jetdec,icqq=1:where is icqend");
    const int other = icq == q1 ? q2 : q1;
    ifla = join_diquark(ifla, other);
    iflb = icq;
  } else if (diquark(icq)) {
    // A tagged diquark is split between the two ends.
    if (iflb != icq) errex("iflb.ne.icqend in string");
    if (mst(10) != 0) errex("mst(10).ne.0,ida(20)=0 conflicting");
    o.icqq = 2;
    o.iprbcq = 0;
    int first = sgn(icq) * (std::abs(icq) / 10), second = sgn(icq) * (std::abs(icq) % 10);
    if (ranf(0.0f) < 0.5f) iswap(first, second);
    s.icqend = first;
    iflb = second;
    ifla = join_diquark(ifla, first);
  }

  s.iflold(1) = jfla != 0 ? jfla : ifla;
  s.iflold(2) = jflb != 0 ? jflb : iflb;
  return true;
}

} // namespace voran
