#include "numerics/random.hpp"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "numerics/flabrt.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kwords = 2 * Rm64cm::nlag; // words of the table in a seed file

// Draws and discards n numbers, without counting them.
void skip(Rm64cm& g, std::int64_t n) {
  constexpr int kchunk = 512;
  double buf[kchunk];
  while (n > 0) {
    const int m = n > kchunk ? kchunk : static_cast<int>(n);
    rm64::fill(g, buf, m);
    n -= m;
  }
}

// Sets seeds, check word, pointers and table; counters are left to the caller.
void build_table(Rm64cm& g, int is1, int is2) {
  if (is1 >= 1) {
    g.iseed1 = is1 % 100000;
    if (g.iseed1 == 0) g.iseed1 = rm64::kseed1;
  } else {
    g.iseed1 = rm64::kseed1;
  }
  g.iseed2 = is2 >= 1 ? (is2 % 100000) % 21401 : rm64::kseed2;
  g.isck = g.iseed2 * 100000 + g.iseed1;
  g.irn64 = Rm64cm::nlag;
  g.jrn64 = Rm64cm::nlag2;
  g.c = 0.0;
  g.ibuf = 0;
  g.nbuf = 0;
  // Each table entry is a 53-bit fraction whose bits come from two multiplicative congruential
  // sequences mixed by XOR.
  std::int32_t ix = g.iseed1;
  std::int32_t iy = g.iseed2;
  for (int k = 1; k <= Rm64cm::nlag; ++k) {
    double s = 0.0;
    double t = 0.5;
    for (int b = 0; b < 53; ++b) {
      ix = (ix * 6969) % 65543;
      iy = (iy * 8888) % 65579;
      if ((ix ^ iy) & 32) s += t;
      t *= 0.5;
    }
    g.u(k) = s;
  }
}

// Formatted read and write of n 4-byte words, the I/O item built directly on the array.
int read_words(int unit, std::string_view fmt, std::int32_t* w, int n) {
  const rt::IoItem item{rt::IoItem::Kind::I4, w, n, 0};
  return rt::read_fmt(unit, fmt, std::span<const rt::IoItem>(&item, 1));
}
void write_words(int unit, std::string_view fmt, std::int32_t* w, int n) {
  const rt::IoItem item{rt::IoItem::Kind::I4, w, n, 0};
  rt::write_fmt(unit, fmt, std::span<const rt::IoItem>(&item, 1));
}

// The two 32-bit halves of a double, low word first.
void split(double x, std::int32_t& lo, std::int32_t& hi) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  lo = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  hi = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
}
double join(std::int32_t lo, std::int32_t hi) {
  const std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) |
                             static_cast<std::uint32_t>(lo);
  return std::bit_cast<double>(bits);
}

// A fraction usable as table entry or correction term: finite, in [0, 1) and not -0 (the
// draw takes its wrap-around from the sign bit).  Tested before any arithmetic on the value,
// since a NaN operand would raise a floating-point trap.
bool is_fraction(double x) {
  if (!std::isfinite(x) || std::signbit(x)) return false;
  return x < 1.0;
}

[[noreturn]] void invalid_random_file() {
  rt::write(iounit::lunout, "(A)", " **** Check the Random file !! ****");
  flabrt("FLRM64", "INVALID RANDOM FILE");
}

// Does the check word of a seed file match the requested seed?
bool seed_matches(std::int64_t isck, int ijklin) {
  if (ijklin <= 0) return true;
  const std::int64_t req = ijklin;
  return isck == req || isck % 100000 == req || isck == req * 100000 + rm64::kseed1;
}

// Sine and cosine of a uniform azimuth: the doubled polar angle of a point uniform in the
// unit disc.  The centre of the disc is rejected with the outside, so r2 > 0.
inline void azimuth(double& sfe, double& cfe, const char* routine) {
  for (int itry = 0; itry < 1000; ++itry) {
    const double x = 2.0 * flrndm() - 1.0;
    const double y = 2.0 * flrndm() - 1.0;
    const double x2 = x * x;
    const double y2 = y * y;
    const double r2 = x2 + y2;
    if (r2 > 1.0 || r2 <= 0.0) continue;
    sfe = 2.0 * x * y / r2;
    cfe = (x2 - y2) / r2;
    return;
  }
  flabrt(routine, "NO POINT INSIDE THE UNIT DISC");
}

// Radius and angle of a Box-Muller pair.  A first uniform of exactly 0 (probability 2^-53)
// would give an infinite radius: the pair is drawn again.
inline void box_muller(double& r, double& phi) {
  constexpr double twopi = 6.283185307179586;
  double rndnum[2];
  for (int itry = 0; itry < 100; ++itry) {
    flrnlp(rndnum, 2);
    if (rndnum[0] <= 0.0) continue;
    r = std::sqrt(-2.0 * std::log(rndnum[0]));
    phi = twopi * rndnum[1];
    return;
  }
  flabrt("FLNRRN", "ZERO UNIFORM DEVIATES ONLY");
}

// One step of fill on the state with 0-based table offsets a and b, the number stored in v:
// the steps of the four-step generator that go one by one.
inline void plain_step(double* u, int& a, int& b, double& c, double& v) {
  double x = u[a] - u[b];
  x += rm64::wrap1(x);
  u[a] = x;
  if (--a < 0) a = Rm64cm::nlag - 1;
  if (--b < 0) b = Rm64cm::nlag - 1;
  c -= rm64::cd;
  if (c < 0.0) c += rm64::cm;
  x -= c;
  x += rm64::wrap1(x);
  v = x;
}

// The same numbers four steps at a time.  Both pointers step down together, so between wraps
// of either pointer the four table entries a step group writes (offsets a - s - 3 .. a - s)
// and the four it reads (b - s - 3 .. b - s) are contiguous, and a group reads an entry that
// the same group writes only when b lies 1 to 3 above a (pointers of a seed file; the
// generator's own keep b 33 above a or 64 below): such groups, a wrap of the correction term
// within a group and the steps up to a wrap go one by one.  Every operation is that of a step
// on the same operands (the subtractions are exact: all values are multiples of 2^-53 in
// [0, 1), and c - k cd equals k subtractions of cd), so the numbers are those of fill
// bit for bit.
__attribute__((target("avx2"))) void generate_avx2(Rm64cm& g, int m) {
  double* const u = g.u.data();
  double* const out = g.buf;
  int a = g.irn64 - 1, b = g.jrn64 - 1;
  double c = g.c;
  const __m256d one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd();
  // c less 1, 2, 3, 4 steps for the steps in lanes 3, 2, 1, 0 (the lanes hold ascending
  // addresses, the steps descend).
  const __m256d steps = _mm256_set_pd(rm64::cd, 2 * rm64::cd, 3 * rm64::cd, 4 * rm64::cd);
  const int lag = ((b - a) % Rm64cm::nlag + Rm64cm::nlag) % Rm64cm::nlag;
  const bool grouped = !(lag >= 1 && lag <= 3);
  int k = 0;
  while (k < m) {
    const int len = std::min(std::min(a, b) + 1, m - k);
    int s = 0;
    if (grouped) {
      for (; s + 4 <= len; s += 4) {
        const __m256d cv = _mm256_sub_pd(_mm256_set1_pd(c), steps);
        if (_mm256_movemask_pd(cv) != 0) break;
        double* const pa = u + (a - s - 3);
        __m256d x = _mm256_sub_pd(_mm256_loadu_pd(pa), _mm256_loadu_pd(u + (b - s - 3)));
        x = _mm256_add_pd(x, _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_LT_OQ), one));
        _mm256_storeu_pd(pa, x);
        x = _mm256_sub_pd(x, cv);
        x = _mm256_add_pd(x, _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_LT_OQ), one));
        _mm256_storeu_pd(out + k + s, _mm256_permute4x64_pd(x, 0x1B));
        c = _mm256_cvtsd_f64(cv);
      }
    }
    int aa = a - s, bb = b - s;
    for (; s < len; ++s) plain_step(u, aa, bb, c, out[k + s]);
    // A segment that ends at offset 0 in whole groups wraps here.
    a = aa < 0 ? aa + Rm64cm::nlag : aa;
    b = bb < 0 ? bb + Rm64cm::nlag : bb;
    k += len;
  }
  g.irn64 = a + 1;
  g.jrn64 = b + 1;
  g.c = c;
}

// A new block after the last is used up: as many numbers as keep the count below its carry,
// up to a block.  At the carry, and for a state whose two pointers coincide (a seed file's:
// its steps cannot be stepped back), the block stays empty and the caller draws from the
// state itself.
void refill(Rm64cm& g) {
  g.ibuf = 0;
  g.nbuf = 0;
  const int m = static_cast<int>(
      std::min<std::int64_t>(Rm64cm::nbufmx, std::int64_t{rm64::kblock} - 1 - g.ntot));
  if (m <= 0 || g.irn64 == g.jrn64) return;
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    generate_avx2(g, m);
  else
    rm64::fill(g, g.buf, m);
  g.nbuf = m;
}

} // namespace

namespace rm64 {
// The numbers of the block not yet taken are stepped back, last first, in integers of 2^-53:
// a step replaced table entry i by (u(i) - u(j)) mod 1 and left u(j) as it was (i != j), so
// the old entry is (new + u(j)) mod 1, and the correction term before the step is c + cd, less
// cm where that reaches cm.  Every operation is exact.
void settle(Rm64cm& g) {
  constexpr double two53 = 9007199254740992.0;
  constexpr std::int64_t one = std::int64_t{1} << 53;
  constexpr std::int64_t icd = 362436069876;
  constexpr std::int64_t icm = one - 111;
  for (int n = g.nbuf - g.ibuf; n > 0; --n) {
    const int i = g.irn64 == Rm64cm::nlag ? 1 : g.irn64 + 1;
    const int j = g.jrn64 == Rm64cm::nlag ? 1 : g.jrn64 + 1;
    std::int64_t t =
        static_cast<std::int64_t>(g.u(i) * two53) + static_cast<std::int64_t>(g.u(j) * two53);
    if (t >= one) t -= one;
    g.u(i) = static_cast<double>(t) / two53;
    std::int64_t ic = static_cast<std::int64_t>(g.c * two53) + icd;
    if (ic >= icm) ic -= icm;
    g.c = static_cast<double>(ic) / two53;
    g.irn64 = i;
    g.jrn64 = j;
  }
  g.ibuf = 0;
  g.nbuf = 0;
}

void first_draw_init() {
  Rm64cm& g = rm64cm;
  build_table(g, rm64::kseed1, rm64::kseed2);
  g.linit = false;
  g.ntot = 0;
  g.ntot2 = 0;
}

double flrndm_slow() {
  Rm64cm& g = rm64cm;
  if (g.ntot < 0) first_draw_init();
  refill(g);
  if (g.nbuf == 0) {
    double x;
    fill(g, &x, 1);
    count(g, 1);
    return x;
  }
  g.ibuf = 1;
  ++g.ntot;
  return g.buf[0];
}

void flrnlp_slow(double* rndvec, int nvect) {
  Rm64cm& g = rm64cm;
  if (g.ntot < 0) first_draw_init();
  while (nvect > 0) {
    const int left = g.nbuf - g.ibuf;
    if (left > 0) {
      const int n = std::min(left, nvect);
      std::copy(g.buf + g.ibuf, g.buf + g.ibuf + n, rndvec);
      g.ibuf += n;
      g.ntot += n;
      rndvec += n;
      nvect -= n;
      continue;
    }
    refill(g);
    if (g.nbuf == 0) {
      fill(g, rndvec, 1);
      count(g, 1);
      ++rndvec;
      --nvect;
    }
  }
}
} // namespace rm64

void flrm64(double* rvec, int lenv) { flrnlp(rvec, lenv); }

void flrnoc(int& imagic, int& jmagic, int& icoun1, int& icoun2) {
  imagic = rm64cm.iseed1;
  jmagic = rm64cm.iseed2;
  icoun1 = rm64cm.ntot;
  icoun2 = rm64cm.ntot2;
}

void fl64ut(int& is1ut, int& is2ut, int& ntotut, int& ntot2t) {
  flrnoc(is1ut, is2ut, ntotut, ntot2t);
}

void fl64in(int is1, int is2, int ntotin, int ntot2n) {
  Rm64cm& g = rm64cm;
  g.linit = true;
  const int ntot = ntotin > 0 ? ntotin : 0;
  const int ntot2 = ntot2n > 0 ? ntot2n : 0;
  build_table(g, is1, is2);
  // Position: whole blocks first, then the remainder; the counters keep the requested values.
  for (int iblk = 0; iblk < ntot2; ++iblk) {
    rt::write(iounit::lunout, "(A,I15)", " FLRM64 SKIPPING OVER ", rm64::kblock);
    skip(g, rm64::kblock);
  }
  if (ntot > 0) {
    rt::write(iounit::lunout, "(A,I15)", " FLRM64 SKIPPING OVER ", ntot);
    skip(g, ntot);
  }
  g.ntot = ntot;
  g.ntot2 = ntot2;
  rt::write_l(iounit::lunout, "FLRM64 INITIALIZED", g.ntot, g.ntot2, g.iseed1, g.iseed2, g.isck);
}

namespace {
// The seed file that a RANDOMIZ card named and the generator did not accept: said again on
// standard output at START, since the run then repeats histories instead of continuing them.
std::string refused_seed_file;
} // namespace

void seed_file_notice() {
  if (refused_seed_file.empty()) return;
  rt::write(iounit::lunstd, "(1X,A)", refused_seed_file);
  refused_seed_file.clear();
}

void fl64rd(int ioseed, int ijklin, bool& lseedi) {
  lseedi = false;
  refused_seed_file.clear();
  std::int32_t head[5] = {};
  if (read_words(ioseed, "(5Z8)", head, 5) != rt::kIoOk) {
    rt::write(iounit::lunout, "(A)", " **** No Random file available !!!!!! ****");
    flabrt("FLRM64", "NO RANDOM FILE");
  }
  // The fifth word holds minus the check word of the seeds the file was started from; a check
  // word must be positive and fit a 4-byte integer.
  const std::int64_t isck = -static_cast<std::int64_t>(head[4]);
  if (isck <= 0 || isck > std::numeric_limits<std::int32_t>::max() || !seed_matches(isck, ijklin)) {
    const std::string name = rt::unit_name(ioseed);
    const bool damaged = isck <= 0 || isck > std::numeric_limits<std::int32_t>::max();
    refused_seed_file =
        "*** RANDOMIZ: seed file " + (name.empty() ? "fort." + std::to_string(ioseed) : name) +
        " on unit " + std::to_string(ioseed) + " not accepted: " +
        (damaged ? "its first line holds no valid check word (damaged file)"
                 : "it was started from check word " + std::to_string(isck) +
                       ", not from the requested seed " + std::to_string(ijklin)) +
        "; the run starts from " +
        (ijklin > 0 ? "seed " + std::to_string(ijklin) : std::string("the default seeds")) +
        " and does not continue an earlier run ***";
    rt::close_unit(ioseed);
    rt::write(iounit::lunout, "(1X,/,10('!'),' Seed file not accepted: or corrupted or',         "
                              "' main seed not matching the requested one ',10('!'),/)");
    return;
  }

  std::int32_t ptrs[4] = {};
  std::int32_t words[kwords] = {};
  if (read_words(ioseed, "(2Z8,2Z8)", ptrs, 4) != rt::kIoOk) invalid_random_file();
  if (read_words(ioseed, "(24(8Z8,/),2Z8)", words, kwords) != rt::kIoOk) invalid_random_file();
  // Everything is validated before the state is replaced: pointers inside the table, counters
  // in range, fractions finite and in [0, 1).
  if (ptrs[0] < 1 || ptrs[0] > Rm64cm::nlag || ptrs[1] < 1 || ptrs[1] > Rm64cm::nlag)
    invalid_random_file();
  if (head[0] < 0 || head[0] >= rm64::kblock || head[1] < 0) invalid_random_file();
  const double c = join(ptrs[2], ptrs[3]);
  if (!is_fraction(c)) invalid_random_file();
  for (int k = 0; k < Rm64cm::nlag; ++k)
    if (!is_fraction(join(words[2 * k], words[2 * k + 1]))) invalid_random_file();

  Rm64cm& g = rm64cm;
  g.ntot = head[0];
  g.ntot2 = head[1];
  g.iseed1 = head[2];
  g.iseed2 = head[3];
  g.isck = static_cast<std::int32_t>(isck);
  g.irn64 = ptrs[0];
  g.jrn64 = ptrs[1];
  g.c = c;
  for (int k = 1; k <= Rm64cm::nlag; ++k) g.u(k) = join(words[2 * k - 2], words[2 * k - 1]);
  g.ibuf = 0;
  g.nbuf = 0;
  g.linit = true;
  lseedi = true;
  rt::close_unit(ioseed);
  rt::write(iounit::lunout, "(A,4(2X,2I10))", " RM64 INITIALIZED:", g.iseed1, g.iseed2, g.ntot,
            g.ntot2);
}

void fl64wr(int ioseed) {
  Rm64cm& g = rm64cm;
  // A generator never used is given its default state first, so that every file written can
  // be read back.
  if (g.ntot < 0) rm64::first_draw_init();
  rm64::settle(g);
  std::int32_t head[5] = {g.ntot, g.ntot2, g.iseed1, g.iseed2, -g.isck};
  std::int32_t ptrs[4] = {g.irn64, g.jrn64, 0, 0};
  split(g.c, ptrs[2], ptrs[3]);
  std::int32_t words[kwords];
  for (int k = 1; k <= Rm64cm::nlag; ++k) split(g.u(k), words[2 * k - 2], words[2 * k - 1]);
  write_words(ioseed, "(5Z8)", head, 5);
  write_words(ioseed, "(2Z8,2Z8)", ptrs, 4);
  write_words(ioseed, "(24(8Z8,/),2Z8)", words, kwords);
  rt::close_unit(ioseed);
}

void rninit(int& inseed, int ijklin, int n1, int n2) {
  inseed = iounit::lunrdb;
  fl64in(ijklin, 0, n1, n2);
  fl64wr(inseed);
}

void rnread(int& inseed, int ijklin, bool& lseedi) {
  fl64rd(inseed, ijklin, lseedi);
  if (!lseedi) {
    inseed = iounit::lunrdb;
    rninit(inseed, ijklin, 0, 0);
    lseedi = true;
  }
}

void rnwrit(int ioseed) {
  fl64wr(ioseed);
  if (rt::unit_opened(ioseed)) rt::close_unit(ioseed);
}

void rndcrd(const double* what, std::string_view /*sdum*/, bool& lseedi) {
  int inseed = rt::nint(what[0]);
  if (inseed <= 0) inseed = iounit::lunrdb;
  int ijklin = rt::nint(what[1]);
  if (ijklin <= 0) ijklin = -1;
  rnread(inseed, ijklin, lseedi);
}

double flnrrn(double& rgauss) {
  double r, phi;
  box_muller(r, phi);
  rgauss = r * std::sin(phi);
  return rgauss;
}

void flnrr2(double& rgauss, double& rgaus2) {
  double r, phi;
  box_muller(r, phi);
  rgauss = r * std::sin(phi);
  rgaus2 = r * std::cos(phi);
}

void flnrin(double /*seed1*/, double /*seed2*/) {}

void flnrut(double& seed1, double& seed2) {
  seed1 = 0.0;
  seed2 = 0.0;
}

void sfecfe(double& sfe, double& cfe) { azimuth(sfe, cfe, "SFECFE"); }

void cosi(double& sfe, double& cfe) { azimuth(sfe, cfe, "COSI"); }

void raco(double& txx, double& tyy, double& tzz) {
  double sfe, cfe;
  azimuth(sfe, cfe, "RACO");
  const double costh = 2.0 * flrndm() - 1.0;
  const double sinth = std::sqrt((1.0 - costh) * (1.0 + costh));
  txx = cfe * sinth;
  tyy = sinth * sfe;
  tzz = costh;
}

} // namespace voran
