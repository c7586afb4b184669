// The final two hadrons of a string try and the completion of the system: the hadron of the
// current step and a last hadron with the antiflavour of the last break share the rest of the
// string exactly, solved in one string region; the pair must have enough mass, the isospin of a
// two-hadron string and, with the other hadrons, the string's G-parity.  The accepted hadrons are
// boosted back, given their formation points, moved into place and optionally ordered along the
// string.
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
#include "runtime/io.hpp"

namespace voran::lusysj_work {

namespace {

int iabs(int v) { return v < 0 ? -v : v; }

int info_entry(int jt) {
  const int e = st.ie[jt] + 1;
  if (e > lujets.nlund) return 0;
  const int k1 = lujets.k(e, 1);
  return (k1 >= 60000 && k1 <= 69999) ? e : 0;
}

// State of the final pair kept for the completion.
struct Pair {
  int jfl3 = 0, jfla = 0, jflb = 0, mqjj = 0;
};
Pair pair;

float exchange_probability(float a) {
  const float d = std::sin(a) - std::cos(a) / 1.4142135f;
  return 0.6667f * d * d;
}

// Squared transverse mass of the final hadron of side jf (entry i-1 for jt, i for jr).
float final_pr(int jf) {
  const auto& s = st;
  const auto& p = lujets.plund;
  if (jf == s.jt) {
    const float m = p(s.i - 1, 5);
    const float tx = s.px[jf] + s.px[3];
    const float ty = s.py[jf] + s.py[3];
    return m * m + tx * tx + ty * ty;
  }
  const float m = p(s.i, 5);
  const float tx = s.px[jf] - s.px[3];
  const float ty = s.py[jf] - s.py[3];
  return m * m + tx * tx + ty * ty;
}

} // namespace

Flow final_pair() {
  auto& s = st;
  auto& iopt = luopt1.iopt;
  auto& par = ludat1.par;
  auto& mst = ludat1.mst;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  const int jt = s.jt;
  const int jr = s.jr;
  const int js = s.js;

  // Flavours of the final pair.
  if (iabs(s.ifl[jr]) > 100 || iabs(s.ifl[3]) > 100) return Flow::retry;
  if (iopt(7) != 1 && iopt(6) > 0 && s.iprtno == 1 && iabs(s.ifl[3]) == 3) {
    if (ranf(0.0f) > 0.6666667f) return Flow::retry;
  }
  pair.jfl3 = s.ifl[3];
  pair.jfla = jt == 1 ? s.jfl1 : s.jfl2;
  pair.jflb = jt == 1 ? s.jfl2 : s.jfl1;
  luopt1.mmult(s.iprtno + 1) = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    const int jf = pass == 1 ? jt : jr;
    if (jf == jr) {
      s.i += 1;
      s.lrk[jr] += 1;
      s.iprtno += 1;
      k(s.i, 1) = s.ie[jr];
    }
    const int i = s.i;
    bool with_spectator = false;
    if (jf == jt) {
      with_spectator = s.iflj[jt] != 0 && s.mqj == 0;
    } else if (s.iflj[jr] == 0) {
      if (iabs(s.ifl[jr]) > 10 && iabs(s.ifl[3]) > 10) return Flow::retry;
      if (s.iop7 == 1) {
        k(i, 2) = s.kfbar;
      } else {
        int idum = 0;
        luifld(s.ifl[jr], 0, -s.ifl[3], idum, k(i, 2));
      }
      if (iopt(9) != 0 && (k(i, 2) == 34 || k(i, 2) == 35)) {
        const bool first_break = iopt(9) == 2 && (iopt(3) == 1 || iopt(4) == 1) && s.ifjsid != 0;
        const float a = first_break ? su3mix.angeff : su3mix.angmxv;
        if (ranf(0.0f) < exchange_probability(a)) k(i, 2) = k(i, 2) == 34 ? 35 : 34;
      }
    } else {
      with_spectator = true;
    }
    if (with_spectator) {
      if (iabs(s.ifl[jf]) > 100 || (s.iflj[jf] != 0 && iabs(s.ifl[jf]) > 10)) return Flow::retry;
      const int ifl3 = jf == jr ? -s.ifl[3] : 0;
      if ((iabs(s.ifl[jf]) > 10 || s.iflj[jf] != 0) && iabs(ifl3) > 10) return Flow::retry;
      luifld(s.ifl[jf], s.iflj[jf], ifl3, s.ifl[3], k(i, 2));
      if (k(i, 2) == 0) return Flow::retry;
      luopt1.mmult(s.iprtno) = 0;
      if (jf == jr) {
        if (jr != s.ifjsid) {
          s.istore += 1;
        } else if (s.inol == 0) {
          luopt1.idlj += 1;
        }
      }
      if (s.iflj[jf] != 0 && i > s.istore) {
        luopt1.ibrtag = 3 - jf;
        luopt1.icqbar = s.ifstor[jf];
      }
      if (s.iflj[jf] != 0 && s.mqj * jf != jt) {
        s.px[jf] += s.pxj[jf];
        s.py[jf] += s.pyj[jf];
      }
      const int e = info_entry(jf);
      if (e != 0) p(e, 2) = float(i - s.nrs);
    }
    if (jf == jr) {
      pair.mqjj = s.iflj[jr] != 0 ? 1 : 0;
    } else if (s.iflj[jt] != 0 && s.mqj == 0) {
      s.mqj = 1;
    }
    // Mass.
    if (s.iop7 == 1) {
      if (jf == jt) {
        p(i, 5) = s.emmes;
        luopt1.mmult(1) = s.kmltme;
      } else {
        p(i, 5) = s.embar;
        luopt1.mmult(2) = s.kmltba;
      }
    } else if (s.iresex == 1 && jf == jt) {
      k(i, 2) = s.kfbar;
      p(i, 5) = s.embar;
      luopt1.mmult(s.iprtno) = s.kmltba;
    } else if (luopt1.mmult(s.iprtno) != 0) {
      p(i, 5) = getms4(luopt1.mmult(s.iprtno), k(i, 2), 0, -1.0f);
    } else {
      p(i, 5) = ulmass(1, k(i, 2));
    }
  }
  s.pr[jt] = final_pr(jt);
  s.pr[jr] = final_pr(jr);

  // Region that carries the final pair.
  int* in = s.in;
  const double w1 = double(avail(in[4])) * avail(in[5]) * four(in[4], in[5]);
  const double w2 = double(p(in[7], 3)) * p(in[8], 3) * four(in[7], in[8]);
  const int jq = w2 > w1 ? 2 : 1;
  const double hc12 = four(in[3 * jq + 1], in[3 * jq + 2]);
  if (!(hc12 > 0.0)) return Flow::retry;
  const double hr1 = four(in[3 * jq + 2], n + s.nrs) / hc12;
  const double hr2 = four(in[3 * jq + 1], n + s.nrs) / hc12;
  // The transverse momentum of the other side follows from the rest of the string in the basis
  // of this region.  Where the ends share the region it is what the steps have left there, up to
  // the small mismatch of transverse bases met along a multi-region string; taking it from the
  // rest in every case keeps both final hadrons exactly on their mass shells.
  {
    const int o = 3 - jq;
    s.px[o] = float(-four(n + s.nrs, in[3 * jq + 3])) - s.px[jq];
    s.py[o] = float(-four(n + s.nrs, in[3 * jq + 3] + 1)) - s.py[jq];
    s.pr[o] = final_pr(o);
  }
  s.wrem2 += (s.px[1] + s.px[2]) * (s.px[1] + s.px[2]) + (s.py[1] + s.py[2]) * (s.py[1] + s.py[2]);
  // A rest of the string without mass cannot hold two hadrons.
  const float hd = s.wrem2 > 0.0f && s.pr[1] >= 0.0f && s.pr[2] >= 0.0f
                       ? (std::sqrt(s.pr[1]) + std::sqrt(s.pr[2])) / std::sqrt(s.wrem2)
                       : 2.0f;
  if (s.iop7 == 1 && hd >= 1.0f) {
    if (iounits.ioflag) {
      rt::write_l(iounits.iou, "-8- wrem2,pr(1),pr(2)=", s.wrem2, s.pr[1], s.pr[2]);
      rt::write_l(iounits.iou, "-8-", std::sqrt(std::max(0.0f, s.wrem2)),
                  std::sqrt(std::max(0.0f, s.pr[1])), std::sqrt(std::max(0.0f, s.pr[2])));
    }
    errex_resample("lusysj:iop7=1 energy too small for final two");
    return Flow::leave;
  }
  if (hd >= 1.0f) return Flow::retry;

  // Isospin of a two-hadron string.
  if (luopt1.isot >= 0 && s.iprtno == 2) {
    if (s.iop7 == 1) errex("lusysj:isot/iop7 conflict");
    const int a1 = iabs(k(s.i - 1, 2));
    const int a2 = iabs(k(s.i, 2));
    // Hadrons outside the generator's isospin table are not tested.
    if (a1 >= 1 && a1 <= 120 && a2 >= 1 && a2 <= 120) {
      const int iso1 = aludat.isosp(a1);
      const int i31 = (k(s.i - 1, 2) < 0 ? -1 : 1) * aludat.isosp3(a1);
      const int iso2 = aludat.isosp(a2);
      const int i32 = (k(s.i, 2) < 0 ? -1 : 1) * aludat.isosp3(a2);
      const float punis = cgks(iso1, iso2, luopt1.isot, i31, i32);
      if (ranf(0.0f) > punis) return Flow::retry;
    }
  }

  // Which of the two takes the larger light-cone share.
  float prvrs = 0.0f;
  const float hdpow = 0.5f * std::pow(hd, par(27 + mst(4)));
  if (iopt(7) != 1 && (iopt(3) == 1 || iopt(4) == 1)) {
    float z1 = 0.0f;
    luzdis(0, 1, 0.0f, z1);
    prvrs = 1.0f - z1 < 0.5f ? 1.0f : 0.0f;
  } else if ((iopt(5) != 0 && s.iprtno <= 3) || (luopt1.icqq == 1 && s.iprtno <= 3)) {
    prvrs = 0.0f;
  } else if (iopt(7) == 1 || s.lrk[1] == s.lrk[2]) {
    prvrs = hdpow;
  } else if (s.lrk[1] == 1 && luopt1.iprbcq != 1) {
    prvrs = 0.0f;
  } else if (s.lrk[2] == 1 && luopt1.iprbcq != 2) {
    prvrs = 1.0f;
  } else {
    prvrs = hdpow;
  }
  const float ha = s.pr[jt] + s.wrem2 - s.pr[jr];
  const float vzdir = float(js) * (ranf(0.0f) - prvrs);
  float hb = std::sqrt(std::max(0.0f, ha * ha - 4.0f * s.wrem2 * s.pr[jt]));
  float sgn = vzdir < 0.0f ? -1.0f : 1.0f;
  if (std::max(iabs(s.ifl[1]) % 10, iabs(s.ifl[2]) % 10) > 5) sgn = js < 0 ? -1.0f : 1.0f;
  hb *= sgn;
  const int t = in[3 * jq + 3];
  const int v1 = in[3 * jq + 1];
  const int v2 = in[3 * jq + 2];
  const int i = s.i;
  for (int j = 1; j <= 4; ++j) {
    p(i - 1, j) = float((s.px[jt] + s.px[3]) * p(t, j) + (s.py[jt] + s.py[3]) * p(t + 1, j) +
                        0.5 * ((ha + hb) * hr1 * p(v1, j) + (ha - hb) * hr2 * p(v2, j)) / s.wrem2);
    p(i, j) = p(n + s.nrs, j) - p(i - 1, j);
  }
  return Flow::next;
}

Flow complete_system() {
  auto& s = st;
  auto& mst = ludat1.mst;
  auto& k = lujets.k;
  auto& p = lujets.plund;
  const int n = lujets.nlund;
  const int i = s.i;

  if (s.mbst == 1) {
    mst(1) = n + s.nrs + 1;
    mst(2) = i;
    lurobo(0.0f, 0.0f, s.ps[1] / s.pebst, s.ps[2] / s.pebst, s.ps[3] / s.pebst);
    mst(1) = 0;
    mst(2) = 0;
  }
  if (s.igpar != 0) {
    const int a = iabs(k(i, 2));
    const int igparh = (a >= 1 && a <= 120) ? aludat.mgpar(a) : 0;
    s.igpara *= igparh;
    if (igparh == 0) s.igparb = 0;
    if (s.igpara != s.igparb) return Flow::retry;
  }

  // Formation points of the final pair.
  float zact = 0.0f, emht = 0.0f;
  int jtact = s.jt == 1 ? 3 : -3;
  lupos(0.0f, zact, emht, i - 1, jtact, s.mqj, pair.jfl3, pair.jfla);
  int jlast = 4;
  lupos(0.0f, zact, emht, i, jlast, pair.mqjj, -pair.jfl3, pair.jflb);

  // The partons of the system are fragmented.
  for (int e = s.ip; e <= s.ilast; ++e) {
    if (k(e, 1) <= 19999 && std::abs(k(e, 2)) >= 500) k(e, 1) += 20000;
  }

  // The hadrons move down behind the event.
  const int ni = i - s.nrs;
  for (int e = n + s.nrs + 1; e <= i; ++e) {
    k(e - s.nrs, 1) = k(e, 1);
    k(e - s.nrs, 2) = k(e, 2);
    for (int j = 1; j <= 5; ++j) p(e - s.nrs, j) = p(e, j);
  }
  if (mst(22) <= 0) {
    lujets.nlund = ni;
    return Flow::next;
  }

  // Order along the string: end 1's hadrons in production order, then the others reversed.
  if (2 * ni - n >= mst(30) - 5 - mst(31)) {
    count_error(1);
    lujets.nlund = ni;
    return Flow::next;
  }
  const int nh = ni - n;
  for (int e = n + 1; e <= ni; ++e) {
    k(e + nh, 1) = k(e, 1);
    k(e + nh, 2) = k(e, 2);
    for (int j = 1; j <= 5; ++j) p(e + nh, j) = p(e, j);
  }
  int out = n;
  const auto put = [&](int from) {
    out += 1;
    k(out, 1) = k(from, 1);
    k(out, 2) = k(from, 2);
    for (int j = 1; j <= 5; ++j) p(out, j) = p(from, j);
  };
  for (int e = ni + 1; e <= ni + nh; ++e) {
    if (k(e, 1) == s.ie[1]) put(e);
  }
  for (int e = ni + nh; e >= ni + 1; --e) {
    if (k(e, 1) != s.ie[1]) put(e);
  }
  if (mst(22) >= 2 && s.iflstr == 1 && nh > 1) {
    // The hadron of a loop's first diquark break goes behind the others.
    const int kf1 = k(n + 1, 1), kf2 = k(n + 1, 2);
    float pf[6];
    for (int j = 1; j <= 5; ++j) pf[j] = p(n + 1, j);
    for (int e = n + 1; e < ni; ++e) {
      k(e, 1) = k(e + 1, 1);
      k(e, 2) = k(e + 1, 2);
      for (int j = 1; j <= 5; ++j) p(e, j) = p(e + 1, j);
    }
    k(ni, 1) = kf1;
    k(ni, 2) = kf2;
    for (int j = 1; j <= 5; ++j) p(ni, j) = pf[j];
  }
  lujets.nlund = ni;
  return Flow::next;
}

} // namespace voran::lusysj_work
