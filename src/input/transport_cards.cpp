#include "input/transport_cards.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "input/option_range.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// A range of materials first, first + step, ... up to last, from WHAT(4..6) with the defaults
// of the per-material cards: first 3, last = first, step 1.
struct MaterialRange {
  int first, last, step;
  // The highest material the loop reaches (first - 1 for an empty range).
  int highest() const { return last < first ? first - 1 : first + (last - first) / step * step; }
};

MaterialRange material_range(double w[6]) {
  MaterialRange r{optcrd::range_index(w[3]), optcrd::range_index(w[4]), optcrd::range_index(w[5])};
  if (r.first < 1) {
    r.first = 3;
    w[3] = 3;
  }
  if (r.last < 1) {
    r.last = r.first;
    w[4] = w[3];
  }
  if (r.step < 1) {
    r.step = 1;
    w[5] = 1;
  }
  return r;
}

// The per-material tables end at material mxxmdf: a range reaching beyond them stops the run
// before anything is written.
void check_material_range(const MaterialRange& r, const char* card, const char* routine) {
  const int top = r.highest();
  if (top <= dimpar::mxxmdf) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit,
              "(/,1X,'*** ',A,' card: material ',I0,' exceeds the limit of ',I0,"
              "' materials ***')",
              card, top, dimpar::mxxmdf);
  flabrt(routine, "MATERIAL INDEX ABOVE 710");
}

// Members of the particle groups 206..216 (202..205 go by charge, 201 is every code).
void mark_group(int group, int mark) {
  auto set = [mark](std::initializer_list<int> codes) {
    for (int k : codes) paprop.ijdisc(k) = mark;
  };
  switch (group) {
  case 201:
    for (int k = -6; k <= 64; ++k) paprop.ijdisc(k) = mark;
    break;
  case 202:
  case 203:
  case 204:
  case 205:
    for (int k = -6; k <= 64; ++k) {
      const int q = paprop.ichrge(k);
      const bool member = group == 202   ? q != 0
                          : group == 203 ? q == 0
                          : group == 204 ? q < 0
                                         : q > 0;
      if (member) paprop.ijdisc(k) = mark;
    }
    break;
  case 206: set({1, 8}); break;
  case 207: set({1, 8, 13, 14}); break;
  case 209: set({13, 14}); break;
  case 212: set({10, 11}); break;
  case 213: set({3, 4}); break;
  case 214: set({2, 9}); break;
  case 215: set({12, 15, 16, 19, 24, 25}); break;
  case 216:
    set({12, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25});
    for (int k = 31; k <= 39; ++k) paprop.ijdisc(k) = mark;
    break;
  default: break; // 208 "ENERGY", 210 "BEAMPART", 211 "EM-ENRGY": no particles
  }
}

} // namespace

void discrd(const double* what, std::string_view /*sdum*/) {
  for (int i = 0; i < 6; ++i) {
    const int n = rt::nint(what[i]);
    const int mark = n >= 0 ? 1 : 0;
    long long m = std::llabs(static_cast<long long>(n));
    // 1001..1006 name the light ions -1..-6; other remainders are no entry.
    if (m > 999) {
      m = -(m % 1000);
      if (m < -6) continue;
    }
    if ((m >= 65 && m <= 200) || m > 216 || m == 0) continue;
    if (m <= 64)
      paprop.ijdisc(static_cast<int>(m)) = mark;
    else
      mark_group(static_cast<int>(m), mark);
  }
}

void dltcrd(const double* what, std::string_view sdum) {
  double w[6];
  for (int i = 0; i < 6; ++i) w[i] = what[i];
  const MaterialRange r = material_range(w);
  check_material_range(r, "DELTARAY", "DLTCRD");
  const int npts = rt::nint(w[1]);
  const bool print = sdum == "PRINT   ", noprint = sdum == "NOPRINT ";
  for (int k = r.first; k <= r.last; k += r.step) {
    if (w[0] > 0) {
      dpdxcm.t0dpdx(k) = w[0];
      dpdxcm.ldelta(k) = true;
    } else if (w[0] < 0) {
      dpdxcm.t0dpdx(k) = 0;
      dpdxcm.ldelta(k) = false;
    }
    if (npts > 0)
      dpdxcm.nbdpdx(k) = npts == 1 ? 2 : npts;
    else if (npts < 0)
      dpdxcm.nbdpdx(k) = 0;
    if (w[2] > 0)
      dpdxcm.p1dpdx(1, k) = w[2];
    else if (w[2] < 0)
      dpdxcm.p1dpdx(1, k) = 0;
    if (print) dpdxcm.lpdetb(k) = true;
    if (noprint) dpdxcm.lpdetb(k) = false;
  }
}

void flfxcd(const double* what, std::string_view /*sdum*/) {
  double w[6];
  for (int i = 0; i < 6; ++i) w[i] = what[i];
  // Largest fractional energy loss per step: 0.1 when not given, at most 0.2 (a value that is
  // not a number counts as too large).
  if (w[0] <= 5.0e-16)
    w[0] = 0.1;
  else if (!(w[0] <= 0.2))
    w[0] = 0.2;
  // The stored step parameter is sqrt(3 w); small or missing values give sqrt(1.5).
  // Held at 1e300 before it is tripled: the product must stay finite.
  w[1] = w[1] <= 1.000000000000001 || std::isnan(w[1]) ? 1.2247448713915887
                                                       : std::sqrt(3.0 * std::min(w[1], 1e300));
  if (!(w[2] >= 0.012))
    w[2] = 0.012;
  else if (w[2] > 1.0)
    w[2] = 1.0;
  const MaterialRange r = material_range(w);
  check_material_range(r, "VORANFIX", "FLFXCD");
  for (int k = r.first; k <= r.last; k += r.step) {
    mulhd.estepf(k) = w[0];
    mulhd.parnsr(k) = w[1];
    mulhd.heesli(k) = w[2];
  }
}

} // namespace voran
