// Conservation in every nucleus-nucleus interaction of a run, seen through the user dump right
// after the interaction (icode 101), when the products are in genstk, the fragments in fheavy
// and the residual nucleus in resnuc. The initial system is the ion of the transport (code,
// kinetic energy, momentum, direction) and the target nucleus at rest, whose mass is computed
// here from its mass number and charge. Per target element and per ordering of the partners
// (ion heavier than, as heavy as or lighter than the target) the run's interactions, those that
// miss the balance by more than 1e-10 of the total energy, those beyond 1 MeV or 5 MeV/c, the
// worst imbalances and the interactions whose target mass in resnuc is not the target's are
// listed, with the helium to boron nuclei the ion interactions made per beam ion. The check
// passes when no interaction misses and every ordering was seen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "nuclear/nuclear_masses.hpp"
#include "records/caslim.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "support/event_balance.hpp"
#include "transport/kaskad_state.hpp"
#include "user/mgdraw.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

struct Tally {
  long n = 0, bad = 0, coarse = 0, mass = 0;
  int dq = 0, da = 0; // largest charge and baryon-number imbalance
  double de = 0, dp = 0;
};
constexpr int kMaxZ = 100;
Tally tally[3][kMaxZ + 1]; // ion heavier, as heavy, lighter; target charge
double fragments[6] = {};  // nuclei of charge 2..5 made by ion interactions (index z)
const char* kOrder[3] = {"heavier", "equal", "lighter"};

double target_mass(int a, int z) {
  if (a == 1) return part.am(part.iptokp(z == 1 ? 1 : 8));
  int izz = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz);
}

void count_fragments() {
  const Genstk& g = genstk;
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    const int h = part.iptokp(g.kpart(k));
    if (g.kpart(k) < 0 && part.ich(h) >= 2 && part.ich(h) <= 5) fragments[part.ich(h)] += 1;
  }
  const Fheavy& f = fheavy;
  for (int k = 1; k <= f.npheav; ++k) {
    const int z = f.icheav(f.kheavy(k));
    if (z >= 2 && z <= 5) fragments[z] += 1;
  }
}

} // namespace

void usdraw(const int& icode, const int& /*mreg*/, const double& /*xsco*/, const double& /*ysco*/,
            const double& /*zsco*/) {
  if (icode != 101) return;
  const KaskadState& s = kst;
  if (s.ij > -2 || s.ij < -6) return;
  const int h = part.iptokp(s.ij);
  const int ap = std::abs(part.ibar(h)), zp = part.ich(h);
  const Resnuc& r = resnuc;
  const int at = r.ibtar, zt = r.ichtar;
  // An ion that no model takes leaves as it came: no interaction.
  if (genstk.np0 > 0 && genstk.np == genstk.np0 && fheavy.npheav == 0 && r.ibres == 0) return;
  const test::Balance b = test::event_balance();
  const double mt = target_mass(at, zt);
  const double e0 = s.ekin + part.am(h) + mt;
  const int dq = b.z - (zp + zt);
  const int da = b.a - (ap + at);
  const double de = std::fabs(b.e - e0);
  const double dp = std::hypot(b.px - s.pla * s.txx, b.py - s.pla * s.tyy, b.pz - s.pla * s.tzz);
  const int order = ap > at ? 0 : ap == at ? 1 : 2;
  Tally& t = tally[order][std::clamp(zt, 0, kMaxZ)];
  ++t.n;
  if (dq != 0 || da != 0 || de > 1e-10 * e0 || dp > 1e-10 * e0) ++t.bad;
  if (de > 1e-3 || dp > 5e-3) ++t.coarse;
  if (std::fabs(r.amntar - mt) > 1e-12 * mt) ++t.mass;
  if (std::abs(dq) > std::abs(t.dq)) t.dq = dq;
  if (std::abs(da) > std::abs(t.da)) t.da = da;
  t.de = std::max(t.de, de);
  t.dp = std::max(t.dp, dp);
  count_fragments();
}

void ftelos() {
  long bad = 0;
  bool seen[3] = {};
  std::printf(" IONBAL %-8s %4s %8s %8s %8s %8s %4s %4s %12s %12s\n", "ion", "Zt", "events",
              "failed", ">1MeV", "amntar", "dQ", "dA", "dE/GeV", "dp/GeV/c");
  for (int o = 0; o < 3; ++o) {
    for (int z = 0; z <= kMaxZ; ++z) {
      const Tally& t = tally[o][z];
      if (t.n == 0) continue;
      std::printf(" IONBAL %-8s %4d %8ld %8ld %8ld %8ld %4d %4d %12.3e %12.3e\n", kOrder[o], z, t.n,
                  t.bad, t.coarse, t.mass, t.dq, t.da, t.de, t.dp);
      bad += t.bad + t.mass;
      seen[o] = true;
    }
  }
  const double n = std::max(double(caslim.ncase) + 1e9 * caslim.mcase, 1.0);
  std::printf(" IONBAL fragments per beam ion: He %.4f Li %.4f Be %.4f B %.4f\n", fragments[2] / n,
              fragments[3] / n, fragments[4] / n, fragments[5] / n);
  std::printf(" IONBAL failed interactions %ld\n", bad);
  if (bad == 0 && seen[0] && seen[1] && seen[2]) std::printf(" IONBAL PASSED\n");
}

} // namespace voran
