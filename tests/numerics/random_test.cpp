// Uniform generator, seed files, RANDOMIZ card, normal deviates and random azimuths.
#include "numerics/random.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/scratch.hpp"

namespace voran {
namespace {

constexpr double kTwo53 = 9007199254740992.0;

// Every test runs in a fresh temporary directory (seed files and the listing are "fort.N"
// there) with the generator state saved and restored around it.
class RandomTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = rm64cm;
    rm64cm = Rm64cm{};
    const std::string made = test::make_scratch_dir("voran_random_");
    ASSERT_FALSE(made.empty());
    dir_ = made;
    old_ = std::filesystem::current_path();
    // A listing unit left connected by an earlier test of the process would still write into
    // that test's folder: close it so that this test's lines go to its own fort.11.
    for (int unit : {iounit::lunout, iounit::lunerr})
      if (rt::unit_opened(unit)) rt::close_unit(unit);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    for (int unit : {1, 2, 7, iounit::lunout, iounit::lunerr})
      if (rt::unit_opened(unit)) rt::close_unit(unit);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    rm64cm = saved_;
  }

  static std::vector<double> draw(int n) {
    std::vector<double> v(n);
    for (auto& x : v) x = flrndm();
    return v;
  }
  static std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static void put_lines(const std::string& file, const std::vector<std::string>& ls) {
    std::ofstream out(file, std::ios::trunc);
    for (const auto& l : ls) out << l << '\n';
  }
  // The words of a line of 8-character hexadecimal fields (leading blanks or zeros).
  static std::vector<std::int32_t> words(const std::string& line) {
    std::vector<std::int32_t> w;
    for (std::size_t p = 0; p < line.size(); p += 8) {
      const std::string f = line.substr(p, 8);
      const auto q = f.find_first_not_of(' ');
      EXPECT_NE(q, std::string::npos) << "blank field in " << line;
      if (q == std::string::npos) break;
      std::size_t used = 0;
      const unsigned long v = std::stoul(f.substr(q), &used, 16);
      EXPECT_EQ(q + used, f.size()) << "not a hexadecimal field: '" << f << "'";
      EXPECT_TRUE(f.substr(q).find_first_not_of("0123456789ABCDEF") == std::string::npos) << f;
      w.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    }
    return w;
  }
  static std::string hex8(std::int32_t w) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<std::uint32_t>(w));
    return buf;
  }
  std::string listing() {
    rt::flush_unit(iounit::lunout);
    std::ifstream in("fort.11");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  Rm64cm saved_;
  std::filesystem::path dir_, old_;
};

// ---- Initialisation -----------------------------------------------------------------------

TEST_F(RandomTest, SeedsAndCheckWordFromInitialisation) {
  struct Case {
    int is1, is2, ntotin, ntot2n;
    int iseed1, iseed2, isck, ntot, ntot2;
  };
  const Case cases[] = {
      {-1, 0, 0, 0, 98765, 12345, 1234598765, 0, 0}, // negative seed: defaults
      {0, 0, 0, 0, 98765, 12345, 1234598765, 0, 0},  // zero seed: defaults
      {100000, 1, 0, 0, 98765, 1, 198765, 0, 0},     // remainder 0 gives the default
      {54321, 0, 0, 0, 54321, 12345, 1234554321, 0, 0},
      {123456789, 77777, 0, 0, 56789, 13574, 1357456789, 0, 0}, // 77777 mod 21401 = 13574
      {7, 21401, 0, 0, 7, 0, 7, 0, 0},                          // second seed reduced to 0
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, 0, 83647, 19444,
       1944483647, 0, 0},                           // largest seeds: 83647 mod 21401 = 19444
      {12, 0, 5, 0, 12, 12345, 1234500012, 5, 0},   // a start position is kept in the counters
      {12, 0, -3, -2, 12, 12345, 1234500012, 0, 0}, // negative positions count as zero
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "fl64in(" << k.is1 << ", " << k.is2 << ")");
    fl64in(k.is1, k.is2, k.ntotin, k.ntot2n);
    int s1 = 0, s2 = 0, n1 = 0, n2 = 0;
    fl64ut(s1, s2, n1, n2);
    EXPECT_EQ(s1, k.iseed1);
    EXPECT_EQ(s2, k.iseed2);
    EXPECT_EQ(n1, k.ntot);
    EXPECT_EQ(n2, k.ntot2);
    EXPECT_EQ(rm64cm.isck, k.isck);
    EXPECT_TRUE(rm64cm.linit);
    int f1 = 0, f2 = 0, c1 = 0, c2 = 0;
    flrnoc(f1, f2, c1, c2);
    EXPECT_EQ(f1, s1);
    EXPECT_EQ(f2, s2);
    EXPECT_EQ(c1, n1);
    EXPECT_EQ(c2, n2);
  }
  EXPECT_NE(listing().find("FLRM64 INITIALIZED"), std::string::npos);
}

// The table is built bit by bit from two congruential sequences (multipliers 6969 and 8888,
// moduli 65543 and 65579): bit 5 of their XOR gives the next binary digit of each entry.
TEST_F(RandomTest, TableBuiltFromTheTwoCongruentialSequences) {
  for (auto [is1, is2] : {std::pair{-1, 0}, std::pair{54321, 777}, std::pair{99999, 21400}}) {
    SCOPED_TRACE(is1);
    fl64in(is1, is2, 0, 0);
    EXPECT_EQ(rm64cm.irn64, 97);
    EXPECT_EQ(rm64cm.jrn64, 33);
    EXPECT_EQ(rm64cm.c, 0.0);
    long ix = rm64cm.iseed1, iy = rm64cm.iseed2;
    for (int k = 1; k <= 97; ++k) {
      std::uint64_t bits = 0; // the 53 binary digits as an integer
      for (int b = 0; b < 53; ++b) {
        ix = ix * 6969 % 65543;
        iy = iy * 8888 % 65579;
        bits = bits << 1 | (((ix ^ iy) >> 5) & 1);
      }
      ASSERT_EQ(rm64cm.u(k), std::ldexp(static_cast<double>(bits), -53)) << "entry " << k;
    }
  }
}

TEST_F(RandomTest, FirstDrawWithoutInitialisationUsesDefaultSeeds) {
  ASSERT_EQ(rm64cm.ntot, -1);
  const auto lazy = draw(200);
  EXPECT_FALSE(rm64cm.linit);
  EXPECT_EQ(rm64cm.iseed1, 98765);
  EXPECT_EQ(rm64cm.iseed2, 12345);
  EXPECT_EQ(rm64cm.isck, 1234598765);
  EXPECT_EQ(rm64cm.ntot, 200);
  EXPECT_EQ(rm64cm.ntot2, 0);
  fl64in(-1, -1, 0, 0);
  EXPECT_EQ(draw(200), lazy);
}

TEST_F(RandomTest, SkippedStartPositionContinuesThePlainSequence) {
  for (int ntotin : {1, 5, 97, 1000}) {
    SCOPED_TRACE(ntotin);
    fl64in(4711, 0, 0, 0);
    const auto plain = draw(ntotin + 50);
    fl64in(4711, 0, ntotin, 0);
    EXPECT_EQ(rm64cm.ntot, ntotin);
    const auto skipped = draw(50);
    for (int k = 0; k < 50; ++k) ASSERT_EQ(skipped[k], plain[ntotin + k]) << k;
    EXPECT_EQ(rm64cm.ntot, ntotin + 50);
  }
  const std::string skip5 = " FLRM64 SKIPPING OVER " + std::string(14, ' ') + "5";
  EXPECT_NE(listing().find(skip5), std::string::npos);
}

// ---- The uniform sequence -----------------------------------------------------------------

// The outputs are x(n) = t(n) - c(n) mod 1, where the table sequence obeys
// t(n) = t(n-97) - t(n-33) mod 1 and c(n) = c(n-1) - cd mod cm, c(0) = 0.  Recovering t from
// the outputs checks both lags, the correction sequence and the exactness of every step.
TEST_F(RandomTest, OutputsFollowTheLaggedRecurrence) {
  for (int seed : {-1, 1, 31415, 99999}) {
    SCOPED_TRACE(seed);
    fl64in(seed, seed, 0, 0);
    constexpr int n = 5000;
    std::vector<double> x(n + 1), t(n + 1);
    flrnlp(x.data() + 1, n);
    const double cd = 362436069876.0 / kTwo53, cm = (kTwo53 - 111.0) / kTwo53;
    double c = 0.0;
    for (int k = 1; k <= n; ++k) {
      c -= cd;
      if (c < 0.0) c += cm;
      // t = x + c mod 1, formed as x - (1 - c) so that every step stays exact.
      t[k] = x[k] - (1.0 - c);
      if (t[k] < 0.0) t[k] += 1.0;
    }
    for (int k = 98; k <= n; ++k) {
      double r = t[k - 97] - t[k - 33];
      if (r < 0.0) r += 1.0;
      ASSERT_EQ(t[k], r) << "draw " << k;
    }
    for (int k = 1; k <= n; ++k) {
      ASSERT_GE(x[k], 0.0);
      ASSERT_LT(x[k], 1.0);
      const double scaled = x[k] * kTwo53;
      ASSERT_EQ(scaled, std::floor(scaled)) << "not a multiple of 2^-53 at draw " << k;
    }
  }
}

TEST_F(RandomTest, VectorAndSingleDrawsGiveTheSameStream) {
  fl64in(2024, 0, 0, 0);
  const auto single = draw(1000);
  fl64in(2024, 0, 0, 0);
  std::vector<double> vec(1000);
  flrnlp(vec.data(), 400);
  flrm64(vec.data() + 400, 1);
  flrnlp(vec.data() + 401, 599);
  EXPECT_EQ(vec, single);
  EXPECT_EQ(rm64cm.ntot, 1000);

  const Rm64cm before = rm64cm;
  double dummy = -7.0;
  flrnlp(&dummy, 0);
  flrm64(&dummy, -3);
  EXPECT_EQ(dummy, -7.0);
  EXPECT_EQ(rm64cm.ntot, before.ntot);
  EXPECT_EQ(rm64cm.irn64, before.irn64);
  const double next = flrndm();
  fl64in(2024, 0, 1000, 0);
  EXPECT_EQ(flrndm(), next);
}

TEST_F(RandomTest, DrawCounterCarriesIntoTheSecondWord) {
  struct Case {
    int ntot, ntot2, n; // start counters, numbers drawn (n < 0: one flrndm call)
    int ntot_after, ntot2_after;
  };
  const Case cases[] = {
      {999999999, 0, -1, 0, 1},
      {999999998, 3, -1, 999999999, 3},
      {999999999, 7, 1, 0, 8},
      {999999995, 0, 10, 5, 1},
      {999999995, 0, 5, 0, 1},
      {0, 0, 1000000000, 0, 1},
      {500000000, 2, 1000000000, 500000000, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.ntot << " + " << k.n);
    fl64in(1, 0, 0, 0);
    rm64cm.ntot = k.ntot;
    rm64cm.ntot2 = k.ntot2;
    if (k.n < 0) {
      flrndm();
    } else if (k.n <= 10) {
      std::vector<double> v(k.n);
      flrnlp(v.data(), k.n);
    } else {
      // A request this long is checked on the counting alone.
      rm64::count(rm64cm, k.n);
    }
    EXPECT_EQ(rm64cm.ntot, k.ntot_after);
    EXPECT_EQ(rm64cm.ntot2, k.ntot2_after);
  }
}

// The inline draws against a plain step-by-step form of the same generator, kept here: every
// number, the table, both lag pointers, the correction term and the two-word count must agree
// after each call, through wraps of both pointers (also from pointers a seed file may hold
// that are not 64 apart), a wrap of the correction term and the carry of the count.
TEST_F(RandomTest, InlineDrawsMatchAPlainStepByStepGenerator) {
  struct Plain {
    double u[Rm64cm::nlag + 1];
    int i, j;
    double c;
    std::int64_t count; // ntot2 * 1e9 + ntot
    double next() {
      double x = u[i] - u[j];
      if (x < 0.0) x += 1.0;
      u[i] = x;
      i = i == 1 ? Rm64cm::nlag : i - 1;
      j = j == 1 ? Rm64cm::nlag : j - 1;
      c -= 362436069876.0 / kTwo53;
      if (c < 0.0) c += (kTwo53 - 111.0) / kTwo53;
      x -= c;
      if (x < 0.0) x += 1.0;
      ++count;
      return x;
    }
  };
  struct Case {
    int ntot, ntot2;  // count at the start
    int irn64, jrn64; // pointers at the start
    double c;         // correction term at the start (in units of 2^-53)
  };
  const Case cases[] = {
      {0, 0, 97, 33, 0.0},                       // fresh state
      {999999900, 4, 97, 33, 0.0},               // carry of the count
      {999999999, 0, 1, 1, 3 * 362436069876.0},  // carry on the first draw, both pointers at 1
      {12345, 0, 2, 96, 2 * 362436069876.0 + 5}, // c wraps on the third draw
      {999999950, 1, 40, 7, 362436069876.0 - 1}, // c wraps on the first draw, carry later
      {777, 0, 50, 52, 0.0},                     // second pointer 2 above the first ...
      {777, 0, 96, 1, 5.0},                      // ... and so across the table's end
  };
  // Call sizes: 0 is one flrndm, n > 0 one flrnlp of n numbers.
  const int calls[] = {0, 1, 0, 2, 0, 0, 7, 0, 33, 0, 1, 97, 0, 0, 5, 0, 64, 0, 3, 0, 0, 98, 0};
  // The state is compared after every call, with the numbers generated ahead given back
  // (settling changes none of the numbers to come), and once after all calls without that.
  for (const bool each : {true, false}) {
    for (const auto& k : cases) {
      SCOPED_TRACE(::testing::Message()
                   << k.ntot << " " << k.irn64 << " " << k.jrn64 << " " << each);
      fl64in(2718, 0, 0, 0);
      rm64cm.ntot = k.ntot;
      rm64cm.ntot2 = k.ntot2;
      rm64cm.irn64 = k.irn64;
      rm64cm.jrn64 = k.jrn64;
      rm64cm.c = k.c / kTwo53;
      Plain p{};
      for (int m = 1; m <= Rm64cm::nlag; ++m) p.u[m] = rm64cm.u(m);
      p.i = k.irn64;
      p.j = k.jrn64;
      p.c = rm64cm.c;
      p.count = std::int64_t{k.ntot2} * 1000000000 + k.ntot;
      int ncall = 0;
      for (const int n : calls) {
        SCOPED_TRACE(ncall++);
        double v[100];
        if (n == 0) {
          v[0] = flrndm();
        } else {
          flrnlp(v, n);
        }
        for (int m = 0; m < (n == 0 ? 1 : n); ++m) ASSERT_EQ(v[m], p.next()) << m;
        ASSERT_EQ(rm64cm.ntot, p.count % 1000000000);
        ASSERT_EQ(rm64cm.ntot2, p.count / 1000000000);
        if (!each && ncall < static_cast<int>(std::size(calls))) continue;
        rm64::settle(rm64cm);
        ASSERT_EQ(rm64cm.irn64, p.i);
        ASSERT_EQ(rm64cm.jrn64, p.j);
        ASSERT_EQ(rm64cm.c, p.c);
        for (int m = 1; m <= Rm64cm::nlag; ++m) ASSERT_EQ(rm64cm.u(m), p.u[m]) << m;
      }
    }
  }
}

TEST_F(RandomTest, UniformMomentsAndBins) {
  fl64in(777, 0, 0, 0);
  constexpr int n = 1000000, nbin = 100;
  std::vector<double> v(n);
  flrnlp(v.data(), n);
  double s = 0, s2 = 0;
  std::vector<int> bins(nbin, 0);
  for (double x : v) {
    s += x;
    s2 += x * x;
    ++bins[static_cast<int>(x * nbin)];
  }
  const double mean = s / n, var = s2 / n - mean * mean;
  EXPECT_NEAR(mean, 0.5, 5.0 * std::sqrt(1.0 / 12.0 / n));
  EXPECT_NEAR(var, 1.0 / 12.0, 5.0 * std::sqrt(1.0 / 180.0 / n));
  double chi2 = 0;
  const double expect = static_cast<double>(n) / nbin;
  for (int b : bins) chi2 += (b - expect) * (b - expect) / expect;
  EXPECT_LT(chi2, 99.0 + 5.0 * std::sqrt(2.0 * 99.0)); // 99 degrees of freedom
  // Serial correlation of neighbours.
  double sxy = 0;
  for (int k = 1; k < n; ++k) sxy += (v[k] - 0.5) * (v[k - 1] - 0.5);
  EXPECT_NEAR(sxy / (n - 1) * 12.0, 0.0, 5.0 / std::sqrt(n));
}

// ---- Seed files ---------------------------------------------------------------------------

TEST_F(RandomTest, WrittenStateReadsBackAndContinuesExactly) {
  fl64in(54321, 0, 0, 0);
  draw(1234); // within a block of numbers generated ahead: the file holds the current state
  fl64wr(2);
  const Rm64cm at_write = rm64cm;
  const auto expected = draw(300);

  const auto file = lines("fort.2");
  ASSERT_EQ(file.size(), 27u);
  EXPECT_EQ(words(file[0]), (std::vector<std::int32_t>{1234, 0, 54321, 12345, -1234554321}));
  const auto w1 = words(file[1]);
  ASSERT_EQ(w1.size(), 4u);
  EXPECT_EQ(w1[0], at_write.irn64);
  EXPECT_EQ(w1[1], at_write.jrn64);
  const auto cbits = std::bit_cast<std::uint64_t>(at_write.c);
  EXPECT_EQ(static_cast<std::uint32_t>(w1[2]), static_cast<std::uint32_t>(cbits)); // low first
  EXPECT_EQ(static_cast<std::uint32_t>(w1[3]), static_cast<std::uint32_t>(cbits >> 32));
  for (int l = 2; l < 26; ++l) EXPECT_EQ(words(file[l]).size(), 8u) << l;
  const auto last = words(file[26]);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(
      std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(last[1])) << 32 |
                            static_cast<std::uint32_t>(last[0])),
      at_write.u(97));

  bool lseedi = false;
  fl64rd(2, -1, lseedi);
  EXPECT_TRUE(lseedi);
  EXPECT_EQ(rm64cm.ntot, 1234);
  EXPECT_EQ(rm64cm.iseed1, 54321);
  EXPECT_EQ(rm64cm.isck, 1234554321);
  EXPECT_EQ(rm64cm.c, at_write.c);
  EXPECT_EQ(draw(300), expected);
  EXPECT_NE(listing().find(" RM64 INITIALIZED:       54321     12345"), std::string::npos);

  // Rewriting replaces the file instead of appending to it, and rnwrit writes the same state.
  rnwrit(2);
  rnwrit(2);
  EXPECT_EQ(lines("fort.2").size(), 27u);
  const auto more = draw(10);
  fl64rd(2, 54321, lseedi);
  EXPECT_TRUE(lseedi);
  EXPECT_EQ(draw(10), more);
}

TEST_F(RandomTest, InitialStateGoesToUnitOne) {
  int inseed = 7;
  rninit(inseed, 54321, 0, 0);
  EXPECT_EQ(inseed, 1);
  const auto first = draw(20);
  ASSERT_EQ(lines("fort.1").size(), 27u);
  bool lseedi = false;
  fl64rd(1, 54321, lseedi);
  ASSERT_TRUE(lseedi);
  EXPECT_EQ(draw(20), first);
}

// RANDOMIZ: a seed file from a run seeded with s is accepted when the card asks for s (or for
// nothing) and otherwise replaced by a fresh initialisation from the card's seed, written back
// on unit 1.
TEST_F(RandomTest, RandomizCardAcceptsOrReseeds) {
  struct Case {
    int wr1, wr2;        // seeds of the run that wrote the file on unit 1
    double what1, what2; // the card
    bool accepted;
    int iseed1, iseed2; // generator seeds after the card
  };
  const double big = 1e30;
  const Case cases[] = {
      {54321, 0, 1., 54321., true, 54321, 12345},      // check word mod 100000 matches
      {54321, 0, 1., 12., false, 12, 12345},           // mismatch: seeded from 12
      {54321, 0, 0., 0., true, 54321, 12345},          // no seed asked: any file
      {54321, 0, -5., -3., true, 54321, 12345},        // negative fields: the defaults
      {54321, 0, 1., 1234554321., true, 54321, 12345}, // the whole check word
      {-1, 777, 1., 777., true, 98765, 777},           // seed * 100000 + 98765
      {54321, 0, 1., big, false, 83647, 12345},        // 1e30 clamps, never overflows
      {54321, 0, 1., 54320.6, true, 54321, 12345},     // rounded to the nearest integer
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "RANDOMIZ " << k.what1 << " " << k.what2);
    fl64in(k.wr1, k.wr2, 0, 0);
    fl64wr(1);
    const auto from_file = draw(100);

    draw(17); // move away from the saved state
    const double what[6] = {k.what1, k.what2, 0, 0, 0, 0};
    bool lseedi = false;
    rndcrd(what, "        ", lseedi);
    EXPECT_TRUE(lseedi);
    EXPECT_EQ(rm64cm.iseed1, k.iseed1);
    EXPECT_EQ(rm64cm.iseed2, k.iseed2);
    EXPECT_EQ(rm64cm.ntot, 0);
    const auto after = draw(100);
    if (k.accepted) {
      EXPECT_EQ(after, from_file);
    } else {
      EXPECT_NE(after, from_file);
      // The new state was written on unit 1 and is now the one accepted for the new seed.
      const auto head = words(lines("fort.1").at(0));
      ASSERT_EQ(head.size(), 5u);
      EXPECT_EQ(head[4], -(k.iseed2 * 100000 + k.iseed1));
      bool again = false;
      fl64rd(1, k.iseed1, again);
      EXPECT_TRUE(again);
      EXPECT_EQ(draw(100), after);
    }
  }
  EXPECT_NE(listing().find("!!!!!!!!!! Seed file not accepted: or corrupted or main seed not "
                           "matching the requested one !!!!!!!!!!"),
            std::string::npos);
}

TEST_F(RandomTest, RandomizReadsTheUnitItNames) {
  fl64in(31, 0, 0, 0);
  fl64wr(7);
  const auto from7 = draw(50);
  fl64in(99, 0, 0, 0);
  fl64wr(1);
  const double what[6] = {7., 31., 0, 0, 0, 0};
  bool lseedi = false;
  rndcrd(what, "", lseedi);
  EXPECT_TRUE(lseedi);
  EXPECT_EQ(draw(50), from7);
}

// A file whose check word is not negative is only rejected; unreadable or corrupt files stop
// the run.
TEST_F(RandomTest, DamagedSeedFiles) {
  fl64in(54321, 0, 0, 0);
  fl64wr(1);
  const auto good = lines("fort.1");
  const std::string nan_bits = hex8(0) + hex8(0x7FF80000);
  const std::string one_bits = hex8(0) + hex8(0x3FF00000);
  struct Case {
    const char* what;
    int line;         // line replaced (-1: file truncated after `keep` lines)
    std::string text; // replacement
    int keep;
    bool stops;
  };
  const Case cases[] = {
      {"check word not negative", 0, good[0].substr(0, 32) + hex8(1234554321), 0, false},
      {"check word zero", 0, good[0].substr(0, 32) + hex8(0), 0, false},
      {"check word too large", 0, good[0].substr(0, 32) + hex8(std::numeric_limits<int>::min()), 0,
       false},
      {"empty file", -1, "", 0, true},
      {"unreadable first line", 0, std::string(40, 'G'), 0, true},
      {"only the first line", -1, "", 1, true},
      {"table cut short", -1, "", 20, true},
      {"first pointer zero", 1, hex8(0) + good[1].substr(8), 0, true},
      {"second pointer zero", 1, good[1].substr(0, 8) + hex8(0) + good[1].substr(16), 0, true},
      {"pointer past the table", 1, hex8(98) + good[1].substr(8), 0, true},
      {"correction term NaN", 1, good[1].substr(0, 16) + nan_bits, 0, true},
      {"table entry NaN", 5, nan_bits + good[5].substr(16), 0, true},
      {"table entry 1", 26, one_bits, 0, true},
      {"table entry -0", 26, hex8(0) + hex8(static_cast<std::int32_t>(0x80000000u)), 0, true},
      {"draw counter negative", 0, hex8(-5) + good[0].substr(8), 0, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto file = good;
    if (k.line >= 0)
      file[k.line] = k.text;
    else
      file.resize(k.keep);
    put_lines("fort.1", file);
    fl64in(1, 0, 0, 0);
    const Rm64cm before = rm64cm;
    bool lseedi = true;
    if (k.stops) {
      EXPECT_THROW(fl64rd(1, -1, lseedi), rt::Stop);
      EXPECT_FALSE(lseedi);
    } else {
      fl64rd(1, -1, lseedi);
      EXPECT_FALSE(lseedi);
    }
    // A rejected or corrupt file leaves the generator as it was.
    EXPECT_EQ(rm64cm.irn64, before.irn64);
    EXPECT_EQ(rm64cm.iseed1, before.iseed1);
    EXPECT_EQ(rm64cm.c, before.c);
    if (rt::unit_opened(1)) rt::close_unit(1);
  }
  std::filesystem::remove("fort.1");
  bool lseedi = true;
  EXPECT_THROW(fl64rd(1, -1, lseedi), rt::Stop);
  const std::string lst = listing();
  EXPECT_NE(lst.find(" **** No Random file available !!!!!! ****"), std::string::npos);
  EXPECT_NE(lst.find(" **** Check the Random file !! ****"), std::string::npos);
}

// ---- Normal deviates ----------------------------------------------------------------------

TEST_F(RandomTest, GaussianPairsHaveUnitNormalMoments) {
  fl64in(13, 0, 0, 0);
  constexpr int n = 500000;
  double s[2] = {0, 0}, s2[2] = {0, 0}, s4[2] = {0, 0}, sxy = 0;
  int inside1 = 0;
  for (int k = 0; k < n; ++k) {
    double g[2];
    flnrr2(g[0], g[1]);
    for (int h = 0; h < 2; ++h) {
      s[h] += g[h];
      s2[h] += g[h] * g[h];
      s4[h] += g[h] * g[h] * g[h] * g[h];
      if (std::fabs(g[h]) < 1.0) ++inside1;
    }
    sxy += g[0] * g[1];
  }
  EXPECT_EQ(rm64cm.ntot, 2 * n); // one pair of uniforms per pair of deviates
  for (int h = 0; h < 2; ++h) {
    SCOPED_TRACE(h);
    EXPECT_NEAR(s[h] / n, 0.0, 5.0 / std::sqrt(n));
    EXPECT_NEAR(s2[h] / n, 1.0, 5.0 * std::sqrt(2.0 / n));
    EXPECT_NEAR(s4[h] / n, 3.0, 5.0 * std::sqrt(96.0 / n));
  }
  EXPECT_NEAR(sxy / n, 0.0, 5.0 / std::sqrt(n));
  const double p1 = std::erf(1.0 / std::sqrt(2.0));
  EXPECT_NEAR(inside1 / (2.0 * n), p1, 5.0 * std::sqrt(p1 * (1 - p1) / (2.0 * n)));
}

TEST_F(RandomTest, GaussianSequencesAreReproducible) {
  fl64in(4242, 0, 0, 0);
  std::vector<double> first(1000), second(1000);
  for (auto& g : first) {
    double ret = flnrrn(g);
    ASSERT_EQ(ret, g);
  }
  // The single deviate is the sine half of the pair from the same two uniforms.
  fl64in(4242, 0, 0, 0);
  for (auto& g : second) {
    double other;
    flnrr2(g, other);
  }
  EXPECT_EQ(first, second);
  fl64in(4243, 0, 0, 0);
  double g;
  EXPECT_NE(flnrrn(g), first[0]);

  double a = 1.5, b = -2.5;
  flnrin(3.0, 4.0);
  flnrut(a, b);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
}

// ---- Azimuths and directions --------------------------------------------------------------

TEST_F(RandomTest, AzimuthsAreUnitAndUniform) {
  using Fn = void (*)(double&, double&);
  const std::pair<const char*, Fn> routines[] = {{"sfecfe", sfecfe}, {"cosi", cosi}};
  for (auto [name, fn] : routines) {
    SCOPED_TRACE(name);
    fl64in(99, 0, 0, 0);
    constexpr int n = 400000, nbin = 36;
    std::vector<int> bins(nbin, 0);
    double ss = 0, sc = 0;
    for (int k = 0; k < n; ++k) {
      double sfe, cfe;
      fn(sfe, cfe);
      ASSERT_NEAR(sfe * sfe + cfe * cfe, 1.0, 1e-15);
      ss += sfe;
      sc += cfe;
      double phi = std::atan2(sfe, cfe);
      if (phi < 0) phi += 2 * std::numbers::pi;
      ++bins[std::min(nbin - 1, static_cast<int>(phi / (2 * std::numbers::pi) * nbin))];
    }
    EXPECT_NEAR(ss / n, 0.0, 5.0 * std::sqrt(0.5 / n));
    EXPECT_NEAR(sc / n, 0.0, 5.0 * std::sqrt(0.5 / n));
    const double expect = static_cast<double>(n) / nbin;
    double chi2 = 0;
    for (int b : bins) chi2 += (b - expect) * (b - expect) / expect;
    EXPECT_LT(chi2, 35.0 + 5.0 * std::sqrt(70.0));
    // Rejection of the corners costs 4/pi pairs of uniforms on average.
    EXPECT_NEAR(rm64cm.ntot / (2.0 * n), 4.0 / std::numbers::pi, 0.01);
  }
}

TEST_F(RandomTest, IsotropicDirections) {
  fl64in(5, 0, 0, 0);
  constexpr int n = 300000, nbin = 20;
  std::vector<int> bins(nbin, 0);
  double sx = 0, sy = 0, sz = 0;
  for (int k = 0; k < n; ++k) {
    double tx, ty, tz;
    raco(tx, ty, tz);
    ASSERT_NEAR(tx * tx + ty * ty + tz * tz, 1.0, 1e-15);
    sx += tx;
    sy += ty;
    sz += tz;
    ++bins[std::min(nbin - 1, static_cast<int>((tz + 1.0) * 0.5 * nbin))];
  }
  const double tol = 5.0 * std::sqrt(1.0 / 3.0 / n);
  EXPECT_NEAR(sx / n, 0.0, tol);
  EXPECT_NEAR(sy / n, 0.0, tol);
  EXPECT_NEAR(sz / n, 0.0, tol);
  const double expect = static_cast<double>(n) / nbin;
  double chi2 = 0;
  for (int b : bins) chi2 += (b - expect) * (b - expect) / expect;
  EXPECT_LT(chi2, 19.0 + 5.0 * std::sqrt(38.0));
}

} // namespace
} // namespace voran
