// The storage pool: nblnmx double words, also addressed as 4-byte words 1..mblnmx (double word d
// is 4-byte words 2d-1 and 2d) and as 2-byte words 1..2*mblnmx.  Large and variable tables of
// every subsystem live here; each records the first and last word of its area in addrcm.
//
// The pool is a static array with lazily zeroed pages, so a run touches only what it uses.  Typed
// views copy through memcpy, which keeps the mixed views free of aliasing faults and compiles to
// single loads and stores.
#pragma once
#include <cstdint>
#include <cstring>
#include <source_location>

#include "records/dimpar.hpp"
#include "runtime/check.hpp"

namespace voran {

class Blnkcm {
public:
  static constexpr long kDoubles = dimpar::nblnmx;
  static constexpr long kWords = dimpar::mblnmx;

  // Double word i (1..nblnmx).
  [[gnu::always_inline]] double
  dget(long i, const std::source_location& loc = std::source_location::current()) const {
    double v;
    std::memcpy(&v, at(8 * (i - 1), 8, i, kDoubles, loc), 8);
    return v;
  }
  [[gnu::always_inline]] void
  dset(long i, double v, const std::source_location& loc = std::source_location::current()) {
    std::memcpy(at(8 * (i - 1), 8, i, kDoubles, loc), &v, 8);
  }
  // 4-byte integer word k (1..mblnmx).
  [[gnu::always_inline]] std::int32_t
  iget(long k, const std::source_location& loc = std::source_location::current()) const {
    std::int32_t v;
    std::memcpy(&v, at(4 * (k - 1), 4, k, kWords, loc), 4);
    return v;
  }
  [[gnu::always_inline]] void
  iset(long k, std::int32_t v, const std::source_location& loc = std::source_location::current()) {
    std::memcpy(at(4 * (k - 1), 4, k, kWords, loc), &v, 4);
  }
  // 4-byte real word k (1..mblnmx).
  [[gnu::always_inline]] float
  fget(long k, const std::source_location& loc = std::source_location::current()) const {
    float v;
    std::memcpy(&v, at(4 * (k - 1), 4, k, kWords, loc), 4);
    return v;
  }
  [[gnu::always_inline]] void
  fset(long k, float v, const std::source_location& loc = std::source_location::current()) {
    std::memcpy(at(4 * (k - 1), 4, k, kWords, loc), &v, 4);
  }
  // 2-byte integer word j (1..2*mblnmx): word 2w-1 is the first half of 4-byte word w.
  [[gnu::always_inline]] std::int16_t
  hget(long j, const std::source_location& loc = std::source_location::current()) const {
    std::int16_t v;
    std::memcpy(&v, at(2 * (j - 1), 2, j, 2 * kWords, loc), 2);
    return v;
  }
  [[gnu::always_inline]] void
  hset(long j, std::int16_t v, const std::source_location& loc = std::source_location::current()) {
    std::memcpy(at(2 * (j - 1), 2, j, 2 * kWords, loc), &v, 2);
  }

  // The same without the check, for a view of a table that lies inside the pool and has
  // checked the index against the table (geometry_area.hpp).
  [[gnu::always_inline]] double dget_unchecked(long i) const {
    double v;
    std::memcpy(&v, base() + 8 * (i - 1), 8);
    return v;
  }
  [[gnu::always_inline]] void dset_unchecked(long i, double v) {
    std::memcpy(base() + 8 * (i - 1), &v, 8);
  }
  [[gnu::always_inline]] std::int32_t iget_unchecked(long k) const {
    std::int32_t v;
    std::memcpy(&v, base() + 4 * (k - 1), 4);
    return v;
  }
  [[gnu::always_inline]] void iset_unchecked(long k, std::int32_t v) {
    std::memcpy(base() + 4 * (k - 1), &v, 4);
  }

  // The memory of the 4-byte words first..first+n-1, for reading a record straight into them
  // (both ends checked whatever VORAN_CHECKS says: the count comes from a file).
  void* words(long first, long n,
              const std::source_location& loc = std::source_location::current()) {
    if (n < 0 || first < 1 || first + n - 1 > kWords) [[unlikely]]
      rt::bounds_error("storage-pool word", n < 0 || first < 1 ? first : first + n - 1, 1, kWords,
                       loc);
    return base() + 4 * (first - 1);
  }

  // Sets the 4-byte words first..last to zero.
  void zero_words(long first, long last);
  // Sets the whole pool to zero (pages return to the system and come back zeroed).
  void zero_all();

private:
  [[gnu::always_inline]] unsigned char* at(long off, int /*bytes*/, long idx, long hi,
                                           const std::source_location& loc) const {
#if VORAN_CHECKS
    rt::check_bounds("storage-pool word", idx, 1, hi, loc);
#else
    (void)idx, (void)hi, (void)loc;
#endif
    return base() + off;
  }
  // The pool's memory: a page-aligned static array, so that its address is a link-time
  // constant and an access costs no load of a pointer.  Its pages stay unmapped until touched,
  // so a run uses only what it writes.  The size is rounded up to whole pages, so that handing
  // the pages back (zero_all) never reaches another variable.
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kBytes =
      (static_cast<std::size_t>(kDoubles) * 8 + kPage - 1) / kPage * kPage;
  static unsigned char* base() { return pool_; }
  alignas(kPage) static inline unsigned char pool_[kBytes];
};
inline Blnkcm blnkcm;

// First and last 4-byte words of the areas allocated in the pool.
struct Addrcm {
  long mblnmx = dimpar::mblnmx; // pool size in 4-byte words
  long kblnkl = 0;              // next free word
  long ktmbgn = dimpar::mblnmx; // usable top of the pool
  long kgmbgn = 0, kgmlst = 0;  // geometry area
  long kcmbgn = 0, kcmlst = 0;  // stars and energy accumulators
  long ksmbgn = 0, ksmlst = 0;  // minimum step sizes
  long ksxbgn = 0, ksxlst = 0;  // maximum step sizes
  long kvobgn = 0, kvolst = 0;  // voxel tables
  long krfbgn = 0, krflst = 0;  // biasing area (region density-scaling pairs at its start)
  long kdpbgn = 0, kdplst = 0;  // stopping-power tables
  long krgbgn = 0, krglst = 0;  // range tables
  long ksgbgn = 0, ksglst = 0;  // macroscopic cross-section tables (4-byte words)
  // Region-wise biasing areas laid out at START: each pair is the base word b of the area (the
  // values of regions 1..nregs fill the words b+1 onwards) and its last word.
  long knabgn = 0, knalst = 0; // non-analogue absorption factors of low-energy neutrons
  long kdwbgn = 0, kdwlst = 0; // biased-downscattering factors
  long kglbgn = 0, kgllst = 0; // non-analogue absorption group limits
  long kgdbgn = 0, kgdlst = 0; // biased-downscattering groups
  long kgcbgn = 0, kgclst = 0; // cut-off groups
  long kihbgn = 0, kihlst = 0; // hadron and muon importances (and their counters)
  long kiebgn = 0, kielst = 0; // electromagnetic importances (and their counters)
  long kinbgn = 0, kinlst = 0; // low-energy-neutron importances (and their counters)
  long krrbgn = 0, krrlst = 0; // Russian-roulette factors of secondaries
  long kwlbgn = 0, kwllst = 0; // lower weight-window limits
  long kwhbgn = 0, kwhlst = 0; // upper weight-window limits
  long kwmbgn = 0, kwmlst = 0; // weight-window energy multiplication factors
  long kwsbgn = 0, kwslst = 0; // weight-window group-profile indices
  long kubbgn = 0, kublst = 0; // mesh estimators (binnings): first word and closing word
  long krnbgn = 0, krnlst = 0; // residual-nuclei estimators
  long kdtbgn = 0, kdtlst = 0; // event-by-event energy-deposition detectors
  long kuxbgn = 0, kuxlst = 0; // boundary-crossing estimators: first word and closing word
  long ktcbgn = 0, ktclst = 0; // track-length and collision estimators
  long kylbgn = 0, kyllst = 0; // yield estimators (kylbgn is the word before the count)
  long kdmbgn = 0, kdmlst = 0; // decay-matrix cache of radioactive decay
  long kedbgn = 0, kedlst = 0; // photoelectric subshell tables: next free word, last word in use
  long kffbgn = 0, kfflst = 0; // form-factor tables: first word, last word in use
  long kbrbgn = 0, kbrlst = 0; // shower tables of the media: first word, last word
  // Sections of the nuclear data file: the word before the first word, and the last word.
  long klvbgn = 0, klvlst = 0; // discrete levels
  long kcebgn = 0, kcelst = 0; // conversion-electron lines
  long kalbgn = 0, kallst = 0; // alpha lines
  long kggbgn = 0, kgglst = 0; // gamma lines
  long kbbbgn = 0, kbblst = 0; // beta spectra
  long kgrbgn = 0, kgrlst = 0; // giant-dipole-resonance data
  long kgxbgn = 0, kgxlst = 0; // (g,x) data
  long kxsbgn = 0, kxslst = 0; // group-wise neutron library: word before the area, last word
  long kpwbgn = 0, kpwlst = 0; // point-wise neutron data: word before their area, last word
  long kfybgn = 0, kfylst = 0; // fission-product yields: word before the area, last word
  long kisbgn = 0, kislst = 0; // intranuclear-cascade isotope records of START
};
inline Addrcm addrcm;

} // namespace voran
