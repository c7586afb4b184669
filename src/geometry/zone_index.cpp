#include "geometry/zone_index.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/body_tracer.hpp"
#include "records/gomloc.hpp"

namespace voran {

namespace {

// At most this many cell edges per axis (the box faces beyond are merged into wider cells), and
// at most this many zone entries in all cell lists together (else the index is not used).
constexpr std::size_t kMaxEdges = 129;
constexpr std::size_t kMaxEntries = 4'000'000;

// Body type code of the RPP.
constexpr int kRpp = 9;

} // namespace

ZoneBoxIndex& zone_box_index() {
  static ZoneBoxIndex index;
  return index;
}

void zone_index_prepare() {
  if (gomloc.numr <= 0 || gomloc.numb <= 0 || gomloc.kma <= 0) return;
  zone_box_index().refresh(ma_view(), fpd_view(), locreg_view(), numbod_view(), gomloc.numr);
}

bool ZoneBoxIndex::refresh(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                           const PoolInts& numbod, int numr) {
  if (generation_ != zone_index_generation || numr_ != numr || numb_ != gomloc.numb ||
      ma_first_ != ma.first() || fpd_first_ != fpd.base() || locreg_first_ != locreg.first() ||
      numbod_first_ != numbod.first()) [[unlikely]] {
    generation_ = zone_index_generation;
    numr_ = numr;
    numb_ = gomloc.numb;
    ma_first_ = ma.first();
    fpd_first_ = fpd.base();
    locreg_first_ = locreg.first();
    numbod_first_ = numbod.first();
    build(ma, fpd, locreg, numbod, numr);
    qvzagg_sweep_bind(locat_.data(), numr, gomloc.numb, ma);
  }
  return usable_;
}

void ZoneBoxIndex::build(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
                         const PoolInts& numbod, int numr) {
  usable_ = false;
  const auto n = static_cast<std::size_t>(std::max(numr, 0));
  locat_.assign(n + 1, 0);
  entry_.assign(n + 1, 0);
  for (auto& e : edges_) e.clear();
  start_.clear();
  zones_.clear();

  // The boxed zones and their boxes.
  struct Box {
    int zone;
    double lo[3], hi[3];
  };
  std::vector<Box> boxes;
  double scale = 0;
  for (int y = 1; y <= numr; ++y) {
    if (numbod.get(y) <= 0) continue;
    const long e = locreg.get(y) + 1L;
    if (ma.get(e) <= 0) continue;
    const long locat = ma.get(e + 1);
    if (ma.get(locat + 2) != kRpp || ma.get(locat + 7) != 0) continue;
    const long k = ma.get(locat + 6);
    Box b{y, {}, {}};
    bool sound = true;
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = fpd.get(k + 2 + 2 * a);
      b.hi[a] = fpd.get(k + 3 + 2 * a);
      sound = sound && std::isfinite(b.lo[a]) && std::isfinite(b.hi[a]) && b.lo[a] <= b.hi[a];
    }
    if (!sound) continue; // left to the complete test
    for (int a = 0; a < 3; ++a) scale = std::max({scale, std::fabs(b.lo[a]), std::fabs(b.hi[a])});
    locat_[static_cast<std::size_t>(y)] = static_cast<int>(locat);
    entry_[static_cast<std::size_t>(y)] = static_cast<int>(e);
    boxes.push_back(b);
  }
  if (boxes.empty()) return;

  // The margin bound, and the widening of every box: twice the bound plus four times the largest
  // rounding term of the box test, so that a point beyond a widened box is beyond the box by
  // more than the test's margin with ample room for the rounding of either computation.
  bound_ = 1e-4 + 1e-6 * scale;
  const double widen = 2 * bound_ + 4e-9 * 2 * scale;
  for (Box& b : boxes)
    for (int a = 0; a < 3; ++a) {
      b.lo[a] -= widen;
      b.hi[a] += widen;
    }

  // Cell edges: the widened faces, the upper ones just above the face, so that a box ends
  // within the cell below the edge.  Cell i is [edge i, edge i+1).
  for (int a = 0; a < 3; ++a) {
    std::vector<double> v;
    v.reserve(2 * boxes.size());
    for (const Box& b : boxes) {
      v.push_back(b.lo[a]);
      v.push_back(std::nextafter(b.hi[a], HUGE_VAL));
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    if (v.size() > kMaxEdges) {
      std::vector<double> w(kMaxEdges);
      for (std::size_t i = 0; i < kMaxEdges; ++i) w[i] = v[i * (v.size() - 1) / (kMaxEdges - 1)];
      v.swap(w);
    }
    edges_[a] = std::move(v);
  }
  const std::size_t nc[3] = {edges_[0].size() - 1, edges_[1].size() - 1, edges_[2].size() - 1};
  // Cells along axis a met by the widened interval [lo, hi].
  const auto span = [&](int a, double lo, double hi, std::size_t& first, std::size_t& last) {
    const auto& ed = edges_[a];
    first = static_cast<std::size_t>(std::upper_bound(ed.begin(), ed.end(), lo) - ed.begin());
    first = first > 0 ? first - 1 : 0;
    last = static_cast<std::size_t>(std::upper_bound(ed.begin(), ed.end(), hi) - ed.begin());
    last = std::min(last > 0 ? last - 1 : 0, nc[a] - 1);
  };
  std::size_t total = 0;
  for (const Box& b : boxes) {
    std::size_t count = 1;
    for (int a = 0; a < 3; ++a) {
      std::size_t f = 0, l = 0;
      span(a, b.lo[a], b.hi[a], f, l);
      count *= l - f + 1;
    }
    total += count;
    if (total > kMaxEntries) return;
  }
  const std::size_t ncells = nc[0] * nc[1] * nc[2];
  std::vector<int> counts(ncells + 1, 0);
  const auto each_cell = [&](const Box& b, auto&& visit) {
    std::size_t f[3], l[3];
    for (int a = 0; a < 3; ++a) span(a, b.lo[a], b.hi[a], f[a], l[a]);
    for (std::size_t i = f[0]; i <= l[0]; ++i)
      for (std::size_t j = f[1]; j <= l[1]; ++j)
        for (std::size_t m = f[2]; m <= l[2]; ++m) visit((i * nc[1] + j) * nc[2] + m);
  };
  for (const Box& b : boxes) each_cell(b, [&](std::size_t c) { ++counts[c + 1]; });
  start_.assign(ncells + 1, 0);
  for (std::size_t c = 0; c < ncells; ++c) start_[c + 1] = start_[c] + counts[c + 1];
  zones_.assign(static_cast<std::size_t>(start_[ncells]), 0);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  // The boxes are in ascending zone order: so is every cell's list.
  for (const Box& b : boxes)
    each_cell(b, [&](std::size_t c) { zones_[static_cast<std::size_t>(fill[c]++)] = b.zone; });
  usable_ = true;
}

std::span<const int> ZoneBoxIndex::candidates(const double p[3]) const {
  std::size_t cell = 0;
  for (int a = 0; a < 3; ++a) {
    const auto& ed = edges_[a];
    const auto it = std::upper_bound(ed.begin(), ed.end(), p[a]);
    // Below the first edge or at or above the last, the point is beyond every widened box.
    if (it == ed.begin() || it == ed.end()) return {};
    cell = cell * (ed.size() - 1) + static_cast<std::size_t>(it - ed.begin() - 1);
  }
  const auto* z = zones_.data();
  return {z + start_[cell], z + start_[cell + 1]};
}

} // namespace voran
