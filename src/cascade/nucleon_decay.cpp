// Initial state of a nucleon decay inside a nucleus.  The decay channel comes coded in a particle
// code of 312500000 or more: the quotient by 50^5 names the decaying nucleon, the five base-50
// digits of the remainder its products.  Particle slot 30 is borrowed for one event as the
// pseudo-projectile carrying the baryon number, charge and quark quantum numbers of the products
// less those of the nucleon (on the pseudo-quark 7), and the target isotope is drawn in
// proportion to the nucleons of the decaying kind.
#include <array>
#include <cmath>
#include <cstdlib>

#include "cascade/exciton.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int kSlot = 30;           // particle slot of the pseudo-projectile
constexpr int kPseudoQuark = 7;     // quark code that carries the products' quantum numbers
constexpr int kBase = 312500000;    // 50^5
constexpr int kMaxCandidates = 240; // target isotopes of one material

// Slot 30 as it was before the event.
struct SavedSlot {
  double am = 0, ga = 0;
  int ibar = 0, ich = 0;
  std::array<int, 3> mq{};
};
SavedSlot saved;

// The seven additive quark properties of quark code q.
std::array<int, 7> quark_properties(int q) {
  const Qquark& k = qquark;
  return {k.iqechr(q), k.iqbchr(q), k.iqichr(q), k.iqschr(q),
          k.iqcchr(q), k.iquchr(q), k.iqtchr(q)};
}

// Transport code whose quark content stands for product index d (31..49).
int representative(int d) {
  switch (d) {
  case 36:
  case 40:
  case 44: return 15; // K+
  case 37:
  case 41:
  case 45: return 24; // K0
  case 38:
  case 42:
  case 46: return 16; // K-
  case 39:
  case 43:
  case 47: return 25; // anti-K0
  default: break;
  }
  const int c = part.ich(d);
  return c > 0 ? 13 : (c < 0 ? 14 : 23);
}

struct Candidate {
  int z, n, index;
};

} // namespace

void ncdcyi(int& ij, int ijij, int& imat) {
  Part& pt = part;
  Qquark& qk = qquark;
  Ndnicm& nd = ndnicm;
  ij = kSlot;
  const int m = std::abs(imat);
  saved.am = pt.am(kSlot);
  saved.ga = pt.ga(kSlot);
  saved.ibar = pt.ibar(kSlot);
  saved.ich = pt.ich(kSlot);
  for (int j = 1; j <= 3; ++j) saved.mq[j - 1] = qk.mquark(j, kSlot);
  if (ijij < kBase) {
    rt::write_l(iounit::lunout, " ???? Ncdcyi: unknown coding ! ????");
    rt::write_l(iounit::lunerr, " ???? Ncdcyi: unknown coding ! ????");
    flabrt("NCDCYI", "STOP:NCDCYI-UNKNOWN-CODING");
  }
  const int k = ijij / kBase;
  if (k != 1 && k != 2) flabrt("NCDCYI", "NCDCYI-NDNITR");
  int r = ijij - kBase * k;
  nd.ndnitr = k == 1 ? 1 : 8;
  nd.ncdcsc = 0;
  nd.kncdcs(0) = nd.ndnitr;
  nd.amndni(0) = pt.am(nd.ndnitr);
  pt.ibar(kSlot) = -pt.ibar(nd.ndnitr);
  pt.ich(kSlot) = -pt.ich(nd.ndnitr);
  std::array<int, 7> sums{};
  for (int j = 0; j < 3; ++j) {
    const std::array<int, 7> q = quark_properties(saved.mq[j]);
    for (int p = 0; p < 7; ++p) sums[p] -= q[p];
  }
  int pw = kBase / 50;
  for (int i = 4; i >= 0; --i, pw /= 50) {
    const int d = r / pw;
    if (d == 0) continue;
    int jrep = d;
    ++nd.ncdcsc;
    if (d <= 30) {
      nd.kncdcs(nd.ncdcsc) = pt.iptokp(d);
    } else {
      nd.kncdcs(nd.ncdcsc) = d;
      if (pt.ibar(d) != 0) flabrt("NCDCYI", "STOP:NCDCYI-BARYON-RESONANCE");
      jrep = representative(d);
    }
    pt.ibar(kSlot) += pt.ibar(nd.kncdcs(nd.ncdcsc));
    pt.ich(kSlot) += pt.ich(nd.kncdcs(nd.ncdcsc));
    for (int j = 1; j <= 3; ++j) {
      const std::array<int, 7> q = quark_properties(qk.mquark(j, jrep));
      for (int p = 0; p < 7; ++p) sums[p] += q[p];
    }
    r -= d * pw;
  }
  nd.nuproj = 0;
  if (pt.ich(kSlot) != 0) flabrt("NCDCYI", "STOP:NCDCYI-ICH");
  pt.am(kSlot) = 0;
  pt.ga(kSlot) = 0;
  qk.mquark(1, kSlot) = kPseudoQuark;
  qk.mquark(2, kSlot) = 0;
  qk.mquark(3, kSlot) = 0;
  qk.iqechr(kPseudoQuark) = sums[0];
  qk.iqbchr(kPseudoQuark) = sums[1];
  qk.iqichr(kPseudoQuark) = sums[2];
  qk.iqschr(kPseudoQuark) = sums[3];
  qk.iqcchr(kPseudoQuark) = sums[4];
  qk.iquchr(kPseudoQuark) = sums[5];
  qk.iqtchr(kPseudoQuark) = sums[6];

  // Candidate targets, weighted by atom density times nucleons of the decaying kind.
  if (m < 1 || m > dimpar::mxxmdf) flabrt("NCDCYI", "MATERIAL INDEX OUT OF RANGE");
  static std::array<Candidate, kMaxCandidates + 1> cand{};
  static std::array<double, kMaxCandidates + 1> dcysig{};
  int nc = 0;
  dcysig[0] = 0;
  const Qvzmat& q = qvzmat;
  const Isotop& is = isotop;
  auto add = [&](int z, int n, int index, double density) {
    if (nc >= kMaxCandidates) flabrt("NCDCYI", "DCYSIG TABLE FULL");
    ++nc;
    cand[nc] = {z, n, index};
    dcysig[nc] = dcysig[nc - 1] + density * (k == 1 ? z : n);
  };
  // The isotopes of material mm with atom density dens (atoms per unit volume up to a constant).
  auto isotopes = [&](int mm, double dens) {
    const int z = static_cast<int>(std::nearbyint(q.ztar(mm)));
    if (q.mssnum(mm) > 0) {
      add(z, q.mssnum(mm) - z, q.msindx(mm), dens);
      return;
    }
    if (z < 1 || z > 100) flabrt("NCDCYI", "CHARGE OUTSIDE THE ISOTOPE TABLE");
    for (int s = is.isondx(1, z); s <= is.isondx(2, z); ++s)
      if (s >= 1) add(z, is.isomnm(s) - z, s, dens * is.abuiso(s));
  };
  // The compound's components run over a copy of the material index, so that the caller's
  // value comes back unchanged.
  int jmat = imat;
  if (q.icomp(m) > 0) {
    const Qvzcmp& c = qvzcmp;
    for (int ic = q.icomp(m); ic <= q.icomp(m) + c.icompl(m) - 1; ++ic) {
      jmat = c.matnum(ic);
      isotopes(jmat, c.contnt(ic) / q.amss(jmat));
    }
  } else {
    isotopes(m, q.rho(m) / q.amss(m));
  }
  const double x = (jmat > 0 ? flrndm() : 0.5) * dcysig[nc];
  int chosen = 0;
  for (int n = 1; n <= nc; ++n) {
    if (dcysig[n] > x) {
      chosen = n;
      break;
    }
  }
  if (chosen == 0) flabrt("NCDCYI", "NCDCYI_8000");
  resnuc.ibtar = cand[chosen].z + cand[chosen].n;
  resnuc.ichtar = cand[chosen].z;
  ncsfta.icriso(2) = cand[chosen].index;
}

void ncdcyr() {
  Part& pt = part;
  Qquark& qk = qquark;
  pt.am(kSlot) = saved.am;
  pt.ga(kSlot) = saved.ga;
  pt.ibar(kSlot) = saved.ibar;
  pt.ich(kSlot) = saved.ich;
  for (int j = 1; j <= 3; ++j) qk.mquark(j, kSlot) = saved.mq[j - 1];
  qk.iqechr(kPseudoQuark) = qk.iqbchr(kPseudoQuark) = qk.iqichr(kPseudoQuark) = 0;
  qk.iqschr(kPseudoQuark) = qk.iqcchr(kPseudoQuark) = qk.iquchr(kPseudoQuark) = 0;
  qk.iqtchr(kPseudoQuark) = 0;
}

} // namespace voran
