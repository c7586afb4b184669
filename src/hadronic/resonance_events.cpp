// The low-energy resonance model of one hadron-nucleon collision (target nucleon at rest): the
// reaction channel is drawn from the tabulated channel weights, interpolated in the invariant
// mass, corrected at the channel thresholds and reduced by the caller's channel switches; the
// one or two primary products get their masses and two-body kinematics; every product above
// the stability limit is decayed through the model's decay table, level by level, on a stack.
// The stable products end in finlsp, the primary products and every decay in hadflg.
#include <array>
#include <cmath>

#include "decay/hadron_decay.hpp"
#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/finlsp.hpp"
#include "records/iounit.hpp"
#include "records/metlsp.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int nstab = 28;                // last index that is stable in the model
constexpr double kAmProton = 0.93827231; // the standard proton mass of the tables, GeV
constexpr int kMaxFinal = 100;           // products of one event
// Channel choices repeated without counting an attempt (rejected decays of a formed state,
// baryon pairs with modified masses).  A reaction whose choices are kept with a probability
// below 50 / kMaxRechoose fails before the first choice, so the bound is a last guard only.
constexpr int kMaxRechoose = 100000;

bool nucleon(int k) { return k == 1 || k == 8; }
bool pion(int k) { return k == 13 || k == 14 || k == 23; }
bool hyperon(int k) { return k == 17 || k == 20 || k == 21 || k == 22; }

// What the caller of a stage does next.
enum class Next { Done, Counted, Rechoose, Inner, Outer, Fail };

// Working state of one call.
struct Event {
  int n = 0, itta = 0;
  double plab = 0, elab = 0, cx = 0, cy = 0, cz = 1;
  int ire = 0, ielsct = 0, ie = 0;
  double amt = 0, amn = 0, sqrss = 0, si = 0;
  bool ianth = false; // table masses modified by the caller
  double echan = 0;   // energy of the channel weights
  double ecm = 0, pcm = 0, gam = 1, bgam = 0;
  int kelflg = 0, kcxflg = 0, kstflg = 0, kanflg = 0, kinflg = 0;
  bool lncncr = false, lpincr = false;
  double reduel = 1, reducx = 1, redusx = 1;
  bool letasw = false;
  int iatmpt = 0;
  int nrechoose = 0;
  int nch = 0, ielcha = 1; // channels of the reaction, position of this entrance's elastic one
};

std::array<int, 41> ikik{};
std::array<double, 41> wchann{}, wcumch{};
std::array<double, 41> waccj{}; // running total of the open weights after each position
std::array<int, mxrsdc + 1> ist2rs{};

// Baryon count of the products of a particle's decay channels (see the annihilation flag).
int decay_baryons(int p) {
  const Abltis& ab = abltis;
  int s = 0;
  for (int k = ab.k1(p); k <= ab.k2(p); ++k)
    for (int j = 1; j <= 3; ++j) {
      const int q = spltcm.nzk(k, j);
      if (q > 0) s += std::abs(ab.ibar(q));
    }
  return s;
}

bool has_channels(int p) { return p != 0 && abltis.k1(p) <= abltis.k2(p); }

int channel_baryons(int a, int b) {
  if (has_channels(a)) {
    const int s = decay_baryons(a);
    if (s > 0) return s;
  }
  if (b > 0 && has_channels(b)) return decay_baryons(b);
  return 0;
}

double reduction(int flag, double f) { return flag < 0 ? f : (flag == 0 ? 1.0 : 0.0); }

// Channel weights of the entrance at the present energy, position by position, after the
// threshold corrections and the caller's switches.  No random number is drawn: the weights are
// the same for every channel choice of one call.
void channel_weights(Event& ev) {
  const Reac& rc = reac;
  const Redver& rv = redver;
  const Abltis& ab = abltis;
  const int ire = ev.ire;
  const int first = rv.ieii(ire) + 1, last = rv.ieii(ire + 1);
  const int np = last - first + 1;
  const int nch = rv.ikii(ire + 1) - rv.ikii(ire);
  const int c0 = rv.ikii(ire);
  ev.nch = nch;
  // Energy capped one grid step above the last point; bracketing points.
  double e = std::min(ev.echan, 2 * rc.umo(last) - rc.umo(last - 1));
  const double e1 = rc.umo(ev.ie - 1), e2 = rc.umo(ev.ie);
  // Elastic and charge-exchange positions of this entrance.
  for (int j = 1; j <= nch; ++j) ikik[j] = j;
  const int f1 = rc.nrk(1, c0 + 1), f2 = rc.nrk(2, c0 + 1);
  int ielcha = 1, icxcha = hadflg.ikchxg(ire);
  if (std::min(f1, f2) + 1000 * std::max(f1, f2) != ev.ielsct) {
    ielcha = hadflg.ikchxg(ire);
    icxcha = 1;
    std::swap(ikik[1], ikik[ielcha]);
  }
  ev.ielcha = ielcha;
  // Reduction factors.
  const double x = ev.plab / 0.6;
  const double f = (ab.ibar(ev.n) != 0 ? 1.6 : 0.8) * x / (1 + x * x);
  ev.reduel = reduction(ev.kelflg, f);
  ev.reducx = reduction(ev.kcxflg, f);
  ev.redusx = reduction(ev.kstflg, f);
  // Running weights.
  double waccum = 1.0, c2 = 0.0, c1 = 0.0;
  wcumch[0] = 0.0;
  const int pe = ev.ie - first + 1; // 1-based point within the reaction
  const int pe1 = ev.ie == first + 1 ? pe : pe - 1;
  for (int j = 1; j <= nch; ++j) {
    const int ik = ikik[j];
    const int base = rv.irii(ire) + (j - 1) * np;
    const double w2 = rc.si(base + pe) - c2;
    const double w1 = rc.si(base + pe1) - c1;
    if (w1 + w2 <= 5e-16) {
      wchann[j] = 0;
    } else {
      // two points at one energy leave no interval: the upper value
      const double w0 = e2 > e1 ? w1 + (e - e1) * (w2 - w1) / (e2 - e1) : w2;
      c2 += w2;
      c1 += w1;
      const double t = rv.thresh(c0 + ik);
      if (e <= t) {
        wchann[j] = 0;
        waccum -= w0;
      } else {
        const double ed = std::max(e1, t);
        double w = e2 > ed ? w1 + (e - ed) * (w2 - w1) / (e2 - ed) : w2;
        if (!(w >= 0)) w = 0;
        waccum -= w0 - w;
        const int a = rc.nrk(1, c0 + ik), b = rc.nrk(2, c0 + ik);
        double keep = 1.0;
        bool by_kinflg = false;
        if (ik == ielcha && ev.kelflg != 0) {
          keep = ev.kelflg < 0 ? ev.reduel : 0.0;
        } else if (ik == icxcha && ev.kcxflg != 0) {
          keep = ev.kcxflg < 0 ? ev.reducx : 0.0;
        } else if ((ev.n == 16 || ev.n == 25) && ev.kstflg != 0) {
          if (pion(b) && hyperon(a)) {
            keep = ev.kstflg < 0 ? ev.redusx : 0.0;
          } else if (ev.kinflg != 0) {
            keep = 0.0;
            by_kinflg = true;
          }
        } else if ((ev.n == 2 || ev.n == 9) && ev.kanflg != 0) {
          if (channel_baryons(a, b) == 0) {
            keep = ev.kanflg > 0 ? 0.0 : 1.0;
          } else if (ev.kinflg != 0) {
            keep = 0.0;
            by_kinflg = true;
          }
        }
        if (by_kinflg && (ev.kelflg < 1 || ev.kcxflg < 1 || ev.kstflg < 1 || ev.kinflg < 1))
          flabrt("TOSKUV", "KELFLG/KCXFLG/KSTFLG/KINFLG<=0");
        waccum -= w * (1.0 - keep);
        wchann[j] = w * keep;
      }
    }
    wcumch[j] = wcumch[j - 1] + wchann[j];
    waccj[j] = waccum;
  }
}

// Channel choice from the weights of channel_weights: the channel identity (1-based within the
// reaction).  The selection is tested after every position against the open total so far.
int choose_channel(const Event& ev) {
  const double xi = flrndm();
  int chosen = 0;
  for (int j = 1; j <= ev.nch && chosen == 0; ++j) {
    const double r = xi * waccj[j];
    if (r < wcumch[j - 1]) {
      for (int k = 1; k < j; ++k)
        if (r < wcumch[k]) {
          chosen = k;
          break;
        }
    } else if (r < wcumch[j]) {
      chosen = j;
    }
  }
  if (chosen == 0) {
    rt::write_l(iounit::lunerr, " **** Toskuv: elastic channel selected when", " prohibited ! ****",
                ev.n, ev.itta, ev.elab, ev.plab);
    return ev.ielcha;
  }
  return ikik[chosen];
}

// Acceptance of the first two-body decay (pa, pb) of a formed single state: a decay back into
// the entrance state, into strangeness exchange or into charge exchange is kept with the
// probability of that channel's switch.  `stop` names a decay that must not exist in the tables
// (the projectile itself beside a nucleon other than the target).
double formed_decay_keep(const Event& ev, int pa, int pb, const char*& stop) {
  const Abltis& ab = abltis;
  stop = nullptr;
  if ((pa == ev.n && pb == ev.itta) || (pa == ev.itta && pb == ev.n)) return ev.reduel;
  if ((ev.n == 16 || ev.n == 25) && ((pion(pa) && hyperon(pb)) || (pion(pb) && hyperon(pa))))
    return ev.redusx;
  if ((nucleon(pa) && pa != ev.itta) || (nucleon(pb) && pb != ev.itta)) {
    const int p = nucleon(pa) && pa != ev.itta ? pb : pa;
    if (ab.ibar(p) == ab.ibar(ev.n)) {
      const char* why = nullptr;
      if (pion(p) && pion(ev.n))
        why = "PIONS:ITP=N";
      else if ((p == 15 || p == 24) && (ev.n == 15 || ev.n == 24))
        why = "KAONS:ITP=N";
      else if ((p == 16 || p == 25) && (ev.n == 16 || ev.n == 25))
        why = "KAONBARS:ITP=N";
      else if ((p == 2 || p == 9) && (ev.n == 2 || ev.n == 9))
        why = "AP/AN:ITP=N";
      if (why != nullptr) {
        if (p == ev.n) stop = why;
        return ev.reducx;
      }
    }
  }
  return 1.0;
}

// Probability that a choice of the channel with products a, b is not rejected and chosen again.
// Two products are always kept, except baryon pairs while the table masses are modified; a
// formed single state is kept when its first decay is: each decay channel counts with its
// branching ratio and its acceptance (a single product is followed through its own decays).  A
// decay that stops the run counts as kept.
double channel_acceptance(const Event& ev, int a, int b, int depth = 0) {
  const Abltis& ab = abltis;
  if (b > 0) return ev.ianth && ab.ibar(a) != 0 && ab.ibar(b) != 0 ? 0.0 : 1.0;
  if (a <= nstab || depth > 8) return 1.0;
  double acc = 0.0, below = 0.0;
  for (int k = ab.k1(a); k <= ab.k2(a); ++k) {
    // the last channel also takes the draws above the last cumulative weight
    const double wk = k == ab.k2(a) ? 1.0 : spltcm.wt(k);
    const double branch = std::max(0.0, wk - below);
    below = std::max(below, wk);
    if (!(branch > 0.0)) continue;
    const int pa = spltcm.nzk(k, 1), pb = spltcm.nzk(k, 2), pc = spltcm.nzk(k, 3);
    double keep = 1.0;
    if (pc == 0 && !(pa >= 99 && pa <= 101)) {
      if (pb < 1) {
        keep = channel_acceptance(ev, pa, 0, depth + 1);
      } else {
        const char* stop = nullptr;
        keep = formed_decay_keep(ev, pa, pb, stop);
        if (stop != nullptr) keep = 1.0;
      }
    }
    acc += branch * keep;
  }
  return acc;
}

// Whether a channel choice of this entrance can be expected to be kept within the bound on
// repeated choices.  The choice probabilities follow the open weights (with the elastic
// channel taken when no position is chosen); the deuteron channel of nucleon pairs is always
// kept.  Below the limit every choice would in practice be rejected again (the entrance state
// reached only through a formed state while elastic scattering is switched off, say).
bool some_channel_can_end(Event& ev) {
  const Abltis& ab = abltis;
  constexpr double kMinAcceptance = 50.0 / kMaxRechoose; // bound reached with odds below e^-50
  if (ev.lncncr && ev.kelflg >= 1) {
    const double tk = ev.elab - ab.am(ev.n);
    const bool pn = ev.n == 1, pt = ev.itta == 1;
    const int pi = pn == pt ? (pn ? 13 : 14) : 23;
    const double sin = pn ? (pt ? sppine(tk) : spnine(tk)) : (pt ? snpine(tk) : snnine(tk));
    const double sdpi = fnnine(tk, pn ? 1 : 2, pt ? 1 : 2, pn == pt ? 3 : 10, true);
    if (ev.sqrss > ab.am(pi) + ab.am(-3) && sdpi >= kMinAcceptance * sin && sin > 0.0) return true;
  }
  const int c0 = redver.ikii(ev.ire);
  const double open = ev.nch > 0 ? wcumch[ev.nch] : 0.0;
  const double total = ev.nch > 0 ? std::max(waccj[ev.nch], open) : 0.0;
  double acc = 0.0;
  if (total > 0.0) {
    for (int j = 1; j <= ev.nch; ++j) {
      if (!(wchann[j] > 0.0)) continue;
      const int kc = c0 + ikik[j];
      acc += wchann[j] / total * channel_acceptance(ev, reac.nrk(1, kc), reac.nrk(2, kc));
    }
  }
  // No position chosen: the elastic channel is taken.
  const double fallback = total > 0.0 ? (total - open) / total : 1.0;
  if (fallback > 0.0) {
    const int kc = c0 + ev.ielcha;
    acc += fallback * channel_acceptance(ev, reac.nrk(1, kc), reac.nrk(2, kc));
  }
  return acc >= kMinAcceptance;
}

// The failure exit: the projectile leaves unchanged.
void unchanged_projectile(const Event& ev) {
  Finlsp& fl = finlsp;
  Hadflg& hf = hadflg;
  fl.ih = 1;
  fl.ith(1) = ev.n;
  fl.cxh(1) = ev.cx;
  fl.cyh(1) = ev.cy;
  fl.czh(1) = ev.cz;
  fl.elh(1) = ev.elab;
  fl.plh(1) = ev.plab;
  hf.jresoj(1) = ev.n;
  hf.nreso1 = 1;
  hf.aresoj(1) = abltis.am(ev.n);
  hf.gresoj(1) = 0;
  hf.jresoj(2) = 0;
  hf.nreso2 = 0;
  hf.aresoj(2) = 0;
  hf.gresoj(2) = 0;
}

// Records of the present event (primary products 1, 2; decay products from 3).
int nresnc = 0;

// Opens the record of a decay product; its momentum (p, cos theta, cos phi, sin phi) is the
// one in the parent's rest frame.
int new_record(int idx, double m, double e, double p, double cth, double cph, double sph) {
  Hadflg& hf = hadflg;
  if (nresnc >= mxrsdc) flabrt("TOSKUV", "NRESNC > MXRSDC");
  const int r = ++nresnc;
  hf.jresoj(r) = idx;
  hf.aresoj(r) = m;
  hf.gresoj(r) = abltis.ga(idx);
  hf.eresoj(r) = e;
  hf.presoj(r) = p;
  const double sth = std::sqrt(std::max(0.0, 1 - cth * cth));
  hf.pzresj(r) = p * cth;
  hf.pxresj(r) = p * sth * cph;
  hf.pyresj(r) = p * sth * sph;
  hf.kdcrsj(r) = 0;
  return r;
}

// Decay of the top entry of the stack; Done when it has been replaced by its products.
Next decay_top(Event& ev, int& ist) {
  Metlsp& ms = metlsp;
  const Abltis& ab = abltis;
  const Hadflg& hf = hadflg;
  const int q = ms.its(ist);
  const double bigm = ms.ams(ist);
  const double gam = ms.els(ist) / bigm, bgam = ms.pls(ist) / bigm;
  const double tx = ms.cxs(ist), ty = ms.cys(ist), tz = ms.czs(ist);
  const int lim_ch = ev.letasw ? 15 : 10;
  const int lim_m = ev.letasw ? 75 : 50;
  const int lim_k = ev.letasw ? 150 : 100;
  for (int ieco = 1;; ++ieco) {
    // a. Channel tries of this entry.
    if (ieco > lim_ch) {
      if (++ev.iatmpt > 3) return Next::Fail;
      return Next::Inner;
    }
    // b. Channel by its cumulative weight.
    const double xi = flrndm();
    int k = ab.k1(q);
    while (k < ab.k2(q) && xi > spltcm.wt(k)) ++k;
    int pa = spltcm.nzk(k, 1), pb = spltcm.nzk(k, 2), pc = spltcm.nzk(k, 3);
    if (ev.letasw) {
      if (pa == 31) pa = 112;
      if (pb == 31) pb = 112;
      if (pc == 31) pc = 112;
    }
    // c. A formed single state must not fall back into a suppressed channel.
    if (ist == 1 && pc == 0 && hf.jresoj(2) == 0 && finlsp.ih == 0) {
      if (pa >= 99 && pa <= 101) flabrt("TOSKUV", "IT1=99-101 ???");
      const char* stop = nullptr;
      const double keep = formed_decay_keep(ev, pa, pb, stop);
      if (stop != nullptr) flabrt("TOSKUV", stop);
      if (keep < 1.0 && !(flrndm() < keep)) return Next::Rechoose;
    }
    // d. Masses.
    double am[3] = {ab.am(pa), pb > 0 ? ab.am(pb) : 0.0, pc > 0 ? ab.am(pc) : 0.0};
    double ga[3] = {ab.ga(pa), pb > 0 ? ab.ga(pb) : 0.0, pc > 0 ? ab.ga(pc) : 0.0};
    if (ev.letasw) {
      const double s = am[0] + am[1] + am[2];
      if (s > 0.9 * bigm) {
        const double rho = 1 - (s - 0.9 * bigm) / bigm;
        for (int i = 0; i < 3; ++i)
          if (ga[i] > 0.01) {
            am[i] *= rho;
            ga[i] *= rho;
          }
      }
    }
    double ma = 0, mb = 0, mc = 0;
    bool fits = false;
    for (int t = 1; t <= lim_m && !fits; ++t) {
      if (pa >= 48 && pa <= 50 && pb > 0 && bigm < ab.am(pa) + ab.am(pb) - ab.ga(pa) - ab.ga(pb))
        ma = amganw(ab.am(pa), ab.ga(pa), 20, bigm - ab.am(pb) + ab.ga(pb));
      else
        ma = amga(am[0], ga[0]);
      if (pb < 1) {
        ms.its(ist) = pa; // the entry turns into its single product
        return Next::Done;
      }
      mb = amga(am[1], ga[1]);
      mc = pc > 0 ? amga(am[2], ga[2]) : 0.0;
      fits = ma + mb + mc <= bigm;
    }
    if (!fits) continue;
    // e. Kinematics in the parent's rest frame.
    double e[3] = {0, 0, 0}, p[3] = {0, 0, 0}, cd[3] = {1, 1, 1}, sd[3] = {0, 0, 0};
    double cf[3] = {1, 1, 1}, sf[3] = {0, 0, 0};
    bool ok = false;
    for (int t = 1; t <= lim_k && !ok; ++t) {
      bool lfailr = false;
      if (pc > 0) {
        cms3dc(bigm, e[0], e[1], e[2], p[0], p[1], p[2], cd[0], sd[0], cf[0], sf[0], cd[1], sd[1],
               cf[1], sf[1], cd[2], sd[2], cf[2], sf[2], ma, mb, mc, lfailr);
      } else if (((q >= 53 && q <= 56) || (q >= 67 && q <= 70)) && (nucleon(pa) || nucleon(pb))) {
        const double cosdel = ev.cx * tx + ev.cy * ty + ev.cz * tz;
        deldcy(bigm, e[0], e[1], p[0], p[1], cd[0], cf[0], sf[0], cd[1], cf[1], sf[1], ma, mb,
               cosdel, lfailr);
      } else {
        cms2dc(bigm, e[0], e[1], p[0], p[1], cd[0], cf[0], sf[0], cd[1], cf[1], sf[1], ma, mb,
               lfailr);
      }
      ok = !lfailr;
    }
    if (!ok) return Next::Outer;
    // f. The products replace the parent on the stack.
    const int idx[3] = {pa, pb, pc};
    const double mm[3] = {ma, mb, mc};
    const int nprod = pc > 0 ? 3 : 2;
    if (ist + nprod - 1 > Metlsp::mxmetl) flabrt("TOSKUV", "DECAY STACK (METLSP) FULL");
    const int parent = ist2rs[ist];
    int rec[3] = {0, 0, 0};
    for (int i = 0; i < nprod; ++i) {
      const int pos = ist + i;
      ms.its(pos) = idx[i];
      ms.ams(pos) = mm[i];
      trafo(gam, bgam, tx, ty, tz, cd[i], cf[i], sf[i], p[i], e[i], ms.pls(pos), ms.cxs(pos),
            ms.cys(pos), ms.czs(pos), ms.els(pos));
      rec[i] = new_record(idx[i], mm[i], e[i], p[i], cd[i], cf[i], sf[i]);
    }
    hadflg.kdcrsj(parent) = rec[0] + 1000 * rec[1] + 1000000 * rec[2];
    for (int i = 0; i < nprod; ++i) ist2rs[ist + i] = rec[i];
    ist += nprod - 1;
    return Next::Done;
  }
}

// Stack processing: stable entries to finlsp, the others decayed.
Next process_stack(Event& ev, int ist, bool two_body) {
  Metlsp& ms = metlsp;
  Finlsp& fl = finlsp;
  Hadflg& hf = hadflg;
  bool second_done = !two_body;
  while (ist > 0) {
    if (two_body && ist == 1 && !second_done) {
      hf.nreso2 = fl.ih;
      second_done = true;
    }
    if (ms.its(ist) <= nstab) {
      if (fl.ih >= kMaxFinal) flabrt("TOSKUV", "FINAL-STATE LIST (FINLSP) FULL");
      const int k = ++fl.ih;
      fl.ith(k) = ms.its(ist);
      fl.cxh(k) = ms.cxs(ist);
      fl.cyh(k) = ms.cys(ist);
      fl.czh(k) = ms.czs(ist);
      fl.elh(k) = ms.els(ist);
      fl.plh(k) = ms.pls(ist);
      --ist;
      continue;
    }
    const Next nx = decay_top(ev, ist);
    if (nx != Next::Done) return nx;
  }
  if (two_body) {
    hf.nreso1 = fl.ih - hf.nreso2;
  } else {
    hf.nreso1 = fl.ih;
    hf.nreso2 = 0;
  }
  return Next::Done;
}

// Masses, order and kinematics of the primary products a, b (b = 0: a formed single state).
Next final_state(Event& ev, int a, int b, bool deuteron) {
  const Abltis& ab = abltis;
  Hadflg& hf = hadflg;
  Metlsp& ms = metlsp;
  const double rs = ev.sqrss;
  double ma = 0, mb = 0, ga = -1, gb = -1;
  if (b == 0) {
    // 11. The formed state moves with the centre of mass and decays at once.
    ev.letasw = a >= 99 && a <= 101;
    ms.its(1) = a;
    ms.ams(1) = rs;
    ms.els(1) = ev.elab + ev.amt;
    ms.pls(1) = ev.plab;
    ms.cxs(1) = ev.cx;
    ms.cys(1) = ev.cy;
    ms.czs(1) = ev.cz;
    hf.jresoj(1) = a;
    hf.aresoj(1) = rs;
    hf.gresoj(1) = 0;
    hf.eresoj(1) = ev.elab + ev.amt;
    hf.presoj(1) = ev.plab;
    hf.pxresj(1) = ev.plab * ev.cx;
    hf.pyresj(1) = ev.plab * ev.cy;
    hf.pzresj(1) = ev.plab * ev.cz;
    hf.kdcrsj(1) = 0;
    hf.jresoj(2) = 0;
    hf.aresoj(2) = 0;
    hf.gresoj(2) = 0;
    ist2rs[1] = 1;
    nresnc = 2;
    return process_stack(ev, 1, false);
  }
  ev.letasw = false;
  if (deuteron) {
    ma = ab.am(a);
    mb = ab.am(b);
  } else {
    // 1-5. Masses of the primary products.
    const bool ldelta = (a >= 53 && a <= 56) || (b >= 53 && b <= 56);
    const bool lreson = ab.ga(a) + ab.ga(b) > 0.02;
    int ja = 0, ia = 0, jb = 0, ib = 0;
    rsprpr(a, ja, ia);
    rsprpr(b, jb, ib);
    bool fits = false;
    for (int t = 1; t <= 51 && !fits; ++t) {
      ga = gb = -1;
      if (!(ldelta || lreson) || !(ev.lncncr || ev.lpincr)) {
        ma = amga(ab.am(a), ab.ga(a));
        mb = amga(ab.am(b), ab.ga(b));
      } else {
        int x = a, y = b, jx = ja, ix = ia, jy = jb, iy = ib;
        const bool swap = flrndm() < 0.5;
        if (swap) {
          std::swap(x, y);
          std::swap(jx, jy);
          std::swap(ix, iy);
        }
        double mx = 0, my = 0, gx = -1, gy = -1;
        const double oth = ab.am(y) - ab.ga(y);
        if (x >= 53 && x <= 56)
          mx = amdlta(ab.ich(x), ab.am(x), rs - oth, rs, oth, gx);
        else if (lreson)
          mx = amrsnc(ab.ich(x), ab.ibar(x), ix, jx, ab.am(x), ab.ga(x), rs - oth, rs, oth, gx);
        else
          mx = amga(ab.am(x), ab.ga(x));
        if (y >= 53 && y <= 56)
          my = amdlta(ab.ich(y), ab.am(y), rs - mx, rs, mx, gy);
        else if (lreson)
          my = amrsnc(ab.ich(y), ab.ibar(y), iy, jy, ab.am(y), ab.ga(y), rs - mx, rs, mx, gy);
        else
          my = amga(ab.am(y), ab.ga(y));
        if (swap) {
          std::swap(mx, my);
          std::swap(gx, gy);
        }
        ma = mx;
        mb = my;
        ga = gx;
        gb = gy;
      }
      // 4. Baryon pairs are not made while the table masses are modified.
      if (ev.ianth && ab.ibar(a) != 0 && ab.ibar(b) != 0) return Next::Rechoose;
      fits = ma + mb <= 0.999999999999999 * rs;
    }
    if (!fits) return Next::Counted;
    // 6-7. Which product goes forward.
    const int ba = ab.ibar(a), bb = ab.ibar(b), bn = ab.ibar(ev.n);
    bool swap = false;
    if (ba == bb) {
      double pr = 0.5;
      const double tk = ev.elab - ab.am(ev.n);
      const double h = 0.5 / (0.3 * tk * tk + 1);
      if (ev.n != ev.itta && ba != 0) {
        hf.lsyman = false;
        if (a == ev.n && b == ev.itta) {
          pr = h;
        } else if (a == ev.itta && b == ev.n) {
          pr = 1 - h;
        } else if (bn == ba) {
          pr = b == ev.n ? 1.0 : (a == ev.n || b == ev.itta) ? 0.0 : a == ev.itta ? 1.0 : 0.5;
          if (nucleon(ev.n) && nucleon(ev.itta)) {
            pr = 0.5;
            auto family = [](int k) {
              return (k >= 53 && k <= 64) || (k >= 67 && k <= 76) || k == 104 || k == 105 ||
                     (k >= 108 && k <= 111);
            };
            hf.lsyman = family(a) || family(b);
          }
        } else {
          pr = 0.0;
        }
      } else {
        pr = 0.5;
        hf.lsyman = true;
      }
      swap = flrndm() < pr;
    } else {
      hf.lsyman = false;
      swap = bn != ba;
    }
    if (swap) {
      std::swap(a, b);
      std::swap(ma, mb);
      std::swap(ga, gb);
    }
  }
  // 8-9. Two-body kinematics in the centre of mass.
  double e1 = 0, e2 = 0, p1 = 0, p2 = 0, cod1 = 0, cod2 = 0, cof1 = 1, cof2 = -1, sif1 = 0,
         sif2 = 0;
  int it1 = a, it2 = b;
  double am1 = ma, am2 = mb;
  twopar(e1, e2, p1, p2, cod1, cod2, cof1, cof2, sif1, sif2, hf.qqreso, hf.uureso, it1, it2, rs,
         ev.ecm, ev.pcm, ev.n, ev.itta, am1, am2, hf.lsyman);
  const bool changed = it1 != a || std::fabs(am1 - ma) > 1e-10 * std::max(ma, 1e-300);
  if (changed) std::swap(ga, gb);
  hf.jresoj(1) = it1;
  hf.jresoj(2) = it2;
  hf.aresoj(1) = am1;
  hf.aresoj(2) = am2;
  hf.gresoj(1) = ga < -5e-16 ? ab.ga(it1) : ga;
  hf.gresoj(2) = gb < -5e-16 ? ab.ga(it2) : gb;
  // 10. Both on the stack, in the laboratory.
  const int it[2] = {it1, it2};
  const double mm[2] = {am1, am2}, ee[2] = {e1, e2}, pp[2] = {p1, p2};
  const double cd[2] = {cod1, cod2}, cf[2] = {cof1, cof2}, sf[2] = {sif1, sif2};
  for (int i = 1; i <= 2; ++i) {
    ms.its(i) = it[i - 1];
    ms.ams(i) = mm[i - 1];
    trafo(ev.gam, ev.bgam, ev.cx, ev.cy, ev.cz, cd[i - 1], cf[i - 1], sf[i - 1], pp[i - 1],
          ee[i - 1], ms.pls(i), ms.cxs(i), ms.cys(i), ms.czs(i), ms.els(i));
    hf.eresoj(i) = ms.els(i);
    hf.presoj(i) = ms.pls(i);
    hf.pxresj(i) = ms.pls(i) * ms.cxs(i);
    hf.pyresj(i) = ms.pls(i) * ms.cys(i);
    hf.pzresj(i) = ms.pls(i) * ms.czs(i);
    hf.cmszrj(i) = cd[i - 1];
    hf.kdcrsj(i) = 0;
    ist2rs[i] = i;
  }
  nresnc = 2;
  return process_stack(ev, 2, true);
}

// Entrance quantities of one inner start: centre-of-mass energy and boost, the working channel
// switches and the channel weights.
void entrance(Event& ev) {
  const Hadflg& hf = hadflg;
  const Abltis& ab = abltis;
  const double s = ev.sqrss * ev.sqrss;
  ev.ecm = std::max(ev.amn, (s + ev.amn * ev.amn - ev.amt * ev.amt) / (2 * ev.sqrss));
  ev.pcm = std::sqrt(std::max(0.0, (ev.ecm - ev.amn) * (ev.ecm + ev.amn)));
  ev.gam = (ev.elab + ev.amt) / ev.sqrss;
  ev.bgam = ev.plab / ev.sqrss;
  ev.echan = ev.ianth ? std::max(ev.sqrss, ab.am(ev.itta) + ab.am(ev.n) + 0.001) : ev.sqrss;
  ev.kelflg = hf.ielflg;
  ev.kcxflg = hf.icxflg;
  ev.kstflg = hf.istflg;
  ev.kanflg = hf.ianflg;
  ev.kinflg = 0;
  if (hf.ianflg < 0) ev.kelflg = ev.kcxflg = ev.kstflg = ev.kinflg = 1;
  ev.lncncr = nucleon(ev.n) && nucleon(ev.itta);
  ev.lpincr = pion(ev.n) && nucleon(ev.itta);
  channel_weights(ev);
}

// One channel attempt: the channel (or the deuteron channel) and its final state.
Next channel_attempt(Event& ev) {
  Hadflg& hf = hadflg;
  const Abltis& ab = abltis;
  for (int i = 1; i <= 2; ++i) {
    hf.jresoj(i) = 0;
    hf.eresoj(i) = hf.pxresj(i) = hf.pyresj(i) = hf.pzresj(i) = hf.cmszrj(i) = 0;
    hf.aresoj(i) = 0;
    hf.gresoj(i) = -1;
  }
  hf.nreso1 = hf.nreso2 = 0;
  // 7. The deuteron channel of nucleon-nucleon collisions.
  if (ev.lncncr && ev.kelflg >= 1) {
    const double tk = ev.elab - ab.am(ev.n);
    const bool pn = ev.n == 1, pt = ev.itta == 1;
    const double sin = pn ? (pt ? sppine(tk) : spnine(tk)) : (pt ? snpine(tk) : snnine(tk));
    const int ip = pn ? 1 : 2, it = pt ? 1 : 2;
    const int ir = pn == pt ? 3 : 10;
    const int pi = pn == pt ? (pn ? 13 : 14) : 23;
    const double sdpi = fnnine(tk, ip, it, ir, true);
    if (sdpi > flrndm() * sin && ev.sqrss > ab.am(pi) + ab.am(-3)) {
      hf.lsyman = false;
      return final_state(ev, pi, -3, true);
    }
  }
  const int ik = choose_channel(ev);
  const int kc = redver.ikii(ev.ire) + ik;
  return final_state(ev, reac.nrk(1, kc), reac.nrk(2, kc), false);
}

} // namespace

void toskuv(int n, double plab, double elab, double cx, double cy, double cz, int itta) {
  Finlsp& fl = finlsp;
  Hadflg& hf = hadflg;
  const Abltis& ab = abltis;
  // 1-2. Entry checks.
  constexpr std::array<int, 11> kAccepted = {1, 2, 8, 9, 13, 14, 15, 16, 23, 24, 25};
  bool accepted = false;
  for (int k : kAccepted) accepted = accepted || k == n;
  if (!accepted) {
    rt::write(iounit::lunout,
              "(3(' ****',/),                                            ' FALSE USE OF THE "
              "PARTICLE TYPE INDEX, VALUE ',I4,3(' ****',/))",
              n);
    fl.ih = 0;
    return;
  }
  if (std::fabs(plab - 5) >= 4.99999 && plab > 5e-16) {
    rt::write(iounit::lunout,
              "(3(' ****',/),                                          ' PROJECTILE HADRON "
              "MOMENTUM OUTSIDE OF THE ALLOWED REGION, PLAB='          ,1E15.5/,3(' ****',/))",
              plab);
    fl.ih = 0;
    return;
  }
  // 3. Reaction tables of this projectile-target pair for the present masses.
  const bool modified = ab.am(1) < kAmProton - 1e-6;
  int key = n + 1000 * itta;
  if (key != hf.ioldhd) {
    calumv(n, itta);
  } else if (modified) {
    calumv(n, itta);
    key = -key;
  }
  hf.ioldhd = key;
  static Event ev;
  ev = Event{};
  ev.n = n;
  ev.itta = itta;
  ev.plab = plab;
  ev.elab = elab;
  ev.cx = cx;
  ev.cy = cy;
  ev.cz = cz;
  // 4. Outer attempts.
  for (int lowp = 1; lowp <= 20; ++lowp) {
    ev.iatmpt = 0;
    bool outer = false;
    while (!outer) {
      // 5. Inner start.
      fl.ih = 0;
      metlsp.is = 1;
      hf.lsyman = false;
      ev.ire = reac.nure(n, itta == 1 ? 1 : 2);
      ev.ielsct = std::min(n, itta) + 1000 * std::max(n, itta);
      sigint(ev.ire, plab, n, ev.ie, ev.amt, ev.amn, ev.sqrss, ev.si, itta);
      ev.ianth = modified;
      if (modified) {
        ev.si = 1;
      } else if (ev.si < 1e-10) {
        unchanged_projectile(ev);
        return;
      }
      entrance(ev);
      // Every open channel would be rejected at its first decay (or as a baryon pair with
      // modified masses) and chosen again without end: the collision fails at once, as after
      // exhausted attempts.
      if (!some_channel_can_end(ev)) {
        unchanged_projectile(ev);
        return;
      }
      // 6. Channel attempts.
      bool inner = false;
      int imach = 0;
      while (!inner && !outer) {
        if (++imach > 10) {
          unchanged_projectile(ev);
          return;
        }
        Next nx = Next::Rechoose;
        while (nx == Next::Rechoose) {
          fl.ih = 0;
          nx = channel_attempt(ev);
          if (nx == Next::Rechoose && ++ev.nrechoose > kMaxRechoose)
            flabrt("TOSKUV", "CHANNEL CHOICE REJECTED TOO OFTEN");
        }
        switch (nx) {
        case Next::Done: return;
        case Next::Fail: unchanged_projectile(ev); return;
        case Next::Inner: inner = true; break;
        case Next::Outer: outer = true; break;
        default: break; // a counted new channel attempt
        }
      }
    }
  }
  unchanged_projectile(ev);
}

} // namespace voran
