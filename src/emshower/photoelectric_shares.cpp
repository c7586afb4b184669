// Photoelectric channel shares per shower medium.
//
// Between two neighbouring absorption edges of a medium the set of open channels is fixed and
// every share is a continuous function of the photon energy, with the cube-root rise of the
// subshell that opened at the lower edge: the subshell tables are linear in
// x = ln(1 + (ln E/E_edge)^(1/3)). The shares are therefore tabulated uniformly in
// t = (ln E/E_low)^(1/3), E_low the lower edge of the interval, which takes that rise smoothly,
// with nodes added until the linear interpolation agrees with the cross sections to 1e-7 or the
// interval has 257 of them (fewer in a medium of so many channels and edges that its table
// would pass 2^20 values). The node values are the shares the absorption computes from the
// cross sections at the node energies. Between them the interpolation is off by up to a few
// 1e-4, because every subshell table is linear in its own x and the shares bend at each of its
// nodes; so the largest error found in each bin (at a quarter, half and three quarters of the
// way, and in the neighbouring bins), with a margin, is kept as the bin's guard, and a channel
// boundary closer than the guard to the sampled probability is decided from the cross sections
// themselves. Every choice is thus the one the cross sections make.
#include "emshower/photoelectric_shares.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "emshower/fluorescence.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/wydmat.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {

namespace {

constexpr int kFirstNodes = 5;        // nodes of an interval before refinement
constexpr int kMaxNodes = 257;        // nodes of an interval at most
constexpr long kMaxValues = 1L << 20; // values of a medium's table at most (8 MB)
constexpr double kTarget = 1e-7;      // interpolation error aimed at
constexpr double kMargin = 4;         // guard over the largest error found between the nodes
constexpr double kFloor = 1e-12;      // guard at least: the rounding of the cumulative sums

struct Channel {
  int ie = 0, iz = 0, id = 0; // component, element charge, subshell
};

struct Interval {
  double elo = 0, ehi = 0; // the interval holds elo < E <= ehi
  double tlo = 0, rdt = 0; // t at the first node and the inverse node spacing
  int nodes = 0;
  long base = 0;  // first value of the interval in `cum`
  long gbase = 0; // guard of its first bin in `guard`
};

struct MediumShares {
  bool usable = false;
  std::vector<Channel> channels;
  std::vector<double> lower; // elo of each interval, ascending
  std::vector<Interval> intervals;
  std::vector<double> cum;   // per node, the cumulative share of every channel
  std::vector<double> guard; // per bin, the bound of the interpolation error
};

std::vector<MediumShares> media;

double edge_of(int iz, int id) {
  const auto& f = fluoxr;
  const double z = f.ziedge(f.nflndx(3, iz - 1) + id);
  return z * z * f.ehydro;
}

// Cumulative shares at egam from the cross sections, as the absorption forms them: the
// elements' cross sections first, then the shares of the subshells each element counts.
bool exact_cumulative(int m, const MediumShares& s, double egam, double* out) {
  const auto& f = fluoxr;
  const auto& c = wydcmp;
  double sg = 0;
  for (int ie = c.ic0wyd(m) + 1; ie <= c.ic0wyd(m) + c.iclwyd(m); ++ie)
    sg += sigpho(egam, rt::nint(c.zetwyd(ie))) * c.aocmbe(ie);
  if (!(sg > 0)) return false;
  double p = 0;
  for (std::size_t k = 0; k < s.channels.size(); ++k) {
    const Channel& ch = s.channels[k];
    if (ch.id >= f.idmin(ch.iz))
      p += c.aocmbe(ch.ie) * f.sgphpa(f.nflndx(1, ch.iz - 1) + ch.id) / sg;
    out[k] = p;
  }
  return true;
}

// The interval holding egam, or -1.
int interval_of(const MediumShares& s, double egam) {
  if (s.lower.empty() || !(egam > s.lower.front())) return -1;
  const int k =
      static_cast<int>(std::lower_bound(s.lower.begin(), s.lower.end(), egam) - s.lower.begin()) -
      1;
  if (!(egam <= s.intervals[static_cast<std::size_t>(k)].ehi)) return -1;
  return k;
}

// Node j of the interval and its interpolation weight at egam.
inline void locate(const Interval& v, double egam, int& j, double& w) {
  const double t = std::cbrt(std::log(egam / v.elo));
  double u = (t - v.tlo) * v.rdt;
  if (!(u >= 0)) u = 0;
  j = static_cast<int>(u);
  if (j > v.nodes - 2) j = v.nodes - 2;
  w = std::min(u - j, 1.0);
}

// Fills the nodes of interval v; false when a node has no cross section.
bool fill(int m, MediumShares& s, Interval& v) {
  const std::size_t nc = s.channels.size();
  const double thi = std::cbrt(std::log(v.ehi / v.elo));
  const double dt = (thi - v.tlo) / (v.nodes - 1);
  v.rdt = 1 / dt;
  s.cum.resize(static_cast<std::size_t>(v.base) + nc * static_cast<std::size_t>(v.nodes));
  const double first = std::nextafter(v.elo, 2 * v.elo);
  for (int j = 0; j < v.nodes; ++j) {
    double e;
    if (j == 0)
      e = first;
    else if (j == v.nodes - 1)
      e = v.ehi;
    else
      e = std::clamp(v.elo * std::exp(std::pow(v.tlo + j * dt, 3)), first, v.ehi);
    if (!exact_cumulative(m, s, e, &s.cum[static_cast<std::size_t>(v.base) + nc * j])) return false;
  }
  return true;
}

// Largest difference between the interpolated and the exact shares at the fraction f of the
// way through every bin of the interval, per bin into err (1 where the cross sections fail).
void bin_errors(int m, const MediumShares& s, const Interval& v, double f,
                std::vector<double>& work, std::vector<double>& err) {
  const std::size_t nc = s.channels.size();
  const double dt = 1 / v.rdt;
  err.assign(static_cast<std::size_t>(v.nodes - 1), 0.0);
  for (int j = 0; j + 1 < v.nodes; ++j) {
    double& e_j = err[static_cast<std::size_t>(j)];
    const double e = std::clamp(v.elo * std::exp(std::pow(v.tlo + (j + f) * dt, 3)),
                                std::nextafter(v.elo, 2 * v.elo), v.ehi);
    if (!exact_cumulative(m, s, e, work.data())) {
      e_j = 1;
      continue;
    }
    int jj;
    double w;
    locate(v, e, jj, w);
    const double* a = &s.cum[static_cast<std::size_t>(v.base) + nc * jj];
    for (std::size_t k = 0; k < nc; ++k) {
      const double d = std::fabs(a[k] + w * (a[k + nc] - a[k]) - work[k]);
      e_j = std::isnan(d) ? 1.0 : std::max(e_j, d);
    }
  }
}

} // namespace

void build_photoelectric_shares(int m) {
  if (media.size() < static_cast<std::size_t>(wydmat.nmdwyd + 1))
    media.resize(static_cast<std::size_t>(wydmat.nmdwyd + 1));
  MediumShares& s = media[static_cast<std::size_t>(m)];
  s = MediumShares{};
  const auto& f = fluoxr;
  const auto& c = wydcmp;
  std::vector<double> edges;
  for (int ie = c.ic0wyd(m) + 1; ie <= c.ic0wyd(m) + c.iclwyd(m); ++ie) {
    const int iz = rt::nint(c.zetwyd(ie));
    if (iz < 1 || iz > 100) return;
    const int n = f.nflndx(1, iz) - f.nflndx(1, iz - 1);
    for (int id = 1; id <= n; ++id) {
      // A subshell without its cross-section table leaves the choice to the absorption.
      if (f.ktbedg(f.nflndx(3, iz - 1) + id) < 0) return;
      s.channels.push_back({ie, iz, id});
      edges.push_back(edge_of(iz, id));
    }
  }
  if (s.channels.empty()) return;
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  // Above the highest edge the table reaches the upper end of the subshell tables.
  if (f.emxedg > edges.back()) edges.push_back(f.emxedg);
  if (edges.size() < 2) return;
  std::vector<double> work(s.channels.size());
  // A medium of many elements has many channels and many intervals: fewer nodes per interval
  // keep its table within bounds (its guards grow, and the cross sections decide more often).
  const long per_interval =
      kMaxValues / (static_cast<long>(s.channels.size()) * static_cast<long>(edges.size() - 1));
  int max_nodes = kFirstNodes;
  while (2 * max_nodes - 1 <= std::min<long>(kMaxNodes, per_interval))
    max_nodes = 2 * max_nodes - 1;
  for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
    Interval v;
    v.elo = edges[k];
    v.ehi = edges[k + 1];
    v.tlo = std::cbrt(std::log(std::nextafter(v.elo, 2 * v.elo) / v.elo));
    // Edges a rounding apart leave no room for nodes: the cross sections serve between them.
    if (!(std::cbrt(std::log(v.ehi / v.elo)) > v.tlo)) continue;
    v.base = static_cast<long>(s.cum.size());
    std::vector<double> err, more;
    for (v.nodes = kFirstNodes;; v.nodes = 2 * v.nodes - 1) {
      if (!fill(m, s, v)) return;
      bin_errors(m, s, v, 0.5, work, err);
      if (*std::max_element(err.begin(), err.end()) <= kTarget || 2 * v.nodes - 1 > max_nodes)
        break;
    }
    // The guard of each bin: the largest error found at a quarter, half and three quarters of
    // the way through it and through its neighbours (the subshell tables have kinks, which
    // may fall anywhere in a bin), with a margin.
    for (const double f : {0.25, 0.75}) {
      bin_errors(m, s, v, f, work, more);
      for (std::size_t j = 0; j < err.size(); ++j) err[j] = std::max(err[j], more[j]);
    }
    v.gbase = static_cast<long>(s.guard.size());
    for (std::size_t j = 0; j < err.size(); ++j) {
      double e = err[j];
      if (j > 0) e = std::max(e, err[j - 1]);
      if (j + 1 < err.size()) e = std::max(e, err[j + 1]);
      s.guard.push_back(std::max(kMargin * e, kFloor));
    }
    s.lower.push_back(v.elo);
    s.intervals.push_back(v);
  }
  s.usable = true;
}

void build_photoelectric_shares() {
  media.assign(static_cast<std::size_t>(wydmat.nmdwyd + 1), MediumShares{});
  for (int m = 1; m <= wydmat.nmdwyd; ++m)
    if (wydmat.lxfluo(m)) build_photoelectric_shares(m);
}

int photoelectric_cumulative_shares(int m, double egam, std::span<double> cum, double& guard) {
  guard = 1;
  if (m < 1 || static_cast<std::size_t>(m) >= media.size()) return 0;
  const MediumShares& s = media[static_cast<std::size_t>(m)];
  if (!s.usable || cum.size() < s.channels.size()) return 0;
  const int k = interval_of(s, egam);
  if (k < 0) return 0;
  const Interval& v = s.intervals[static_cast<std::size_t>(k)];
  int j;
  double w;
  locate(v, egam, j, w);
  const std::size_t nc = s.channels.size();
  const double* a = &s.cum[static_cast<std::size_t>(v.base) + nc * j];
  for (std::size_t q = 0; q < nc; ++q) cum[q] = a[q] + w * (a[q + nc] - a[q]);
  guard = s.guard[static_cast<std::size_t>(v.gbase + j)];
  return static_cast<int>(nc);
}

bool photoelectric_channel(int m, double egam, double rnphot, int& izeta, int& id) {
  if (m < 1 || static_cast<std::size_t>(m) >= media.size()) return false;
  const MediumShares& s = media[static_cast<std::size_t>(m)];
  if (!s.usable) return false;
  const int k = interval_of(s, egam);
  if (k < 0) return false;
  const Interval& v = s.intervals[static_cast<std::size_t>(k)];
  int j;
  double w;
  locate(v, egam, j, w);
  const std::size_t nc = s.channels.size();
  const double* a = &s.cum[static_cast<std::size_t>(v.base) + nc * j];
  const double guard = s.guard[static_cast<std::size_t>(v.gbase + j)];
  double below = 0; // cumulative share of the channels before
  for (std::size_t q = 0; q < nc; ++q) {
    const double p = a[q] + w * (a[q + nc] - a[q]);
    if (rnphot <= p) {
      // Both boundaries of the channel must lie clear of rnphot by the interpolation error.
      if (p - rnphot < guard || (q > 0 && rnphot - below < guard)) return false;
      izeta = s.channels[q].iz;
      id = s.channels[q].id;
      return true;
    }
    below = p;
  }
  return false;
}

int photoelectric_channels(int m) {
  if (m < 1 || static_cast<std::size_t>(m) >= media.size()) return 0;
  const MediumShares& s = media[static_cast<std::size_t>(m)];
  return s.usable ? static_cast<int>(s.channels.size()) : 0;
}

void photoelectric_channel_of(int m, int c, int& izeta, int& id) {
  const Channel& ch = media[static_cast<std::size_t>(m)].channels[static_cast<std::size_t>(c)];
  izeta = ch.iz;
  id = ch.id;
}

} // namespace voran
