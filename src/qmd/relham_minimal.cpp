// One propagation step of the current cluster.
#include "qmd/qmd_evolve.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran {

// Minimal version: every member moves freely to the end of the step along qdot = p/(u.p),
// u the observer four-velocity; a nucleon of the initial nuclei that never collided moves with
// its nucleus's velocity. The constraint Hamiltonian dynamics of the generator replace it.
void relham(int& /*itrig*/, int ntt, int nrpion) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Potblk& pb = potblk;
  const Nucloc& nl = nucloc;
  const Bl3& b3 = bl3;
  const float dt = nlist3.dt;
  const float u0 = pb.pnorm(0), u1 = pb.pnorm(1), u2 = pb.pnorm(2), u3 = pb.pnorm(3);
  for (int l = b.iofset + 1; l <= b.iofset + ntt + nrpion; ++l) {
    if (b.ityp(l) == -9999) continue;
    const int id = b.issn(l);
    float q[4] = {r.p(0, l), r.p(1, l), r.p(2, l), r.p(3, l)};
    if (id >= 1 && id <= b3.n1old + b3.n2old && b.nclcnt(id) == 0) {
      q[1] = q[2] = 0;
      q[3] = r.p(0, l) * (id > b3.n1old ? nl.betata : nl.betapr);
    }
    const float up = u0 * q[0] - u1 * q[1] - u2 * q[2] - u3 * q[3];
    // A massless row at rest in the observer frame cannot happen; keep it in place then.
    if (!(up > 0)) continue;
    for (int mu = 0; mu <= 3; ++mu) {
      r.qdot(mu, l) = q[mu] / up;
      r.x(mu, l) += r.qdot(mu, l) * dt;
    }
  }
}

} // namespace voran
