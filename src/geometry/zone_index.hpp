// Index of the boxed zones by position, for the full zone scan of the region tracer.
//
// A boxed zone is one whose first body entry is a '+' untransformed RPP: the full scan rejects it
// without a trace when the point lies plainly outside that box (beyond it on some axis by more
// than the scan's margin).  In a lattice, or any geometry of many box regions, nearly every zone
// of a full scan is rejected so, one by one.  The index divides space by the box faces into a
// grid of cells and lists, per cell, the boxed zones whose box, widened by a margin bound, meets
// the cell.  A boxed zone not listed in the cell of the point is beyond its box on some axis by
// more than any margin up to that bound, so its box test is known to reject it: the scan passes
// it with the same deferral of its trace, without the test.  The zones listed, and the zones
// that are not boxed, get the scan's complete test as before, in the same order.
//
// The index is built on first use from the zone and body tables and built again whenever they
// may have changed: a new layout of the geometry tables, a body moved or resized, another pool
// position of the tables, or another count of zones or bodies.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/geometry_area.hpp"

namespace voran {

// Changed whenever the zone tables or the shape of a body may have changed.
inline std::uint64_t zone_index_generation = 0;
inline void zone_index_invalidate() { ++zone_index_generation; }

class ZoneBoxIndex {
public:
  // Brings the index up to date for zones 1..numr; false when it cannot serve (no boxed zones,
  // or a layout whose cell lists would be too long).
  bool refresh(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
               const PoolInts& numbod, int numr);
  // Largest scan margin (per axis, before the box's own rounding term) the index answers for.
  double margin_bound() const { return bound_; }
  // Zones whose box may hold the point p (ascending); every other boxed zone has p plainly
  // outside its box for margins up to margin_bound().
  std::span<const int> candidates(const double p[3]) const;
  // Body record (position in ma) of the box of zone y, 0 when y is not a boxed zone.
  int box_locat(int y) const { return locat_[static_cast<std::size_t>(y)]; }
  // Position in ma of the first body entry of zone y (its nbo word).
  int first_entry(int y) const { return entry_[static_cast<std::size_t>(y)]; }
  // Raw tables for the scan's inner loop.
  const int* locats() const { return locat_.data(); }
  const int* entries() const { return entry_.data(); }

private:
  void build(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
             const PoolInts& numbod, int numr);

  // What the index was built from.
  std::uint64_t generation_ = ~std::uint64_t{0};
  long ma_first_ = 0, fpd_first_ = 0, locreg_first_ = 0, numbod_first_ = 0;
  int numr_ = -1, numb_ = -1;
  bool usable_ = false;

  double bound_ = 0;
  std::vector<int> locat_, entry_;
  std::vector<double> edges_[3]; // cell edges per axis, ascending
  std::vector<int> start_;       // CSR: zones of cell c at zones_[start_[c] .. start_[c + 1])
  std::vector<int> zones_;
};

ZoneBoxIndex& zone_box_index();
// Builds the index for the geometry just read (else it is built at its first use).
void zone_index_prepare();

} // namespace voran
