// Which baryons feel the density-dependent nuclear potential, their potential classes, the
// Lorentz-scalar quasi-potential V that shifts their squared mass (p.p = m^2 + V), and whether
// a resonance may absorb the potential into its mass.
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "records/bresbk.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran {

int potyes(int il, int& iqql) {
  iqql = 0;
  if (nlist2.switch_(6)) return 0;
  if (il < 1 || il > ntotma) {
    errex("potyes: wrong input");
    return 0;
  }
  Bl1& b = bl1;
  const Bl4& r = bl4;
  int itp = b.ityp(il), npd = b.npidec(il), kmultl = 0, ltypl = 0;
  if (itp == -9999) {
    iqql = 3;
    return 0;
  }
  oldnew(1, itp, npd, 0.0f, kmultl, ltypl);
  const int ident = b.issn(il);
  if (b.itdth(2, ident) != 0 && r.tdtg(ident) > r.x(0, il) + r.qdot(0, il) * timbl.dtprop) {
    iqql = 1;
    return 0;
  }
  if (kmultl < 0) {
    iqql = 2;
    return 0;
  }
  if (il - b.iofset > b.nrbar(b.kclst)) {
    iqql = 4;
    return 0;
  }
  const int intbar = parmbl.ida(13);
  const bool nd = ltypl == 41 || ltypl == 42 || (ltypl >= 61 && ltypl <= 64);
  if (intbar == 1 || intbar == 2) {
    if (nd && (intbar == 2 || kmultl == 0)) return 1;
    iqql = 4;
    return 0;
  }
  return 1;
}

int kpote(int itypl, int npidl, int iqql) {
  if (parmbl.ida(35) == 1) return 0;
  int itp = itypl, npd = npidl, kmultl = 0, ltypl = 0;
  oldnew(1, itp, npd, 0.0f, kmultl, ltypl);
  const int ltypa = std::abs(ltypl);
  if (iqql == 1) return 3;
  if (ltypa == 41 || ltypa == 42) return 0;
  if (ltypa >= 61 && ltypa <= 64) return 1;
  return kmultl != 0 ? 3 : 0;
}

float vquasi(int ill, float& densl2, float& densl3, float& denst) {
  densl2 = densl3 = denst = 0;
  int iqql = 0;
  if (potyes(ill, iqql) == 0) return 0;
  const Bl1& b = bl1;
  Bl4& r = bl4;
  const Potblk& pb = potblk;
  const Parmbl& pm = parmbl;
  const int kpotl = kpote(b.ityp(ill), b.npidec(ill), iqql);
  const int ictoff = pm.ida(12);
  const float dtp = timbl.dtprop;
  const float c31 = pb.coef3 / pb.coef1;
  for (int k = 1; k <= b.nrbar(b.kclst); ++k) {
    const int ikk = b.iofset + k;
    if (ikk == ill) continue;
    double q[4], pp[4];
    float qp3 = 0;
    for (int mu = 0; mu <= 3; ++mu) {
      const float qf = r.x(mu, ill) - r.x(mu, ikk) + (r.qdot(mu, ill) - r.qdot(mu, ikk)) * dtp;
      const float pf = r.p(mu, ill) + r.p(mu, ikk);
      q[mu] = qf;
      pp[mu] = pf;
      if (mu > 0) qp3 += qf * pf;
    }
    const double psq = pp[0] * pp[0] - pp[1] * pp[1] - pp[2] * pp[2] - pp[3] * pp[3];
    const double qsq = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
    const double pq = pp[0] * q[0] - static_cast<double>(qp3);
    // A pair without a time-like total momentum has no rest frame and no distance in it.
    if (!(psq > 0)) continue;
    const double z = qsq - pq * pq / psq;
    if (!(-z < pb.dstint)) continue;
    // Participation is tested after the (cheaper) range test; both must hold.
    int iqqk = 0;
    if (potyes(ikk, iqqk) != 1) continue;
    const int kpot = kpote(b.ityp(ikk), b.npidec(ikk), iqqk) + kpotl;
    const float e = static_cast<float>(std::exp(z / pb.alpot));
    denst += e;
    const float ml2 = r.p(0, ill) * r.p(0, ill) - r.p(1, ill) * r.p(1, ill) -
                      r.p(2, ill) * r.p(2, ill) - r.p(3, ill) * r.p(3, ill);
    const float mk2 = r.p(0, ikk) * r.p(0, ikk) - r.p(1, ikk) * r.p(1, ikk) -
                      r.p(2, ikk) * r.p(2, ikk) - r.p(3, ikk) * r.p(3, ikk);
    const float ml = ml2 > 0 ? std::sqrt(ml2) : 0.0f;
    const float mk = mk2 > 0 ? std::sqrt(mk2) : 0.0f;
    const float srt = std::sqrt(static_cast<float>(psq));
    const float prlk = srt > ml + mk ? pcmsr(srt, ml, mk) : 0.0f;
    if ((ictoff == 1 && prlk > pb.pr2max) || ictoff == 2) {
      if (kpot == 2 || kpot == 3 || kpot == 6) {
        densl2 += e * pm.da(13) * c31;
        densl3 += e * pm.da(16);
      } else if (kpot == 1) {
        densl2 += e * pm.da(14) * c31;
        densl3 += e;
      } else {
        densl2 += e * c31;
        densl3 += e;
      }
    } else {
      densl2 += e;
      densl3 += e;
    }
  }
  r.denspp(b.issn(ill)) = densl3;
  // A negative power-term density (class factors below 0) has no real power; it counts as 0.
  const float rho = densl3 > 0 ? densl3 / pb.salpot : 0.0f;
  return pb.coef1 * densl2 + pb.coef2 * std::pow(rho, pb.gamma);
}

int newmas(int itypl, int npidl, int iqql, float emnew) {
  int itp = itypl, npd = npidl, kmultl = 0, ltypl = 0;
  oldnew(1, itp, npd, 0.0f, kmultl, ltypl);
  if (iqql == 1 || kmultl == 0 || std::abs(ltypl) <= 40) return 0;
  const int idn = idnbar(ltypl);
  if (idn <= 0 || idn > 8) return 0;
  return emnew > bresbk.embmin(idn) + prtpar.ekinmi ? 1 : 0;
}

} // namespace voran
