// The four diquark-breaking routines. Each takes a sea pair from two chain ends of chain 1 (the
// quark from the broken diquark, the antiquark from chain 1's single quark; the reverse for an
// antidiquark), splits the rest of the diquark between its two valence quarks and writes three
// chains into the scratch record hkktmp, every chain listed from its projectile end:
//   chain A  the split-off valence quark with the sea antiparton (a short meson chain),
//   chain B  the valence quark that stays, chain 1's gluons and the partner's far end,
//   chain C  the new diquark of the sea quark and the partner's near end, chain 2's gluons and
//            the rest of chain 1's single quark.
// Every piece is a share of one source parton's four-momentum, so chains A, B and C together
// carry the four-momenta of chains 1 and 2.
#include <array>
#include <cmath>
#include <cstdlib>

#include "dpm/diquark_breaking.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtltra.hpp"
#include "records/dtqvza.hpp"
#include "records/hkktmp.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

using P4 = std::array<double, 4>;

// Which of the four routines: the broken diquark at chain 1's projectile (1) or target (2) end,
// the partner ending on a diquark (mg) or on a quark (mu).
enum class Variant { mg1, mg2, mu1, mu2 };

P4 four(int n) {
  const Dtevt1& r = dtevt1;
  return {r.phkk(1, n), r.phkk(2, n), r.phkk(3, n), r.phkk(4, n)};
}

P4 scaled(int n, double f) {
  P4 p = four(n);
  for (double& c : p) c *= f;
  return p;
}

P4 scaled(P4 p, double f) {
  for (double& c : p) c *= f;
  return p;
}

P4 plus(P4 a, const P4& b) {
  for (int k = 0; k < 4; ++k) a[k] += b[k];
  return a;
}

P4 entry(int e) {
  const Hkktmp& h = hkktmp;
  return {h.phkt(1, e), h.phkt(2, e), h.phkt(3, e), h.phkt(4, e)};
}

double mass2(const P4& p) { return p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]; }

// Sets scratch entry e: identity, status, mothers, daughters, four-momentum, vertices of
// record entry vsrc; the mass is set by the caller.
void put(int e, int id, int ist, int mo1, int mo2, int da, const P4& p, int vsrc) {
  Hkktmp& h = hkktmp;
  const Dtevt1& r = dtevt1;
  h.isthkt(e) = ist;
  h.idhkt(e) = id;
  h.jmohkt(1, e) = mo1;
  h.jmohkt(2, e) = mo2;
  h.jdahkt(1, e) = da;
  h.jdahkt(2, e) = 0;
  for (int k = 1; k <= 4; ++k) {
    h.phkt(k, e) = p[k - 1];
    h.vhkt(k, e) = r.vhkk(k, vsrc);
    h.whkt(k, e) = r.whkk(k, vsrc);
  }
}

// Gluons first+1 .. last-1 of a chain copied to scratch entries from e0 on (mass included).
void copy_gluons(int first, int last, int e0, int da) {
  const Dtevt1& r = dtevt1;
  for (int g = first + 1; g < last; ++g) {
    const int e = e0 + (g - first - 1);
    put(e, r.idhkk(g), 921, g, 0, da, four(g), g);
    hkktmp.phkt(5, e) = r.phkk(5, g);
  }
}

// Chain entry e over scratch entries lo..hi (ends lo and hi), vertices of chain nc1.
void put_chain(int e, int id, int ist, int lo, int hi, int nc1) {
  P4 s{};
  for (int k = lo; k <= hi; ++k) s = plus(s, entry(k));
  put(e, id, ist, lo, hi, 0, s, nc1);
  const double m2 = mass2(s);
  // Sums of physical momenta: a negative square is rounding only.
  hkktmp.phkt(5, e) = m2 > 0.0 ? std::sqrt(m2) : 0.0;
}

double chain_mass(int e) { return hkktmp.phkt(5, e); }

// Mass of a new parton: the root of E^2 - p^2, zero when that is not positive.
void parton_mass_or_zero(int e) {
  const double m2 = mass2(entry(e));
  hkktmp.phkt(5, e) = m2 > 0.0 ? std::sqrt(m2) : 0.0;
}

// Mass of a new parton as the root of |E^2 - p^2|, naming the entry at print level 5 when the
// square is not positive.
void parton_mass_abs(int e, const char* label) {
  const double m2 = mass2(entry(e));
  if (m2 <= 0.0 && dtqvza.lpri >= 5) rt::write_l(dtqvza.lout, label, m2);
  hkktmp.phkt(5, e) = std::sqrt(std::abs(m2));
}

// Spin-1 diquark of two flavour digits, the larger flavour first; negative for an
// antidiquark (ipip 2, digits negative).
int diquark_code(int f1, int f2, int ipip) {
  int c = ipip == 1 ? 1000 * f1 + 100 * f2 + 3 : 1000 * f1 + 100 * f2 - 3;
  switch (std::abs(c)) {
  case 1203: c = c > 0 ? 2103 : -2103; break;
  case 1303: c = c > 0 ? 3103 : -3103; break;
  case 2303: c = c > 0 ? 3203 : -3203; break;
  default: break;
  }
  return c;
}

bool strange(int f) { return std::abs(f) >= 3; }

struct Inputs {
  Variant v;
  int nc1, nc1p, nc1t, nc2p, nc2t;
  int stay, split;     // digits of the broken diquark: staying on chain B, leaving with chain A
  int q;               // chain 1's single quark
  int near;            // partner end on the diquark's side (joins the sea quark)
  int far, far1, far2; // partner end on the other side; its diquark digits (mg)
  int ipip;
};

// The breaking itself; returns irej and fills isq and igcoun.
void sea_pair_breaking(const Inputs& in, int& irej, int& isq, int& igcoun) {
  Hkktmp& h = hkktmp;
  const Dtevt1& r = dtevt1;
  const Dtdiqb& dq = dtdiqb;
  const bool proj = in.v == Variant::mg1 || in.v == Variant::mu1;
  const bool mg = in.v == Variant::mg1 || in.v == Variant::mg2;
  const int ipip = in.ipip;
  const double umo = dtltra.umo;
  igcoun = 0;
  irej = 0;
  xseadi.cvq = 1.0;
  dprin.ipco = 1;
  const int a = in.nc1t - in.nc1p - 1, b = in.nc2t - in.nc2p - 1;
  const int nd = proj ? in.nc1p : in.nc1t;  // the broken diquark
  const int nq = proj ? in.nc1t : in.nc1p;  // chain 1's single quark
  const int npn = proj ? in.nc2p : in.nc2t; // partner end near the diquark
  const int npf = proj ? in.nc2t : in.nc2p; // partner end on the other side
  double xd = 2.0 * r.phkk(4, nd) / umo, xq1 = 2.0 * r.phkk(4, nq) / umo;
  auto fail = [&] {
    dprin.ipco = 0;
    irej = isq == 3 ? 3 : 1;
    igcoun = 0;
  };
  // Sea pair: the quark takes at most half the diquark, the antiquark at most two thirds of the
  // single quark (exchanged for an antidiquark); it is drawn again while the part taken from
  // the single quark reaches two thirds of it.
  const double xqmax = ipip == 1 ? xd / 2.0 : 2.0 * xq1 / 3.0;
  const double xaqmax = ipip == 1 ? 2.0 * xq1 / 3.0 : xd / 2.0;
  double xsq = 0, xsaq = 0;
  for (int icou = 1;; ++icou) {
    xsq = 0.0;
    xsaq = 0.0;
    int jrej = 0;
    dt_cqpair(xqmax, xaqmax, xsq, xsaq, isq, jrej);
    if (jrej >= 1) {
      dprin.ipco = 0;
      irej = jrej;
      return;
    }
    if ((ipip == 1 ? xsaq : xsq) < 2.0 * xq1 / 3.0) break;
    if (icou >= 499) return fail();
  }
  // Two chains with more partons than the scratch record holds cannot be broken.
  if (a + b + 9 > mxhkkt) return fail();
  const double xsq1 = ipip == 1 ? xsq : xsaq;  // taken from the diquark
  const double xsaq1 = ipip == 1 ? xsaq : xsq; // taken from the single quark
  xd -= xsq1;
  xq1 -= xsaq1;
  const double dsum = xd + xsq1, qsum = xq1 + xsaq1; // the fractions before the breaking
  const int sea_anti = ipip == 1 ? -isq : isq;
  const int sea_digit = ipip == 1 ? isq : -isq;
  const bool sea_strange = isq == 3;
  // Statuses of the projectile and target ends and of the chains.
  int stp = 921, stt = 922, stc = 93;
  if (in.v == Variant::mg2) stp = 961, stt = 962, stc = 96;
  if (in.v == Variant::mu1) stp = 931, stt = 932, stc = 94;
  if (in.v == Variant::mu2) stp = 951, stt = 952, stc = 95;
  const int st_d = proj ? stp : stt, st_q = proj ? stt : stp;
  // Entries of chain A's ends and chain C's ends in the projectile-first order.
  const int eB = a + 3, eA = a + 6, eC = a + b + 9;
  const int eBd = proj ? 1 : a + 2, eBf = proj ? a + 2 : 1;         // chain B: stay, far end
  const int eAd = proj ? a + 4 : a + 5, eAq = proj ? a + 5 : a + 4; // chain A: split, sea anti
  const int eCd = proj ? a + 7 : a + b + 8, eCq = proj ? a + b + 8 : a + 7; // new diquark, quark
  const int nc1g0 = in.nc1p, nc1g1 = in.nc1t, nc2g0 = in.nc2p, nc2g1 = in.nc2t;
  for (int ivthr = 1; ivthr <= 10; ++ivthr) {
    const double xvthr = (xseadi.cvq / umo) / (201 - ivthr);
    if (xvthr > 0.66 * xd) return fail();
    double xstay = 0, xsplit = 0;
    if (dt_rndm(0.0) < 0.5) {
      xstay = dt_sampex(xvthr, 0.66 * xd);
      xsplit = xd - xstay;
    } else {
      xsplit = dt_sampex(xvthr, 0.66 * xd);
      xstay = xd - xsplit;
    }
    int kkstay = in.stay, kkf1 = in.far1, kkf2 = in.far2;
    double xgive = 0.0;
    // Chain A.
    if (in.v == Variant::mg1 && (xd < 0.0 || xsplit < 0.0 || (xsq1 < 0.0 && dtqvza.lpri >= 5)))
      rt::write_l(dtqvza.lout, " mgsqbs1: ", xd, xsplit, xsq1);
    put(eAd, in.split, st_d, nd, 0, eA, scaled(nd, xsplit / dsum), nd);
    if (in.v == Variant::mg1 && (xsaq1 < 0.0 || (xq1 < 0.0 && dtqvza.lpri >= 5)))
      rt::write_l(dtqvza.lout, " mgsqbs2: ", xsaq1, xq1);
    put(eAq, sea_anti, st_q, nq, 0, eA, scaled(nq, xsaq1 / qsum), nq);
    put_chain(eA, 88888, stc, a + 4, a + 5, in.nc1);
    const double cham = strange(in.split) || sea_strange ? dq.cham3 : dq.cham1;
    bool light_a = false;
    if (chain_mass(eA) < cham) {
      light_a = true;
      if (mg) {
        // A light chain A dissolves when its antiparton cancels a flavour it can replace.
        const int s = h.idhkt(eAq);
        if (s + h.idhkt(eAd) == 0) {
        } else if (s + in.stay == 0) {
          kkstay = in.split;
        } else if (s + in.far1 == 0) {
          kkf1 = in.split;
        } else if (s + in.far2 == 0) {
          kkf2 = in.split;
        } else {
          continue;
        }
        h.idhkt(eA) = proj ? 33888 : 22888;
        xgive = 1.0;
        light_a = false;
      }
    }
    // Chain B.
    const int id_far = mg ? diquark_code(kkf1, kkf2, ipip) : in.far;
    const P4 pstay = plus(scaled(nd, xstay / dsum), scaled(entry(eAd), xgive));
    const P4 pfar = plus(four(npf), scaled(entry(eAq), xgive));
    put(eBd, kkstay, st_d, nd, 0, eB, pstay, nd);
    put(eBf, id_far, proj ? stt : stp, npf, 0, eB, pfar, npf);
    copy_gluons(nc1g0, nc1g1, 2, eB);
    put_chain(eB, 88888, stc, 1, a + 2, in.nc1);
    // Chain C.
    if (in.v == Variant::mg1 && (xsq1 < 0.0 || (xd < 0.0 && dtqvza.lpri >= 5)))
      rt::write_l(dtqvza.lout, " mgsqbs3: ", xsq1, xd);
    put(eCd, diquark_code(in.near, sea_digit, ipip), st_d, npn, 0, eC,
        plus(scaled(nd, xsq1 / dsum), four(npn)), npn);
    copy_gluons(nc2g0, nc2g1, a + 8, eC);
    if (in.v == Variant::mg1 && (xq1 < 0.0 || (xsaq1 < 0.0 && dtqvza.lpri >= 5)))
      rt::write_l(dtqvza.lout, " mgsqbs4: ", xq1, xsaq1);
    put(eCq, in.q, st_q, nq, 0, eC, scaled(nq, xq1 / qsum), nq);
    put_chain(eC, 88888, stc, a + 7, a + b + 8, in.nc1);
    // Parton masses.
    switch (in.v) {
    case Variant::mg1:
      parton_mass_abs(a + 4, "MGSQBS1 XXMIST");
      for (int e : {1, a + 2, a + 5, a + 7, a + b + 8}) parton_mass_or_zero(e);
      break;
    case Variant::mg2:
      parton_mass_abs(1, "MGSQBS2");
      parton_mass_abs(a + 2, "MGSQBS2 XXMIST");
      parton_mass_abs(a + 4, "MGSQBS2 XXMIST");
      parton_mass_abs(a + 5, " MGSQBS2 XXMIST");
      parton_mass_abs(a + 7, " MGSQBS2, XXMIST");
      parton_mass_or_zero(a + b + 8);
      break;
    default:
      for (int e : {1, a + 2, a + 4, a + 5, a + 7, a + b + 8}) parton_mass_or_zero(e);
      break;
    }
    // Smallest masses of chains B and C, and the energy the new diquark may have.
    double chab = 0;
    if (in.v == Variant::mg1)
      chab = strange(kkstay) || strange(kkf1) || strange(kkf2) ? dq.chab3 : dq.chab1;
    else if (in.v == Variant::mg2)
      chab = strange(in.stay) || strange(in.far1) || strange(in.far2) ? dq.chab3 : dq.chab1;
    else
      chab = strange(in.stay) || strange(in.far) ? dq.cham3 : dq.cham1;
    const double chac = strange(in.q) || strange(in.near) || sea_strange ? dq.chab3 : dq.chab1;
    if (light_a) continue;
    if (chain_mass(eB) < chab) continue;
    if (h.phkt(4, eCd) >= r.phkk(4, nd)) continue;
    if (chain_mass(eC) < chac) continue;
    igcoun = a + b + 9;
    dprin.ipco = 0;
    irej = 0;
    return;
  }
  fail();
}

} // namespace

void mgsqbs1(int nc1, int nc1p, int nc1t, int /*nc2*/, int nc2p, int nc2t, int& irej, int ip11,
             int ip12, int ip2, int ipp1, int ipp21, int ipp22, int ipip, int& isq, int& igcoun) {
  sea_pair_breaking(
      {Variant::mg1, nc1, nc1p, nc1t, nc2p, nc2t, ip11, ip12, ip2, ipp1, 0, ipp21, ipp22, ipip},
      irej, isq, igcoun);
}

void mgsqbs2(int nc1, int nc1p, int nc1t, int /*nc2*/, int nc2p, int nc2t, int& irej, int ip1,
             int ip21, int ip22, int ipp11, int ipp12, int ipp2, int ipip, int& isq, int& igcoun) {
  sea_pair_breaking(
      {Variant::mg2, nc1, nc1p, nc1t, nc2p, nc2t, ip21, ip22, ip1, ipp2, 0, ipp11, ipp12, ipip},
      irej, isq, igcoun);
}

void musqbs1(int nc1, int nc1p, int nc1t, int /*nc2*/, int nc2p, int nc2t, int& irej, int ip11,
             int ip12, int ip2, int ipp1, int ipp2, int ipip, int& isq, int& igcoun) {
  sea_pair_breaking(
      {Variant::mu1, nc1, nc1p, nc1t, nc2p, nc2t, ip11, ip12, ip2, ipp1, ipp2, 0, 0, ipip}, irej,
      isq, igcoun);
}

void musqbs2(int nc1, int nc1p, int nc1t, int /*nc2*/, int nc2p, int nc2t, int& irej, int ip1,
             int ip21, int ip22, int ipp1, int ipp2, int ipip, int& isq, int& igcoun) {
  sea_pair_breaking(
      {Variant::mu2, nc1, nc1p, nc1t, nc2p, nc2t, ip21, ip22, ip1, ipp2, ipp1, 0, 0, ipip}, irej,
      isq, igcoun);
}

} // namespace voran
