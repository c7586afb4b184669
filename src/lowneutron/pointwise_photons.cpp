// Photons of point-wise reactions from the evaluations' photon production: each channel of a set
// with a photon table emits, in place of the level tables' cascade, the lines and the continuum
// the evaluation gives its reactions at the incident energy.
#include <algorithm>
#include <cmath>

#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "numerics/random.hpp"
#include "records/genstk.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxgam.hpp"

namespace voran {

namespace {

void add_photon(double e, double wgout, int* igsec) {
  if (genstk.np + 1 > pwk::mxp)
    pwk::genstk_full(" **** Gmpwxs: overflow of Genstk common",
                     " during gamma generation !!! **** ");
  double cx, cy, cz;
  raco(cx, cy, cz);
  pwk::genstk_append(igsec, 7, e, e, cx, cy, cz, wgout);
}

} // namespace

bool gmpwxs(int kpwxs, int ich, double ekin, double wgout, int* igsec) {
  const Pwxgam& gm = pwxgam;
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs || ich < 1 || ich >= Pwxgam::kChannels) return false;
  const auto us = static_cast<std::size_t>(kpwxs), uc = static_cast<std::size_t>(ich);
  const int ne = gm.nrow[us][uc];
  if (ne < 1) return false;
  const int nl = gm.nline[us][uc], nq = gm.nquant[us];
  const int stride = 2 + nl + nq + 1;
  const float* lines = gm.data.data() + gm.first[us][uc];
  const float* rows = lines + nl;

  // The cascade's photons leave.
  Genstk& g = genstk;
  int kept = 0;
  for (int k = 1; k <= g.np; ++k) {
    if (g.kpart(k) == 7) continue;
    if (++kept != k) {
      pwk::genstk_set(igsec, kept, g.kpart(k), g.tki(k), g.plr(k), g.cxr(k), g.cyr(k), g.czr(k),
                      g.wei(k), igsec[k]);
      g.agesec(kept) = g.agesec(k);
    }
  }
  g.np = kept;

  // The two rows about ekin and the weight t of the upper one.
  int lo = 0, hi = ne - 1;
  double t = 0;
  if (ekin <= rows[0]) {
    hi = 0;
  } else if (ekin >= rows[static_cast<long>(ne - 1) * stride]) {
    lo = ne - 1;
  } else {
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      if (rows[static_cast<long>(mid) * stride] <= ekin)
        lo = mid;
      else
        hi = mid;
    }
    const double e0 = rows[static_cast<long>(lo) * stride];
    const double e1 = rows[static_cast<long>(hi) * stride];
    t = (ekin - e0) / (e1 - e0);
  }
  const float* r0 = rows + static_cast<long>(lo) * stride;
  const float* r1 = rows + static_cast<long>(hi) * stride;
  for (int l = 1; l <= nl; ++l) {
    const int n = sampled_count((1 - t) * r0[l] + t * r1[l], flrndm());
    for (int i = 0; i < n; ++i) add_photon(lines[l - 1], wgout, igsec);
  }
  // The continuum: its energies from the quantiles of the rows that have one.
  const double y0 = r0[nl + 1], y1 = r1[nl + 1];
  const double yc = (1 - t) * y0 + t * y1;
  if (yc > 0) {
    const double tq = y0 > 0 && y1 > 0 ? t : (y1 > 0 ? 1.0 : 0.0);
    const float* q0 = r0 + nl + 2;
    const float* q1 = r1 + nl + 2;
    const float* prob = gm.prob[us].data();
    const int n = sampled_count(yc, flrndm());
    for (int i = 0; i < n; ++i) {
      // the interval j of the cumulative probabilities that holds u
      const double u = flrndm();
      int j = 0, k = nq;
      while (k - j > 1) {
        const int mid = (j + k) / 2;
        if (prob[mid] <= u)
          j = mid;
        else
          k = mid;
      }
      const double a = (1 - tq) * q0[j] + tq * q1[j];
      const double b = (1 - tq) * q0[j + 1] + tq * q1[j + 1];
      const double e = a + (u - prob[j]) / (prob[j + 1] - prob[j]) * (b - a);
      if (e > 0) add_photon(e, wgout, igsec);
    }
  }
  return true;
}

} // namespace voran
