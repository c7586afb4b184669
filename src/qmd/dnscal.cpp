// Local hadron densities of the current cluster with a Lorentz-contracted Gaussian per
// particle: around a collision or decay partner (nucleons and Deltas, in units of the reference
// density) or at the event centre for the density print, with the baryon, hadron and energy
// densities and diagonal momentum-flux components there.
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

void dnscal(int iswd, int& i2, int& i1, float& dens) {
  constexpr float width = 2.165f; // fm^2: kernel exp(-r^2/width) in the particle's rest frame
  constexpr float rcut = 3.0f;    // fm
  const float ds2n = std::pow(width * prtpar.pi, 1.5f);
  Dnsblk& d = dnsblk;
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Bl3& b3 = bl3;
  dens = 0;
  d.bdens = d.hdens = d.edens = 0;
  d.t11 = d.t22 = d.t33 = d.tb11 = d.tb22 = d.tb33 = 0;
  float xind[4];
  if (iswd != 0) {
    for (int mu = 0; mu <= 3; ++mu) xind[mu] = r.x(mu, i2) + r.qdot(mu, i2) * timbl.dtprop;
  } else {
    xind[0] = d.timpri;
    xind[1] = xind[2] = xind[3] = 0;
  }
  const int last = b.iofset + b.nrbar(b.kclst) + b.nrmes(b.kclst);
  for (int il = b.iofset + 1; il <= last; ++il) {
    const int ident = b.issn(il);
    const int it = b.ityp(il);
    int idb = 0;
    if (iswd != 0) {
      if (il == i2 || il == i1) continue;
      if (!((it >= 1 && it <= 6) || it == 10 || it == 11)) continue;
    } else {
      if (it == -9999) continue;
      int itp = it, npd = b.npidec(il), kmultl = 0, ltypl = 0;
      oldnew(1, itp, npd, r.em(il), kmultl, ltypl);
      const int a = std::abs(ltypl);
      if (a >= 1 && a <= 90 && parmbl.kspin(a) > 1) idb = ltypl > 0 ? 1 : -1;
    }
    const float q0 = r.qdot(0, il);
    const float dtpr = q0 > 0 ? (xind[0] - r.x(0, il)) / q0 : 0.0f;
    float q[4], v[4] = {0, 0, 0, 0};
    for (int mu = 0; mu <= 3; ++mu) q[mu] = xind[mu] - r.x(mu, il) - r.qdot(mu, il) * dtpr;
    if (q0 > 0)
      for (int i = 1; i <= 3; ++i) v[i] = r.qdot(i, il) / q0;
    const float xsq = q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    const float xbet = v[1] * q[1] + v[2] * q[2] + v[3] * q[3];
    const float bsq = v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
    const float xparsq = bsq > 0.001f ? xbet * xbet / bsq : 0.0f;
    if (bsq < 0 || bsq >= 1) {
      if (iounits.ioflag) rt::write_l(iounits.iou, "-8- bsq out of range in dnscal", bsq);
      continue;
    }
    const float gam = 1 / std::sqrt(1 - bsq);
    const float xtrsq = xsq - xparsq;
    if (std::sqrt(std::max(xsq, cvalbk.cvalu0)) > rcut) continue;
    const float densil = gam * std::exp(-(gam * gam * xparsq + xtrsq) / width) / ds2n;
    dens += densil;
    if (iswd != 0) continue;
    if (r.tlast(il) > xind[0]) continue;
    if (r.tdtg(ident) > xind[0] && b.itdth(2, ident) != 0) continue;
    if (ident <= b3.n1old + b3.n2old && b.nclcnt(ident) == 0) continue;
    const float p0 = r.p(0, il);
    // A row without energy carries no momentum flux.
    const float f1 = p0 > 0 ? r.p(1, il) * r.p(1, il) / p0 : 0.0f;
    const float f2 = p0 > 0 ? r.p(2, il) * r.p(2, il) / p0 : 0.0f;
    const float f3 = p0 > 0 ? r.p(3, il) * r.p(3, il) / p0 : 0.0f;
    d.hdens += densil;
    d.edens += densil * p0;
    d.t11 += densil * f1;
    d.t22 += densil * f2;
    d.t33 += densil * f3;
    if (idb != 0) {
      d.bdens += idb * densil;
      d.tb11 += idb * densil * f1;
      d.tb22 += idb * densil * f2;
      d.tb33 += idb * densil * f3;
    }
  }
  dens /= prtpar.rho0;
  if (iswd == 0) i2 = i1 = 0;
}

} // namespace voran
