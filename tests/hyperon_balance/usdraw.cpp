// Conservation in every hadron-nucleus interaction of a run, seen through the user dump right
// after the interaction (icode 101), when the products are in genstk, the fragments in fheavy
// and the residual nucleus in resnuc. The initial system is the projectile of the transport
// (code, kinetic energy, momentum, direction; at rest when it is captured at rest) and the
// target nucleus at rest. Per projectile code and target element the run's worst charge,
// baryon-number, energy and momentum imbalance is listed; the check passes when every
// interaction closes charge and baryon number exactly and energy and momentum to 1e-9 of the
// total energy, and when hyperons (primary or secondary) interacted on both elements of the
// deck.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "support/event_balance.hpp"
#include "transport/kaskad_state.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

struct Tally {
  long n = 0, bad = 0;
  int dq = 0, da = 0; // largest charge and baryon-number imbalance
  double de = 0, dp = 0;
};
constexpr int kMaxZ = 100;
Tally tally[65][kMaxZ + 1];

bool is_hyperon(int kp) {
  return kp == 17 || kp == 18 || kp == 20 || kp == 21 || kp == 22 || (kp >= 31 && kp <= 39);
}

const char* name(int kp) {
  switch (kp) {
  case 1: return "proton";
  case 2: return "antiproton";
  case 8: return "neutron";
  case 9: return "antineutron";
  case 13: return "pi+";
  case 14: return "pi-";
  case 15: return "K+";
  case 16: return "K-";
  case 12: return "K0-long";
  case 19: return "K0-short";
  case 17: return "Lambda";
  case 18: return "anti-Lambda";
  case 20: return "Sigma-";
  case 21: return "Sigma+";
  case 22: return "Sigma0";
  case 24: return "K0";
  case 25: return "anti-K0";
  default: return "other";
  }
}

} // namespace

void usdraw(const int& icode, const int& /*mreg*/, const double& /*xsco*/, const double& /*ysco*/,
            const double& /*zsco*/) {
  if (icode != 101) return;
  const KaskadState& s = kst;
  if (s.ij < 1 || s.ij > 64) return;
  const int h = part.iptokp(s.ij);
  const Resnuc& r = resnuc;
  const test::Balance b = test::event_balance();
  // A particle of at most 2 keV is captured at rest: its kinetic energy stays behind.
  const bool at_rest = s.ekin <= 2e-6;
  const double pla = at_rest ? 0.0 : s.pla;
  const double e0 = (at_rest ? 0.0 : s.ekin) + part.am(h) + r.amntar;
  const int dq = b.z - (part.ich(h) + r.ichtar);
  const int da = b.a - (part.ibar(h) + r.ibtar);
  const double de = std::fabs(b.e - e0);
  const double dp = std::hypot(b.px - pla * s.txx, b.py - pla * s.tyy, b.pz - pla * s.tzz);
  Tally& t = tally[s.ij][std::clamp(r.ichtar, 0, kMaxZ)];
  ++t.n;
  if (dq != 0 || da != 0 || de > 1e-9 * e0 || dp > 1e-9 * e0) ++t.bad;
  if (std::abs(dq) > std::abs(t.dq)) t.dq = dq;
  if (std::abs(da) > std::abs(t.da)) t.da = da;
  t.de = std::max(t.de, de);
  t.dp = std::max(t.dp, dp);
}

void ftelos() {
  long bad = 0;
  int targets = 0; // elements on which hyperons interacted
  std::printf(" BALANCE %-12s %4s %8s %8s %4s %4s %12s %12s\n", "projectile", "Z", "events",
              "failed", "dQ", "dA", "dE/GeV", "dp/GeV/c");
  for (int z = 1; z <= kMaxZ; ++z) {
    bool hyperons = false;
    for (int k = 1; k <= 64; ++k) {
      const Tally& t = tally[k][z];
      if (t.n == 0) continue;
      std::printf(" BALANCE %-12s %4d %8ld %8ld %4d %4d %12.3e %12.3e\n", name(k), z, t.n, t.bad,
                  t.dq, t.da, t.de, t.dp);
      hyperons = hyperons || is_hyperon(k);
      bad += t.bad;
    }
    if (hyperons) ++targets;
  }
  std::printf(" BALANCE elements with hyperon interactions %d, failed interactions %ld\n", targets,
              bad);
  if (bad == 0 && targets >= 2) std::printf(" BALANCE PASSED\n");
}

} // namespace voran
