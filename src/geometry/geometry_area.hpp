// Views of the geometry area in the storage pool.
//
// The geometry tables (records/gomloc.hpp gives their start words) are handed to the input and
// tracking routines as 1-based arrays.  A view holds only the pool position of its element 0,
// so copying one is free and every access goes straight to blnkcm:
//   PoolInts   - 4-byte integers, element i is pool word first + i - 1
//   PoolDoubles - double words, element i is pool double word base + i
//   PoolNames  - eight-character names held in double words, element i in double word base + i
// A double-word table that starts at the odd 4-byte word w has base (w - 1) / 2; the names of
// the body parameters share their base with fpd, the region names have base krnm / 2.
//
// The views of the current geometry (ma_view(), fpd_view(), ...) are built from gomloc and are
// valid once the corresponding start word has been set.
#pragma once
#include <cstdint>
#include <cstring>
#include <source_location>
#include <string_view>

#include "records/blnkcm.hpp"
#include "records/gomloc.hpp"
#include "runtime/check.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// 1-based view of consecutive 4-byte integer words of the pool.
class PoolInts {
public:
  // Reference to one element, usable on both sides of an assignment.
  class Ref {
  public:
    operator int() const { return blnkcm.iget_unchecked(w_); }
    Ref& operator=(int v) {
      blnkcm.iset_unchecked(w_, v);
      return *this;
    }
    Ref& operator=(const Ref& o) { return *this = static_cast<int>(o); }
    Ref& operator+=(int v) { return *this = static_cast<int>(*this) + v; }
    Ref& operator-=(int v) { return *this = static_cast<int>(*this) - v; }

  private:
    friend class PoolInts;
    explicit Ref(long w) : w_(w) {}
    long w_;
  };

  PoolInts() = default;
  // Elements 1..n are the pool words first .. first + n - 1 (n < 0: up to the pool's end).  The
  // count is cut at the pool's end (and is 0 for a first word before the pool), so that an
  // element that passes the view's check is a word of the pool.
  explicit PoolInts(long first, long n = -1)
      : base_(first - 1), n_(first < 1                               ? 0
                             : n >= 0 && n <= Blnkcm::kWords - base_ ? n
                                                                     : Blnkcm::kWords - base_) {}

  [[gnu::always_inline]] Ref
  operator()(long i, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    return Ref(base_ + i);
  }
  [[gnu::always_inline]] int
  get(long i, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    return blnkcm.iget_unchecked(base_ + i);
  }
  [[gnu::always_inline]] void
  set(long i, int v, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    blnkcm.iset_unchecked(base_ + i, v);
  }
  // A record of elements first..last (first <= last) checked once, whose words are then read
  // and written by get_in_range and set_in_range: one test for the record instead of one per
  // word on the tracking paths.
  [[gnu::always_inline]] void
  check_range(long first, long last,
              const std::source_location& loc = std::source_location::current()) const {
    check(first, loc);
    check(last, loc);
  }
  // Element i of a record that check_range has passed.
  [[gnu::always_inline]] int get_in_range(long i) const { return blnkcm.iget_unchecked(base_ + i); }
  [[gnu::always_inline]] void set_in_range(long i, int v) const {
    blnkcm.iset_unchecked(base_ + i, v);
  }
  long first() const { return base_ + 1; } // pool word of element 1
  long size() const { return n_; }

private:
  [[gnu::always_inline]] void check(long i, const std::source_location& loc) const {
#if VORAN_CHECKS
    rt::check_count("geometry integer table", i, n_, loc);
#else
    (void)i, (void)loc;
#endif
  }
  long base_ = 0;
  long n_ = 0; // element count, within the pool
};

// 1-based view of consecutive double words of the pool.
class PoolDoubles {
public:
  class Ref {
  public:
    operator double() const { return blnkcm.dget_unchecked(d_); }
    Ref& operator=(double v) {
      blnkcm.dset_unchecked(d_, v);
      return *this;
    }
    Ref& operator=(const Ref& o) { return *this = static_cast<double>(o); }
    Ref& operator+=(double v) { return *this = static_cast<double>(*this) + v; }
    Ref& operator-=(double v) { return *this = static_cast<double>(*this) - v; }
    Ref& operator*=(double v) { return *this = static_cast<double>(*this) * v; }
    Ref& operator/=(double v) { return *this = static_cast<double>(*this) / v; }

  private:
    friend class PoolDoubles;
    explicit Ref(long d) : d_(d) {}
    long d_;
  };

  PoolDoubles() = default;
  // Element i is pool double word base + i, i = 1..n (n < 0: up to the pool's end).
  // The count is cut at the pool's end as for PoolInts.
  explicit PoolDoubles(long base, long n = -1)
      : base_(base), n_(base < 0                                 ? 0
                        : n >= 0 && n <= Blnkcm::kDoubles - base ? n
                                                                 : Blnkcm::kDoubles - base) {}
  // The view of a table that begins at the odd 4-byte word `word`.
  static PoolDoubles at_word(long word, long n = -1) { return PoolDoubles((word - 1) / 2, n); }

  [[gnu::always_inline]] Ref
  operator()(long i, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    return Ref(base_ + i);
  }
  [[gnu::always_inline]] double
  get(long i, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    return blnkcm.dget_unchecked(base_ + i);
  }
  [[gnu::always_inline]] void
  set(long i, double v, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    blnkcm.dset_unchecked(base_ + i, v);
  }
  // As PoolInts::check_range, get_in_range and set_in_range.
  [[gnu::always_inline]] void
  check_range(long first, long last,
              const std::source_location& loc = std::source_location::current()) const {
    check(first, loc);
    check(last, loc);
  }
  [[gnu::always_inline]] double get_in_range(long i) const {
    return blnkcm.dget_unchecked(base_ + i);
  }
  [[gnu::always_inline]] void set_in_range(long i, double v) const {
    blnkcm.dset_unchecked(base_ + i, v);
  }
  long base() const { return base_; }
  long size() const { return n_; }

private:
  [[gnu::always_inline]] void check(long i, const std::source_location& loc) const {
#if VORAN_CHECKS
    rt::check_count("geometry double-word table", i, n_, loc);
#else
    (void)i, (void)loc;
#endif
  }
  long base_ = 0;
  long n_ = 0; // element count, within the pool
};

// 1-based view of eight-character names, each held in one double word of the pool (copied as
// raw bytes through the two 4-byte halves, never through a floating-point register).
class PoolNames {
public:
  PoolNames() = default;
  // Element i is held in pool double word base + i, i = 1..n (n < 0: up to the pool's end).
  explicit PoolNames(long base, long n = -1)
      : base_(base), n_(n >= 0 ? n : Blnkcm::kDoubles - base) {}

  [[gnu::always_inline]] rt::FixedString<8>
  get(long i, const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    const long w = 2 * (base_ + i) - 1;
    const std::int32_t h[2] = {blnkcm.iget(w), blnkcm.iget(w + 1)};
    char c[8];
    std::memcpy(c, h, 8);
    return rt::FixedString<8>(std::string_view(c, 8));
  }
  [[gnu::always_inline]] void
  set(long i, std::string_view name,
      const std::source_location& loc = std::source_location::current()) const {
    check(i, loc);
    const rt::FixedString<8> s(name);
    std::int32_t h[2];
    std::memcpy(h, s.data(), 8);
    const long w = 2 * (base_ + i) - 1;
    blnkcm.iset(w, h[0]);
    blnkcm.iset(w + 1, h[1]);
  }
  long base() const { return base_; }
  long size() const { return n_; }

private:
  void check(long i, const std::source_location& loc) const {
#if VORAN_CHECKS
    rt::check_bounds("geometry name table", i, 1, n_, loc);
#else
    (void)i, (void)loc;
#endif
  }
  long base_ = 0;
  long n_ = 0;
};

// Views of the current geometry, from the start words in gomloc.
// Body records and zone data (ltma words; unbounded while ltma = 0)
inline PoolInts ma_view() { return PoolInts(gomloc.kma, gomloc.ltma > 0 ? gomloc.ltma : -1); }
// Body parameters (lfpd double words; unbounded while lfpd = 0)
inline PoolDoubles fpd_view() {
  return PoolDoubles::at_word(gomloc.kfpd, gomloc.lfpd > 0 ? gomloc.lfpd : -1);
}
// The same words as eight-character names (body names)
inline PoolNames chfpd_view() {
  return PoolNames((gomloc.kfpd - 1) / 2, gomloc.lfpd > 0 ? gomloc.lfpd : -1);
}
// Per zone
inline PoolInts locreg_view() { return PoolInts(gomloc.klcr, gomloc.numr); }
// Per zone
inline PoolInts numbod_view() { return PoolInts(gomloc.knbd, gomloc.numr); }
// Per zone
inline PoolInts iror_view() { return PoolInts(gomloc.kior, gomloc.numr); }
// Per region
inline PoolInts mriz_view() { return PoolInts(gomloc.kriz, gomloc.irtru); }
// Per zone
inline PoolInts mrcz_view() { return PoolInts(gomloc.krcz, gomloc.numr); }
// Per region
inline PoolInts mmiz_view() { return PoolInts(gomloc.kmiz, gomloc.irtru); }
// Per zone
inline PoolInts mmcz_view() { return PoolInts(gomloc.kmcz, gomloc.numr); }
// Per region
inline PoolInts ir1_view() { return PoolInts(gomloc.kkr1, gomloc.irtru); }
// Per region
inline PoolInts ir2_view() { return PoolInts(gomloc.kkr2, gomloc.irtru); }
// Per region
inline PoolInts mrdn_view() { return PoolInts(gomloc.krdn, gomloc.irtru); }
// Per zone
inline PoolInts nsor_view() { return PoolInts(gomloc.knsr, gomloc.numr); }
// Region volumes
inline PoolDoubles vol_view() { return PoolDoubles::at_word(gomloc.kvol, gomloc.irtru); }
// Region names
inline PoolNames rgnm_view() { return PoolNames(gomloc.krnm / 2, gomloc.irtru); }
// Lattice-cell names of the regions
inline PoolNames latnam_view() { return PoolNames(gomloc.krnm / 2 + gomloc.irtru, gomloc.irtru); }

// Lays out the tables that follow ma for `nzone` zones and `nreg` regions: from gomloc.kma and
// gomloc.ltma sets klcr .. krnm of gomloc and gltloc.klat, keeping the volumes on an odd word and
// the name tables on even boundaries.  Returns klat.
long geoarea_layout(int nzone, int nreg);

} // namespace voran
