// The run's only source of uniform random numbers, its seed files, and the normal deviates and
// random azimuths built on it.
//
// The uniform generator is a lagged-Fibonacci generator of the subtract-with-correction kind:
// a table of 97 fractions combined at lags 97 and 33, from which an arithmetic sequence `c`
// (step cd, modulus cm) is subtracted.  Every fraction is a multiple of 2^-53, so every
// subtraction is exact and every result is an exact multiple of 2^-53 in [0, 1) (0 included).
// The state lives in the record `rm64cm`; the draw routines are inline so that a number costs
// a few additions and comparisons.
//
// Seed files are text files of 27 lines of 8-digit hexadecimal words (two's complement for
// negative numbers, the two halves of a double low word first):
//   line 1        "(5Z8)"           ntot, ntot2, iseed1, iseed2, -isck
//   line 2        "(2Z8,2Z8)"       irn64, jrn64, the 64 bits of c
//   lines 3..27   "(24(8Z8,/),2Z8)" the 64 bits of u(1..97), 194 words
// The state written at the start of a run goes to unit 1, the state during the run to unit 2
// (`lunran`); a unit that nothing opened is connected to "fort.N".
#pragma once
#include <bit>
#include <cstdint>
#include <string_view>

#include "records/rm64cm.hpp"

namespace voran {

namespace rm64 {
// Step of the subtracted sequence, 362436069876 / 2^53.
inline constexpr double cd = 362436069876.0 / 9007199254740992.0;
// Modulus of the subtracted sequence, (2^53 - 111) / 2^53.
inline constexpr double cm = 9007199254740881.0 / 9007199254740992.0;
// Default seeds, used for seeds below 1 and by a draw on a generator never initialised.
inline constexpr std::int32_t kseed1 = 98765;
inline constexpr std::int32_t kseed2 = 12345;
// Base of the two-word count of numbers drawn.
inline constexpr std::int32_t kblock = 1000000000;

// Initialises with the default seeds, not counting as an explicit initialisation (the first
// draw on a generator that was never initialised).
void first_draw_init();

// The draws of flrndm and flrnlp when the block generated ahead is used up (or the generator
// was never initialised): a new block, or near the carry of the count a draw from the state
// itself with the count carried.
double flrndm_slow();
void flrnlp_slow(double* rndvec, int nvect);

// Makes u, c, irn64 and jrn64 the current state (the state after the block stepped back over
// the numbers not yet taken) and empties the block.  Changes no number to come.
void settle(Rm64cm& g);

// 1 for a negative number, 0 otherwise, from the sign bit.
inline double wrap1(double x) { return static_cast<double>(std::bit_cast<std::uint64_t>(x) >> 63); }

// Advances the state u, c, irn64, jrn64 by n numbers and stores them in v[0..n-1]; no
// counting.  Used where the state itself is current (no block in use).
inline void fill(Rm64cm& g, double* v, int n) {
  double* u = g.u.data(); // u(k) is u[k - 1]
  int i = g.irn64;
  int j = g.jrn64;
  double c = g.c;
  for (int k = 0; k < n; ++k) {
    // A difference below 0 wraps around by adding 1.  Its sign is random, so the wrap is
    // taken from the sign bit instead of a branch the processor would mispredict half of the
    // time.  No difference is ever -0 (x - x is +0 and the table holds no -0), so the sign
    // bit is set exactly for x < 0.
    double x = u[i - 1] - u[j - 1];
    x += wrap1(x);
    u[i - 1] = x;
    if (--i == 0) i = Rm64cm::nlag;
    if (--j == 0) j = Rm64cm::nlag;
    c -= cd;
    if (c < 0.0) c += cm; // once in about 25,000 draws
    x -= c;
    x += wrap1(x);
    v[k] = x;
  }
  g.irn64 = i;
  g.jrn64 = j;
  g.c = c;
}

// Adds n (>= 0) numbers to the two-word count, carrying at 1,000,000,000.
inline void count(Rm64cm& g, int n) {
  std::int64_t t = static_cast<std::int64_t>(g.ntot) + n;
  if (t >= kblock) [[unlikely]] {
    g.ntot2 += static_cast<std::int32_t>(t / kblock);
    t %= kblock;
  }
  g.ntot = static_cast<std::int32_t>(t);
}
} // namespace rm64

// ---- Uniform numbers ----------------------------------------------------------------------

// Fills rvec[0..lenv-1] with uniform numbers in [0, 1); lenv < 1 draws nothing.
void flrm64(double* rvec, int lenv);

// One uniform number in [0, 1).  The argument is ignored.  A block never reaches the carry
// of the count, so that a number of the block is counted by a plain increment.
inline double flrndm([[maybe_unused]] double rdummy = 0.0) {
  Rm64cm& g = rm64cm;
  const std::int32_t k = g.ibuf;
  if (k >= g.nbuf) [[unlikely]]
    return rm64::flrndm_slow();
  g.ibuf = k + 1;
  ++g.ntot;
  return g.buf[k];
}

// nvect uniform numbers into rndvec[0..nvect-1]; nvect < 1 draws nothing.
inline void flrnlp(double* rndvec, int nvect) {
  if (nvect < 1) return;
  Rm64cm& g = rm64cm;
  const std::int32_t k = g.ibuf;
  if (nvect > g.nbuf - k) [[unlikely]] {
    rm64::flrnlp_slow(rndvec, nvect);
    return;
  }
  const double* b = g.buf + k;
  for (int m = 0; m < nvect; ++m) rndvec[m] = b[m];
  g.ibuf = k + nvect;
  g.ntot += nvect;
}

// n candidates of a rejection sampling drawn one by one, the uniform numbers coming in batches
// of the buffer's size less one: value(u) gives the candidate from a uniform number, or a
// negative value for a dropped candidate, whose acceptance number then serves the next one
// unchanged; accept(x) is the acceptance of candidate x; take(x) records an accepted one. Each
// acceptance number, rescaled to (0, 1), is the next candidate's number, so that one number
// per candidate is saved.
template <int N, class Value, class Accept, class Take>
void sample_chained(int n, double (&buffer)[N], Value value, Accept accept, Take take) {
  int left = n;
  while (left > 0) {
    const int nb = left < N - 1 ? left : N - 1;
    flrnlp(buffer, nb + 1);
    int k = 0;
    bool have = false;
    double u = 0;
    for (int i = 0; i < nb; ++i) {
      if (!have) u = buffer[k++];
      const double x = value(u);
      if (x < 0) {
        have = false;
        continue;
      }
      const double a = accept(x);
      const double w = buffer[k++];
      if (w < a) {
        take(x);
        u = w / a;
      } else {
        u = (w - a) / (1 - a);
      }
      have = true;
    }
    left -= nb;
  }
}

// ---- State, initialisation and seed files -------------------------------------------------

// The two seeds and the two-word count of numbers drawn (ntot -1: never initialised).
void flrnoc(int& imagic, int& jmagic, int& icoun1, int& icoun2);
void fl64ut(int& is1ut, int& is2ut, int& ntotut, int& ntot2t);

// Initialises from two seeds (below 1: the defaults 98765 and 12345) and positions the
// generator after ntot2n * 1e9 + ntotin numbers, which are drawn and discarded.
void fl64in(int is1, int is2, int ntotin, int ntot2n);

// Reads the state from unit ioseed.  The file is accepted (lseedi true) when its check word
// matches the requested seed ijklin (any check word for ijklin <= 0).  An unreadable first
// line aborts the run ("NO RANDOM FILE"), corrupt later lines abort it ("INVALID RANDOM
// FILE"); a mismatching or missing check word only returns lseedi false.
void fl64rd(int ioseed, int ijklin, bool& lseedi);
// At START: a seed file that fl64rd did not accept is named on standard output with the reason
// (the listing has the banner already).
void seed_file_notice();

// Writes the state on unit ioseed and closes the unit, replacing the previous content.
void fl64wr(int ioseed);

// Initialises from seed ijklin, skipping n2 * 1e9 + n1 numbers, and writes the initial state
// on unit 1 (inseed is set to 1).
void rninit(int& inseed, int ijklin, int n1, int n2);

// Reads the state from unit inseed; a file that is not accepted is replaced by a fresh
// initialisation from ijklin written on unit 1 (inseed = 1).  lseedi is true on return.
void rnread(int& inseed, int ijklin, bool& lseedi);

// Writes the current state on unit ioseed and closes it.
void rnwrit(int ioseed);

// The RANDOMIZ card.  what[0..5] are WHAT(1..6) of the card:
//   WHAT(1) unit of the seed file to read (default 1),
//   WHAT(2) the requested seed (default: any seed file accepted, else the default seeds).
// sdum is not used.  lseedi becomes true: the generator has been initialised by the card.
void rndcrd(const double* what, std::string_view sdum, bool& lseedi);

// ---- Normal deviates ----------------------------------------------------------------------

// One standard normal number (Box-Muller, sine half), returned and stored in rgauss.
double flnrrn(double& rgauss);
// Two independent standard normal numbers from the same pair of uniforms.
void flnrr2(double& rgauss, double& rgaus2);
// The normal sampler keeps no state: flnrin ignores its arguments, flnrut returns 0 and 0.
void flnrin(double seed1, double seed2);
void flnrut(double& seed1, double& seed2);

// ---- Random azimuths and directions -------------------------------------------------------

// Sine and cosine of an azimuth uniform in [0, 2 pi), without trigonometric functions.
void sfecfe(double& sfe, double& cfe);
void cosi(double& sfe, double& cfe);
// An isotropic unit vector.
void raco(double& txx, double& tyy, double& tzz);

} // namespace voran
