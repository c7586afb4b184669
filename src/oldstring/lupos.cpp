// Formation points of the hadrons of one fragmenting string: light-cone bookkeeping of the
// shares taken at each end, the break points in x+ = t + z and x- = t - z, and the placement of
// each hadron by the midpoint, crossing or leading-hadron rules.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/qmdrun.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// State of the open string, kept from one call to the next.
struct LuposState {
  float pp = 0, pm = 0, pplus = 0, pminus = 0, xpold = 0, xmold = 0;
  float xplus = 0, xminus = 0, deltp = 0, deltm = 0;
  float xprev[3][3] = {}; // xprev[k][e]: k 1 x+, 2 x-; e the end
  int jtstor[101] = {};
  float plchd[3][101] = {};
  int ltagqq[101] = {};
  int jtact = 0, jtdif = 0, isignl = 0, ifnl2 = 0, icqend = 0;
  int jlead = 0, jback = 0, jt1f = 0, ibar = 0, jerror = 0, inkrem = 0;
  float deltf = 0, deltb = 0, plc1f = 0;
};
LuposState st;

bool talk() { return iounits.ioflag; }

void light_cone_report(const char* what, float pmhd, float pphd, const float* phd) {
  if (!talk()) return;
  const int iou = iounits.iou;
  rt::write_l(iou, what);
  rt::write_l(iou, "-8-", pmhd, pphd, phd[0], phd[1], phd[2], phd[3], phd[4]);
  rt::write_l(iou, "-8- pplus,pminus,xmold,xpold");
  rt::write_l(iou, "-8-", st.pplus, st.pminus, st.xmold, st.xpold);
}

void overshoot_report(const char* what) {
  if (!talk()) return;
  rt::write_l(iounits.iou, what);
  rt::write_l(iounits.iou, "-8- pp,pm,xmold,xpold");
  rt::write_l(iounits.iou, "-8-", st.pp, st.pm, st.xmold, st.xpold);
}

} // namespace

void lupos_reset() { st = LuposState{}; }

void lupos(float /*z*/, float& zact, float& emht, int iact, int& jt, int mqj, int jfl3, int jfljt) {
  auto& xpos = lupobk.xpos;
  auto& iopt = luopt1.iopt;
  const int ifljt = std::abs(jfljt);
  const int ifl3 = std::abs(jfl3);
  float phd[5];
  for (int j = 0; j < 5; ++j) phd[j] = lujets.plund(iact, j + 1);
  if (std::abs(jt) == 3) {
    st.jtdif = jt == 3 ? 0 : 1;
    jt = 3;
  } else if (jt == 1 || jt == 2) {
    st.jtdif = 0;
  }

  // Start of a string (also when the caller restarts it from its first hadron).
  if (iact == luspbk.istart) luspbk.ibegin = 0;
  if (luspbk.ifirst == 0) {
    luspbk.ifirst = 1;
    luspbk.istart = iact;
  }
  if (luspbk.ibegin == 0) {
    st.jerror = 0;
    luspbk.ibegin = 1;
    st.pp = st.pplus = luspbk.pall(4) + luspbk.pall(3);
    st.pm = st.pminus = luspbk.pall(4) - luspbk.pall(3);
    lupobk.ilund = 0;
    st.xprev[1][1] = st.pp;
    st.xprev[2][1] = 0;
    st.xprev[1][2] = 0;
    st.xprev[2][2] = st.pm;
    st.xpold = st.xmold = 0;
    st.ifnl2 = jt == 3 ? 1 : 0;
    st.icqend = (3 - luopt1.iprbcq) % 3;
    if (iopt(2) > 1 && st.icqend != 0 && st.icqend != 1) errex("wrong icqend in lupos");
    st.deltf = st.deltb = 0;
    st.jlead = luopt1.ilead = 0;
    st.jback = luopt1.iback = 0;
    st.jt1f = 0;
    st.ibar = 0;
  }

  // Rank of the hadron; a 101st is refused before anything of it is stored.
  if (lupobk.ilund >= 100) {
    if (talk()) rt::write_l(iounits.iou, "-8- ilund too large in lupos");
    errex("array overflow in lupos");
    return;
  }
  const int il0 = ++lupobk.ilund;

  // End at which the hadron is taken.
  if (jt == 4) {
    st.jtact = 2 - st.jtdif;
    st.isignl = 1;
  } else if (jt == 3) {
    st.jtact = st.jtdif + 1;
  } else {
    st.jtact = jt;
  }
  if (mqj == 1) {
    if (jt == 4) st.jtact = 1;
    ++st.ibar;
  } else if (luspbk.iqqsp == 0 && st.jtact == 1 && st.ibar == 0) {
    st.ibar = 1;
  }
  const int jtact = st.jtact;
  if (jtact != 1 && jtact != 2) {
    if (talk()) rt::write_l(iounits.iou, "-8- ??????????? in lupos  jtact=", jtact);
    --lupobk.ilund;
    return;
  }
  st.jtstor[il0] = jtact;

  // Light-cone step: the hadron's share of what is left at its end.
  const float emhtsq = phd[4] * phd[4] + phd[0] * phd[0] + phd[1] * phd[1];
  emht = std::sqrt(emhtsq);
  const float pphd = phd[3] + phd[2];
  const float pmhd = phd[3] - phd[2];
  if (jtact == 1) {
    if (pphd < 0 || st.pplus < 0) {
      if (st.jerror == 1)
        light_cone_report("-8- pphd or pplus <0 in lupos  ??????", pmhd, pphd, phd);
      st.pplus = std::max(st.pplus, pphd);
      st.jerror = 1;
    }
    if (pphd > st.pplus + 0.001f) {
      if (st.jerror == 1) light_cone_report("-8- pphd>pplus in lupos  ??????", pmhd, pphd, phd);
      st.jerror = 1;
      zact = 1.0f;
    } else {
      zact = st.pplus > 0 ? pphd / st.pplus : 1.0f;
    }
    st.deltp = zact * st.pplus;
    st.xplus = st.xpold + (1.0f - zact) * st.pplus;
    st.pplus = (1.0f - zact) * st.pplus;
    st.deltm = emhtsq / std::max(st.deltp, 1e-20f);
    st.pminus -= st.deltm;
    st.xminus = st.xmold + st.deltm;
    st.xmold = st.xminus;
    if (st.xminus > 1.001f * st.pm) overshoot_report("-8- xmold>pm in lupos??????");
  } else {
    if (pmhd < 0 || st.pminus < 0) {
      if (st.jerror == 1)
        light_cone_report("-8- pmhd or pminus <0 in lupos  ??????", pmhd, pphd, phd);
      st.pminus = std::max(st.pminus, pmhd);
      st.jerror = 1;
    }
    if (pmhd > st.pminus + 0.001f) {
      if (st.jerror == 1) light_cone_report("-8- pmhd>pminus in lupos  ??????", pmhd, pphd, phd);
      st.jerror = 1;
      zact = 1.0f;
    } else {
      zact = st.pminus > 0 ? pmhd / st.pminus : 1.0f;
    }
    st.deltm = zact * st.pminus;
    st.xminus = st.xmold + (1.0f - zact) * st.pminus;
    st.pminus = (1.0f - zact) * st.pminus;
    st.deltp = emhtsq / std::max(st.deltm, 1e-20f);
    st.pplus -= st.deltp;
    st.xplus = st.xpold + st.deltp;
    st.xpold = st.xplus;
    if (st.xplus > 1.001f * st.pp) overshoot_report("-8- xpold>pp in lupos??????");
  }

  st.plchd[1][il0] = st.deltp;
  st.plchd[2][il0] = st.deltm;
  xpos(4, il0) = emht;
  xpos(1, il0) = 0;
  xpos(2, il0) = 0;
  st.ltagqq[il0] = ((ifl3 > 10 && ifljt < 10) || (ifljt > 10 && ifl3 < 10)) ? 1 : 0;

  const bool optionB = iopt(2) >= 2 && st.ifnl2 == 0;
  if (!optionB) {
    // The point is final at once: midpoint of the bounding break points, or their crossing.
    float xphad, xmhad;
    if (iopt(2) == 0 || st.ifnl2 == 1) {
      xphad = (st.xprev[1][jtact] + st.xplus) / 2;
      xmhad = (st.xprev[2][jtact] + st.xminus) / 2;
    } else if (jtact == 1) {
      xphad = st.xplus;
      xmhad = st.xprev[2][1];
    } else {
      xphad = st.xprev[1][2];
      xmhad = st.xminus;
    }
    if (talk()) {
      if (xphad > st.pp || xphad < 0)
        rt::write_l(iounits.iou, "-8- xphad is nonsense  xphad,pp=", xphad, st.pp);
      if (xmhad > st.pm || xmhad < 0)
        rt::write_l(iounits.iou, "-8- xmhad is nonsense  xmhad,pm=", xmhad, st.pm);
    }
    st.xprev[1][jtact] = st.xplus;
    st.xprev[2][jtact] = st.xminus;
    xpos(0, il0) = (xphad + xmhad) / 2;
    xpos(3, il0) = (xphad - xmhad) / 2;
    if (iopt(8) == 1 && st.ltagqq[il0] == 1) {
      xpos(0, il0) += (st.deltp + st.deltm) / 2;
      xpos(3, il0) += (st.deltp - st.deltm) / 2;
    }
  } else {
    // Light-cone values now, settled relative to the leading hadrons at the string's end.
    const float xp = st.xplus - st.deltb, xm = st.xminus - st.deltf;
    float xphad, xmhad;
    const bool two = iopt(2) == 2;
    if (st.icqend != 1 && jtact == 2 && st.jback == 0) {
      st.jback = 1;
      luopt1.iback = il0;
      st.deltb = st.deltp;
      xphad = two ? st.deltp / 2 : 0.0f;
      xmhad = two ? st.deltm / 2 : 0.0f;
      for (int il = 1; il < il0; ++il)
        if (il != luopt1.ilead) xpos(0, il) -= st.deltp;
    } else if (st.icqend != 2 && jtact == 1 && st.jlead == 0 &&
               (mqj == 1 || luspbk.istfl == 0 || luspbk.iqqsp == 0)) {
      st.jlead = 1;
      luopt1.ilead = il0;
      st.deltf = st.deltm;
      st.plc1f = 0;
      for (int il = 1; il < il0; ++il) {
        if (il == luopt1.iback) continue;
        if (st.jtstor[il] == 1 && st.jt1f > 0) {
          xpos(0, il) -= st.deltp;
          st.plc1f += st.plchd[1][il];
        } else if (st.jtstor[il] == 1) {
          if (talk()) rt::write_l(iounits.iou, "-8- lupos-warning:jt1f=0,jtstor=1 before");
        } else if (st.jtstor[il] == 2) {
          xpos(3, il) -= st.deltm;
        }
      }
      if (st.icqend == 0 && luopt1.icqq != 2)
        xphad = st.pp - (st.deltp + st.plc1f);
      else
        xphad = two ? st.deltp / 2 : 0.0f;
      xmhad = two ? st.deltm / 2 : 0.0f;
    } else {
      if (jtact == 1 && st.jlead == 0 && mqj == 0 && luspbk.istfl == 1) ++st.jt1f;
      xphad = xp;
      xmhad = xm;
    }
    xpos(0, il0) = xphad;
    xpos(3, il0) = xmhad;
  }

  if (st.isignl != 1) return;

  // End of the string.
  const int ilund = lupobk.ilund;
  if (luspbk.istfl == 1 && st.ibar != 1) {
    if (talk()) rt::write_l(iounits.iou, "-8- wrong ibar for baryon string in lupos", st.ibar);
    errex("inconsistent baryon fragmentation");
  }
  if (optionB) {
    if (iopt(5) > 0) {
      if (st.icqend != 1) errex("lupos:icqend.ne.1,iopt(5)>0");
      st.icqend = 0;
    }
    const bool two = iopt(2) == 2;
    const int ilead = luopt1.ilead, iback = luopt1.iback;
    if (st.jlead > 0) {
      if (st.icqend == 0 && luopt1.icqq != 2) {
        if (st.jt1f + st.jback + 1 < ilund)
          xpos(0, ilead) -= st.deltb;
        else
          xpos(0, ilead) = two ? st.plchd[1][ilead] / 2 : 0.0f;
      }
      st.xprev[1][1] = st.pp - (st.plchd[1][ilead] + st.deltb);
      st.xprev[2][1] = 0;
    } else {
      st.xprev[1][1] = st.pp - st.deltb;
      st.xprev[2][1] = 0;
    }
    st.xprev[1][2] = 0;
    st.xprev[2][2] = iback > 0 ? st.pm - (st.plchd[2][iback] + st.deltf) : st.pm - st.deltf;
    st.inkrem = (ilead == 0 || iback == 0) ? 1 : 0;
    for (int il = 1; il <= ilund; ++il) {
      const int je = st.jtstor[il];
      float deltxp, deltxm, xphad, xmhad;
      if (je == 1) {
        deltxp = (st.xprev[1][1] - xpos(0, il)) / 2;
        deltxm = (xpos(3, il) - st.xprev[2][1]) / 2;
      } else {
        deltxp = (xpos(0, il) - st.xprev[1][2]) / 2;
        deltxm = (st.xprev[2][2] - xpos(3, il)) / 2;
      }
      if (il == ilead || il == iback) {
        xphad = xpos(0, il);
        xmhad = xpos(3, il);
        if (il == ilead) {
          st.xprev[1][1] = st.pp - (st.plchd[1][il] + st.deltb + st.plc1f);
          st.xprev[2][1] = 0;
        }
      } else if (st.jt1f > 0 && je == 1) {
        --st.jt1f;
        xphad = two ? st.plchd[1][il] / 2 : 0.0f;
        xmhad = two ? st.plchd[2][il] / 2 : 0.0f;
      } else {
        if (two) {
          xphad = (st.xprev[1][je] + xpos(0, il)) / 2;
          xmhad = (st.xprev[2][je] + xpos(3, il)) / 2;
        } else if (je == 1) {
          xphad = xpos(0, il);
          xmhad = st.xprev[2][1];
        } else {
          xphad = st.xprev[1][2];
          xmhad = xpos(3, il);
        }
        st.xprev[1][je] = xpos(0, il);
        st.xprev[2][je] = xpos(3, il);
        if (deltxp <= 0 || deltxm <= 0) {
          if (talk()) rt::write_l(iounits.iou, "-8- lupos:deltxp.or.deltxm.le.0.0", deltxp, deltxm);
          st.jerror = 2;
        }
        if (ilund == 3 - st.inkrem) xmhad += st.deltf;
      }
      if (iopt(8) == 1 && ilund > 3 - st.inkrem && st.ltagqq[il] == 1) {
        xphad += deltxp;
        xmhad += deltxm;
      }
      xpos(0, il) = (xphad + xmhad) / 2;
      xpos(3, il) = (xphad - xmhad) / 2;
    }
  }
  st.isignl = 0;
  luspbk.ifirst = luspbk.ibegin = luspbk.istart = 0;
  if (talk()) {
    if (st.jerror == 1) {
      rt::write_l(iounits.iou, "-8- jerror=1 in lupos energy and/or momentum");
      rt::write_l(iounits.iou, "-8- is violated. ???????????????????");
    } else if (st.jerror == 2) {
      rt::write_l(iounits.iou, "-8- jerror=2 in lupos");
    }
  }
}

} // namespace voran
