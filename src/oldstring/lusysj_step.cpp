// One fragmentation step of a string try: the side of the break, the new quark pair and the
// hadron it closes (with the generator's first-step options, the end-resonance suppression, the
// flavour mixing of the neutral vector mesons, the G-parity and strangeness bookkeeping), then the
// stopping rule, the hadron's mass and light-cone fraction, its four-momentum taken out of the
// string regions, its formation point and the update of the string end.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/lusysj_work.hpp"
#include "oldstring/oldstring.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "records/aludat.hpp"
#include "records/ludat1.hpp"
#include "records/lujets.hpp"
#include "records/luopt1.hpp"
#include "records/lupobk.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"

namespace voran::lusysj_work {

namespace {

// A try holds at most this many hadrons: the per-rank tables of the hand-over have this size.
constexpr int kMaxRank = 100;

int iabs(int v) { return v < 0 ? -v : v; }

// G-parity of a hadron code of the generator's table (0 outside it).
int gparity(int kf) {
  const int a = iabs(kf);
  return (a >= 1 && a <= 120) ? aludat.mgpar(a) : 0;
}

// Information line of the QMD generator directly after the end parton of side jt, or 0.
int info_entry(int jt) {
  const int e = st.ie[jt] + 1;
  if (e > lujets.nlund) return 0;
  const int k1 = lujets.k(e, 1);
  return (k1 >= 60000 && k1 <= 69999) ? e : 0;
}

void restore_flavour_parameters() {
  ludat1.par(1) = st.par1;
  ludat1.par(2) = st.par2;
  ludat1.par(11) = st.par11;
}

// First-step options of a try (first hadron only).
Flow first_step_options(int i) {
  auto& s = st;
  auto& iopt = luopt1.iopt;
  auto& k = lujets.k;
  if (iopt(3) > 0) {
    iopt(3) = 1;
    s.jtopt3 = s.ifjsid != 0 ? s.ifjsid : 1;
    if (iopt(4) != 0) errex("lusysj:iopt(3)/iopt(4).ne.0");
  } else if (iopt(4) > 0) {
    iopt(4) = 1;
    if (s.ifjsid != 0) {
      s.jtopp = 3 - s.ifjsid;
      luifld(s.ifl[s.jtopp], 0, 0, s.ifl[3], k(i, 2));
      if (iabs(s.ifl[3]) > 10 && ranf(0.0f) > 0.5f) s.io4qq = 1;
    }
  }
  if (iopt(7) != 1) return Flow::next;

  // A low-mass end broken into a baryon (resonance) and a meson.
  s.iop7 = 1;
  if (iabs(s.ifl[1]) > 10) {
    s.jt = 2;
  } else if (iabs(s.ifl[2]) > 10) {
    s.jt = 1;
  } else {
    errex("lusysj: missing qq at end for iop7=1");
  }
  s.jr = 3 - s.jt;
  if (s.px[s.jt] != 0.0f || s.py[s.jt] != 0.0f) errex("lusysj:iop7=1  with init pt");
  const int iflfb = s.iflf[s.jr];
  const int iflfa = s.iflf[s.jt];
  int kswi = (luopt1.iprbcq != 0 || s.jdeltq != 0 || iopt(11) != 0) ? 2 : 1;
  int iflb = 0, ifla = 0, ifl3 = 0;
  float ptx = 0.0f, pty = 0.0f;
  bresdc(s.imany, iflfb, iflfa, iopt(10), luopt1.mbfix, kswi, iopt(12), iopt(13), luopt1.klbold,
         luopt1.klmold, s.emstr, luopt1.emda, luopt1.emdb, s.kfbar, s.kfmes, s.kmltba, s.kmltme,
         iflb, ifla, ifl3, s.kdfr, s.embar, s.emmes, ptx, pty);
  if (resampling.lresamp) return Flow::leave;
  if (s.imany == 1) {
    iopt(7) = 2;
    return Flow::retry;
  }
  s.ifl[s.jr] = iflb;
  s.ifl[s.jt] = ifla;
  s.ifl[3] = ifl3;
  s.px[3] = ptx;
  s.py[3] = pty;
  if (kswi == 1) {
    s.iflf[s.jr] = iflb;
    s.iflf[s.jt] = ifla;
    luopt1.ideltq = 100 * ifla + iflb;
  }
  if (s.kdfr == 1) {
    iopt(5) = 2;
    luopt1.iprbcq = 2;
  }
  k(i, 2) = s.kfmes;
  return Flow::next;
}

// Side of the break, its transverse momentum and the pick-up of a spectator quark.
Flow choose_side(int i) {
  auto& s = st;
  auto& iopt = luopt1.iopt;
  auto& par = ludat1.par;
  s.lrkjr = s.iprtno <= 1 ? 0 : s.lrk[3 - s.jt];
  s.lrkjt = 0;
  s.kreflc = 0;
  if (luopt1.icqq == 2 && s.iprtno == 2) s.kreflc = 1;
  const bool spectator = s.iflj[1] != 0 || s.iflj[2] != 0;
  bool random_side = false;
  if (s.iop7 == 1) {
    // Side fixed by the baryon-meson break.
  } else if (s.io4qq == 1 && s.iprtno == 1) {
    s.jt = 3 - s.ifjsid;
  } else if (iopt(4) != 0 && spectator) {
    s.jt = s.ifjsid;
  } else if (iopt(5) == 1 && s.iprtno == 1) {
    s.jt = 1;
  } else if (luopt1.icqq == 1 && s.iprtno <= 2) {
    s.jt = 1;
    if (s.iprtno == 1) s.kreflc = 1;
  } else if (iopt(3) == 1) {
    s.jt = s.jtopt3;
  } else if (luopt1.icqq == 0 && luopt1.iprbcq != 0) {
    if (s.iprtno == 1) {
      s.jt = 3 - luopt1.iprbcq;
      if (iopt(7) == 0) s.kreflc = 1;
    } else {
      random_side = true;
    }
  } else if (luopt1.iprbcq == 0 && s.iprtno >= 2 && (iopt(3) != 0 || iopt(4) != 0) &&
             s.lrkjr == 0) {
    s.lrkjt = s.lrk[s.jt];
    s.jt = 3 - s.jt;
  } else {
    random_side = true;
  }
  if (random_side) s.jt = int(ranf(0.0f) + 1.5f);
  const int jt = s.jt;
  if (s.iop7 != 1) luptdi(s.ifl[jt], s.px[3], s.py[3]);
  s.px[4] = s.px[3];
  s.py[4] = s.py[3];
  s.mqj = 0;
  if (s.iflj[jt] != 0) {
    const float tx = s.px[3] + s.px[jt];
    const float ty = s.py[3] + s.py[jt];
    s.prji = par(37) * par(37) + tx * tx + ty * ty;
    luzdis(s.ifl[jt], s.iflj[jt], s.prji, s.z);
    if (s.zj[jt] >= s.zpos[jt] * (1.0f - s.z)) s.mqj = 1;
  }
  s.lrk[jt] += 1;
  s.jr = 3 - jt;
  s.js = 3 - 2 * jt;
  lujets.k(i, 1) = s.ie[jt];
  if (s.mqj == 1) {
    if (iabs(s.ifl[jt]) > 10) return Flow::retry;
    if (s.lrk[jt] == 1) {
      s.ifl[jt] = s.iflf[jt];
      s.pmq[jt] = ulmass(2, s.ifl[jt]);
    }
    s.px[jt] += s.pxj[jt];
    s.py[jt] += s.pyj[jt];
    const int e = info_entry(jt);
    if (e != 0) lujets.plund(e, 2) = float(i - s.nrs);
  }
  return Flow::next;
}

// Probability that a neutral vector meson of the mixing angle a is taken as the other one.
float exchange_probability(float a) {
  const float d = std::sin(a) - std::cos(a) / 1.4142135f;
  return 0.6667f * d * d;
}

// New flavour and hadron of the step.
Flow new_hadron(int i) {
  auto& s = st;
  auto& iopt = luopt1.iopt;
  auto& par = ludat1.par;
  auto& k = lujets.k;
  const int jt = s.jt;
  if (s.iop7 == 1 || (s.io4qq == 1 && s.iprtno == 1)) {
    restore_flavour_parameters();
    return Flow::next;
  }
  // A rejected multiplet choice draws a new flavour; the choice is given up after this many.
  constexpr int kMaxMultipletChoices = 50;
  for (int mtry = 1;; ++mtry) {
    luifld(s.ifl[jt], s.iflj[jt] * s.mqj, 0, s.ifl[3], k(i, 2));
    if (k(i, 2) == 25 && ranf(0.0f) > par(80)) {
      luopt1.mmult(s.iprtno) = 1;
      k(i, 2) = 24;
    }
    par(2) = s.par2;
    if (iopt(9) != 0 && (k(i, 2) == 34 || k(i, 2) == 35)) {
      if (ranf(0.0f) < exchange_probability(su3mix.angmxv)) k(i, 2) = k(i, 2) == 34 ? 35 : 34;
    }
    restore_flavour_parameters();
    if (k(i, 2) == 0) return Flow::retry;
    if (s.iresex != 1) return Flow::next;
    if (iopt(7) == 1) errex("lusysj-abort,iopt(7)=1");
    s.mresex = 1;
    s.kmltba = mlt810(k(i, 2), s.embar);
    // The baryon takes the code its multiplet was chosen for.
    s.kfbar = k(i, 2);
    if (s.kmltba >= 0) {
      luopt1.mmult(s.iprtno) = s.kmltba;
      return Flow::next;
    }
    if (mtry + 1 > kMaxMultipletChoices) {
      errex("lusysj101:infinite loop??");
      return Flow::leave;
    }
  }
}

// Bookkeeping of the break: end flavours, the leading hadron of the string's identity, the break
// flavours per rank, the spectator tags, the G-parity product and the strangeness condition.
Flow break_bookkeeping(int i) {
  auto& s = st;
  auto& iopt = luopt1.iopt;
  auto& k = lujets.k;
  const int jt = s.jt;
  s.jfl1 = (s.jfl1 == -1 && jt == 1) ? 0 : s.ifl[1];
  s.jfl2 = (s.jfl2 == -1 && jt == 2) ? 0 : s.ifl[2];
  if (iopt(5) == 1 && s.iprtno == 1) {
    if (iabs(s.ifl[3]) == 3 && ranf(0.0f) > 0.2f) return Flow::retry;
    k(i, 2) = luopt1.kfstr;
    luopt1.mmult(s.iprtno) = 0;
    if (ranf(0.0f) > 0.5f) s.ifl[3] = -s.ifl[3];
    s.ifl[2] = s.ifl[3];
  }
  if (jt == 1) {
    luopt1.lbreak(s.iprtno) = s.ifl[3];
    luopt1.lbreak(s.iprtno + 1) = (s.iprtno == 2 && luopt1.icqq == 2) ? -s.ifl[3] : s.ifl[2];
  } else {
    luopt1.lbreak(s.iprtno) = s.ifl[2];
    luopt1.lbreak(s.iprtno + 1) = -s.ifl[3];
  }
  if (jt != s.ifjsid) {
    s.istore += 1;
  } else if (s.inol == 0) {
    luopt1.idlj += 1;
  }
  if (s.mqj == 1) {
    s.inol = 1;
    if (i > s.istore) {
      luopt1.ibrtag = 3 - jt;
      luopt1.icqbar = s.ifstor[jt];
    }
  }
  if (s.igpar != 0) {
    const int igparh = gparity(k(i, 2));
    s.igpara *= igparh;
    if (igparh == 0) s.igparb = 0;
  }
  const int lfl3 = iabs(s.ifl[3]);
  if ((s.ihisbm == 2 && lfl3 == 3) || (s.ihisbm == 3 && lfl3 != 3)) return Flow::retry;
  return Flow::next;
}

} // namespace

Flow step_flavour() {
  auto& s = st;
  auto& mst = ludat1.mst;
  auto& iopt = luopt1.iopt;
  s.i += 1;
  const int i = s.i;
  if (i >= mst(30) - mst(31) - 5) {
    // No hadron may be written past the record, whatever the error handling.
    count_error(1);
    return Flow::leave;
  }
  s.iprtno += 1;
  if (s.iprtno >= kMaxRank) return Flow::retry;
  luopt1.mmult(s.iprtno) = 0;
  s.iop7 = 0;
  if (s.iprtno == 1) {
    const Flow f = first_step_options(i);
    if (f != Flow::next) return f;
  }
  Flow f = choose_side(i);
  if (f != Flow::next) return f;

  // End-resonance suppression at a diquark end.
  const int jt = s.jt;
  const float prbdcp = ludat1.par(11);
  const float prboct = ludat1.par(77);
  if (iopt(14) == 1 && jt == s.ifjsid && s.mresex == 0 && iopt(5) == 0 && luopt1.icqq == 0 &&
      (iabs(s.ifl[jt]) > 10 || s.mqj == 1)) {
    s.iresex = 1;
    ludat1.par(11) = prbdcp / (prboct + 1.0f);
  } else {
    s.iresex = 0;
  }
  f = new_hadron(i);
  if (f != Flow::next) return f;
  return break_bookkeeping(i);
}

Flow step_kinematics() {
  auto& s = st;
  auto& mst = ludat1.mst;
  auto& par = ludat1.par;
  auto& iopt = luopt1.iopt;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  const int i = s.i;
  const int jt = s.jt;
  const int jr = s.jr;
  const int js = s.js;

  // Stopping test: is the rest of the string light enough to end in two hadrons?
  s.pmq[3] = ulmass(2, s.ifl[3]);
  float wmin = par(22 + mst(4)) + s.pmq[1] + s.pmq[2] + par(26) * s.pmq[3];
  if (s.iflj[jt] != 0 && s.mqj == 0) wmin += ulmass(2, s.iflj[jt]);
  if (s.iflj[jr] != 0) wmin += ulmass(2, s.iflj[jr]);
  if (iabs(s.ifl[jt]) > 100) wmin += par(26) * (ulmass(2, mst(33)) - s.pmq[3]);
  const int er = n + s.nrs;
  s.wrem2 = p(er, 4) * p(er, 4) - p(er, 1) * p(er, 1) - p(er, 2) * p(er, 2) - p(er, 3) * p(er, 3);
  if (s.iop7 == 1) return Flow::final;
  if (s.wrem2 < 0.1f) return Flow::retry;
  if (!(iopt(7) == 2 && s.iprtno == 1 && s.wrem2 > 4.0f)) {
    const float r = ranf(0.0f);
    const float w =
        std::max(wmin * (1.0f + (2.0f * r - 1.0f) * par(27)), par(22) + s.pmq[1] + s.pmq[2]);
    if (w * w > s.wrem2) return Flow::final;
  }
  if (mst(4) == 1 && std::max(iabs(s.ifl[1]) % 10, iabs(s.ifl[2]) % 10) > 3) {
    const float wm1 = std::max(s.pmq[1], par(22)) * std::max(s.pmq[1], par(22));
    const float wm2 = std::max(s.pmq[2], par(22)) * std::max(s.pmq[2], par(22));
    const float a = s.wrem2 - wm1 - wm2;
    const float gamh = 0.5f * (a - std::sqrt(std::max(0.0f, a * a - 4.0f * wm1 * wm2))) * par(32) /
                       (1.0f + par(31));
    const float r = ranf(0.0f);
    if (gamh < 1.0f) {
      if (r < 0.5f * std::pow(std::max(0.0f, gamh), 1.0f + par(31))) return Flow::final;
    } else if (r < 0.4f + 0.1f * gamh) {
      return Flow::final;
    }
  }

  // Mass of the hadron and its squared transverse mass.
  const int mm = luopt1.mmult(s.iprtno);
  if (s.iresex == 1) {
    p(i, 5) = s.embar;
  } else if (mm != 0) {
    p(i, 5) = getms4(mm, k(i, 2), 0, -1.0f);
  } else {
    p(i, 5) = ulmass(1, k(i, 2));
  }
  const float tx = s.px[jt] + s.px[3];
  const float ty = s.py[jt] + s.py[3];
  s.pr[jt] = p(i, 5) * p(i, 5) + tx * tx + ty * ty;
  if (s.io4qq == 1 && s.iprtno == 2) return Flow::retry;

  // Light-cone fraction, by the first rule that applies.
  float z = s.z;
  bool chosen = false;
  if (iopt(4) == 1) {
    if (s.mqj == 1) {
      iopt(4) = 2;
      if (s.zqq == 0.0f) {
        errex("lusysj:uninitialized value of zqq");
        // z would be 0: the step cannot be made, and the event is being given up.
        return Flow::leave;
      }
      if (!(s.zpm[jt] > 0.0f)) return Flow::retry;
      z = s.zqq / s.zpm[jt];
      if (z >= 1.0f) return Flow::retry;
      chosen = true;
    } else if (s.io4qq == 0) {
      if (iabs(s.ifl[3]) == 3 && ranf(0.0f) > par(79)) return Flow::retry;
      float z1 = 0.0f, z2 = 0.0f;
      luzdis(0, 1, 0.0f, z1);
      s.zqq = 1.0f - z1;
      par(51) = zdisbk.paraqs;
      par(52) = zdisbk.paraqs;
      luzdis(0, 1, 0.0f, z2);
      par(51) = s.par51;
      par(52) = s.par52;
      z = z2 * s.zqq;
      s.zqq -= z;
      if (s.iflj[jt] == 0) errex("lusysj:ifljcq=0");
      chosen = true;
    }
  }
  if (!chosen) {
    if (iopt(3) == 1 && jt == s.jtopt3) {
      float z1 = 0.0f;
      luzdis(0, 1, 0.0f, z1);
      z = 1.0f - z1;
      iopt(3) = 2;
    } else if (iopt(5) == 1 && s.iprtno == 1) {
      if (iabs(s.ifl[jt]) > 10) {
        par(51) = zdisbk.paraqq;
        par(52) = zdisbk.paraq;
      } else {
        par(51) = zdisbk.paraqs;
        par(52) = zdisbk.paraqs;
      }
      float zint = 0.0f;
      luzdis(0, 1, 0.0f, zint);
      par(51) = s.par51;
      par(52) = s.par52;
      luzdis(s.ifl[jt], 0, s.pr[jt], z);
      z = 1.0f - (1.0f - z) * zint;
    } else if (s.mqj == 0) {
      luzdis(s.ifl[jt], 0, s.pr[jt], z);
    } else {
      // The hadron takes the spectator: z follows from the pick-up fraction.
      const float gamji = (1.0f + par(35)) / par(36);
      const float zbc = (s.pr[jt] - s.prji - gamji * z + s.prji / z) / (2.0f * gamji);
      z = std::sqrt(s.pr[jt] / gamji + zbc * zbc) - zbc;
      if (iopt(3) != 0 || iopt(4) != 0 || iopt(5) != 0) {
        errex("lusysj: this z branch should not be called");
      }
    }
  }
  if (iopt(4) != 0) {
    luspbk.istfl = 1;
    if (s.iflj[jt] != 0 && s.mqj == 0 && s.ifjsid > 0) s.zj[s.ifjsid] = 1.0f;
  }
  const float em2 = s.emstr * s.emstr;
  if (luopt1.icqq == 2 && jt == s.ifjsid && s.icqqop == 0) {
    s.icqqop = 1;
    const float den = em2 * z;
    if (!(den > 0.0f)) return Flow::retry;
    z = s.pr[jt] * s.pr[jt] / den;
    if (z >= 1.0f) return Flow::retry;
  } else if (s.lrkjt != 0) {
    const float den = em2 * s.zpm[jr] * z;
    if (!(den > 0.0f)) return Flow::retry;
    z = s.pr[jt] * s.pr[jt] / den;
    if (z >= 1.0f) return Flow::retry;
  }
  if (!(z > 0.0f)) return Flow::retry;
  s.z = z;
  s.gam[3] = (1.0f - z) * (s.gam[jt] + s.pr[jt] / z);

  // Four-momentum of the hadron out of the string regions.
  int* in = s.in;
  in[1] = in[3 * jt + 1];
  in[2] = in[3 * jt + 2];
  in[3] = in[3 * jt + 3];
  const auto set_transverse = [&]() {
    for (int j = 1; j <= 4; ++j) {
      p(i, j) = (s.px[jt] + s.px[3]) * p(in[3], j) + (s.py[jt] + s.py[3]) * p(in[3] + 1, j);
    }
  };
  // The far vector is used up: the hadron reaches into the next region.
  const auto move_far = [&]() {
    used(in[jr]) = avail(in[jr]);
    p(in[jr] + 2, jt) = 1.0f;
    in[jr] += 4 * js;
  };
  const auto move_near = [&]() {
    used(in[jt]) = avail(in[jt]);
    p(in[jt] + 2, jt) = 0.0f;
    in[jt] += 4 * js;
  };
  const float m1sq = p(in[1], 5) * p(in[1], 5);
  if (in[2] == in[1] + 1 && z * avail(in[1]) * avail(in[2]) * m1sq >= s.pr[jt]) {
    used(in[jt]) = z * avail(in[jt]);
    used(in[jr]) = s.pr[jt] / (used(in[jt]) * m1sq);
    set_transverse();
  } else {
    move_far();
    if (four(in[1], in[2]) <= 0.01) move_near();
    // Bounded walk through the regions: each turn moves a pointer by one region.
    const int max_turns = 4 * (s.ns + 2);
    bool accepted = false;
    for (int turn = 0; turn < max_turns && !accepted; ++turn) {
      if (js * in[1] > js * in[3 * jr + 1] || js * in[2] > js * in[3 * jr + 2] || in[1] > in[2]) {
        return Flow::retry;
      }
      if (in[1] == in[3 * jt + 1] && in[2] == in[3 * jt + 2]) {
        in[3] = in[3 * jt + 3];
      } else {
        in[3] = n + s.nr + 4 * s.ns + 5;
        if (four(in[1], in[2]) <= 0.01 || !region_transverse(in[1], in[2], in[3])) {
          move_near();
          continue;
        }
        const int t = in[3 * jt + 3];
        const float px3 = float(-(s.px[4] * four(t, in[3]) + s.py[4] * four(t + 1, in[3])));
        const float py3 = float(-(s.px[4] * four(t, in[3] + 1) + s.py[4] * four(t + 1, in[3] + 1)));
        s.px[3] = px3;
        s.py[3] = py3;
        if (std::fabs(px3 * px3 + py3 * py3 - s.px[4] * s.px[4] - s.py[4] * s.py[4]) > 0.01f) {
          s.px[3] = s.px[4];
          s.py[3] = s.py[4];
        }
      }
      set_transverse();
      // Vectors crossed completely on the near and on the far side.
      for (int e = in [3 * jt + 1]; js * (in[1] - 4 * js - e) >= 0; e += 4 * js) {
        for (int j = 1; j <= 4; ++j) p(i, j) += avail(e) * p(e, j);
      }
      for (int e = in [3 * jt + 2]; js * (in[2] - 4 * js - e) >= 0; e += 4 * js) {
        for (int j = 1; j <= 4; ++j) p(i, j) += avail(e) * p(e, j);
      }
      double hm[5] = {0.0, four(i, i), 2.0 * four(i, in[1]), 2.0 * four(i, in[2]),
                      2.0 * four(in[1], in[2])};
      double hg[5] = {};
      for (int e1 = in[1]; e1 <= in[2] - 1; e1 += 4) {
        for (int e2 = e1 + 1; e2 <= in[2]; e2 += 4) {
          const double hc = 2.0 * four(e1, e2);
          hg[1] += double(p(e1 + 2, jt)) * p(e2 + 2, jt) * hc;
          if (e1 == in[1]) hg[2] -= js * double(p(e2 + 2, jt)) * hc;
          if (e2 == in[2]) hg[3] += js * double(p(e1 + 2, jt)) * hc;
          if (e1 == in[1] && e2 == in[2]) hg[4] -= hc;
        }
      }
      // Mass shell and break-point invariant: hm and hg terms of side jt go with the light-like
      // vector in(jt), those of jr with in(jr).
      const double m2 = double(p(i, 5)) * p(i, 5);
      const double hs1 = hm[jr + 1] * hg[4] - hm[4] * hg[jr + 1];
      if (std::fabs(hs1) < 1e-4) return Flow::retry;
      const double hs2 = hm[4] * (s.gam[3] - hg[1]) - hm[jt + 1] * hg[jr + 1] -
                         hg[4] * (m2 - hm[1]) + hg[jt + 1] * hm[jr + 1];
      const double hs3 = hm[jt + 1] * (s.gam[3] - hg[1]) - hg[jt + 1] * (m2 - hm[1]);
      const double ujr =
          0.5 *
          (std::sqrt(std::max(0.0, hs2 * hs2 - 4.0 * hs1 * hs3)) / std::fabs(hs1) - hs2 / hs1);
      used(in[jr]) = float(ujr);
      const double den = hm[jt + 1] + hm[4] * ujr;
      if (den <= 0.0) return Flow::retry;
      used(in[jt]) = float((m2 - hm[1] - hm[jr + 1] * ujr) / den);
      if (used(in[jr]) > avail(in[jr])) {
        move_far();
        if (four(in[1], in[2]) <= 0.01) move_near();
      } else if (used(in[jt]) > avail(in[jt])) {
        move_near();
      } else {
        accepted = true;
      }
    }
    if (!accepted) return Flow::retry;
  }
  for (int j = 1; j <= 4; ++j) {
    p(i, j) += used(in[1]) * p(in[1], j) + used(in[2]) * p(in[2], j);
    p(er, j) -= p(i, j);
  }

  // Formation point and update of the string end.
  const int jfl3 = s.ifl[3];
  const int jfljt = jt == 1 ? s.jfl1 : s.jfl2;
  float zact = 0.0f, emht = 0.0f;
  int jtpos = jt;
  lupos(z, zact, emht, i, jtpos, s.mqj, jfl3, jfljt);
  const float den = em2 * zact * s.zpm[jt];
  const float zr = den > 0.0f ? emht * emht / den : 0.0f;
  s.zpm[jt] = (1.0f - zact) * s.zpm[jt];
  s.zpm[jr] -= zr;
  if (p(i, 4) <= 0.0f) return Flow::retry;
  if (s.kreflc == 1) {
    s.ifl[jt] = s.ifl[jr];
    s.ifl[jr] = -s.ifl[3];
    s.ifl[3] = -s.ifl[jt];
    if (s.lrk[jr] == 0 && s.ifjsid == jr) s.ifjsid = jt;
  }
  s.ifl[jt] = -s.ifl[3];
  s.pmq[jt] = s.pmq[3];
  if (s.mqj == 1) s.iflj[jt] = 0;
  s.zpos[jt] = (1.0f - z) * s.zpos[jt];
  s.px[jt] = -s.px[3];
  s.py[jt] = -s.py[3];
  s.gam[jt] = s.gam[3];
  if (in[3] != in[3 * jt + 3]) {
    for (int j = 1; j <= 4; ++j) {
      p(in[3 * jt + 3], j) = p(in[3], j);
      p(in[3 * jt + 3] + 1, j) = p(in[3] + 1, j);
    }
  }
  // The side moves on to the regions of its new break; the fractions taken by the hadron are no
  // longer free, and the break point moves by them along the two vectors.
  for (int jq = 1; jq <= 2; ++jq) {
    in[3 * jt + jq] = in[jq];
    avail(in[jq]) -= used(in[jq]);
    p(in[jq] + 2, jt) -= float(js * (3 - 2 * jq)) * used(in[jq]);
  }
  return Flow::next;
}

} // namespace voran::lusysj_work
