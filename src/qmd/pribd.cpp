// Event-state printout of the QMD time evolution: participating baryons and pions binned by
// space-time rapidity (number, rms transverse radius, rms deviation from a boost-invariant
// expansion, mean radial velocity), or the densities at the centre of the system.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

void pribd(float /*dtpr*/) {
  const Parmbl& pm = parmbl;
  Dnsblk& d = dnsblk;
  if (pm.ida(36) == 2) {
    int i1 = 0, i2 = 0;
    float dens = 0;
    dnscal(0, i1, i2, dens);
    d.hdcent = 0;
    d.tp11 = d.tp22 = d.tp33 = 0;
    return;
  }
  if (pm.ida(36) != 3) return;
  for (int k = -3; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j) d.rtsq(j, k) = d.drzsq(j, k) = d.rvel(j, k) = d.yldet(j, k) = 0;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const Bl3& b3 = bl3;
  const float dtprop = timbl.dtprop;
  int iofs = 0;
  for (int kcl = 1; kcl <= b.nrclst; ++kcl) {
    for (int il = iofs + 1; il <= iofs + b.nrbar(kcl) + b.nrmes(kcl); ++il) {
      if (b.ityp(il) == -9999) continue;
      int itp = b.ityp(il), npd = b.npidec(il), kmult = 0, l = 0;
      oldnew(1, itp, npd, r.em(il), kmult, l);
      int j = 0;
      if (kmult == 0 && (std::abs(l) == 17 || l == 23)) j = 2;
      if (l >= 1 && l <= 90 && pm.kspin(l) >= 2) j = 1;
      if (j == 0) continue;
      float xa[4];
      for (int mu = 0; mu <= 3; ++mu) xa[mu] = r.x(mu, il) + r.qdot(mu, il) * dtprop;
      if (r.tlast(il) > xa[0]) continue;
      const int id = b.issn(il);
      if (id <= b3.n1old + b3.n2old && b.nclcnt(id) == 0) continue;
      if (r.tdtg(id) > xa[0] && b.itdth(2, id) != 0) continue;
      const float t = xa[0], z = xa[3];
      // Rows on or behind the backward light cone have no finite space-time rapidity.
      if (t + z <= 0 || t - z < 0 || t - z < 1.0e-4f) continue;
      const float etas = 0.5f * std::log((t + z) / (t - z));
      const int n = static_cast<int>(std::floor(std::fabs(etas) + 0.5f));
      const int k = etas < 0 ? -n : n;
      if (k < -3 || k > 3) continue;
      const float p0 = r.p(0, il), p1 = r.p(1, il), p2 = r.p(2, il), p3 = r.p(3, il);
      // A particle on the light cone has no finite rapidity.
      if (!(p0 > std::fabs(p3))) continue;
      const float y = 0.5f * std::log((p0 + p3) / (p0 - p3));
      const float r2 = xa[1] * xa[1] + xa[2] * xa[2];
      const float v =
          r2 < 0.01f ? 0.0f : (xa[1] * p1 + xa[2] * p2) / std::sqrt(r2) / p0 * std::cosh(y);
      const float tau = std::sqrt(t * t - z * z);
      const float zeta = tau * std::sinh(y);
      d.yldet(j, k) += 1;
      d.rtsq(j, k) += r2;
      d.drzsq(j, k) += (z - zeta) * (z - zeta);
      d.rvel(j, k) += v;
    }
    iofs += b.iclusz(kcl);
  }
  for (int k = -3; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j) {
      if (d.yldet(j, k) != 0) {
        d.rtsq(j, k) /= d.yldet(j, k);
        d.drzsq(j, k) /= d.yldet(j, k);
        d.rvel(j, k) /= d.yldet(j, k);
      }
      d.rtsq(j, k) = std::sqrt(d.rtsq(j, k));
      d.drzsq(j, k) = std::sqrt(d.drzsq(j, k));
    }
  if (!iounits.ioflag) return;
  const char* fmt = "(' -13-',1x,f4.1,2x,7(f8.3,1x))";
  auto line = [&](auto& a, int j) {
    rt::write(iounits.iou, fmt, d.timpri, a(j, -3), a(j, -2), a(j, -1), a(j, 0), a(j, 1), a(j, 2),
              a(j, 3));
  };
  line(d.yldet, 1);
  line(d.yldet, 2);
  line(d.rtsq, 1);
  line(d.rtsq, 2);
  line(d.drzsq, 1);
  line(d.drzsq, 2);
  line(d.rvel, 1);
  line(d.rvel, 2);
}

} // namespace voran
