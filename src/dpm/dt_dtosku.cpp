// One inelastic hadron-nucleon collision of the low-energy resonance model on a nucleon at
// rest: a channel of the reaction chosen by its interpolated cross-section share, the masses
// of its particles sampled, a two-body final state with a sampled momentum transfer or one
// resonance taking the whole c.m. energy, then every unstable particle decayed until only the
// model's stable hadrons (indices 1..23) remain.  Final state in hnfspa, target rest frame.
#include <algorithm>
#include <cmath>
#include <utility>

#include "dpm/lowenergy.hpp"
#include "records/hn_tables.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kStable = 23; // last stable hadron of the model
constexpr int kStack = 15;  // entries of the work stack (amm)
constexpr int kFinal = 10;  // final particles (hnfspa)
double umoda = 0.0;         // key of the (projectile, target) pair of the previous call

bool treated(int n) {
  switch (n) {
  case 1:
  case 2:
  case 8:
  case 9:
  case 13:
  case 14:
  case 15:
  case 16:
  case 23:
  case 24:
  case 25: return true;
  default: return false;
  }
}

void no_interaction(int n, double plab, double elab, double cx, double cy, double cz) {
  Hnfspa& f = hnfspa;
  f.itrh(1) = n;
  f.cxrh(1) = cx;
  f.cyrh(1) = cy;
  f.czrh(1) = cz;
  f.elrh(1) = elab;
  f.plrh(1) = plab;
  f.irh = 1;
}

// Stack entry l from a particle of c.m. energy e, momentum p, direction (cod, cof, sif) boosted
// by gam, bgam along (cx, cy, cz).
void put(int l, int id, double am, double gam, double bgam, double cx, double cy, double cz,
         double cod, double cof, double sif, double p, double e) {
  if (l > kStack) rt::stop_error(" DTOSKU: work stack HNMETL/AMM full");
  Hnmetl& s = hnmetl;
  s.its(l) = id;
  hngamr.amm(l) = am;
  dt_dtrafo(gam, bgam, cx, cy, cz, cod, cof, sif, p, e, s.pls(l), s.cxs(l), s.cys(l), s.czs(l),
            s.els(l));
}

enum class Next { Done, Restart, RestartCounted, NoInteraction };

} // namespace

void dt_dtosku(int& n, double plab, double elab, double cx, double cy, double cz, int itta) {
  if (n < 1 || n > kHnHadrons) n = 1;
  if (!treated(n) || itta > 8) return no_interaction(n, plab, elab, cx, cy, cz);
  const double key = n * 1.11111 + itta * 2.19291;
  if (key != umoda) {
    dt_dcalum(n, itta);
    umoda = key;
  }
  const Hnreac& rc = hnreac;
  const Hnredv& rv = hnredv;
  const Hnablt& h = hnablt;
  Hnmetl& s = hnmetl;
  Hnfspa& f = hnfspa;
  Hngamr& g = hngamr;
  s.is = 1;
  const int r = rc.nure(n, itta <= 1 ? 1 : 2);
  int lowp = 0;
  Next next = Next::RestartCounted;
  int iatmpt = 0;
  while (true) {
    if (next == Next::RestartCounted) {
      ++lowp;
      iatmpt = 0;
    }
    if (lowp > 20) return no_interaction(n, plab, elab, cx, cy, cz);
    g.redu = 2.0;
    f.irh = 0;
    int ie = 0;
    double amt = 0, amn = 0, ecm0 = 0, si = 0;
    dt_dsigin(r, plab, n, ie, amt, amn, ecm0, si, itta);
    if (si < 1e-6) return no_interaction(n, plab, elab, cx, cy, cz);
    const int d = rv.ieii(r + 1) - rv.ieii(r);
    const int nch = rv.ikii(r + 1) - rv.ikii(r);
    auto wk = [&](int k, int point) {
      return rc.si(rv.irii(r) + (k - 1) * d + (point - rv.ieii(r)));
    };
    // ---- channel choice and the first stack entries
    int top = 0;
    for (int imach = 1;; ++imach) {
      if (imach > 1000) return no_interaction(n, plab, elab, cx, cy, cz);
      const double ecm = ecm0;
      double ecmn = (ecm * ecm + amn * amn - amt * amt) / (2.0 * ecm);
      if (ecmn < amn) ecmn = amn;
      const double pcmn = std::sqrt((ecmn - amn) * (ecmn + amn));
      const double gam = (elab + amt) / ecm, bgam = plab / ecm;
      const double v = dt_rndm(0.0) - 1e-17;
      const double ehi = rc.umo(ie), elo = rc.umo(ie - 1);
      const double dd = ehi - ecm, delta = ehi - elo;
      double prev = 0.0;
      int chosen = 0;
      for (int k = 1; k <= nch && chosen == 0; ++k) {
        const double w = wk(k, ie);
        double sl = w - wk(k, ie - 1);
        if (rc.plabf(rv.ieii(r) + 2) > plab) sl = 0.0;
        const double fp = 1.23459876 * w + 1.735218469 * sl;
        if (fp == prev) continue;
        if (rc.umo(rv.ieii(r + 1)) < ecm) sl = 0.0;
        prev = fp;
        const double t = rv.thresh(rv.ikii(r) + k);
        const int j = idt_iefund(-t, r);
        const double dl = rc.umo(j) - t + 1e-16;
        const double dz = 2.0 * ecm - ehi - t;
        const double width = dl * dl - dz * dz > 0.0 ? dl : delta;
        if (v <= w - dd * sl / (width + 1e-9)) chosen = k;
      }
      if (chosen == 0) continue;
      int it1 = rc.nrk(1, rv.ikii(r) + chosen), it2 = rc.nrk(2, rv.ikii(r) + chosen);
      double am1 = 0, am2 = 0;
      bool fits = false;
      for (int i1001 = 1; i1001 <= 50; ++i1001) {
        am1 = dt_damg(it1);
        am2 = dt_damg(it2);
        if (it2 <= 0 || am1 + am2 <= ecm) {
          fits = true;
          break;
        }
      }
      if (!fits) continue;
      if (it2 > 0) {
        if (dt_rndm(0.0) >= 0.5) {
          std::swap(it1, it2);
          std::swap(am1, am2);
        }
        if (h.ibarh(it1) != h.ibarh(n)) {
          std::swap(it1, it2);
          std::swap(am1, am2);
        }
        double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2;
        dt_dtwopa(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, it1, it2, ecm, ecmn, pcmn, n, am1, am2);
        put(1, it1, am1, gam, bgam, cx, cy, cz, c1, f1, s1, p1, e1);
        put(2, it2, am2, gam, bgam, cx, cy, cz, c2, f2, s2, p2, e2);
        top = 2;
      } else {
        if (n == 1 && itta == 1 && dt_rndm(0.0) <= 0.75) continue;
        s.its(1) = it1;
        g.amm(1) = ecm;
        s.els(1) = gam * ecm;
        s.pls(1) = bgam * ecm;
        s.cxs(1) = cx;
        s.cys(1) = cy;
        s.czs(1) = cz;
        top = 1;
      }
      break;
    }
    // ---- stack processing: stable entries to the final state, the others decayed
    next = Next::Done;
    while (top >= 1 && next == Next::Done) {
      if (s.its(top) <= kStable) {
        if (++f.irh > kFinal) rt::stop_error(" DTOSKU: final state HNFSPA full");
        const int l = f.irh;
        f.itrh(l) = s.its(top);
        f.cxrh(l) = s.cxs(top);
        f.cyrh(l) = s.cys(top);
        f.czrh(l) = s.czs(top);
        f.elrh(l) = s.els(top);
        f.plrh(l) = s.pls(top);
        --top;
        continue;
      }
      const int rr = s.its(top);
      const double m = g.amm(top);
      const double gam = s.els(top) / m, bgam = s.pls(top) / m;
      const double ex = s.cxs(top), ey = s.cys(top), ez = s.czs(top);
      const int k1 = rr >= 1 && rr <= kHnHadrons ? std::max(1, h.k1h(rr)) : 1;
      const int k2 = rr >= 1 && rr <= kHnHadrons ? std::min(kHnChannels, h.k2h(rr)) : 0;
      bool decayed = false;
      for (int ieco = 1; !decayed && next == Next::Done; ++ieco) {
        const double v = dt_rndm(0.0) - 1e-17;
        int j = 0;
        for (int l = k1; l <= k2 && j == 0; ++l)
          if (v <= hnspli.wti(l)) j = l;
        // a state without a decay channel counts as a failed channel choice
        double am1 = 0, am2 = 0, am3 = 0;
        bool massok = false;
        for (int i310 = 1; j != 0 && i310 <= 50; ++i310) {
          am1 = dt_damg(hnspli.nzki(j, 1));
          am2 = dt_damg(hnspli.nzki(j, 2));
          if (hnspli.nzki(j, 2) <= 0) {
            s.its(top) = hnspli.nzki(j, 1);
            decayed = true;
            break;
          }
          am3 = dt_damg(hnspli.nzki(j, 3));
          if (ieco > 10) break;
          if (am1 + am2 + am3 <= m) {
            massok = true;
            break;
          }
        }
        if (decayed) break;
        if (ieco > 10) {
          if (++iatmpt > 3) return no_interaction(n, plab, elab, cx, cy, cz);
          next = Next::Restart;
          break;
        }
        if (!massok) continue;
        double e[3] = {0, 0, 0}, p[3] = {0, 0, 0}, c[3] = {0, 0, 0}, fo[3] = {0, 0, 0},
               so[3] = {0, 0, 0};
        const bool three = hnspli.nzki(j, 3) > 0;
        bool ok = false;
        for (int itwthc = 1; itwthc <= 101; ++itwthc) {
          g.redu = 2.0;
          if (three)
            dt_dthrep(m, e[0], e[1], e[2], p[0], p[1], p[2], c[0], fo[0], so[0], c[1], fo[1], so[1],
                      c[2], fo[2], so[2], am1, am2, am3);
          else
            dt_dtwopd(m, e[0], e[1], p[0], p[1], c[0], fo[0], so[0], c[1], fo[1], so[1], am1, am2);
          if (g.redu > 0.0) {
            ok = true;
            break;
          }
          g.redu = 2.0;
        }
        if (!ok) {
          next = Next::RestartCounted;
          break;
        }
        const int ids[3] = {hnspli.nzki(j, 1), hnspli.nzki(j, 2), hnspli.nzki(j, 3)};
        const double ams[3] = {am1, am2, am3};
        const int np = three ? 3 : 2;
        for (int q = 0; q < np; ++q)
          put(top + q, ids[q], ams[q], gam, bgam, ex, ey, ez, c[q], fo[q], so[q], p[q], e[q]);
        top += np - 1;
        decayed = true;
      }
    }
    if (next == Next::Done) return;
  }
}

} // namespace voran
