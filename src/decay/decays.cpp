// Decays of unstable particles, radioactive decays at rest and the weights of the selected
// member of a radioactive decay chain.
#include "decay/decays.hpp"

#include <cmath>
#include <string>

#include "numerics/flabrt.hpp"
#include "numerics/lorentz.hpp"
#include "records/decayc.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/part.hpp"
#include "records/rdcycm.hpp"
#include "records/rddgtr.hpp"
#include "run/random.hpp"

namespace voran {
namespace {

constexpr int kMaxDaughters = 6; // three words of two daughters each
constexpr int kMaxPending = 64;  // short-lived daughters waiting for their own decay
constexpr int kMaxSplits = 1000; // two-body splits of one decay, a bound against a bad table

// A system of hadron-table entry kp with mass m and four-momentum (px, py, pz, e).
struct Body {
  int kp;
  double m;
  double px, py, pz, e;
};

[[noreturn]] void stop_for(int kp, const char* what) {
  flabrt("DCAYEV", std::string(what) + " (HADRON-TABLE ENTRY " + std::to_string(kp) + ")");
}

// Daughters of channel c in their table order (1000 * b + a per word, a first, 0 = none).
int channel_daughters(int c, int (&d)[kMaxDaughters]) {
  int n = 0;
  for (int k = 1; k <= 3; ++k) {
    const int word = decayc.nzk(c, k);
    const int a = word % 1000;
    const int b = word / 1000;
    if (a != 0) d[n++] = a;
    if (b != 0) d[n++] = b;
  }
  return n;
}

// Picks a channel of entry kp with one uniform number against the cumulative weights and
// returns its daughters; a particle without a channel into other particles stops the run.
int pick_channel(int kp, int (&d)[kMaxDaughters]) {
  const int k1 = part.k1(kp);
  const int k2 = part.k2(kp);
  if (k1 == 0 || k2 == 0 || k2 < k1) stop_for(kp, "PARTICLE WITHOUT DECAY CHANNELS");
  const double r = flrndm();
  int c = k2;
  for (int k = k1; k <= k2; ++k) {
    if (r < decayc.wt(k)) {
      c = k;
      break;
    }
  }
  const int n = channel_daughters(c, d);
  if (n == 0 || (n == 1 && d[0] == kp)) stop_for(kp, "PARTICLE WITHOUT DECAY CHANNELS");
  return n;
}

// Momentum of either body in the rest frame of a system of mass m decaying into m1 + m2.
double breakup_momentum(double m, double m1, double m2) {
  const double q = (m - m1 - m2) * (m + m1 + m2) * (m - m1 + m2) * (m + m1 - m2);
  return q > 0 ? std::sqrt(q) / (2.0 * m) : 0.0;
}

// Carries a rest-frame four-momentum of body b's frame into the frame where b moves.
void boost_out(const Body& b, double& px, double& py, double& pz, double& e) {
  const double gam = b.e / b.m;
  double po = 0;
  lorntz(gam, b.px / b.m, b.py / b.m, b.pz / b.m, px, py, pz, e, po, px, py, pz, e, true);
}

// Appends body b to genstk as a product of transport code ip.
void store_product(const Body& b, int ip, double we, double txi, double tyi, double tzi) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("DCAYEV", "TOO MANY PRODUCTS FOR GENSTK");
  const int i = ++g.np;
  const double p = std::sqrt(b.px * b.px + b.py * b.py + b.pz * b.pz);
  g.kpart(i) = ip;
  g.plr(i) = p;
  // p^2 / (E + m) keeps the kinetic energy of slow products accurate and never negative.
  g.tki(i) = b.e + b.m > 0 ? p * p / (b.e + b.m) : 0.0;
  if (p > 0) {
    g.cxr(i) = b.px / p;
    g.cyr(i) = b.py / p;
    g.czr(i) = b.pz / p;
  } else {
    g.cxr(i) = txi;
    g.cyr(i) = tyi;
    g.czr(i) = tzi;
  }
  g.cxrpol(i) = -2.0;
  g.cyrpol(i) = 0.0;
  g.czrpol(i) = 0.0;
  g.wei(i) = we;
  g.agesec(i) = -1.0;
  g.infext(i) = 0;
}

} // namespace

// Minimal version: isotropic phase space by successive two-body splits in each rest frame,
// channels from the decay table, short-lived daughters decayed at once; replaced by the decay
// subsystem's matrix elements and polarisation.
void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double /*txxpol*/,
            double /*tyypol*/, double /*tzzpol*/, double we, double /*biadec*/) {
  if (ijij < -6 || ijij > 64) flabrt("DCAYEV", "PARTICLE CODE OUT OF RANGE");
  const int kp0 = part.iptokp(ijij);
  if (kp0 == 0) flabrt("DCAYEV", "PARTICLE WITHOUT DECAY CHANNELS (NO HADRON-TABLE ENTRY)");
  genstk.np0 = 0;

  Body pending[kMaxPending];
  int npend = 1;
  const double m0 = part.am(kp0);
  if (!(m0 > 0)) stop_for(kp0, "DECAY OF A MASSLESS PARTICLE");
  pending[0] = Body{kp0, m0, poo * txi, poo * tyi, poo * tzi, eke + m0};

  int splits = 0;
  while (npend > 0) {
    const Body sys = pending[--npend];
    int d[kMaxDaughters];
    const int n = pick_channel(sys.kp, d);
    double m[kMaxDaughters];
    double mrest = 0.0; // sum of the masses still to be split off
    for (int k = 0; k < n; ++k) {
      m[k] = part.am(d[k]);
      mrest += m[k];
    }
    if (sys.m < mrest) stop_for(sys.kp, "DECAY CHANNEL BELOW ITS THRESHOLD");

    // Daughter k against the system of daughters k+1..n-1, which is then split in turn.
    Body rest = sys;
    Body out[kMaxDaughters];
    for (int k = 0; k + 1 < n; ++k) {
      if (++splits > kMaxSplits) stop_for(kp0, "TOO MANY SUCCESSIVE DECAYS");
      mrest -= m[k];
      double mr = mrest;
      if (k + 2 < n) mr = mrest + flrndm() * (rest.m - m[k] - mrest);
      const double q = breakup_momentum(rest.m, m[k], mr);
      double u = 0, v = 0, w = 0;
      raco(u, v, w);
      Body a{d[k], m[k], q * u, q * v, q * w, std::sqrt(q * q + m[k] * m[k])};
      Body b{0, mr, -q * u, -q * v, -q * w, std::sqrt(q * q + mr * mr)};
      boost_out(rest, a.px, a.py, a.pz, a.e);
      boost_out(rest, b.px, b.py, b.pz, b.e);
      out[k] = a;
      rest = b;
    }
    if (n == 1) {
      out[0] = sys; // a change of identity, e.g. a neutral kaon into its short or long state
      out[0].m = m[0];
    } else {
      out[n - 1] = rest;
    }
    for (int k = 0; k < n; ++k) {
      out[k].kp = d[k];
      const int ip = part.kptoip(d[k]);
      if (ip != 0) {
        store_product(out[k], ip, we, txi, tyi, tzi);
      } else {
        if (npend >= kMaxPending) stop_for(kp0, "TOO MANY SHORT-LIVED DAUGHTERS");
        pending[npend++] = out[k];
      }
    }
  }
}

} // namespace voran
