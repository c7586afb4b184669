// Photons of point-wise reactions from the evaluations' photon production: each channel of a set
// with a photon table emits, in place of the level tables' cascade, the lines and the continuum
// the evaluation gives its reactions at the incident energy, in the directions it gives them
// (a Legendre law of the laboratory cosine about the neutron for the lines it gives one,
// isotropic otherwise).
#include <algorithm>
#include <array>
#include <cmath>

#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/genstk.hpp"
#include "records/lwnpwx.hpp"
#include "records/pwxgam.hpp"

namespace voran {

namespace {

void add_photon(double e, double cx, double cy, double cz, double wgout, int* igsec) {
  if (genstk.np + 1 > pwk::mxp)
    pwk::genstk_full(" **** Gmpwxs: overflow of Genstk common",
                     " during gamma generation !!! **** ");
  pwk::genstk_append(igsec, 7, e, e, cx, cy, cz, wgout);
}

void add_isotropic(double e, double wgout, int* igsec) {
  double cx, cy, cz;
  raco(cx, cy, cz);
  add_photon(e, cx, cy, cz, wgout, igsec);
}

// A photon of an anisotropic line: its laboratory cosine about the neutron's direction (u, v, w)
// from the density 1/2 + sum c_l P_l, the coefficients those of the rows c0 and c1 weighted by
// the line's numbers in them w0 and w1 (a row without the line adds nothing), its azimuth
// uniform.
void add_oriented(double e, const float* c0, const float* c1, double w0, double w1, int nc,
                  double u, double v, double w, double wgout, int* igsec) {
  std::array<double, Pwxgam::kMaxCoef + 1> a{};
  a[0] = 0.5;
  const double wt = w0 + w1;
  for (int l = 1; l <= nc; ++l)
    a[static_cast<std::size_t>(l)] = wt > 0 ? (w0 * c0[l - 1] + w1 * c1[l - 1]) / wt : 0.0;
  const double mu = cslgnd(nc, a);
  double cx, cy, cz;
  pwk::about_axis(mu, u, v, w, 1.0, cx, cy, cz);
  add_photon(e, cx, cy, cz, wgout, igsec);
}

} // namespace

bool gmpwxs(int kpwxs, int ich, double ekin, double u, double v, double w, double wgout,
            int* igsec) {
  const Pwxgam& gm = pwxgam;
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs || ich < 1 || ich >= Pwxgam::kChannels) return false;
  const auto us = static_cast<std::size_t>(kpwxs), uc = static_cast<std::size_t>(ich);
  const int ne = gm.nrow[us][uc];
  if (ne < 1) return false;
  const int nl = gm.nline[us][uc], nq = gm.nquant[us], na = gm.nang[us][uc];
  const int nc = gm.ncoef[us][uc];
  const int stride = 2 + nl + nq + 1 + na * nc;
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
  // The lines; the anisotropic ones (the k-th of aline) with their coefficients.
  const int* aline = gm.aline.data() + gm.afirst[us][uc];
  int k = 0;
  for (int l = 1; l <= nl; ++l) {
    const double w0 = (1 - t) * r0[l], w1 = t * r1[l];
    const int n = sampled_count(w0 + w1, flrndm());
    if (k < na && aline[k] == l) {
      const long off = nl + nq + 3 + static_cast<long>(k) * nc;
      for (int i = 0; i < n; ++i)
        add_oriented(lines[l - 1], r0 + off, r1 + off, w0, w1, nc, u, v, w, wgout, igsec);
      ++k;
    } else {
      for (int i = 0; i < n; ++i) add_isotropic(lines[l - 1], wgout, igsec);
    }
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
      const double x = flrndm();
      int j = 0, m = nq;
      while (m - j > 1) {
        const int mid = (j + m) / 2;
        if (prob[mid] <= x)
          j = mid;
        else
          m = mid;
      }
      const double a = (1 - tq) * q0[j] + tq * q1[j];
      const double b = (1 - tq) * q0[j + 1] + tq * q1[j + 1];
      const double e = a + (x - prob[j]) / (prob[j + 1] - prob[j]) * (b - a);
      if (e > 0) add_isotropic(e, wgout, igsec);
    }
  }
  return true;
}

} // namespace voran
