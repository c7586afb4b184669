// Final states of inelastic nucleon, Delta and N* collisions: charge exchange and excitation of
// nucleon-Delta and Delta-Delta pairs by total isospin, absorption into two nucleons, and the
// excitation of nucleon pairs into Delta(1232), Delta*, N* and their pairs, with the resonance
// masses drawn from Breit-Wigner forms and a light-cone sharing of the pair's momenta.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/parmbl.hpp"
#include "records/qmdch_data.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kTblhig = 5.1038747f; // highest sqrt(s) of the cross-section tables
constexpr float kEmdsmn = 1.708f;     // lowest Delta* mass of the excitation tests

// Slope of the excitation probabilities (1/GeV) on the ln sqrt(s) grid: 0 means only ground
// states are made.
constexpr float kBeta[100] = {
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
    0,     0,     0,     0,     0,     0,     0,     0,     0,     0.03f, 0,     0.02f, 0,
    0.02f, 0,     0.1f,  0.28f, 0.2f,  0.4f,  0.68f, 0.7f,  0.78f, 0.48f, 0.48f, 0.38f, 0.08f,
    0.01f, 0.04f, 0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
    0,     0,     0,     0,     0,     0,     0,     1.67f, 1.89f, 1.93f, 1.77f, 1.64f, 1.48f,
    1.32f, 1.12f, 1.1f,  1.01f, 1.02f, 1.0f,  1.2f,  1.22f, 1.26f, 1.31f, 1.31f, 1.36f, 1.34f,
    1.32f, 1.31f, 1.28f, 1.27f, 1.23f, 1.21f, 1.2f,  1.19f, 1.15f};

enum class Kind { nd, nns, dd, dns, nsns };

// One nucleon-nucleon channel: the two outgoing types in their listed order.
struct NnChannel {
  int ta, tb;
  Kind kind;
};

// Channels 1..9 of the classes nn, np, pp (types 1 n, 2 p, 3..6 Delta, 10, 11 N*).
constexpr NnChannel kNn[3][9] = {{{1, 4, Kind::nd},
                                  {3, 2, Kind::nd},
                                  {1, 10, Kind::nns},
                                  {5, 3, Kind::dd},
                                  {4, 4, Kind::dd},
                                  {4, 10, Kind::dns},
                                  {3, 11, Kind::dns},
                                  {10, 10, Kind::nsns},
                                  {0, 0, Kind::nd}},
                                 {{5, 1, Kind::nd},
                                  {4, 2, Kind::nd},
                                  {11, 1, Kind::nns},
                                  {10, 2, Kind::nns},
                                  {4, 5, Kind::dd},
                                  {6, 3, Kind::dd},
                                  {5, 10, Kind::dns},
                                  {4, 11, Kind::dns},
                                  {10, 11, Kind::nsns}},
                                 {{2, 5, Kind::nd},
                                  {6, 1, Kind::nd},
                                  {2, 11, Kind::nns},
                                  {6, 4, Kind::dd},
                                  {5, 5, Kind::dd},
                                  {5, 11, Kind::dns},
                                  {6, 10, Kind::dns},
                                  {11, 11, Kind::nsns},
                                  {0, 0, Kind::nd}}};

// Working values shared by the draws of one call.
struct Work {
  float srt = 0, pr = 0;
  float em = 0, ema = 0, emb = 0, em1new = 0, em2new = 0;
  float pplus = 0, pminus = 0, p1plus = 0, p1mins = 0, p2plus = 0, p2mins = 0;
  float embr[5] = {};
};
Work w;

bool printing() { return iounits.ioflag; }

// Breit-Wigner mass of a Delta between its threshold and e, with the weight of its
// momentum-dependent width; false when e lies below the threshold.
bool bw_delta(float e, float& m, float& weight) {
  const Prtpar& pp = prtpar;
  const float xmax = std::fmin(
      cvalbk.cvalu1, (std::atan(2 * (e - pp.emdelt) / pp.widdlt) - pp.const1) / pp.const2);
  if (!(xmax > 0)) return false;
  const float x = ranf(0) * xmax;
  const float t = std::tan(x * pp.const2);
  const float den = 1 - t * pp.const_;
  // tan of the sum of the two angles; a zero denominator is the upper edge itself.
  m = den != 0 ? 0.5f * pp.widdlt * (t + pp.const_) / den + pp.emdelt : e;
  const float prel = pcmsr(m, pp.emnuc, pp.empion);
  const float gamd = 29 * prel * prel * prel / (1 + 40 * prel * prel);
  weight = gamd / (0.25f * gamd * gamd + (m - pp.emdelt) * (m - pp.emdelt));
  return true;
}

// Delta(1232) mass below emmax, weighted by the Delta-mass distribution of the energy.
bool delta_mass(float emmax) {
  const Prtpar& pp = prtpar;
  const Nnndbk& t = nnndbk;
  if (emmax <= pp.emnuc + pp.empion + 0.0035f) return false;
  const int i = static_cast<int>((std::log(w.srt) - 0.64f) / 0.01f) + 1;
  for (int itry = 0;; ++itry) {
    float m = 0, weight = 0;
    if (!bw_delta(emmax, m, weight)) {
      if (printing()) rt::write_l(iounits.iou, "-8- lower delta threshold violated in cmass 1000");
      return false;
    }
    if (i > 7) {
      const int j = i > 60 ? 53 : i - 7;
      const float den = std::fmin(w.srt - pp.emnuc, 2.0f) - pp.emnuc - pp.empion;
      int b = den > 0 ? static_cast<int>((m - pp.emnuc - pp.empion) * 20 / den) + 1 : 1;
      b = b < 1 ? 1 : (b > 20 ? 20 : b);
      weight *= t.dsdm(j, b);
    }
    const float d = m - pp.emdelt;
    const float prbmxa = 3 * pp.widdlt / (0.25f * pp.widdlt * pp.widdlt + d * d);
    const float prbact = weight / prbmxa;
    if (prbact > 1.3f && printing())
      rt::write_l(iounits.iou, "-8- cmass-warning: 1.3< prbact=", prbact);
    w.em = m;
    if (itry > 29 || ranf(0) <= prbact) {
      if (itry == 30 && printing())
        rt::write_l(iounits.iou, "-8-", itry, w.srt, "cmass 1000:itry=30 ????   em=", w.em);
      break;
    }
  }
  if (w.em > emmax) {
    if (printing()) rt::write_l(iounits.iou, "-8- warning: em.gt.emmax in cmass1000 ", w.em, emmax);
    w.em = emmax;
  }
  return true;
}

// Two Delta(1232) masses that fit into srt.
bool delta_pair() {
  const Prtpar& pp = prtpar;
  const float emmx1 = w.srt - (pp.ekinmi + pp.emnuc + pp.empion);
  if (pp.emnuc + pp.empion >= emmx1) return false;
  auto ratio = [&](float m, float weight) {
    const float d = m - pp.emdelt;
    return weight / (1.9f * pp.widdlt / (0.25f * pp.widdlt * pp.widdlt + d * d));
  };
  for (int itry = 0;; ++itry) {
    float weight = 0;
    if (!bw_delta(emmx1, w.ema, weight)) {
      if (printing()) rt::write_l(iounits.iou, "-8- lower threshold violated in cmass 3000");
      return false;
    }
    if (itry <= 29 && ranf(0) > ratio(w.ema, weight)) continue;
    if (!bw_delta(w.srt - (w.ema + pp.ekinmi), w.emb, weight)) {
      if (printing()) rt::write_l(iounits.iou, "-8- lower threshold violated in cmass 3000");
      return false;
    }
    if (itry > 29 || ranf(0) <= ratio(w.emb, weight)) break;
  }
  if (ranf(0) < 0.5f) std::swap(w.ema, w.emb);
  return true;
}

// Two masses sharing the pair's light-cone momenta: each new component log-uniform between the
// two old ones; an object below its threshold is put on its minimum mass.
bool light_cone(float epmin, float epdmin, float etmin, float etdmin, int icltyp, int ic) {
  const Prtpar& pp = prtpar;
  if (w.srt < epmin + etmin) {
    if (printing()) {
      rt::write_l(iounits.iou, "-8- cmass 60: elastic scattering, too low cms energy");
      rt::write_l(iounits.iou, "-8- srt,icltyp,ic,etmin,epmin");
      rt::write_l(iounits.iou, "-8-", w.srt, icltyp, ic, etmin, epmin);
    }
    return false;
  }
  if (!(w.p1mins > 0) || !(w.p2plus > 0)) return false;
  for (int nyrak = 1; nyrak <= 20; ++nyrak) {
    const float r2 = ranf(0);
    const float p2p = w.p2plus * std::pow(w.p1plus / w.p2plus, r2);
    const float r1 = ranf(0);
    float p1m = w.p1mins * std::pow(w.p2mins / w.p1mins, r1);
    float p2m = w.pminus - p1m;
    float p1p = w.pplus - p2p;
    float p2pn = p2p;
    if (!(p1m < p1p && p2pn <= p2m && p1m * p1p > 0 && p2pn * p2m > 0)) continue;
    float e1 = std::sqrt(p1m * p1p), e2 = std::sqrt(p2pn * p2m);
    if (e1 < epmin || e2 < etmin) continue;
    if (e1 < epdmin) {
      const float p1mn = epmin * epmin / p1p;
      p2m += p1m - p1mn;
      p1m = p1mn;
      e1 = epmin;
      e2 = std::sqrt(p2pn * p2m);
      if (e2 < etmin) continue;
    }
    if (e2 < etdmin) {
      const float p2pnew = etmin * etmin / p2m;
      p1p += p2pn - p2pnew;
      p2pn = p2pnew;
      e2 = etmin;
      e1 = std::sqrt(p1p * p1m);
      if (e1 < epmin) continue;
    }
    w.em1new = e1;
    w.em2new = e2;
    return true;
  }
  const float free = w.srt - pp.ekinmi - epmin - etmin;
  const float em1max = epmin < epdmin ? epmin : epmin + 0.5f * free;
  const float em2max = etmin + 0.5f * free;
  w.em1new = epmin * std::pow(em1max / epmin, ranf(0));
  w.em2new = etmin * std::pow(em2max / etmin, ranf(0));
  return true;
}

// State of family (1 Delta, 2 nucleon) at mass m; the highest state after 50 refusals.
int state(int family, float m) {
  for (int n = 1; n <= 50; ++n) {
    const int k = mbafnd(family, m);
    if (resampling.lresamp) return 0;
    if (k != -3) return k;
  }
  return family == 1 ? 9 : 10;
}

// States of two resonances, drawn together until both have one.
void states(int fa, float ma, int fb, float mb, int& ka, int& kb) {
  ka = kb = -3;
  for (int n = 1; n <= 50; ++n) {
    ka = mbafnd(fa, ma);
    kb = mbafnd(fb, mb);
    if (resampling.lresamp) return;
    if (ka != -3 && kb != -3) return;
  }
  if (ka == -3) ka = fa == 1 ? 9 : 10;
  if (kb == -3) kb = fb == 1 ? 9 : 10;
}

int subcode(int b, int k, int iqcnvt) { return iqcnvt != 0 ? -k : -(1000 * b + k); }

// Branch class of a Delta* (0.2, 0.45, 0.35 for classes 1..3).
int class_dstar() {
  const float r = ranf(0);
  return r <= 0.2f ? 1 : (r <= 0.65f ? 2 : 3);
}
// Branch class of the N* of an N N* state (0.7, 0.16 and 0.14 for classes 1, 2, 4).
int class_nns() {
  const float r = ranf(0);
  return r <= 0.7f ? 1 : (r <= 0.86f ? 2 : 4);
}
// Row of the branch table at energy e.
int branch_row(float e) {
  const int kb = static_cast<int>((std::log(e) - 0.64f) / 0.01f);
  const int g = kb < 0 ? 1 : kb + 1;
  return g > 100 ? 100 : g;
}
float branch(int g, int c) { return qmdch_data::branch[5 * (g - 1) + c - 1]; }
// N* beside a Delta(1232): classes 1..3 by columns 1..3, 4 the rest.
int class_nd1232() {
  const int g = branch_row(w.srt);
  const float r = ranf(0);
  const float c1 = branch(g, 1), c2 = c1 + branch(g, 2), c3 = c2 + branch(g, 3);
  return r <= c1 ? 1 : (r <= c2 ? 2 : (r <= c3 ? 3 : 4));
}
// N* beside a Delta* (column 4) or beside an N* (column 5): class 1, else 2.
int class_col(int c) {
  const int g = branch_row(w.srt - prtpar.ekinmi);
  return ranf(0) <= branch(g, c) ? 1 : 2;
}

// Threshold of one resonance of minimum mass fmin(b) beside a partner of mass partner: the
// class falls back to 1; false when even that does not fit.
template <typename F>
bool one_threshold(int& b, F fmin, float partner, const char* code) {
  for (int pass = 0; pass < 2; ++pass) {
    if (fmin(b) + partner <= w.srt - prtpar.ekinmi) return true;
    if (printing()) {
      rt::write_l(iounits.iou, code);
      rt::write_l(iounits.iou, "-8-", w.srt, b);
    }
    if (b == 1) return false;
    b = 1;
  }
  return fmin(b) + partner <= w.srt - prtpar.ekinmi;
}

// Threshold of two resonances (classes a, b): the classes fall back to 1 by the rules of the
// pair; false when both are 1 and still too heavy.
template <typename DrawA, typename DrawB>
bool two_threshold(int& a, int& b, bool dstar_nstar, DrawA redraw_a, DrawB redraw_b) {
  for (int pass = 0; pass < 8; ++pass) {
    if (w.embr[a] + w.embr[b] <= w.srt - prtpar.ekinmi) return true;
    if (printing()) {
      if (dstar_nstar) {
        rt::write_l(iounits.iou, "-8- cmass:4005 lower cms energy threshold violated");
        rt::write_l(iounits.iou, "-8-", w.srt, a, b);
      } else {
        rt::write_l(iounits.iou, "-8- cmass:3005 lower cms energy threshold violated");
        rt::write_l(iounits.iou, "-8-", w.srt, a, b);
      }
    }
    if (a == 1 && b == 1) return false;
    if (dstar_nstar) {
      if (a != 1 && b != 1) {
        b = 1;
        a = redraw_a();
      } else if (a != 1) {
        a = 1;
      } else {
        b = 1;
      }
    } else if (a != 1) {
      a = 1;
      if (b != 1) b = redraw_b();
    } else {
      b = 1;
    }
  }
  return w.embr[a] + w.embr[b] <= w.srt - prtpar.ekinmi;
}

// Nucleon-nucleon channel ic of class icl (1 nn, 2 np, 3 pp).
void nn_channel(float& em1, float& em2, int& ityp1, int& ityp2, int iqcnvt, int icltyp, int& npid1,
                int& npid2, int& ic) {
  const Prtpar& pp = prtpar;
  const float srt = w.srt;
  const int j0 = static_cast<int>((std::log(srt) - 0.64f) / 0.01f);
  const int j = j0 < 1 ? 1 : (j0 > 100 ? 100 : j0);
  const float bet = kBeta[j - 1];
  const float pdn = std::fmin(cvalbk.cvalu1, std::exp(-(srt - kEmdsmn - pp.emnuc) * bet));
  const float pdd = std::fmin(cvalbk.cvalu1, std::exp(-(srt - 2 * kEmdsmn) * bet));
  const float pdnp = std::fmin(cvalbk.cvalu1, std::exp(-(srt - kEmdsmn - pp.emmnn2) * bet));
  w.pplus = w.pminus = srt - pp.ekinmi;
  w.p1plus = 0.5f * w.pplus + w.pr;
  w.p1mins = 0.5f * w.pplus - w.pr;
  w.p2plus = 0.5f * w.pplus - w.pr;
  w.p2mins = 0.5f * w.pplus + w.pr;

  const int nmax = icltyp == 2 ? 9 : 8;
  if (ic < 1 || ic > nmax) {
    if (icltyp == 3) {
      errex("error in cmass 2 invalid channel");
      if (resampling.lresamp) return;
      errex("ic-error cmass-300");
      return;
    }
    errex_resample("error in cmass 1 invalid channel");
    resampling.lresamp = true;
    return;
  }
  const NnChannel& ch = kNn[icltyp - 1][ic - 1];
  // Slot of the first-listed particle.
  int sa = 1;
  if (ch.ta != ch.tb) sa = ranf(0) > 0.5f ? 1 : 2;
  int& tya = sa == 1 ? ityp1 : ityp2;
  int& tyb = sa == 1 ? ityp2 : ityp1;
  int& npa = sa == 1 ? npid1 : npid2;
  int& npb = sa == 1 ? npid2 : npid1;
  float& ma = sa == 1 ? em1 : em2;
  float& mb = sa == 1 ? em2 : em1;
  const float emmax = srt - pp.emnuc - pp.ekinmi;

  switch (ch.kind) {
  case Kind::nd: {
    // One Delta beside a nucleon that keeps its mass and sub-code.
    const bool da = ch.ta >= 3;
    int& tyd = da ? tya : tyb;
    int& npd = da ? npa : npb;
    float& md = da ? ma : mb;
    int& tyn = da ? tyb : tya;
    int& npn = da ? npb : npa;
    const int td = da ? ch.ta : ch.tb, tn = da ? ch.tb : ch.ta;
    (void)npn;
    bool excited = ranf(0) > pdn;
    if (excited && emmax <= kEmdsmn) {
      if (printing())
        rt::write_l(iounits.iou, "-8- cmass:not enough cms energy in n+delta* channel");
      excited = false;
    }
    if (excited) {
      int b = class_dstar();
      if (!one_threshold(
              b, [&](int c) { return std::fmax(w.embr[c], pp.emmnd2); }, pp.emnuc,
              "-8- cmass:1003 lower cmsenergy threshold violated")) {
        ic = 0;
        return;
      }
      if (!light_cone(pp.emnuc, srt, pp.emmnd2, pp.emmnd2, icltyp, ic)) {
        ic = 0;
        return;
      }
      const int k = state(1, w.em2new);
      if (resampling.lresamp) return;
      md = w.em2new;
      npd = subcode(b, k, iqcnvt);
    } else {
      if (!delta_mass(emmax)) {
        ic = 0;
        return;
      }
      md = w.em;
      npd = 1;
    }
    tyd = td;
    tyn = tn;
    return;
  }
  case Kind::nns: {
    const bool na = ch.ta >= 10;
    int& tyr = na ? tya : tyb;
    int& npr = na ? npa : npb;
    float& mr = na ? ma : mb;
    int& tyn = na ? tyb : tya;
    int& npn = na ? npb : npa;
    float& mn = na ? mb : ma;
    const int tr = na ? ch.ta : ch.tb, tn = na ? ch.tb : ch.ta;
    int b = class_nns();
    if (!one_threshold(
            b, [&](int c) { return w.embr[c]; }, pp.emnuc,
            "-8- cmass:2003 lower cmsenergy threshold violated")) {
      ic = 0;
      return;
    }
    if (!light_cone(pp.emnuc, srt, pp.emmnn2, pp.emmnn2, icltyp, ic)) {
      ic = 0;
      return;
    }
    const int k = state(2, w.em2new);
    if (resampling.lresamp) return;
    tyr = tr, npr = subcode(b, k, iqcnvt), mr = w.em2new;
    tyn = tn, npn = 0, mn = w.em1new;
    return;
  }
  case Kind::dd: {
    if (ranf(0) <= pdd) {
      if (!delta_pair()) {
        ic = 0;
        return;
      }
      ityp1 = sa == 1 ? ch.ta : ch.tb;
      ityp2 = sa == 1 ? ch.tb : ch.ta;
      npid1 = npid2 = 1;
      em1 = w.ema;
      em2 = w.emb;
      return;
    }
    int a = class_dstar(), b = class_dstar();
    if (!two_threshold(a, b, false, class_dstar, class_dstar)) {
      ic = 0;
      return;
    }
    if (!light_cone(pp.emmnd2, pp.emmnd2, pp.emmnd2, pp.emmnd2, icltyp, ic)) {
      ic = 0;
      return;
    }
    w.ema = w.em1new, w.emb = w.em2new;
    int k1 = 0, k2 = 0;
    states(1, w.ema, 1, w.emb, k1, k2);
    if (resampling.lresamp) return;
    ityp1 = sa == 1 ? ch.ta : ch.tb;
    ityp2 = sa == 1 ? ch.tb : ch.ta;
    npid1 = subcode(a, k1, iqcnvt);
    npid2 = subcode(b, k2, iqcnvt);
    em1 = w.ema;
    em2 = w.emb;
    if (w.ema + w.emb >= srt - pp.ekinmi) {
      if (printing()) rt::write_l(iounits.iou, "-8- ema,emb,s", w.ema, w.emb, srt);
      errex_resample("cmass:too large masses in d* d* branch");
    }
    return;
  }
  case Kind::dns: {
    // The Delta is the first-listed particle and the first of the light-cone draw.
    int a = 0, b = 0, ka = 0, kb = 0;
    if (ranf(0) <= pdnp) {
      b = class_nd1232();
      if (!one_threshold(
              b, [&](int c) { return w.embr[c]; }, pp.emdelt,
              "-8- cmass:4007 lower cmsenergy threshold violated")) {
        ic = 0;
        return;
      }
      if (!light_cone(pp.emdelt, srt, pp.emmnn2, pp.emmnn2, icltyp, ic)) {
        ic = 0;
        return;
      }
      w.ema = pp.emdelt, w.emb = w.em2new;
      kb = state(2, w.emb);
      if (resampling.lresamp) return;
      tya = ch.ta, npa = 1, ma = w.ema;
      tyb = ch.tb, npb = subcode(b, kb, iqcnvt), mb = w.emb;
      if (srt < w.ema + w.emb) {
        if (printing()) rt::write_l(iounits.iou, "-8- ema,emb,s", w.ema, w.emb, srt);
        errex_resample("too large masses in cmass4000");
      }
      return;
    }
    a = class_dstar();
    b = class_col(4);
    if (!two_threshold(a, b, true, class_dstar, [] { return class_col(4); })) {
      ic = 0;
      return;
    }
    if (!light_cone(pp.emmnd2, pp.emmnd2, pp.emmnn2, pp.emmnn2, icltyp, ic)) {
      ic = 0;
      return;
    }
    w.ema = w.em1new, w.emb = w.em2new;
    states(1, w.ema, 2, w.emb, ka, kb);
    if (resampling.lresamp) return;
    tya = ch.ta, npa = subcode(a, ka, iqcnvt), ma = w.ema;
    tyb = ch.tb, npb = subcode(b, kb, iqcnvt), mb = w.emb;
    if (srt < w.ema + w.emb) {
      if (printing()) rt::write_l(iounits.iou, "-8- ema,emb,s", w.ema, w.emb, srt);
      errex_resample("wrong masses in cmass 4000/first branch");
    }
    return;
  }
  case Kind::nsns: {
    int a = class_col(5), b = class_col(5);
    if (!two_threshold(
            a, b, false, [] { return class_col(5); }, [] { return class_col(5); })) {
      ic = 0;
      return;
    }
    if (!light_cone(pp.emmnn2, pp.emmnn2, pp.emmnn2, pp.emmnn2, icltyp, ic)) {
      ic = 0;
      return;
    }
    w.ema = w.em1new, w.emb = w.em2new;
    int k1 = 0, k2 = 0;
    states(2, w.ema, 2, w.emb, k1, k2);
    if (resampling.lresamp) return;
    ityp1 = sa == 1 ? ch.ta : ch.tb;
    ityp2 = sa == 1 ? ch.tb : ch.ta;
    npid1 = subcode(a, k1, iqcnvt);
    npid2 = subcode(b, k2, iqcnvt);
    em1 = w.ema;
    em2 = w.emb;
    if (srt <= w.ema + w.emb) {
      if (printing()) rt::write_l(iounits.iou, "-8- ema,emb,srt", w.ema, w.emb, srt);
      errex_resample("not allowed n* masses in cmass 5000");
    }
    return;
  }
  }
}

// Two nucleons of the pair's charge (absorption channels).
void absorption(float& em1, float& em2, int& ityp1, int& ityp2, int icltyp, int& npid1,
                int& npid2) {
  static constexpr int q0[] = {5, 7, 10, 13, 46, 49, 55, 58};
  static constexpr int q1[] = {8, 11, 14, 18, 47, 50, 56, 59, 65};
  static constexpr int q2[] = {12, 15, 16, 19, 51, 57, 60, 66};
  auto in = [icltyp](const auto& v) {
    for (int c : v)
      if (c == icltyp) return true;
    return false;
  };
  int t1, t2;
  if (in(q0)) {
    t1 = t2 = 1;
  } else if (in(q1)) {
    t1 = 1, t2 = 2;
    if (ranf(0) < 0.5f) std::swap(t1, t2);
  } else if (in(q2)) {
    t1 = t2 = 2;
  } else if (icltyp == 0) {
    if (printing()) rt::write_l(iounits.iou, "-8- icltyp invalid in  cmass   ", icltyp);
    errex("cmass:fatal error");
    return;
  } else {
    errex(" cmass -- 4");
    return;
  }
  ityp1 = t1, ityp2 = t2;
  npid1 = npid2 = 0;
  em1 = em2 = prtpar.emnuc;
}

} // namespace

void cmass(float srt, float pr, float& em1, float& em2, int& ityp1, int& ityp2, int iqcnvt,
           int icltyp, int& npid1, int& npid2, int& ic) {
  const Prtpar& pp = prtpar;
  if (qmdfirst.cmass) {
    qmd_version_report("module: c m a s s                             ",
                       "version devo 2.4  -- 30-jan-98   ");
    w.embr[1] = pp.emmnn2;
    w.embr[2] = 2 * (pp.empion + pp.ekinmi) + pp.emnuc;
    w.embr[3] = pp.emrho + pp.emnuc + pp.ekinmi;
    w.embr[4] = pp.emeta + pp.emnuc + pp.ekinmi;
    qmdfirst.cmass = false;
  }
  if (srt > kTblhig) {
    ic = 0;
    return;
  }
  w.srt = srt;
  w.pr = pr;
  const bool nstar = ityp1 == 10 || ityp1 == 11 || ityp2 == 10 || ityp2 == 11;
  if (icltyp >= 1 && icltyp <= 3) {
    nn_channel(em1, em2, ityp1, ityp2, iqcnvt, icltyp, npid1, npid2, ic);
    return;
  }
  const bool nd = icltyp <= 17 && (ityp1 <= 2 || ityp2 <= 2);
  const bool ddp =
      !nstar && ((icltyp <= 17 && ityp1 >= 3 && ityp2 >= 3) || (icltyp >= 18 && icltyp <= 21));
  if (!nstar && ic >= 3 && (nd || ddp)) {
    const int jnew = ic % 2 == 1 ? 2 : 4;
    auto closed = [&](int m, const char* text) {
      if (std::abs(m) <= jnew) return false;
      if (printing()) rt::write_l(iounits.iou, text);
      ic = 0;
      return true;
    };
    int m1new = 0, m2new = 0, itag = -50;
    if (nd) {
      const bool first_delta = ityp1 >= 3;
      const int md = 2 * (first_delta ? ityp1 : ityp2) - 9;
      const int mn = 2 * (first_delta ? ityp2 : ityp1) - 3;
      const int m = md + mn;
      if (ic == 3 || ic == 4) {
        npid1 = npid2 = 0;
        if (!delta_mass(srt - pp.emnuc - pp.ekinmi)) {
          ic = 0;
          return;
        }
        if (closed(m, "-8- dn==> closed in cmass ????? itag=-1")) return;
        isonew(jnew, m, 1, 3, m1new, m2new, itag);
        if (resampling.lresamp) return;
        if (itag == -1) {
          if (printing()) rt::write_l(iounits.iou, "-8- dn==> closed in cmass ????? itag=-1");
          ic = 0;
          return;
        }
        // The new Delta takes the old nucleon's slot, the new nucleon the old Delta's.
        int& tyn_old = first_delta ? ityp2 : ityp1;
        int& tyd_old = first_delta ? ityp1 : ityp2;
        int& npn_old = first_delta ? npid2 : npid1;
        int& npd_old = first_delta ? npid1 : npid2;
        float& mn_old = first_delta ? em2 : em1;
        float& md_old = first_delta ? em1 : em2;
        tyn_old = (m2new + 9) / 2, npn_old = 1, mn_old = w.em;
        tyd_old = (m1new + 3) / 2, npd_old = 0, md_old = pp.emnuc;
        return;
      }
      if (ic == 5 || ic == 6) {
        if (parmbl.da(12) < 1 && ranf(0) > parmbl.da(12)) {
          ic = 0;
          return;
        }
        npid1 = npid2 = 1;
        if (!delta_pair()) {
          ic = 0;
          return;
        }
        if (closed(m, "-8- dn==> closed in cmass ????? itag=-1")) return;
        isonew(jnew, m, 3, 3, m1new, m2new, itag);
        if (resampling.lresamp) return;
        if (itag == -1) {
          if (printing()) rt::write_l(iounits.iou, "-8- dn==> closed in cmass ????? itag=-1");
          ic = 0;
          return;
        }
        ityp1 = (9 + m1new) / 2, em1 = w.ema;
        ityp2 = (9 + m2new) / 2, em2 = w.emb;
        return;
      }
    } else {
      // Delta Delta -> N Delta.
      const int m = (2 * ityp1 - 9) + (2 * ityp2 - 9);
      if (closed(m, "-8- dd==>dn closed in cmass ????? itag=-1")) return;
      isonew(jnew, m, 1, 3, m1new, m2new, itag);
      if (resampling.lresamp) return;
      if (itag == -1) {
        if (printing()) rt::write_l(iounits.iou, "-8- dd==>dn closed in cmass ????? itag=-1");
        ic = 0;
        return;
      }
      const bool nfirst = ranf(0) < 0.5f;
      int& tyn = nfirst ? ityp1 : ityp2;
      int& tyd = nfirst ? ityp2 : ityp1;
      int& npn = nfirst ? npid1 : npid2;
      int& npd = nfirst ? npid2 : npid1;
      float& mn = nfirst ? em1 : em2;
      float& md = nfirst ? em2 : em1;
      tyn = (m1new + 3) / 2, npn = 0, mn = pp.emnuc;
      tyd = (m2new + 9) / 2, npd = 1;
      if (srt > pp.emnuc + md + pp.ekinmi) return;
      if (!delta_mass(srt - pp.emnuc - pp.ekinmi)) {
        ic = 0;
        return;
      }
      md = w.em;
      return;
    }
  }
  if (nstar || ic < 3) {
    absorption(em1, em2, ityp1, ityp2, icltyp, npid1, npid2);
    return;
  }
  // Nucleon-Delta or Delta-Delta channels beyond the list.
  errex(" cmass -- 4");
}

} // namespace voran
