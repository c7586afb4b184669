// Two-chain hadron-hadron event of the dual parton model: the projectile and the target each
// give a colour triplet and anti-triplet to two chains, which get shares of both sides'
// light-cone momenta, masses, a transverse momentum exchanged between them and an
// orientation; each chain is hadronised (or made one hadron), placed in the centre of mass,
// its unstable products decayed, and the event checked for conservation.  The three entries
// (two hadrons, a parton system on a hadron, two parton systems) share one body and its state.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "hadronic/both_units.hpp"
#include "hadronic/chain_fractions.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/chain_steps.hpp"
#include "hadronic/hadron_selection.hpp"
#include "hadronic/particle_lists.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/finpar.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using iounit::lunerr;

double sqrt0(double x) { return x > 0 ? std::sqrt(x) : 0.0; }

// Bounds of the loops that the model leaves open; beyond them the event is given up.
constexpr int kMaxPasses = 2000;      // passes of the event loop
constexpr int kMaxReselections = 200; // re-selections and flavour exchanges of one pass
constexpr int kMaxTransferDraws = 100000;
constexpr double kExpLimit = 69.07755278982137;

enum class Kind { vv, sv, ss };

// Outcome of one step of the event loop.
enum class Step { ok, retry, reselect, exchange, restart, give_up };

struct TwoChain {
  Kind kind = Kind::vv;
  bool lexplp = false, lexplt = false, lrealk = false, llabfr = false;
  bool lvlprj = true, lvltrg = true;
  double umo = 0;
  int kproj = 0, ktarg = 0;
  int iqp[4] = {}, iqt[4] = {};
  double equarp[4] = {}, pquarp[4] = {}, equart[4] = {}, pquart[4] = {};
  int ibproj = 0, ibtarg = 0;
  double eproj = 0, pproj = 0, amproj = 0, etarg = 0, ptarg = 0, amtarg = 0;
  int ichtot = 0, ibtot = 0, istot = 0;
  double gamcm = 1, bgcm = 0;
  double xmtrmn = 0;
  // Chain-end words (chain k, word 1..4) and their valence flags.
  int iqbj[3][5] = {};
  bool lqbj[3][5] = {};
  int nnchn[3] = {}, ichain[3] = {};
  double amchn[3] = {};
  bool ltrncm = false, lch1rf = false, lch2rf = false;
  int kelsct = 0, iammnm = 0, ixpxt = 0;
  // Partons of the sides.
  int iff = 0, iff1 = 0, iff2 = 0, ibf = 0, ibb = 0, ifb1 = 0, ifb2 = 0, ifb = 0, ibb1 = 0,
      ibb2 = 0;
  bool lprojpair = false, ltargpair = false;
  int ixfchn[3][3] = {};
  int ichmna[3] = {}, ichmnb[3] = {}, ichmnc[3] = {};
  double am1mn[3] = {}, am2mn[3] = {}, ammnmm = 0;
  bool lmnmss = false, lannih = true;
  int iaiff = 0, ifbsur = 0, ifps2 = 0;
  double amfv = 0, extrae = 0, amff0 = 0;
  // Fractions and chain masses.
  double xptfra[5] = {};
  double xmnpro = 0, xmxpro = 1, xmntar = 0, xmxtar = 1;
  double xaproj = 0, xbproj = 1, xatarg = 0, xbtarg = 1;
  double eprcms = 0, etrcms = 0, ppcms = 0, pp0cms = 0;
  double xchnsq[3] = {};
  double amlowa[3] = {}, amlowb[3] = {}, amlowc[3] = {}, amclow[3] = {};
  double amhdc[3][4] = {};
  double etch[3] = {}, gamch[3] = {}, pchn[3] = {}, echn[3] = {};
  int nlwmj1 = 0, nlwmj2 = 0;
  double gaextr = 0.3;
  // Transverse momenta and orientation.
  int ilwch[3] = {};
  double ptx[3] = {}, pty[3] = {}, ptz[3] = {};
  double etv[3][3] = {};
  double pnd[3][3][3] = {}; // chain, end, component
  int nptflg = 0;
};
TwoChain tc;

int code_of(int kp) { return part.kptoip(kp); }

bool strange(int q) { return std::abs(q) == 3; }

// ---- Chain ends and lightest chain hadrons ----

int draw_isam(bool expl) { return expl ? 1 : static_cast<int>(3.0 * flrndm() + 1.0); }

void split_three(const int q[4], int isam, int& single, int& a, int& b) {
  if (isam == 1) {
    single = q[1], a = q[2], b = q[3];
  } else if (isam == 2) {
    single = q[2], a = q[1], b = q[3];
  } else {
    single = q[3], a = q[1], b = q[2];
  }
}

void choose_partons(TwoChain& s) {
  s.lprojpair = s.ltargpair = false;
  if (s.ibproj != 0) {
    split_three(s.iqp, draw_isam(s.lexplp), s.ibf, s.iff1, s.iff2);
    s.lprojpair = true;
  } else {
    s.iff = s.iqp[1];
    s.ibf = s.iqp[2];
  }
  if (s.ibproj < 0 || (s.ibproj == 0 && s.ibtarg > 0)) {
    split_three(s.iqt, draw_isam(s.lexplt), s.ibb, s.ifb1, s.ifb2);
    s.ltargpair = true;
  } else if (s.ibproj == 0 && s.ibtarg < 0) {
    split_three(s.iqt, draw_isam(s.lexplt), s.ifb, s.ibb1, s.ibb2);
    s.ltargpair = true;
  } else if (s.ibproj == 0) {
    s.ibb = s.iqt[1];
    s.ifb = s.iqt[2];
  } else {
    split_three(s.iqt, draw_isam(s.lexplt), s.ifb, s.ibb1, s.ibb2);
    s.ltargpair = true;
  }
  if (s.lprojpair || s.ltargpair) {
    double u = flrndm();
    if (s.lprojpair) {
      if (s.lexplp) u *= 0.5;
      if (u >= 0.5) {
        std::swap(s.iff1, s.iff2);
        u = 2 * (u - 0.5);
      } else {
        u = 2 * u;
      }
    }
    if (s.ltargpair) {
      if (s.lexplt) u *= 0.5;
      if (u >= 0.5) {
        if (s.ibproj == 0 && s.ibtarg < 0)
          std::swap(s.ibb1, s.ibb2);
        else if (s.ibproj != 0 && s.ibproj > 0)
          std::swap(s.ibb1, s.ibb2);
        else
          std::swap(s.ifb1, s.ifb2);
      }
    }
  }
}

void set_chain(TwoChain& s, int k, int p1, int p2, int t1, int t2) {
  s.iqbj[k][1] = p1;
  s.iqbj[k][2] = p2;
  s.iqbj[k][3] = t1;
  s.iqbj[k][4] = t2;
  s.lqbj[k][1] = p1 != 0 && s.lvlprj;
  s.lqbj[k][2] = p2 != 0 && s.lvlprj;
  s.lqbj[k][3] = t1 != 0 && s.lvltrg;
  s.lqbj[k][4] = t2 != 0 && s.lvltrg;
}

void candidates(TwoChain& s, int k, int i, int j, int l) {
  hselec(i, j, l, s.ichmna[k], s.ichmnb[k], s.ichmnc[k], s.lmnmss);
}

double width(int kp) { return kp != 0 ? part.ga(kp) : 0.0; }
double threshold(int kp) { return kp != 0 ? part.am(kp) - 1.5 * part.ga(kp) : 0.0; }

// Composition of the chains and the pair threshold; false when umo is below it.
bool compose(TwoChain& s) {
  const bool abar = s.ibproj < 0;
  const bool mes = s.ibproj == 0;
  if (abar) {
    set_chain(s, 1, s.iff1, s.iff2, s.ifb1, s.ifb2);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    s.ixfchn[1][1] = 2, s.ixfchn[2][1] = 2, s.ixfchn[1][2] = 1, s.ixfchn[2][2] = 1;
    candidates(s, 2, s.ibf, s.ibb, 0);
  } else if (mes && s.ibtarg > 0) {
    set_chain(s, 1, s.iff, 0, s.ifb1, s.ifb2);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    s.ixfchn[1][1] = 1, s.ixfchn[2][1] = 2, s.ixfchn[1][2] = 2, s.ixfchn[2][2] = 1;
    candidates(s, 1, s.iff, s.ifb1, s.ifb2);
    candidates(s, 2, s.ibf, s.ibb, 0);
  } else if (mes && s.ibtarg == 0) {
    set_chain(s, 1, s.iff, 0, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    s.ixfchn[1][1] = 1, s.ixfchn[2][1] = 2, s.ixfchn[1][2] = 2, s.ixfchn[2][2] = 1;
    candidates(s, 1, s.ifb, s.iff, 0);
    candidates(s, 2, s.ibf, s.ibb, 0);
  } else if (mes) {
    set_chain(s, 1, s.iff, 0, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb1, s.ibb2);
    s.ixfchn[1][1] = 1, s.ixfchn[2][1] = 1, s.ixfchn[1][2] = 2, s.ixfchn[2][2] = 2;
    candidates(s, 1, s.ifb, s.iff, 0);
    candidates(s, 2, s.ibf, s.ibb1, s.ibb2);
  } else {
    set_chain(s, 1, s.iff1, s.iff2, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb1, s.ibb2);
    s.ixfchn[1][1] = 2, s.ixfchn[2][1] = 1, s.ixfchn[1][2] = 1, s.ixfchn[2][2] = 2;
    candidates(s, 1, s.ifb, s.iff1, s.iff2);
    candidates(s, 2, s.ibf, s.ibb1, s.ibb2);
  }
  if (!chncmm.l2ndmp)
    for (int k = 1; k <= 2; ++k) s.ichmnc[k] = s.ichmnb[k];
  s.lannih = true;
  if (abar) {
    s.ichmna[1] = s.ichmnb[1] = s.ichmnc[1] = 0;
    s.lannih = false;
    const int pa[4] = {s.iff1, s.iff1, s.iff2, s.iff2}, pq[4] = {s.ifb1, s.ifb2, s.ifb1, s.ifb2};
    const int oa[4] = {s.iff2, s.iff2, s.iff1, s.iff1}, oq[4] = {s.ifb2, s.ifb1, s.ifb2, s.ifb1};
    for (int p = 0; p < 4; ++p) {
      if (pa[p] + pq[p] != 0) continue;
      s.lannih = true;
      candidates(s, 1, oa[p], oq[p], 0);
      if (!chncmm.l2ndmp) s.ichmnc[1] = s.ichmnb[1];
      s.iaiff = oa[p];
      s.ifbsur = oq[p];
      int i10 = 0, i2 = 0;
      hselec(pa[p], pq[p], 0, s.ifps2, i10, i2, s.lmnmss);
      s.amfv = part.am(s.ichmnb[1]);
      break;
    }
    int au = 0, bu = 0, ad = 0, bd = 0, x1 = 0, x2 = 0;
    hselec(-1, s.iff1, s.iff2, au, x1, x2, s.lmnmss);
    hselec(1, s.ifb1, s.ifb2, bu, x1, x2, s.lmnmss);
    hselec(-2, s.iff1, s.iff2, ad, x1, x2, s.lmnmss);
    hselec(2, s.ifb1, s.ifb2, bd, x1, x2, s.lmnmss);
    s.extrae = std::max(0.3, 1.5 * (width(au) + width(bu) + width(ad) + width(bd)));
    s.amff0 = s.extrae + std::min(part.am(au) + part.am(bu), part.am(ad) + part.am(bd));
  }
  if (s.lannih) {
    s.am1mn[0] = threshold(s.ichmna[1]);
    s.am1mn[1] = threshold(s.ichmnb[1]);
    s.am1mn[2] = threshold(s.ichmnc[1]);
    s.ammnmm = s.am1mn[0] + 0.75 * width(s.ichmna[1]);
  } else {
    s.am1mn[0] = s.am1mn[1] = s.am1mn[2] = 0;
    s.ammnmm = 0;
  }
  s.am2mn[0] = threshold(s.ichmna[2]);
  s.am2mn[1] = threshold(s.ichmnb[2]);
  s.am2mn[2] = threshold(s.ichmnc[2]);
  s.ammnmm += s.am2mn[0] + 0.75 * width(s.ichmna[2]);
  return s.umo > s.ammnmm;
}

// Steps 4 to 7 with their repetitions in minimum-mass mode; false: new partons.
bool compose_with_retries(TwoChain& s) {
  for (;;) {
    if (compose(s)) return true;
    s.lmnmss = true;
    if (++s.iammnm > 9) return false;
  }
}

// Flavour exchange of an antibaryon-baryon event below its threshold; false: impossible.
bool flavour_exchange(TwoChain& s) {
  const bool proj_first = flrndm() < 0.5;
  for (int side = 0; side < 2; ++side) {
    const bool proj = (side == 0) == proj_first;
    if (proj) {
      if (s.ibf + s.ifb1 == 0 || s.ibf + s.ifb2 == 0) {
        if (flrndm() < 0.5)
          std::swap(s.iff1, s.ibf);
        else
          std::swap(s.iff2, s.ibf);
        return true;
      }
    } else {
      if (s.ibb + s.iff1 == 0 || s.ibb + s.iff2 == 0) {
        if (flrndm() < 0.5)
          std::swap(s.ifb1, s.ibb);
        else
          std::swap(s.ifb2, s.ibb);
        return true;
      }
    }
  }
  write_both(" *** Hdhdev, impossible interaction, kp,kt, Umo", s.lexplp, s.lexplt, s.kproj,
             s.ktarg, s.umo);
  cmblnc.lresmp = true;
  return false;
}

// ---- Momentum fractions and chain masses ----

void widen(double& lo, double& hi) {
  lo *= 0.5;
  hi = 1.0 - 0.5 * (1.0 - hi);
}

void sampling_limits(TwoChain& s) {
  const int imnxfr = chncmm.imnxfr;
  s.xmnpro = s.xmntar = 0;
  s.xmxpro = s.xmxtar = 1;
  s.xaproj = s.xatarg = 0;
  s.xbproj = s.xbtarg = 1;
  if (imnxfr < 1) return;
  const double x1 = s.am1mn[0] / s.umo, x2 = s.am2mn[0] / s.umo;
  double plo = 0, phi = 1, tlo = 0, thi = 1;
  if (s.ixfchn[1][1] == 1) {
    plo = x1, phi = 1 - x2;
  } else {
    plo = x2, phi = 1 - x1;
  }
  if (s.ixfchn[1][2] == 1) {
    tlo = x1, thi = 1 - x2;
  } else {
    tlo = x2, thi = 1 - x1;
  }
  if (plo >= 0.8 * phi) widen(plo, phi);
  if (tlo >= 0.8 * thi) widen(tlo, thi);
  if (imnxfr >= 2) {
    s.xaproj = plo, s.xbproj = phi, s.xatarg = tlo, s.xbtarg = thi;
  } else {
    s.xmnpro = plo, s.xmxpro = phi, s.xmntar = tlo, s.xmxtar = thi;
  }
}

// One fraction of a side of the given flavours (three partons: baryon kind).
double side_fraction(const int q[4], bool three, double lo, double hi, double xmn) {
  const Chncmm& c = chncmm;
  if (three) return betrst(c.gambar, c.unobar, lo, hi, xmn);
  const bool sq = strange(q[1]), sa = strange(q[2]);
  if (sq && sa) return betrst(c.gamstr, c.unostr, lo, hi, xmn);
  if (sq) return betrst(c.gamstr, c.unomes, lo, hi, xmn);
  if (sa) return 1.0 - betrst(c.gamstr, c.unomes, lo, hi, xmn);
  const double x = betrst(c.gammes, c.unomes, lo, hi, xmn);
  return flrndm() < 0.5 ? 1.0 - x : x;
}

double frac(const TwoChain& s, int k, int end) {
  return end == 1 ? s.xptfra[s.ixfchn[1][k]] : s.xptfra[s.ixfchn[2][k] + 2];
}
void set_frac(TwoChain& s, int k, int end, double v) {
  if (end == 1)
    s.xptfra[s.ixfchn[1][k]] = v;
  else
    s.xptfra[s.ixfchn[2][k] + 2] = v;
}

// Whether the fraction correction can give the chains the reduced masses xa (the chain
// corrected) and xb (the other), as the variant switches select it.
bool correction_possible(int iopxkn, double xp, double xt, double xa, double xb) {
  const Chncmm& c = chncmm;
  if (iopxkn != 1 || (!c.lxflip && !c.lmnxch && c.lmcons)) return xa + xb <= 1.0;
  if (c.lxflip) return xp > 0 && xt > 0 && xa * xa / std::min(xp, xt) <= 1.0;
  if (c.lmnxch) return xp * xt > 0 && xa / std::sqrt(xp * xt) * std::max(xp, xt) <= 1.0;
  if (c.lpcons) {
    const double d = xp - xt;
    const double ssum = std::sqrt(4 * xa * xa + d * d);
    return (ssum + std::fabs(d)) / 2 <= 1.0;
  }
  return xp + xt >= 2 * xa && xp + xt <= 2.0;
}

// Fraction correction of chain k to its reduced mass (option 1) or of both (option 2).
void correct(TwoChain& s, int k, int iopxkn) {
  const Chncmm& c = chncmm;
  const int o = 3 - k;
  double xp = frac(s, k, 1), xt = frac(s, k, 2), xxp = frac(s, o, 1), xxt = frac(s, o, 2);
  double xsq = s.xchnsq[o];
  xchkin(xp, xt, xxp, xxt, s.xchnsq[k], xsq, iopxkn, c.lxflip, c.lmnxch, c.lmcons, c.lpcons);
  set_frac(s, k, 1, xp);
  set_frac(s, k, 2, xt);
  set_frac(s, o, 1, xxp);
  set_frac(s, o, 2, xxt);
  s.xchnsq[o] = xsq;
}

void candidate_masses(TwoChain& s, int k) {
  s.amlowa[k] = ampart(s.ichmna[k], 3);
  s.amlowb[k] = s.ichmnb[k] == s.ichmna[k] ? s.amlowa[k] : ampart(s.ichmnb[k], 3);
  s.amlowc[k] = s.ichmnc[k] == s.ichmnb[k]   ? s.amlowb[k]
                : s.ichmnc[k] == s.ichmna[k] ? s.amlowa[k]
                                             : ampart(s.ichmnc[k], 3);
  mordin(s.amlowa[k], s.amlowb[k], s.amlowc[k], s.ichmna[k], s.ichmnb[k], s.ichmnc[k]);
}

bool nucleon_or_pion(int kp, bool nucleons) {
  const bool pion = kp == 13 || kp == 14 || kp == 23 || kp == 26;
  const bool nucleon = kp == 1 || kp == 2 || kp == 8 || kp == 9;
  return pion || (nucleons && nucleon);
}

void collapse_candidates(TwoChain& s, int k, int nlw) {
  if (nlw < 1) return;
  if (!nucleon_or_pion(s.ichmna[k], nlw > 2)) return;
  s.ichmnb[k] = s.ichmnc[k] = s.ichmna[k];
  s.amlowb[k] = s.amlowc[k] = s.amlowa[k];
}

// One attempt of the fractions and masses.
Step fraction_attempt(TwoChain& s) {
  const Chncmm& c = chncmm;
  const Inpdat& d = inpdat;
  s.nnchn[1] = s.nnchn[2] = 0;
  s.ichain[1] = s.ichain[2] = 0;
  cmsres.nres = cmsres.nres0;
  ++s.ixpxt;
  if (s.ixpxt % 40 == 0) return Step::reselect;
  if (s.ixpxt % 20 == 0) {
    widen(s.xmnpro, s.xmxpro);
    widen(s.xmntar, s.xmxtar);
    widen(s.xaproj, s.xbproj);
    widen(s.xatarg, s.xbtarg);
  }
  const bool map = c.imnxfr >= 2;
  // Projectile fraction.
  double xp = 0;
  if (s.lexplp && s.ixpxt <= 5) {
    const double xe = s.equarp[1] / s.eprcms, xq = s.pquarp[1] / s.ppcms;
    xp = xq > 0.5 * xe ? 0.5 * (xe + xq) : xe;
  } else {
    xp = side_fraction(s.iqp, s.iqp[3] != 0, map ? 0.0 : s.xmnpro, map ? 1.0 : s.xmxpro, s.xmtrmn);
    if (map) xp = s.xaproj + (s.xbproj - s.xaproj) * xp;
    if (s.lexplp) {
      const double x0 = 0.5 * (s.equarp[1] / s.eprcms + s.pquarp[1] / s.ppcms);
      const double f1 = xp / x0, f2 = (1 - xp) / (1 - x0);
      s.equarp[1] *= f1, s.pquarp[1] *= f1;
      for (int j = 2; j <= 3; ++j) s.equarp[j] *= f2, s.pquarp[j] *= f2;
    }
  }
  s.xptfra[1] = xp;
  s.xptfra[2] = 1 - xp;
  // Target fraction.
  double xt = 0;
  if (s.lexplt && s.ixpxt <= 5) {
    const double xe = s.equart[1] / s.etrcms, xq = -s.pquart[1] / s.ppcms;
    xt = xq > 0.5 * xe ? 0.5 * (xe + xq) : xe;
  } else {
    xt = side_fraction(s.iqt, s.iqt[3] != 0, map ? 0.0 : s.xmntar, map ? 1.0 : s.xmxtar, s.xmtrmn);
    if (map) xt = s.xatarg + (s.xbtarg - s.xatarg) * xt;
    if (s.lexplt) {
      const double x0 = 0.5 * (s.equart[1] / s.etrcms - s.pquart[1] / s.ppcms);
      const double f1 = xt / x0, f2 = (1 - xt) / (1 - x0);
      s.equart[1] *= f1, s.pquart[1] *= f1;
      for (int j = 2; j <= 3; ++j) s.equart[j] *= f2, s.pquart[j] *= f2;
    }
  }
  s.xptfra[3] = xt;
  s.xptfra[4] = 1 - xt;
  for (int j = 1; j <= 4; ++j)
    if (!(s.xptfra[j] > 0.0 && s.xptfra[j] < 1.0)) return Step::retry;
  // Chain masses.
  if (s.lrealk) {
    for (int k = 1; k <= 2; ++k) {
      const double a = frac(s, k, 1), b = frac(s, k, 2);
      const double e = s.eprcms * a + s.etrcms * b, p = (a - b) * s.ppcms;
      if (e <= std::fabs(p)) return Step::retry;
      s.amchn[k] = std::sqrt((e - p) * (e + p));
      s.xchnsq[k] = s.amchn[k] / s.umo;
    }
    if (!correction_possible(2, 0, 0, s.xchnsq[1], s.xchnsq[2])) return Step::retry;
    correct(s, 1, 2);
  } else {
    for (int k = 1; k <= 2; ++k) s.xchnsq[k] = std::sqrt(frac(s, k, 1) * frac(s, k, 2));
  }
  // Spin choice of the candidates.
  if (c.lchspn) {
    double r = flrndm();
    for (int k = 1; k <= 2; ++k) {
      const int nb = std::abs(qquark.iqbchr(s.iqbj[k][1]) + qquark.iqbchr(s.iqbj[k][2]) +
                              qquark.iqbchr(s.iqbj[k][3]) + qquark.iqbchr(s.iqbj[k][4]));
      const double cc = nb != 0 ? d.b8korv : d.askorv;
      if (r < cc) {
        s.ichmnb[k] = s.ichmna[k];
        if (!c.l2ndmp) s.ichmnc[k] = s.ichmna[k];
        r = r / cc;
      } else {
        s.ichmna[k] = s.ichmnb[k];
        if (c.l2ndmp) s.ichmnc[k] = s.ichmnb[k];
        r = (1 - r) / (1 - cc);
      }
    }
  }
  const bool abar = s.ibproj < 0;
  for (int k = abar ? 2 : 1; k <= 2; ++k) {
    candidate_masses(s, k);
    if (!abar) collapse_candidates(s, k, k == 1 ? s.nlwmj1 : s.nlwmj2);
    const double extra = abar ? 0.3 : s.gaextr;
    s.amclow[k] = s.amlowc[k] + std::max(1.5 * width(s.ichmnc[k]), extra);
    s.xchnsq[k] = std::sqrt(frac(s, k, 1) * frac(s, k, 2));
    s.amchn[k] = s.xchnsq[k] * s.umo;
  }
  if (abar) {
    const bool annih_pair = s.iaiff != 0 && s.lannih;
    if (annih_pair) {
      candidate_masses(s, 1);
      const double mps = ampart(s.ifps2, 3);
      const double gv = width(s.ichmnb[1]);
      s.amclow[1] = std::max(mps + s.amfv + std::max(0.1, 1.5 * (gv + width(s.ifps2))),
                             s.amfv + std::max(0.3, 1.5 * gv));
      s.xchnsq[1] = std::sqrt(frac(s, 1, 1) * frac(s, 1, 2));
      s.amchn[1] = s.xchnsq[1] * s.umo;
      if (s.amff0 >= s.amchn[1]) {
        s.iqbj[1][1] = s.iaiff;
        s.iqbj[1][2] = 0;
        s.iqbj[1][3] = s.ifbsur;
        s.iqbj[1][4] = 0;
        s.lqbj[1][1] = s.lvlprj;
        s.lqbj[1][2] = false;
        s.lqbj[1][3] = s.lvltrg;
        s.lqbj[1][4] = false;
      } else {
        s.amlowa[1] = s.amlowb[1] = s.amlowc[1] = s.amclow[1] = s.amff0 - s.extrae;
      }
    } else if (s.umo > s.amlowa[2] + s.amff0) {
      s.amlowa[1] = s.amlowb[1] = s.amlowc[1] = s.amclow[1] = s.amff0 - s.extrae;
      s.xchnsq[1] = std::sqrt(frac(s, 1, 1) * frac(s, 1, 2));
      s.amchn[1] = s.xchnsq[1] * s.umo;
      if (!(s.amchn[1] > s.amff0) || !(s.amchn[2] > s.amlowa[2])) {
        if (s.ixpxt <= 4) return Step::retry;
        // Fractions drawn inside the allowed region.
        const double s1 = (s.amff0 / s.umo) * (s.amff0 / s.umo);
        const double s2 = (s.amlowa[2] / s.umo) * (s.amlowa[2] / s.umo);
        const double m = 0.5 * (1 + s1 - s2);
        const double w = sqrt0(1 - s1 / (m * m));
        double lo = std::max(s1, m * (1 - w));
        const double hi = std::min(m * (1 + w), 1.0);
        double omxp = lo + (hi - lo) * flrndm();
        int guard = 0;
        while (s1 / omxp > 1 - s2 / (1 - omxp)) {
          if (++guard > kMaxTransferDraws) return Step::retry;
          lo = omxp;
          omxp = lo + (hi - lo) * flrndm();
        }
        const double xpn = 1 - omxp;
        const double tlo = s1 / omxp, thi = 1 - s2 / xpn;
        const double omxt = tlo + (thi - tlo) * flrndm();
        s.xptfra[1] = xpn;
        s.xptfra[2] = omxp;
        s.xptfra[3] = 1 - omxt;
        s.xptfra[4] = omxt;
        for (int k = 1; k <= 2; ++k) {
          s.xchnsq[k] = std::sqrt(frac(s, k, 1) * frac(s, k, 2));
          s.amchn[k] = s.xchnsq[k] * s.umo;
        }
      }
    } else {
      return s.lmnmss ? Step::exchange : Step::reselect;
    }
  }
  return Step::ok;
}

// Classification of the chains into hadrons or chains to fragment, and the fraction fixes.
Step classify(TwoChain& s) {
  const bool first1 = flrndm() < 0.5;
  bool corrected = false;
  int first_hadron = 0;
  for (int n = 0; n < 2; ++n) {
    const int k = (n == 0) == first1 ? 1 : 2;
    s.amchn[k] = s.xchnsq[k] * s.umo;
    if (s.amlowa[k] > s.amchn[k]) return Step::retry;
    const double m = s.amchn[k];
    if (m <= s.amlowb[k]) {
      s.ichain[k] = s.ichmna[k];
      s.amchn[k] = s.amlowa[k];
      s.nnchn[k] = -1;
    } else if (m <= s.amlowc[k]) {
      s.ichain[k] = s.ichmnb[k];
      s.amchn[k] = s.amlowb[k];
      s.nnchn[k] = 1;
    } else if (m <= s.amclow[k]) {
      s.ichain[k] = s.ichmnc[k];
      s.amchn[k] = s.amlowc[k];
      s.nnchn[k] = s.ichmnc[k] != s.ichmnb[k] ? 10 : 1;
    } else {
      s.nnchn[k] = 0;
      s.amhdc[k][1] = s.amlowa[k];
      s.amhdc[k][2] = s.amlowb[k];
      s.amhdc[k][3] = s.amlowc[k];
    }
    if (s.nnchn[k] != 0) {
      s.xchnsq[k] = s.amchn[k] / s.umo;
      if (n == 0) {
        first_hadron = k;
        if (chncmm.lsuxkn) {
          const int o = 3 - k;
          if (!correction_possible(1, frac(s, k, 1), frac(s, k, 2), s.xchnsq[k], s.xchnsq[o]))
            return Step::retry;
          correct(s, k, 1);
          corrected = true;
        }
      }
    }
  }
  const bool h1 = s.nnchn[1] != 0, h2 = s.nnchn[2] != 0;
  if (h1 && h2) {
    if (!correction_possible(2, 0, 0, s.xchnsq[1], s.xchnsq[2])) return Step::retry;
    correct(s, 1, 2);
  } else if ((h1 || h2) && !corrected) {
    const int k = h1 ? 1 : 2, o = 3 - k;
    if (!correction_possible(1, frac(s, k, 1), frac(s, k, 2), s.xchnsq[k], s.xchnsq[o]))
      return Step::retry;
    correct(s, k, 1);
    s.amchn[o] = s.xchnsq[o] * s.umo;
  } else if (corrected) {
    const int o = 3 - first_hadron;
    s.amchn[o] = s.xchnsq[o] * s.umo;
  }
  // Chain kinematics in the centre of mass.
  const double pc = 0.5 * s.umo;
  for (int k = 1; k <= 2; ++k) {
    const double a = frac(s, k, 1), b = frac(s, k, 2);
    if (!(s.amchn[k] > 0.0)) return Step::retry;
    s.pchn[k] = (a - b) * pc;
    s.echn[k] = (a + b) * pc;
    s.etch[k] = s.pchn[k] / s.amchn[k];
    s.gamch[k] = s.echn[k] / s.amchn[k];
  }
  return Step::ok;
}

// ---- Chain transverse momenta and orientation ----

bool diquark_end(const TwoChain& s, int k) {
  int n = 0;
  for (int j = 1; j <= 4; ++j) n += s.iqbj[k][j] != 0;
  return n > 2;
}

// Lightest (or, with largest, heaviest) candidate mass of chain k.
double light_mass(const TwoChain& s, int k, bool largest = false) {
  if (s.nnchn[k] != 0) return s.amchn[k];
  const double* h = s.amhdc[k];
  return largest ? std::max({h[1], h[2], h[3]}) : std::min({h[1], h[2], h[3]});
}

void reflect_both(TwoChain& s) {
  s.ltrncm = !s.ltrncm;
  s.lch1rf = s.lch2rf = true;
}

void reflect_random(TwoChain& s, int opt) {
  s.ltrncm = !s.ltrncm;
  double r1 = 0.5, r2 = 0.5;
  if (opt == 4) {
    r1 = (s.umo - s.amchn[1]) / s.umo;
    r2 = (s.umo - s.amchn[2]) / s.umo;
  }
  if (flrndm() < r1) s.lch1rf = true;
  if (flrndm() < r2) s.lch2rf = true;
}

Step transverse(TwoChain& s) {
  const Inpdat& d = inpdat;
  const Chncmm& c = chncmm;
  const int n = std::abs(d.iptkxv);
  const int ie3flg = n / 1000000 % 10;
  s.nptflg = n / 10000 % 10;
  const int mptflg = n / 1000 % 10;
  const int lptflg = n / 100 % 10;
  const int iptflg = d.iptkxv % 100;
  const double pc = 0.5 * s.umo;
  double pend[3][3] = {};
  if (s.nptflg > 1)
    for (int k = 1; k <= 2; ++k) {
      pend[k][1] = frac(s, k, 1) * pc;
      pend[k][2] = frac(s, k, 2) * pc;
    }
  // Low-mass decisions and the width factor.
  double w = 1.0;
  if (c.llwmjv) {
    const int mlwmjv = c.ilwmjv % 1000 / 100;
    for (int k = 1; k <= 2; ++k) {
      if (s.nnchn[k] != 0)
        s.ilwch[k] = 2;
      else
        s.ilwch[k] =
            llwchn(s.iqbj[k][1], s.iqbj[k][2], s.iqbj[k][3], s.iqbj[k][4], s.amchn[k]) ? 1 : -1;
    }
    if (mlwmjv > 0) {
      const int a1 = s.ilwch[1], a2 = s.ilwch[2];
      const double w3 = d.w3korv;
      auto mixed = [&]() {
        const int m4 = mlwmjv % 4;
        return m4 == 0 ? 1.0 : m4 == 1 ? w3 : std::sqrt(w3);
      };
      double a = 0;
      if (a1 == 1 && a2 == 1)
        a = w3;
      else if (a1 == -1 && a2 == -1)
        a = 1;
      else if ((a1 == 2 && a2 == 2) || (a1 == 2 && a2 == 1) || (a1 == 1 && a2 == 2))
        a = mlwmjv <= 4 ? 1 : w3;
      else if ((a1 == 1 && a2 == -1) || (a1 == -1 && a2 == 1))
        a = mixed();
      else if ((a1 == 2 && a2 == -1) || (a1 == -1 && a2 == 2))
        a = mlwmjv <= 4 ? 1 : mixed();
      else
        flabrt("HDHDEV", "INVALID ILWCH1/ILWCH2");
      const double y = d.y3korv;
      if (!(a > 0.0)) {
        w = a;
      } else if (y > 5e-16) {
        double e = 1 / a - 1;
        if (y < s.umo) e *= std::exp(-(s.umo - y) * (s.umo - y) / (2 * y * y));
        w = 1 / (e + 1);
      } else if (y < -5e-16) {
        double ay = std::fabs(y);
        const bool sum = ay >= 1000;
        if (sum) ay -= 1000;
        double ep = 1 / a - 1;
        if (ay < s.umo && ay > 5e-16) ep *= std::exp(-(s.umo - ay) * (s.umo - ay) / (2 * ay * ay));
        const double e = sum ? ep * (s.amchn[1] + s.amchn[2]) / s.umo
                             : 2 * ep * std::min(s.amchn[1], s.amchn[2]) / s.umo;
        w = 1 / (e + 1);
      } else {
        w = a;
      }
    }
  } else {
    s.ilwch[1] = s.ilwch[2] = 0;
  }
  const double q = std::fabs(s.pchn[1]);
  double pt = 0, plngtd = q;
  bool hard = false;
  if (d.itchbj > 0) {
    if (hrsccm.ifhrsc > 0) flabrt("HDHDEV", "IFHRSC>0&&ITCHKXV>0 NOT YET IMPLEMENTED");
    if (d.itchbj == 2) rt::stop_error(" STOP:HDHDEV-ITCHBJ-OPTION-NOT-YET-IMPLEMENTED");
    if (d.itchbj != 1) rt::stop_error(" STOP:HDHDEV-UNKNOWN-ITCHBJ-OPTION");
    const int kf = s.pchn[1] > 0 ? 1 : 2;
    const double ef = s.echn[kf], mf = s.amchn[kf];
    const double tmax = 4 * s.pp0cms * q;
    const double t0 = s.amproj * s.amproj - 2 * (ef * s.eprcms - q * s.pp0cms) + mf * mf;
    const double el = std::log(s.umo * s.umo / (s.amchn[1] * s.amchn[2]));
    const double bb = (2 * d.bpchbj * el + d.b0chbj) * w;
    const double cc = (2 * d.cpchbj * el + d.c0chbj) * w * w;
    const double w0 = 1, w2 = 2 * cc / (bb * bb), w4 = 6 * (cc / (bb * bb)) * (cc / (bb * bb));
    const double h = bb * tmax < kExpLimit ? std::exp(-bb * tmax) : 0.0;
    double u = flrndm(), dd = 0;
    for (int guard = 0;; ++guard) {
      if (guard > kMaxTransferDraws) return Step::give_up;
      const double sw = u * (w0 + w2 + w4);
      if (sw < w0) {
        dd = -std::log(1 - (sw / w0) * (1 - h)) / bb;
        break;
      }
      double r[5];
      int nr = 0;
      if (sw < w0 + w2) {
        u = (sw - w0) / w2;
        nr = 3;
      } else {
        u = (sw - w0 - w2) / w4;
        nr = 5;
      }
      flrnlp(r, nr);
      double prod = 1;
      for (int j = 0; j < nr; ++j) prod *= 1 - r[j];
      const double t = -std::log(prod) / bb;
      if (t0 + t >= 0 && t0 + t <= tmax) {
        dd = t0 + t;
        break;
      }
    }
    const double omc = dd / (2 * s.pp0cms * q);
    const double cth = 1 - omc;
    pt = q * sqrt0((1 - cth) * (1 + cth));
    plngtd = q * cth;
    if (plngtd < 0) {
      if (mptflg <= 2)
        reflect_both(s);
      else if (mptflg <= 4)
        reflect_random(s, mptflg);
    }
  } else {
    if (lptflg != 0) rt::stop_error(" STOP:HDHDEV-ORIGINAL-PARTON-PT-NOT-YET-IMPLEMENTED");
    const double m1 = s.amchn[1], m2 = s.amchn[2];
    const int light = m1 <= m2 ? 1 : 2, heavy = 3 - light;
    const double mp = part.am(1);
    double ampt = 0, eptsam = 0, ptmax = 0;
    int ichpt = 0;
    const int aip = std::abs(iptflg);
    auto ipt_range = [&](int lo, int hi) { return iptflg >= lo && iptflg <= hi; };
    if (iptflg <= 2) {
      ichpt = light;
      eptsam = s.echn[light];
      ampt = eptsam > 2 * mp ? mp : std::min(m1, m2);
      ptmax = 1e30;
    } else if (ipt_range(3, 10)) {
      ampt = 0, ichpt = 0, eptsam = q, ptmax = q;
    } else if (ipt_range(11, 20)) {
      ampt = std::max(m1, m2);
      ichpt = light;
      eptsam = s.echn[heavy];
      ptmax = -(eptsam - ampt);
    } else if (ipt_range(21, 30)) {
      const double h1 = light_mass(s, 1, true), h2 = light_mass(s, 2, true);
      ampt = std::max(h1, h2);
      ichpt = h1 > h2 ? 1 : 2;
      eptsam = std::sqrt(ampt * ampt + q * q);
      ptmax = q;
    } else if (ipt_range(31, 40)) {
      ampt = std::min(m1, m2);
      ichpt = light;
      eptsam = s.echn[light];
      ptmax = -(eptsam - ampt);
    } else if (ipt_range(41, 50)) {
      const double h1 = light_mass(s, 1), h2 = light_mass(s, 2);
      ampt = std::min(h1, h2);
      ichpt = h1 < h2 ? 1 : 2;
      eptsam = std::sqrt(ampt * ampt + q * q);
      ptmax = q;
    } else if (ipt_range(51, 60)) {
      const double h1 = light_mass(s, 1), h2 = light_mass(s, 2);
      ampt = std::max(h1, h2);
      ichpt = h2 < h1 ? 1 : 2;
      eptsam = std::sqrt(ampt * ampt + q * q);
      ptmax = q;
    } else if (ipt_range(61, 70)) {
      ichpt = s.nnchn[heavy] != 0 ? heavy : light;
      ampt = s.amchn[ichpt];
      eptsam = s.echn[ichpt];
      ptmax = -(eptsam - ampt);
    } else if (ipt_range(71, 80)) {
      const double h1 = light_mass(s, 1), h2 = light_mass(s, 2);
      ampt = std::max(std::min(m1, m2), std::max(h1, h2));
      ichpt = m1 < m2 ? 1 : 2;
      eptsam = std::sqrt(ampt * ampt + q * q);
      ptmax = q;
    } else {
      flabrt("HDHDEV", "UNKNOWN IPTFLG OPTION");
    }
    const int jpt = ipt_range(3, 10) ? iptflg : aip % 10;
    double cs = std::fabs(d.c3korv);
    if (!(d.c3korv > 0 || ampt < 5e-16)) {
      const double mref = light_mass(s, ichpt);
      cs = std::fabs(d.c3korv) * ampt / mref;
    }
    if (d.z3korv < -5e-16) {
      double z = std::fabs(d.z3korv);
      if (z < 1000) {
        cs += z - 4 * z * std::min(m1, m2) / s.umo;
      } else {
        z -= 1000;
        cs += z - 2 * z * (m1 + m2) / s.umo;
      }
    }
    double b = w * cs * d.b3korv;
    double e = 0;
    if (ie3flg != 2) e = d.e3korv >= 0 ? d.e3korv * cs * cs : d.e3korv;
    if (std::fabs(d.f3korv - 1) > 2e-15) {
      const bool d1 = diquark_end(s, 1), d2 = diquark_end(s, 2);
      if (d1 && d2)
        b *= d.f3korv;
      else if (d1 != d2 && flrndm() < 0.5)
        b *= d.f3korv;
    }
    bool soft = true;
    if (hrsccm.ifhrsc != 0) {
      const double p = prhrsc(b, q, ampt, m1, m2, s.umo);
      if (flrndm() < p) {
        soft = false;
        hard = true;
        const double sh = s2scrh((hrsccm.pahrsc / q) * (hrsccm.pahrsc / q));
        plngtd = (1 - 2 * sh) * q;
        pt = 2 * q * std::sqrt((1 - sh) * sh);
        const int mp2 = hrsccm.ifhrsc % 100 / 10;
        if (plngtd < 0) {
          if (mp2 <= 1) {
            s.ltrncm = !s.ltrncm;
            s.lch1rf = s.lch2rf = false;
          } else if (mp2 == 2) {
            reflect_both(s);
          } else if (mp2 <= 4) {
            reflect_random(s, mp2);
          }
        }
      }
    }
    if (soft) {
      for (int guard = 0;; ++guard) {
        if (guard > kMaxTransferDraws) return Step::give_up;
        double es = 0, pm = ptmax;
        plngtd = q;
        pt = ptintr(b, e, ampt, eptsam, es, pm, plngtd, jpt);
        if (!(mptflg == 1 && plngtd < 0)) break;
      }
      if (plngtd < 0) {
        if (mptflg == 2)
          reflect_both(s);
        else if (mptflg == 3 || mptflg == 4)
          reflect_random(s, mptflg);
      }
    }
  }
  double sph = 0, cph = 1;
  sfecfe(sph, cph);
  double px = pt * cph, py = pt * sph;
  const double p1 = s.pchn[1], p2 = s.pchn[2];
  while ((p1 * p1 - pt * pt <= 0 || p2 * p2 - pt * pt <= 0) && pt > 5e-16) {
    const double f = hard ? 0.999 : 0.75;
    px *= f, py *= f, pt *= f;
  }
  s.ptx[1] = px, s.pty[1] = py;
  s.ptx[2] = -px, s.pty[2] = -py;
  s.ptz[1] = std::copysign(sqrt0(p1 * p1 - pt * pt), p1);
  s.ptz[2] = std::copysign(sqrt0(p2 * p2 - pt * pt), p2);
  for (int k = 1; k <= 2; ++k) {
    s.etv[k][0] = s.ptx[k] / s.amchn[k];
    s.etv[k][1] = s.pty[k] / s.amchn[k];
    s.etv[k][2] = s.ptz[k] / s.amchn[k];
    const double pv[3] = {s.ptx[k], s.pty[k], s.ptz[k]};
    const double pk = std::fabs(s.pchn[k]);
    for (int j = 0; j < 3; ++j) {
      if (s.nptflg == 2 && pk > 0) {
        s.pnd[k][1][j] = pv[j] * pend[k][1] / pk;
        s.pnd[k][2][j] = pv[j] * pend[k][2] / pk;
      } else if (s.nptflg == 3 && pk > 0) {
        const bool lng = j == 2;
        s.pnd[k][1][j] = pv[j] * (lng ? pend[k][1] : pend[k][2]) / pk;
        s.pnd[k][2][j] = pv[j] * (lng ? pend[k][2] : pend[k][1]) / pk;
      } else {
        s.pnd[k][1][j] = s.pnd[k][2][j] = 0.5 * pv[j];
      }
    }
  }
  return Step::ok;
}

// ---- Event body ----

// Hadronises chain k and writes its products to auxpar from entry naux; returns their number.
int make_chain(TwoChain& s, int k, int naux) {
  int ihad = 0;
  if (s.nnchn[k] != 0) {
    parjet(ihad, s.ichain[k], s.amchn[k]);
  } else {
    int ichtau = 0;
    clkxvt(ihad, s.iqbj[k][1], s.iqbj[k][2], s.iqbj[k][3], s.iqbj[k][4], s.lqbj[k][1], s.lqbj[k][2],
           s.lqbj[k][3], s.lqbj[k][4], s.amchn[k], false, false, ichtau, s.ptx[k], s.pty[k],
           s.ilwch[k]);
    if (k == 1 ? s.lch1rf : s.lch2rf)
      for (int i = 1; i <= ihad; ++i) finpar.pzf(i) = -finpar.pzf(i);
  }
  if (s.nptflg < 0) rt::stop_error(" STOP:HDHDEV-NPTFLG-OPTION-NOT-YET-IMPLEMENTED");
  if (s.nptflg == 1)
    lortra(ihad, naux, s.gamch[k], s.etv[k][0], s.etv[k][1], s.etv[k][2]);
  else
    lrbsch(ihad, naux, s.amchn[k], s.ptx[k], s.pty[k], s.ptz[k], s.pnd[k][1][0], s.pnd[k][1][1],
           s.pnd[k][1][2]);
  return ihad;
}

void give_up(int& nhad) {
  rt::write_l(lunerr, " *** Hdhdev: no acceptable event within the loop bounds, resampled ***");
  cmblnc.lresmp = true;
  cmsres.nres = cmsres.nres0;
  nhad = 0;
}

// Frame, totals and the event loop, after the sides have been set.
void event_body(TwoChain& s, int& nhad) {
  Cmsres& cr = cmsres;
  Auxpar& a = auxpar;
  Hadpar& h = hadpar;
  const Chncmm& c = chncmm;
  constexpr double epseps = 1e-9;
  s.xmtrmn = std::min(c.fslmtr / s.umo, 1.0 / 3.0);
  // Low-mass options of the call.
  if (!c.llwmjv) {
    s.nlwmj1 = s.nlwmj2 = 0;
    s.gaextr = 0.3;
  } else {
    const int nlwmjv = c.ilwmjv % 10000 / 1000, nnlwmj = c.ilwmjv % 100000 / 10000;
    const bool vv = s.kind == Kind::vv;
    if (nnlwmj >= 2 && vv) {
      s.nlwmj1 = s.nlwmj2 = 0;
      s.gaextr = 0.3;
    } else {
      if (!(nnlwmj == 1 && vv)) {
        if (nlwmjv >= 5 && nlwmjv <= 8) {
          double u = flrndm();
          if (u < 0.5) {
            s.nlwmj1 = nlwmjv - 4;
            u = 2 * u;
          } else {
            s.nlwmj1 = 0;
            u = 2 * (u - 0.5);
          }
          s.nlwmj2 = u < 0.5 ? nlwmjv - 4 : 0;
        } else if (nlwmjv == 9) {
          s.nlwmj1 = s.nlwmj2 = 0;
        } else {
          s.nlwmj1 = s.nlwmj2 = nlwmjv;
        }
      }
      s.gaextr = nlwmjv % 2 == 1 ? flrndm() * c.gaexwd + c.gaext0 + part.am(23) : 0.3;
    }
  }
  // Totals.
  s.ibtot = s.ibproj + s.ibtarg;
  int ech = 0;
  s.istot = 0;
  for (int j = 1; j <= 3; ++j) {
    ech += qquark.iqechr(s.iqp[j]) + qquark.iqechr(s.iqt[j]);
    s.istot += qquark.iqschr(s.iqp[j]) + qquark.iqschr(s.iqt[j]);
  }
  s.ichtot = ech / 3;
  // Frame.
  if (s.llabfr) {
    s.gamcm = (s.etarg + s.eproj) / s.umo;
    s.bgcm = (s.pproj + s.ptarg) / s.umo;
    for (int j = 1; j <= 3; ++j) {
      if (s.lexplp) {
        const double e = s.equarp[j], p = s.pquarp[j];
        s.equarp[j] = s.gamcm * e - s.bgcm * p;
        s.pquarp[j] = s.gamcm * p - s.bgcm * e;
      }
      if (s.lexplt) {
        const double e = s.equart[j], p = s.pquart[j];
        s.equart[j] = s.gamcm * e - s.bgcm * p;
        s.pquart[j] = s.gamcm * p - s.bgcm * e;
      }
    }
  } else {
    s.gamcm = 1;
    s.bgcm = 0;
  }
  const double mp2 = s.amproj * s.amproj, mt2 = s.amtarg * s.amtarg;
  s.eprcms = (s.umo * s.umo + mp2 - mt2) / (2 * s.umo);
  s.pp0cms = sqrt0((s.eprcms - s.amproj) * (s.eprcms + s.amproj));
  s.etrcms = s.umo - s.eprcms;
  s.ppcms = s.pp0cms;
  if (!s.llabfr) {
    s.eproj = s.eprcms;
    s.pproj = s.pp0cms;
    s.etarg = s.umo - s.eprcms;
    s.ptarg = -s.pp0cms;
  }
  // Event loop.
  for (int pass = 0;; ++pass) {
    if (pass >= kMaxPasses) {
      give_up(nhad);
      return;
    }
    for (int k = 1; k <= 2; ++k)
      for (int j = 1; j <= 4; ++j) s.iqbj[k][j] = 0, s.lqbj[k][j] = false;
    cr.nres = cr.nres0;
    s.nnchn[1] = s.nnchn[2] = 0;
    choose_partons(s);
    s.iammnm = 0;
    if (!compose_with_retries(s)) continue;
    sampling_limits(s);
    s.ixpxt = 0;
    bool ready = false, restart = false;
    for (int nsel = 0; !ready && !restart;) {
      Step st = fraction_attempt(s);
      if (st == Step::ok) st = classify(s);
      switch (st) {
      case Step::ok: ready = true; break;
      case Step::retry: break;
      case Step::exchange:
        if (!flavour_exchange(s)) return;
        [[fallthrough]];
      case Step::reselect:
        if (++nsel > kMaxReselections) {
          restart = true;
          break;
        }
        s.lmnmss = true;
        s.lannih = true;
        if (!compose_with_retries(s)) {
          restart = true;
          break;
        }
        sampling_limits(s);
        s.ixpxt = 0;
        break;
      default: restart = true; break;
      }
    }
    if (restart) continue;
    const Step tr = transverse(s);
    if (tr == Step::give_up) {
      give_up(nhad);
      return;
    }
    // The two chains.
    const int n1 = make_chain(s, 1, 1);
    cr.nres1 = n1;
    const int n2 = make_chain(s, 2, n1 + 1);
    cr.nres2 = n2;
    int naux = n1 + n2;
    // Elastic rejection.
    if (s.nnchn[1] != 0 && s.nnchn[2] != 0 && !s.lexplp && !s.lexplt && !cmblnc.levdif &&
        ((s.ichain[1] == s.kproj && s.ichain[2] == s.ktarg) ||
         (s.ichain[1] == s.ktarg && s.ichain[2] == s.kproj))) {
      if (++s.kelsct <= 9) continue;
      write_both(" *** Hdhdev: elastic selected", s.kproj, s.ktarg, s.ichain[1], s.ichain[2]);
    }
    // Centre-of-mass list.
    chklst("HDHDEV", "cmsres", cr.nres0 + naux, Cmsres::mxres);
    for (int i = 1; i <= naux; ++i) {
      if (s.ltrncm) a.pza(i) = -a.pza(i);
      const int j = cr.nres0 + i;
      cr.pxr(j) = a.pxa(i);
      cr.pyr(j) = a.pya(i);
      cr.pzr(j) = a.pza(i);
      cr.her(j) = a.hepa(i);
      cr.amr(j) = a.ama(i);
      cr.ichr(j) = a.icha(i);
      cr.ibarr(j) = a.ibara(i);
      cr.nrer(j) = a.nrea(i);
      chcmsr.anr(j) = chaxpr.ana(i);
      a.ichnfa(3, i) = j;
      cr.ichnr(1, j) = a.ichnfa(1, i);
      cr.ichnr(2, j) = a.ichnfa(2, i);
      cr.ichnr(3, j) = j;
    }
    cr.nres = cr.nres0 + naux;
    // Decays.
    decaux(naux, 2);
    parevt.lchdcr = false;
    bool lissu = true, again = false;
    for (int i = 1; i <= naux; ++i) {
      const int cc = code_of(a.nrea(i));
      if (cc < 1 || cc > 64) {
        rt::write_l(lunerr, " Hdhdev: Ijnrea = 0, > 64 !!", cc, a.nrea(i), i, a.hepa(i));
        lissu = false;
        parevt.lchdcr = true;
        again = true;
      } else if (parevt.lchdcy && part.iptype(cc) >= 12 && part.iptype(cc) <= 22) {
        lissu = false;
        parevt.lchdcr = true;
        again = true;
      }
    }
    if (again && parevt.lchdcy) decaux(naux, 3);
    chklst("HDHDEV", "hadpar", naux, Hadpar::mxhad);
    double es = 0, pxs = 0, pys = 0, pzs = 0;
    int iccu = 0, ibbu = 0, issu = 0;
    for (int i = 1; i <= naux; ++i) {
      double px = a.pxa(i), py = a.pya(i), pz = a.pza(i), e = a.hepa(i);
      if (s.llabfr) {
        const double ee = s.gamcm * e + s.bgcm * pz;
        pz = s.gamcm * pz + s.bgcm * e;
        e = ee;
        const double p2 = px * px + py * py + pz * pz;
        const double m = a.ama(i);
        if (p2 * p2 > 1e-5 * m * m) {
          const double f = std::sqrt(std::max((e - m) * (e + m), 0.0) / p2);
          px *= f, py *= f, pz *= f;
        }
      }
      h.pxh(i) = px, h.pyh(i) = py, h.pzh(i) = pz, h.heph(i) = e;
      h.amh(i) = a.ama(i);
      h.ichh(i) = a.icha(i);
      h.ibarh(i) = a.ibara(i);
      h.nreh(i) = a.nrea(i);
      chhdpr.anh(i) = chaxpr.ana(i);
      for (int w = 1; w <= 3; ++w) h.ichnh(w, i) = a.ichnfa(w, i);
      es += e, pxs += px, pys += py, pzs += pz;
      iccu += h.ichh(i);
      ibbu += h.ibarh(i);
      const int cc = code_of(h.nreh(i));
      if (cc == 12 || cc == 19) {
        lissu = false; // a long- or short-lived neutral kaon has no definite strangeness
      } else if (cc >= 1 && cc <= 64) {
        for (int j = 1; j <= 3; ++j) issu += qquark.iqschr(qquark.mquark(j, cc));
      } else {
        if (parevt.lchdcy)
          write_both(" Hdhdev: Ijnreh = 0, > 64 after decay!!", cc, h.nreh(i), i, h.heph(i));
        lissu = false;
        parevt.lchdcr = true;
      }
    }
    nhad = naux;
    if (s.llabfr) {
      for (int j = cr.nres0 + 1; j <= cr.nres; ++j) {
        const double ee = s.gamcm * cr.her(j) + s.bgcm * cr.pzr(j);
        cr.pzr(j) = s.gamcm * cr.pzr(j) + s.bgcm * cr.her(j);
        cr.her(j) = ee;
        const double p2 = cr.pxr(j) * cr.pxr(j) + cr.pyr(j) * cr.pyr(j) + cr.pzr(j) * cr.pzr(j);
        const double m = cr.amr(j);
        if (p2 * p2 > 1e-5 * m * m) {
          const double f = std::sqrt(std::max((ee - m) * (ee + m), 0.0) / p2);
          cr.pxr(j) *= f, cr.pyr(j) *= f, cr.pzr(j) *= f;
        }
      }
    }
    const char* what = nullptr;
    if (iccu != s.ichtot)
      what = " Hdhdev: charge conservation failure: ";
    else if (ibbu != s.ibtot)
      what = " Hdhdev: baryon conservation failure: ";
    else if (issu != s.istot && lissu)
      what = " Hdhdev: strangeness conservation failure: ";
    if (what != nullptr) {
      write_both(what, " ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT", iccu, s.ichtot, ibbu, s.ibtot, issu,
                 s.istot);
      cmblnc.lresmp = true;
    }
    const double et = s.eproj + s.etarg, pn = s.umo + s.pproj;
    if (std::fabs(es - s.etarg - s.eproj) / et <= epseps && std::fabs(pxs) / pn <= epseps &&
        std::fabs(pys) / pn <= epseps && std::fabs(pzs - s.pproj - s.ptarg) / pn <= epseps) {
      if (cmblnc.lresmp) cr.nres = cr.nres0;
      return;
    }
  }
}

// Side set-up of a hadron.
void hadron_side(int kp, int* iq, int& ib) {
  const int c = code_of(kp);
  for (int j = 1; j <= 3; ++j) iq[j] = (c >= 1 && c <= 64) ? qquark.mquark(j, c) : 0;
  ib = part.ibar(kp);
}

// Side set-up of a parton system: the baryon number from the third code, a leading antiquark
// of a two-parton system moved behind its quark.
void parton_side(int q1, int q2, int q3, double e1, double e2, double e3, double p1, double p2,
                 double p3, int* iq, double* eq, double* pq, int& ib, double& e, double& p,
                 double& am) {
  iq[1] = q1, iq[2] = q2, iq[3] = q3;
  eq[1] = e1, eq[2] = e2, eq[3] = e3;
  pq[1] = p1, pq[2] = p2, pq[3] = p3;
  if (q3 != 0) {
    ib = q3 > 0 ? 1 : -1;
  } else {
    if (q1 < 0) {
      std::swap(iq[1], iq[2]);
      std::swap(eq[1], eq[2]);
      std::swap(pq[1], pq[2]);
    }
    ib = 0;
    eq[3] = pq[3] = 0;
  }
  e = eq[1] + eq[2] + eq[3];
  p = pq[1] + pq[2] + pq[3];
  const double m2 = (e - p) * (e + p);
  am = m2 > 0 ? std::sqrt(m2) : 0.0;
}

void start(TwoChain& s, Kind kind, double umo, bool llabfr, bool lvlprj, bool lvltrg) {
  s.kind = kind;
  s.umo = umo;
  s.llabfr = llabfr;
  s.lvlprj = lvlprj;
  s.lvltrg = lvltrg;
  s.lexplp = kind != Kind::vv;
  s.lexplt = kind == Kind::ss;
  s.lrealk = kind == Kind::vv ? chncmm.lrealx : true;
  cmsres.nres0 = cmsres.nres;
  s.kelsct = 0;
  s.lch1rf = s.lch2rf = false;
  s.ltrncm = false;
  s.lmnmss = false;
  s.iaiff = 0;
}

void target_hadron(TwoChain& s, int kktarg) {
  s.ktarg = kktarg;
  hadron_side(kktarg, s.iqt, s.ibtarg);
  s.amtarg = part.am(kktarg);
  if (s.llabfr) {
    s.etarg = s.amtarg;
    s.ptarg = 0;
  } else {
    s.etarg = s.ptarg = -1e30;
  }
}

} // namespace

void hdhdev(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo,
            double /*crndst*/, bool llabfr, bool lvlprj, bool lvltrg) {
  TwoChain& s = tc;
  start(s, Kind::vv, umo, llabfr, lvlprj, lvltrg);
  if (kkproj == kktarg) s.ltrncm = flrndm() >= 0.5;
  s.kproj = kkproj;
  hadron_side(kkproj, s.iqp, s.ibproj);
  if (llabfr) {
    s.eproj = eeproj;
    s.pproj = ppproj;
    s.amproj = sqrt0((eeproj - ppproj) * (eeproj + ppproj));
  } else {
    s.amproj = part.am(kkproj);
    s.eproj = s.pproj = -1e30;
  }
  target_hadron(s, kktarg);
  event_body(s, nhad);
}

void seavev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int kktarg, double umo, double /*crndst*/,
            bool llabfr, bool lvlprj, bool lvltrg) {
  TwoChain& s = tc;
  start(s, Kind::sv, umo, llabfr, lvlprj, lvltrg);
  s.kproj = 0;
  parton_side(iqp1, iqp2, iqp3, eqp1, eqp2, eqp3, pqp1, pqp2, pqp3, s.iqp, s.equarp, s.pquarp,
              s.ibproj, s.eproj, s.pproj, s.amproj);
  target_hadron(s, kktarg);
  event_body(s, nhad);
}

void seasev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3,
            double pqp1, double pqp2, double pqp3, int iqt1, int iqt2, int iqt3, double eqt1,
            double eqt2, double eqt3, double pqt1, double pqt2, double pqt3, double umo,
            double /*crndst*/, bool llabfr, bool lvlprj, bool lvltrg) {
  TwoChain& s = tc;
  start(s, Kind::ss, umo, llabfr, lvlprj, lvltrg);
  s.kproj = s.ktarg = 0;
  parton_side(iqp1, iqp2, iqp3, eqp1, eqp2, eqp3, pqp1, pqp2, pqp3, s.iqp, s.equarp, s.pquarp,
              s.ibproj, s.eproj, s.pproj, s.amproj);
  parton_side(iqt1, iqt2, iqt3, eqt1, eqt2, eqt3, pqt1, pqt2, pqt3, s.iqt, s.equart, s.pquart,
              s.ibtarg, s.etarg, s.ptarg, s.amtarg);
  event_body(s, nhad);
}

double prhrsc(double bslope, double ptot, double ampt, double amch1, double amch2, double sqrts) {
  const Hrsccm& h = hrsccm;
  const double bpt = ptot * bslope;
  if (bpt < 1e-6 && bslope > 5e-16) return 0.0;
  const int hund = h.ifhrsc % 1000 / 100;
  const double pa2 = h.pahrsc * h.pahrsc, pj2 = h.pjhrsc * h.pjhrsc;
  const double rq = (h.pahrsc / ptot) * (h.pahrsc / ptot) + 4;
  const double expbpt = std::exp(-bpt);
  double e = 0, prexpn = 0;
  if (hund > 0 && ampt > 5e-16) {
    if (h.pjhrsc < ampt)
      e = 16 * (bslope / ampt) * std::exp(-bslope * pj2 / (2 * ampt)) * (pj2 + pa2) * (pj2 + pa2) /
          (pa2 * rq);
    else
      e = 2 * (bslope / h.pahrsc) * (bslope / h.pahrsc) * std::exp(-bslope * h.pjhrsc) *
          (pj2 + pa2) * (pj2 + pa2) / rq;
    if (ptot < ampt) {
      prexpn = 1 - std::exp(-bslope * ptot * ptot / (2 * ampt));
    } else {
      const double exbtsq = std::exp(-bslope * ampt / 2), prexsq = 1 - exbtsq;
      const double bat = bslope * ampt, expbat = std::exp(-bat);
      const double prexan = 1 - expbat - bat * expbat;
      const double expcor = prexsq - prexan;
      prexpn = (prexsq + 1 - expbpt - bpt * expbpt - prexan) / (expcor + 1);
    }
  } else {
    prexpn = 1 - expbpt - bpt * expbpt;
    e = 2 * (bslope / h.pahrsc) * (bslope / h.pahrsc) * std::exp(-bslope * h.pjhrsc) * (pj2 + pa2) *
        (pj2 + pa2) / rq;
  }
  if (h.xehrsc > 5e-16) {
    double x = 0;
    switch (h.ifhrsc % 10000 / 1000) {
    case 0: x = 1 - 2 * ptot / sqrts; break;
    case 1: x = 2 * std::min(amch1, amch2) / sqrts; break;
    case 2: x = (amch1 + amch2) / sqrts; break;
    case 3: x = 2 * ptot / sqrts; break;
    case 4: {
      const double r = ampt / sqrts;
      x = 2 * r / (r * r + 1);
      break;
    }
    default: flabrt("PRHRSC", "UNKNOWN OPTION");
    }
    e *= std::pow(1 - x, h.xehrsc);
  }
  const double den = prexpn + e;
  return den > 0 ? e / den : 0.0;
}

double s2scrh(double chscsq) {
  const double r = flrndm();
  return r * chscsq / (4 * (1 - r) + chscsq);
}

} // namespace voran
