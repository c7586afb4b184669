// Photons of point-wise reactions from the evaluations' photon production: each channel of a set
// with a photon table emits, in place of the level tables' cascade, the lines and the continuum
// the evaluation gives its reactions at the incident energy, in the directions it gives them
// (a Legendre law of the laboratory cosine about the neutron for the lines it gives one,
// isotropic otherwise).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lowneutron/group_services.hpp"
#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "lowneutron/pointwise_photons.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/legendre_sampling.hpp"
#include "numerics/random.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/lchpwx.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/pwxang.hpp"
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

// The two of the ne rows of stride words from rows about ekin, r0 below and r1 above, and the
// weight of r1 (the first or the last row alone beyond them).
double rows_about(const float* rows, int ne, long stride, double ekin, const float*& r0,
                  const float*& r1) {
  int lo = 0, hi = ne - 1;
  double t = 0;
  if (ekin <= rows[0]) {
    hi = 0;
  } else if (ekin >= rows[(ne - 1) * stride]) {
    lo = ne - 1;
  } else {
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (rows[mid * stride] <= ekin ? lo : hi) = mid;
    }
    t = (ekin - rows[lo * stride]) / (rows[hi * stride] - rows[lo * stride]);
  }
  r0 = rows + lo * stride;
  r1 = rows + hi * stride;
  return t;
}

// The continuum between rows r0 and r1 (nl lines) at the weight t of r1: its mean number, and
// the weight tq of r1's quantiles (those of the row that has one where only one has).
struct Continuum {
  double yc, tq;
  const float *q0, *q1;
  Continuum(const float* r0, const float* r1, int nl, double t)
      : yc((1 - t) * r0[nl + 1] + t * r1[nl + 1]),
        tq(r0[nl + 1] > 0 && r1[nl + 1] > 0 ? t : (r1[nl + 1] > 0 ? 1.0 : 0.0)), q0(r0 + nl + 2),
        q1(r1 + nl + 2) {}
};

// A share table of n values from word first of pwxgam.share at ekin, linear between the grid's
// energies (0 below its first, the last above its end).
double share_at(int first, int n, double ekin) {
  if (!(ekin > Pwxgam::kShareLow)) return 0;
  const double x = std::log10(ekin / Pwxgam::kShareLow) * Pwxgam::kSharePerDecade;
  const float* c = pwxgam.share.data() + first;
  if (!(x < n - 1)) return c[n - 1];
  const int i = static_cast<int>(x);
  return c[i] + (x - i) * (c[i + 1] - c[i]);
}

} // namespace

bool gmpwxs(int kpwxs, int ich, double ekin, double u, double v, double w, double wgout, int* igsec,
            int nheavy0) {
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
  double excitation = 0;         // the energy the cascade's photons carried
  double px = 0, py = 0, pz = 0; // the momentum they carried, less that of the table's photons
  for (int k = 1; k <= g.np; ++k) {
    if (g.kpart(k) == 7) {
      excitation += g.tki(k);
      px += g.plr(k) * g.cxr(k);
      py += g.plr(k) * g.cyr(k);
      pz += g.plr(k) * g.czr(k);
      continue;
    }
    if (++kept != k) {
      pwk::genstk_set(igsec, kept, g.kpart(k), g.tki(k), g.plr(k), g.cxr(k), g.cyr(k), g.czr(k),
                      g.wei(k), igsec[k]);
      g.agesec(kept) = g.agesec(k);
    }
  }
  g.np = kept;

  // The two rows about ekin and the weight t of the upper one.
  const float *r0 = nullptr, *r1 = nullptr;
  const double t = rows_about(rows, ne, stride, ekin, r0, r1);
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
  const Continuum cn(r0, r1, nl, t);
  const double yc = cn.yc, tq = cn.tq;
  const float *q0 = cn.q0, *q1 = cn.q1;
  if (yc > 0) {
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
  if (excitation > 0) {
    if (gm.nshare[us] > 0 && kerma_share_channel(kpwxs, ich))
      g.tv += excitation * share_at(gm.sfirst[us], gm.nshare[us], ekin);
    else if (gm.cshare[us][uc] > 0)
      g.tv += excitation * share_at(gm.cshare[us][uc] - 1, Pwxgam::kSharePoints, ekin);
  }
  if (nheavy0 >= 0) {
    // The residual of the event (the de-excited nucleus the cascade put to fheavy) recoils
    // against the table's photons: momentum closes, and capture's recoil, its kerma, is that of
    // the evaluation's photons, not of the level tables' fewer and harder ones (manganese-55's
    // kerma at 0.2 keV 1.37 of the evaluation's heating, nickel-60's 1.27).
    for (int k = kept + 1; k <= g.np; ++k) {
      px -= g.plr(k) * g.cxr(k);
      py -= g.plr(k) * g.cyr(k);
      pz -= g.plr(k) * g.czr(k);
    }
    Fheavy& h = fheavy;
    for (int n = h.npheav; n > nheavy0; --n) {
      if (h.kheavy(n) != 7) continue;
      const double qx = h.pheavy(n) * h.cxheav(n) + px, qy = h.pheavy(n) * h.cyheav(n) + py,
                   qz = h.pheavy(n) * h.czheav(n) + pz;
      const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
      const double am = h.amnhea(7);
      if (q > 0) {
        h.pheavy(n) = q;
        h.tkheav(n) = pwk::kinetic(q, am);
        h.cxheav(n) = qx / q;
        h.cyheav(n) = qy / q;
        h.czheav(n) = qz / q;
      }
      break;
    }
  }
  return true;
}

double photon_mean_energy(int kpwxs, int ich, double ekin) {
  const Pwxgam& gm = pwxgam;
  if (kpwxs < 1 || kpwxs > lwnpwx.nmpwxs || ich < 1 || ich >= Pwxgam::kChannels) return 0;
  const auto us = static_cast<std::size_t>(kpwxs), uc = static_cast<std::size_t>(ich);
  const int ne = gm.nrow[us][uc];
  if (ne < 1) return 0;
  const int nl = gm.nline[us][uc], nq = gm.nquant[us];
  const long stride = 2 + nl + nq + 1 + static_cast<long>(gm.nang[us][uc]) * gm.ncoef[us][uc];
  const float* lines = gm.data.data() + gm.first[us][uc];
  const float* rows = lines + nl;
  const float *r0 = nullptr, *r1 = nullptr;
  const double t = rows_about(rows, ne, stride, ekin, r0, r1);
  double mean = 0;
  for (int l = 1; l <= nl; ++l) mean += ((1 - t) * r0[l] + t * r1[l]) * lines[l - 1];
  const Continuum cn(r0, r1, nl, t);
  const double yc = cn.yc, tq = cn.tq;
  const float *q0 = cn.q0, *q1 = cn.q1;
  if (yc > 0) {
    const float* prob = gm.prob[us].data();
    double ec = 0;
    for (int j = 0; j < nq; ++j)
      ec += (prob[j + 1] - prob[j]) * 0.5 *
            ((1 - tq) * (q0[j] + q0[j + 1]) + tq * (q1[j] + q1[j + 1]));
    mean += yc * ec;
  }
  return mean;
}

bool kerma_share_channel(int s, int ich) {
  // a level that breaks up leaves its residual the energy its photons carry
  if (ich >= kpwx1s && ich < kpwxco) return inelastic_breakup_flag(s, ich - 5) == 0;
  if (ich != kpwxco) return false;
  // the continuum where the set has its neutron spectrum (whose rows give its excitation)
  const int k = Pwxang::slot(ich);
  const auto us = static_cast<std::size_t>(s);
  if (k < 0 || us >= pwxang.ncang.size()) return false;
  return pwxang.ncang[us][static_cast<std::size_t>(k)] > 0;
}

namespace {

// The energy of point i of the share grid (GeV).
double share_energy(int i) {
  return Pwxgam::kShareLow * std::pow(10.0, static_cast<double>(i) / Pwxgam::kSharePerDecade);
}

// The shares of set s's channels (target ia, iz) whose residual keeps what its particles, drawn
// from their spectra, leave: (n,2n) and (n,3n), one charged particle, a neutron and a charged
// particle, each its own: at each energy of the grid 1 less the channel's photon energy over the
// mean excitation its particles leave, as the events draw them (mean_set_excitation,
// mean_row_excitation, mean_pair_excitation), never negative; none where the channel has no
// photon table or its particles no spectrum (a particle that goes two-body leaves the residual
// the energy the photons carry).
void build_channel_shares(int s, int ia, int iz) {
  Pwxgam& gm = pwxgam;
  const auto us = static_cast<std::size_t>(s);
  const double amn = paprop.am(8);
  double amtar = 0, ama = 0;
  pointwise_masses(ia, iz, amtar, ama);
  for (int ch = 2; ch < Pwxgam::kChannels; ++ch) {
    const bool multi = ch == kpwx2n || ch == kpwx3n;
    const bool single = ch >= kpwxpr && ch <= kpwxal;
    const bool pair = ch == kpwxna || ch == kpwxnp || ch == kpwxnd || ch == kpwxnt || ch == kpwxn3;
    if (!(multi || single || pair) || gm.nrow[us][static_cast<std::size_t>(ch)] < 1) continue;
    const int id1 = lwnpwx.kscpwx(1, ch), id2 = lwnpwx.kscpwx(2, ch);
    const int nneut = ch == kpwx2n ? 2 : ch == kpwx3n ? 3 : 0;
    int ib = 0, ic = 0;
    channel_residue(ch, ia, iz, ib, ic);
    if (ib < 1 || ic < 0) continue;
    double amres = 0, amares = 0;
    pointwise_masses(ib, ic, amres, amares);
    std::vector<float> table(Pwxgam::kSharePoints, 0.0f);
    bool any = false;
    for (int i = 0; i < Pwxgam::kSharePoints; ++i) {
      const double e = share_energy(i);
      const double et = amtar + amn + e;
      const double rs = std::sqrt((amtar + amn) * (amtar + amn) + 2 * amtar * e);
      const double x =
          multi    ? mean_set_excitation(s, ch, nneut, e, amn, amres, rs, et)
          : single ? mean_row_excitation(s, ch, e, paprop.am(id1), amres, rs, et, true)
                   : mean_pair_excitation(s, ch, e, paprop.am(id1), paprop.am(id2), amres, rs, et);
      if (!(x > 0)) continue;
      const double share = std::max(0.0, 1 - photon_mean_energy(s, ch, e) / x);
      table[static_cast<std::size_t>(i)] = static_cast<float>(share);
      any = any || share > 0;
    }
    if (!any) continue;
    gm.cshare[us][static_cast<std::size_t>(ch)] = static_cast<int>(gm.share.size()) + 1;
    gm.share.insert(gm.share.end(), table.begin(), table.end());
  }
}

} // namespace

void build_photon_kerma_shares(int s) {
  Pwxgam& gm = pwxgam;
  const auto us = static_cast<std::size_t>(s);
  gm.nshare[us] = gm.sfirst[us] = 0;
  gm.cshare[us] = {};
  if (s < 1 || s > lwnpwx.nmpwxs) return;
  const int code = lwnpwx.iazpwx(s);
  if (breakup_nuclide(code)) return;
  const int iz = code / 10000, ia = (code % 10000) / 10;
  build_channel_shares(s, ia, iz);
  bool any = false;
  for (int ch = 2; ch < Pwxgam::kChannels && !any; ++ch)
    any = gm.nrow[us][static_cast<std::size_t>(ch)] > 0 && kerma_share_channel(s, ch);
  if (!any) return;
  const double amn = paprop.am(8);
  double amtar = 0, ama = 0;
  pointwise_masses(ia, iz, amtar, ama);
  gm.sfirst[us] = static_cast<int>(gm.share.size());
  gm.nshare[us] = Pwxgam::kSharePoints;
  PwxSigma sig{};
  for (int i = 0; i < Pwxgam::kSharePoints; ++i) {
    const double e = share_energy(i);
    sgpwxs(e, s, sig, 1, mxrpwx);
    // the system's total energy and invariant mass, s = (M + m)^2 + 2 M E
    const double et = amtar + amn + e;
    const double rs = std::sqrt((amtar + amn) * (amtar + amn) + 2 * amtar * e);
    double photons = 0, excited = 0;
    for (int ch = 2; ch < Pwxgam::kChannels; ++ch) {
      if (gm.nrow[us][static_cast<std::size_t>(ch)] < 1 || !(sig(ch) > 0) ||
          !kerma_share_channel(s, ch))
        continue;
      double x = 0;
      if (ch < kpwxco) {
        bool unbound = false;
        x = inelastic_level_energy(s, ch - 5, unbound);
        if (unbound) x = 0;
      } else {
        x = mean_row_excitation(s, ch, e, amn, amtar, rs, et);
      }
      if (!(x > 0)) continue;
      photons += sig(ch) * photon_mean_energy(s, ch, e);
      excited += sig(ch) * x;
    }
    gm.share.push_back(
        static_cast<float>(excited > 0 ? std::max(0.0, 1 - photons / excited) : 0.0));
  }
}

} // namespace voran
