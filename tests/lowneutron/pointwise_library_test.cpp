// The point-wise neutron library: file names, the reader and its pool layout, the built-in
// hydrogen-1 and lithium-6 sets with the free-gas broadening, the run-time cross sections and
// the printout of a set.
#include "lowneutron/pointwise_library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/pointwise_elements.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "records/chcmpt.hpp"
#include "records/h1pwxs.hpp"
#include "records/li6pwx.hpp"
#include "records/lowneu.hpp"
#include "records/pwxang.hpp"
#include "records/pwxcos.hpp"
#include "records/pwxelm.hpp"
#include "records/pwxgam.hpp"
#include "records/pwxhnt.hpp"
#include "records/rm64cm.hpp"
#include "support/chi2.hpp"
#include "support/pointwise_file.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double bltzmn = 8.617385e-14;

class PointWise : public test::LowNeutronTest {
protected:
  // Two sets of argon-40: first one at 600 K with every block, then one at 293 K.
  static std::vector<test::PwxSet> two_sets() {
    test::PwxSet hot;
    hot.za = 180400;
    hot.temp = 600;
    hot.channels = {{1, {{1e-11f, 5}, {0.02f, 3}}}, {2, {{1e-11f, 4}, {0.02f, 2}}}};
    hot.nl = 2;
    hot.elastic = {{1e-11f, 0, 0}, {0.02f, 0.2f, 0.1f}};
    hot.ncapture = 2;
    hot.capture = {0, 0.006f, 1};
    hot.ninelastic = 2;
    hot.inelastic = {0, 0.0015f, 1};
    for (auto& b : hot.emission) b = {2, 4, 30000013, {0.005f, 0, 0.001f, 0, 0.02f, 0, 0.01f, 0}};
    test::PwxSet cold;
    cold.za = 180400;
    cold.temp = 293;
    cold.emin = 1e-14f;
    cold.emax = 0.02f;
    cold.channels = {{1, {{1e-14f, 10}, {1e-6f, 6}, {0.02f, 2}}},
                     {2, {{1e-14f, 8}, {0.02f, 1}}},
                     {6, {{1e-14f, 2}, {1e-6f, 0}}}};
    cold.nl = 1;
    cold.third = 7;
    cold.elastic = {{1e-14f, 0}, {0.02f, 0.3f}};
    cold.ncapture = 3;
    cold.capture = {0, 0.0012f, 1, 0.0061f, 0.4f, 1};
    cold.emission[1] = {1, 9, 30000133, {0.01f, 0, 0.004f, 0.1f, 1, 0, 0, 0, 0}};
    return {hot, cold};
  }
};

TEST_F(PointWise, MissingFilesNameTheirTemperatureEnding) {
  // no installation directory to find the build's argon file in
  test::Saved<Chcmpt> keep1{chcmpt};
  test::Saved<Comput> keep2{comput};
  chcmpt.hfldir = "/nonexistent/";
  comput.kfldir = 13;
  struct Case {
    int temp;
    const char* name;
  };
  const Case cases[] = {{5, "180400-005.pwx"},
                        {77, "180400-077.pwx"},
                        {600, "180400-600.pwx"},
                        {296, "180400-293.pwx"},
                        {293, "180400-293.pwx"}};
  for (const Case& c : cases) {
    int kpwxs = -1;
    pwxsrd(180400, c.temp, 3, kpwxs);
    EXPECT_EQ(kpwxs, 0);
    const std::string lst = listing();
    EXPECT_TRUE(has(lst, std::string(" **** The file ") + c.name)) << c.name;
    EXPECT_TRUE(has(lst, " **** The file 180400-293.pwx                 for pointwise ****\n **** "
                         "neutron cross sections cannot be accessed ****\n") ||
                c.temp != 296);
    std::filesystem::remove("fort.11");
  }
  EXPECT_EQ(lwnpwx.nmpwxs, 0);
  EXPECT_EQ(addrcm.kblnkl, kFirstWord);
}

TEST_F(PointWise, TwoSetFileReadIntoThePoolOnce) {
  {
    test::PwxWriter w("180400-293.pwx");
    for (const auto& s : two_sets()) w.set(s);
  }
  const long k0 = addrcm.kblnkl;
  int kpwxs = 0;
  pwxsrd(180400, 296, 7, kpwxs); // the 293 K set, recorded at 296 K
  ASSERT_EQ(kpwxs, 1000);
  auto& x = lwnpwx;
  EXPECT_EQ(x.tmppwx(1), 296);
  EXPECT_EQ(x.kmdpwx(1), 7);
  EXPECT_EQ(x.nrcpwx(1), 3);
  EXPECT_EQ(x.emnpwx(1), 1e-14);
  EXPECT_EQ(x.emxpwx(1), 0.02);
  // header, directory, 7 pairs, elastic header and 2 x 2 words, capture block, 8 + 1 + 9 words
  EXPECT_EQ(blnkcm.iget(k0 + 1), 180400);
  EXPECT_EQ(blnkcm.iget(k0 + 4), 1);
  EXPECT_EQ(blnkcm.iget(k0 + 10), 6);
  EXPECT_EQ(blnkcm.iget(k0 + 12), 7);
  const long e = k0 + 3 + 9 + 14;
  EXPECT_EQ(x.kelpwx(1), e + 3);
  EXPECT_EQ(blnkcm.iget(e + 3), 7);
  EXPECT_EQ(x.nelsen(1), 2);
  EXPECT_EQ(x.nellcf(1), 1);
  EXPECT_EQ(x.kngpwx(1), e + 8);
  EXPECT_EQ(x.nnglev(1), 3);
  EXPECT_EQ(blnkcm.iget(e + 8), 3);
  EXPECT_FLOAT_EQ(blnkcm.fget(e + 8 + 5), 0.4f);
  EXPECT_EQ(x.kinpwx(1), -1);
  EXPECT_EQ(x.kicpwx(1), -1);
  EXPECT_EQ(x.knppwx(1), e + 15);
  EXPECT_EQ(x.nnpden(1), 9);
  EXPECT_EQ(x.knnpdt(1), 30000133);
  EXPECT_EQ(x.k3npwx(1), -1);
  EXPECT_EQ(addrcm.kblnkl, e + 15 + 9);
  EXPECT_EQ(addrcm.kpwlst, addrcm.kblnkl);
  // channels 2..6: channel 5 has no data, channel 6 is still found; the others untouched
  PwxSigma sig{};
  sig(1) = -1;
  sig(7) = -1;
  sgpwxs(0.01, 1, sig, 2, 6);
  EXPECT_NEAR(sig(2), 8 + (1 - 8) * (0.01 - 1e-14) / (0.02 - 1e-14), 1e-5);
  EXPECT_EQ(sig(3), 0);
  EXPECT_EQ(sig(5), 0);
  EXPECT_EQ(sig(6), 0); // beyond its last point: the end value
  sgpwxs(5e-7, 1, sig, 1, 6);
  EXPECT_NEAR(sig(1), 10 + (6 - 10) * (5e-7 - 1e-14) / (1e-6 - 1e-14), 1e-5);
  EXPECT_NEAR(sig(6), 1, 1e-5);
  EXPECT_EQ(sig(7), -1);
  // found again without the file, also for another material
  std::filesystem::remove("180400-293.pwx");
  pwxsrd(180400, 296, 9, kpwxs);
  EXPECT_EQ(kpwxs, 1000);
  EXPECT_EQ(x.nmpwxs, 1);
}

// The generated argon-40 file of the installation directory: its total is the sum of its channels.
TEST_F(PointWise, GeneratedArgonFile) {
  if (!std::filesystem::exists(std::string(default_install_dir()) + "180400-293.pwx"))
    GTEST_SKIP() << "no generated argon file";
  int kpwxs = 0;
  pwxsrd(180400, 296, 5, kpwxs);
  ASSERT_EQ(kpwxs, 1000);
  EXPECT_EQ(lwnpwx.emnpwx(1), 1e-14);
  EXPECT_EQ(lwnpwx.emxpwx(1), 0.02); // the whole range of the low-energy transport
  EXPECT_EQ(lwnpwx.ninlev(1), 19);
  // its angular laws beside it: the levels' and the continuum's
  EXPECT_TRUE(has(listing(), "180400-293.pwa"));
  EXPECT_GT(pwxang.nlaws[1], 10);
  EXPECT_GT(pwxang.nang[1][0], 1);
  EXPECT_EQ(pwxang.nband[1], 8);
  EXPECT_GT(pwxang.ncang[1][Pwxang::slot(kpwxco)], 1);
  EXPECT_GT(lwnpwx.nnglev(1), 1);
  EXPECT_EQ(lwnpwx.knnpdt(1), 30000133);
  EXPECT_EQ(lwnpwx.kn3pwx(1), -1);
  EXPECT_TRUE(has(listing(), "180400-293.pwx"));
  PwxSigma sig{};
  for (double e : {2.53e-11, 1e-6, 3e-3, 0.014}) {
    sgpwxs(e, 1, sig, 1, mxrpwx);
    double sum = sig(kpwxel);
    for (int k = kpwx2n; k <= mxrpwx; ++k)
      if (k != kpwxin) sum += sig(k);
    EXPECT_NEAR(sum, sig(kpwxtt), 1e-3 * sig(kpwxtt)) << e;
    EXPECT_EQ(sig(kpwx3n), 0);
    EXPECT_EQ(sig(kpwxfs), 0);
  }
}

// The search hints of the sets read give every cross section the whole tables give, to the last
// bit: all installed files, every channel, at energies spread over the range and at and about
// each of the total's own points; also when the total was looked up alone at that energy first
// (the count kept from it serves the other channels) and after a look-up at another energy.
TEST_F(PointWise, SearchHintsGiveTheWholeTablesCrossSections) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  if (codes.empty()) GTEST_SKIP() << "no installed point-wise files in " << dir;
  long differ = 0, compared = 0;
  for (const int za : codes) {
    lwnpwx = Lwnpwx{};
    pwxhnt = Pwxhnt{};
    addrcm.kblnkl = kFirstWord;
    int kpwxs = 0;
    pwxsrd(za, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000) << za;
    ASSERT_EQ(pwxhnt.kbg[1], lwnpwx.kbgpwx(1)) << za;
    std::vector<double> es;
    for (int i = 0; i <= 3000; ++i) es.push_back(1e-14 * std::pow(0.021 / 1e-14, i / 3000.0));
    const long k0 = lwnpwx.kbgpwx(1), kpts = k0 + 3L * lwnpwx.nrcpwx(1) + 3;
    const int n1 = blnkcm.iget(k0 + 5);
    for (int j = 1; j <= n1; j += 7) {
      const double e = blnkcm.fget(kpts + 2L * j - 1);
      es.insert(es.end(), {e, std::nextafter(e, 0.0), std::nextafter(e, 1.0)});
    }
    for (std::size_t i = 0; i < es.size(); ++i) {
      const double e = es[i];
      PwxSigma hinted{}, kept{}, whole{};
      sgpwxs(e, 1, hinted, 1, mxrpwx);
      sgpwxs(es[(i * 7919) % es.size()], 1, kept, 1, 1);
      sgpwxs(e, 1, kept, 1, 1);
      sgpwxs(e, 1, kept, 2, mxrpwx);
      const long kbg = pwxhnt.kbg[1];
      pwxhnt.kbg[1] = -1; // no hints: the whole tables
      sgpwxs(e, 1, whole, 1, mxrpwx);
      pwxhnt.kbg[1] = kbg;
      for (int ch = 1; ch <= mxrpwx; ++ch) {
        compared += 2;
        if (hinted(ch) != whole(ch)) ++differ;
        if (kept(ch) != whole(ch)) ++differ;
      }
      // the total alone at this energy (the kept count) and at another one (its own search)
      compared += 2;
      if (sgpwtt(e, 1) != whole(1)) ++differ;
      const double e2 = es[(i * 104729) % es.size()];
      PwxSigma whole2{};
      pwxhnt.kbg[1] = -1;
      sgpwxs(e2, 1, whole2, 1, 1);
      pwxhnt.kbg[1] = kbg;
      if (sgpwtt(e2, 1) != whole2(1)) ++differ;
    }
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(differ, 0) << "of " << compared;
}

// An element's total comes from one search of the union of its isotopes' totals' points: over
// every installed element of two or more isotopes, at every fifth point of the union, next to
// them on either side, on a grid and beyond the ends, each isotope's share and their sum are
// those of the isotope's own search to the last bit, and each set keeps the count of its total's
// points that its own search finds, for the collision's look-ups; once a set is made again the
// union is not read.
TEST_F(PointWise, ElementUnionGridGivesEachIsotopesOwnTotal) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  if (codes.empty()) GTEST_SKIP() << "no installed point-wise files in " << dir;
  test::Saved<Pwxelm> keep{pwxelm};
  long differ = 0, compared = 0;
  int elements = 0;
  for (std::size_t i0 = 0; i0 < codes.size();) {
    std::size_t i1 = i0;
    while (i1 < codes.size() && codes[i1] / 10000 == codes[i0] / 10000) ++i1;
    const int niso = static_cast<int>(std::min<std::size_t>(i1 - i0, Pwxelm::kMaxIso));
    if (niso < 2) {
      i0 = i1;
      continue;
    }
    lwnpwx = Lwnpwx{};
    pwxhnt = Pwxhnt{};
    pwxelm = Pwxelm{};
    addrcm.kblnkl = kFirstWord;
    pwxelm.nelem = 1;
    pwxelm.niso[0] = niso;
    double fsum = 0;
    for (int i = 0; i < niso; ++i) fsum += i + 1;
    for (int i = 0; i < niso; ++i) {
      int kpwxs = 0;
      pwxsrd(codes[i0 + static_cast<std::size_t>(i)], 293, 1, kpwxs);
      ASSERT_EQ(kpwxs, 1000 * (i + 1)) << codes[i0 + static_cast<std::size_t>(i)];
      pwxelm.kset[0][static_cast<std::size_t>(i)] = i + 1;
      pwxelm.frac[0][static_cast<std::size_t>(i)] = (i + 1) / fsum;
    }
    build_element_union(1);
    const int nu = pwxelm.unpt[0];
    ASSERT_GT(nu, 1) << codes[i0];
    ++elements;
    std::vector<double> es{0.0, 1e-16, 0.03};
    for (int i = 0; i <= 3000; ++i) es.push_back(1e-14 * std::pow(0.021 / 1e-14, i / 3000.0));
    for (int j = 0; j < nu; j += 5) {
      const double e = pwxelm.uen[static_cast<std::size_t>(pwxelm.uefirst[0] + j)];
      es.insert(es.end(), {e, std::nextafter(e, 0.0), std::nextafter(e, 1.0)});
    }
    for (const double e : es) {
      std::array<double, Pwxelm::kMaxIso> part{};
      double total = -1;
      ASSERT_TRUE(element_union_shares(1, e, part.data(), total));
      std::array<int, Pwxelm::kMaxIso> count{};
      for (int i = 0; i < niso; ++i) {
        const auto u = static_cast<std::size_t>(i + 1);
        compared += 2;
        if (pwxhnt.elast[u] != e) ++differ;
        count[u - 1] = pwxhnt.clast[u];
      }
      double sum = 0;
      for (int i = 0; i < niso; ++i) {
        const auto u = static_cast<std::size_t>(i + 1);
        pwxhnt.elast[u] = -1; // the set's own search
        const double own = pwxelm.frac[0][u - 1] * sgpwtt(e, i + 1);
        sum += own;
        if (own != part[u - 1] || pwxhnt.clast[u] != count[u - 1]) ++differ;
      }
      if (sum != total) ++differ;
    }
    // A set made again elsewhere: its element's union is no longer its own.
    pwxhnt.tpts[static_cast<std::size_t>(niso)] += 2;
    double part[Pwxelm::kMaxIso], total = 0;
    EXPECT_FALSE(element_union_shares(1, 1e-3, part, total)) << codes[i0];
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    i0 = i1;
  }
  EXPECT_GE(elements, 1);
  EXPECT_EQ(differ, 0) << "of " << compared;
}

// A collision's sums skip the entries that are 0 at its energy, and the elastic cosine takes its
// energy's interval from coarse bins: over every installed file, at energies of a grid and at,
// above and below points of the total, the sums of the channels a collision sums (and of the
// levels), their channel choices at fractions of the sum and the cosines are those of the
// whole tables, a scan over every channel and the bisection of the whole table, to the last bit;
// the table of the sum that lets a collision look up the elastic channel alone gives that sum to
// rounding, and so does each channel looked up alone.
TEST_F(PointWise, ChannelSumsAndCosineIntervalsAreThoseOfTheWholeTables) {
  const std::filesystem::path dir(default_install_dir());
  const std::vector<int> codes = test::pointwise_codes_in(dir);
  if (codes.empty()) GTEST_SKIP() << "no installed point-wise files in " << dir;
  test::Saved<Rm64cm> saved_rng{rm64cm};
  fl64in(4711, 815, 0, 0);
  long differ = 0, compared = 0, listed = 0, summed = 0, apart = 0;
  int tabled = 0;
  for (const int za : codes) {
    lwnpwx = Lwnpwx{};
    pwxhnt = Pwxhnt{};
    addrcm.kblnkl = kFirstWord;
    int kpwxs = 0;
    pwxsrd(za, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000) << za;
    ASSERT_GE(pwxhnt.afirst[1], 0) << za;
    if (pwxhnt.cfirst[1] >= 0) ++tabled;
    std::vector<double> es;
    for (int i = 0; i <= 1500; ++i) es.push_back(1e-14 * std::pow(0.021 / 1e-14, i / 1500.0));
    const long k0 = lwnpwx.kbgpwx(1), kpts = k0 + 3L * lwnpwx.nrcpwx(1) + 3;
    const int n1 = blnkcm.iget(k0 + 5);
    for (int j = 1; j <= n1; j += 11) {
      const double e = blnkcm.fget(kpts + 2L * j - 1);
      es.insert(es.end(), {e, std::nextafter(e, 0.0), std::nextafter(e, 1.0)});
    }
    for (const double e : es) {
      PwxSigma whole{}, sig{}, sigl{};
      const long kbg = pwxhnt.kbg[1];
      pwxhnt.kbg[1] = -1; // no hints: the whole tables
      sgpwxs(e, 1, whole, 1, mxrpwx);
      pwxhnt.kbg[1] = kbg;
      PwxRun run, lev;
      sgpwrn(e, 1, sig, kpwxel, mxrpwx, run, kpwx1s, kpwxco);
      sgpwrn(e, 1, sigl, kpwx1s, kpwxco, lev);
      listed += run.n + lev.n;
      // The running sums of the scan: the summed channels, then the levels.
      std::array<double, mxrpwx + 1> cum{}, cuml{};
      for (int ch = 2; ch <= mxrpwx; ++ch) {
        const bool level = ch >= kpwx1s && ch <= kpwxco;
        const auto u = static_cast<std::size_t>(ch);
        cum[u] = cum[u - 1] + (level ? 0 : whole(ch));
        cuml[u] = cuml[u - 1] + (level ? whole(ch) : 0);
        compared += 1;
        if ((level ? sigl(ch) : sig(ch)) != whole(ch)) ++differ;
      }
      const double sum = cum[mxrpwx], suml = cuml[kpwxco];
      compared += 2;
      if (run.cum[static_cast<std::size_t>(run.n)] != sum) ++differ;
      if (lev.cum[static_cast<std::size_t>(lev.n)] != suml) ++differ;
      if (pwxhnt.cfirst[1] >= 0) {
        summed += 1;
        if (!(std::fabs(sgpwch(e, 1) - sum) <= 1e-12 * sum)) ++apart;
      } else if (sgpwch(e, 1) != -1) {
        ++apart;
      }
      for (const int ch : {kpwxel, kpwxin, kpwx1s, kpwxco, kpwxcp}) {
        compared += 1;
        if (sgpwone(e, 1, ch) != whole(ch)) ++differ;
      }
      // The channel and the place within its share at fractions of the sums.
      for (const auto& [r, c, total, lo, hi] :
           {std::tuple{&run, &cum, sum, 2, mxrpwx}, std::tuple{&lev, &cuml, suml, kpwx1s, kpwxco}})
        for (int k = 0; k < 16; ++k) {
          const double rr = total * (k + 0.5) / 16;
          int ich = 0;
          for (int ch = lo; ch <= hi && ich == 0; ++ch)
            if (rr < (*c)[static_cast<std::size_t>(ch)]) ich = ch;
          double uin = -1, uscan = -1;
          if (ich > 0) {
            const auto u = static_cast<std::size_t>(ich);
            uscan = (rr - (*c)[u - 1]) / ((*c)[u] - (*c)[u - 1]);
          }
          const int pick = pwxpick(*r, rr, uin);
          compared += 1;
          if (pick != ich || (ich > 0 && uin != uscan)) ++differ;
        }
      // The elastic cosine with the same random numbers, its interval from the coarse bins and
      // from the bisection of the whole table.
      if (pwxcos.kel[1] > 0) {
        const Rm64cm before = rm64cm;
        double binned = 2, bisected = 3;
        cspwxs(1, e, binned);
        rm64cm = before;
        const long ekel = pwxhnt.ekel[1];
        pwxhnt.ekel[1] = 0;
        cspwxs(1, e, bisected);
        pwxhnt.ekel[1] = ekel;
        compared += 1;
        if (binned != bisected) ++differ;
      }
    }
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
  }
  EXPECT_EQ(differ, 0) << "of " << compared;
  EXPECT_GT(listed, 0);
  EXPECT_EQ(apart, 0) << "of " << summed;
  // The sets made from one evaluation have their channels on the total's points.
  EXPECT_GE(tabled, static_cast<int>(codes.size()) * 9 / 10) << "of " << codes.size();
}

// The integral over [-1, mu] of the cosine density 1/2 + a[0] P1 + a[1] P2 + a[2] P3 (the
// antiderivatives of P1, P2 and P3).
double series_integral(const double* a, double mu) {
  return 0.5 * (mu + 1) + a[0] * (mu * mu - 1) / 2 + a[1] * (mu * mu * mu - mu) / 2 +
         a[2] * (1.25 * mu * mu * mu * mu - 1.5 * mu * mu + 0.25) / 2;
}

// The chi-square of 400,000 cosines from draw(cost) (each in -1..1, draw true) in 40 bins
// against the series of a; 39 degrees of freedom.
template <class Draw>
double series_chi2(const double* a, Draw draw) {
  constexpr int kBins = 40, kDraws = 400000;
  std::vector<double> counts(kBins), weights(kBins);
  for (int b = 0; b < kBins; ++b)
    weights[b] =
        series_integral(a, -1 + 2.0 * (b + 1) / kBins) - series_integral(a, -1 + 2.0 * b / kBins);
  for (int i = 0; i < kDraws; ++i) {
    double cost = 2;
    EXPECT_TRUE(draw(cost));
    EXPECT_TRUE(cost >= -1 && cost <= 1) << cost;
    counts[std::clamp(static_cast<int>((cost + 1) / 2 * kBins), 0, kBins - 1)] += 1;
  }
  return test::chi2(counts, weights);
}

// The elastic cosine drawn from the tabulated inverse distributions follows the Legendre series
// of the energy: at and below the table's first energy its series, between two energies the
// series of the interpolated coefficients (each end's distribution by its weight).
TEST_F(PointWise, ElasticCosineFollowsTheSeriesOfTheEnergy) {
  test::Saved<Rm64cm> saved_rng{rm64cm};
  test::Saved<Pwxcos> saved_cos{pwxcos};
  fl64in(4711, 815, 0, 0);
  test::PwxSet s = two_sets()[1];
  s.nl = 3;
  s.elastic = {{1e-6f, 0.3f, 0.2f, 0.1f}, {0.02f, 0.6f, 0.5f, 0.3f}};
  test::PwxWriter("180400-293.pwx").set(s);
  int kpwxs = 0;
  pwxsrd(180400, 293, 1, kpwxs);
  ASSERT_EQ(kpwxs, 1000);
  for (const double e : {1e-9, 1e-6, 0.005}) {
    const double wa = e <= 1e-6 ? 1 : (0.02 - e) / (0.02 - 1e-6);
    double a[3];
    for (int l = 0; l < 3; ++l) a[l] = wa * s.elastic[0][l + 1] + (1 - wa) * s.elastic[1][l + 1];
    // 39 degrees of freedom: 4 standard deviations above the mean
    EXPECT_LT(series_chi2(a, [e](double& cost) { return cspwxs(1, e, cost); }),
              39 + 4 * std::sqrt(78.0))
        << e;
  }
  // A set made otherwise has none: the caller samples the series itself.
  pwxcos.kel[1] = 0;
  double cost = 2;
  EXPECT_FALSE(cspwxs(1, 0.005, cost));
  EXPECT_EQ(cost, 2);
}

// A level neutron's cosine drawn from its law's tabulated inverse distributions follows the
// Legendre series of the energy, as the elastic cosine does: at and below the law's first energy
// its series, between two energies the series of the interpolated coefficients; a level without
// a law has none.
TEST_F(PointWise, LevelCosineFollowsTheSeriesOfTheEnergy) {
  test::Saved<Rm64cm> saved_rng{rm64cm};
  fl64in(4711, 816, 0, 0);
  const std::vector<std::vector<float>> rows = {{1e-3f, 0.2f, 0.15f, -0.05f},
                                                {0.02f, 0.5f, 0.45f, 0.25f}};
  {
    test::PwxWriter w("180400-293.pwx");
    w.set(two_sets()[1]);
  }
  {
    test::PwxWriter a("180400-293.pwa");
    a.ints({180400, 293, 1});
    a.ints({7, 2, 3});
    for (const auto& r : rows) a.reals(r);
    a.ints({0, 1, 1});
    a.reals({0, 1});
  }
  int kpwxs = 0;
  pwxsrd(180400, 293, 1, kpwxs);
  ASSERT_EQ(kpwxs, 1000);
  ASSERT_EQ(pwxang.mun[1][0], 2);
  for (const double e : {1e-4, 1e-3, 0.008}) {
    const double wa = e <= 1e-3 ? 1 : (0.02 - e) / (0.02 - 1e-3);
    double a[3];
    for (int l = 0; l < 3; ++l) a[l] = wa * rows[0][l + 1] + (1 - wa) * rows[1][l + 1];
    // 39 degrees of freedom: 4 standard deviations above the mean
    EXPECT_LT(series_chi2(a, [e](double& cost) { return cspwlv(1, 0, e, cost); }),
              39 + 4 * std::sqrt(78.0))
        << e;
  }
  double cost = 2;
  EXPECT_FALSE(cspwlv(1, 1, 0.008, cost));
  EXPECT_EQ(cost, 2);
}

TEST_F(PointWise, EarlierSetsOfTheFileCostNoPool) {
  {
    test::PwxWriter w("180400-600.pwx");
    auto sets = two_sets();
    w.set(sets[1]);
    w.set(sets[0]);
  }
  const long k0 = addrcm.kblnkl;
  int kpwxs = 0;
  pwxsrd(180400, 600, 1, kpwxs);
  ASSERT_EQ(kpwxs, 1000);
  EXPECT_EQ(lwnpwx.kbgpwx(1), k0);
  EXPECT_EQ(lwnpwx.nnglev(1), 2);
  EXPECT_EQ(lwnpwx.ninlev(1), 2);
  for (int k : {lwnpwx.kicpwx(1), lwnpwx.knppwx(1), lwnpwx.k2npwx(1), lwnpwx.k3npwx(1)})
    EXPECT_GT(k, 0);
  EXPECT_EQ(lwnpwx.nincen(1), 2);
  // 3 + 6 + 8 + (3 + 6) + 2 x (1 + 3) + 8 x (1 + 8) words
  EXPECT_EQ(addrcm.kblnkl, k0 + 3 + 6 + 8 + 9 + 8 + 72);
}

// A file named after a nuclide and temperature that holds no set of them (empty, another
// nuclide's, the nuclide at another temperature) stops the run naming the file and what it holds,
// and stores nothing; a missing file is only said (MissingFilesNameTheirTemperatureEnding).
TEST_F(PointWise, AFileWithoutASetOfItsNuclideStopsNamingIt) {
  struct Case {
    const char* what;
    int za, temp;          // asked for
    std::vector<int> sets; // the sets of the file: 0 the 600 K set, 1 the 293 K one
    int set_za;            // their nuclide
    const char* file;      // the file read
    const char* fault;     // its fault
  };
  const Case cases[] = {
      {"empty", 180400, 293, {}, 0, "180400-293.pwx", "EMPTY FILE: NO SET OF 180400 AT 293 K"},
      {"another nuclide's",
       180400,
       296,
       {1},
       180360,
       "180400-293.pwx",
       "HOLDS NO SET OF 180400 AT 293 K, ONLY 180360 AT 293 K"},
      {"another temperature's",
       180400,
       293,
       {0},
       180400,
       "180400-293.pwx",
       "HOLDS NO SET OF 180400 AT 293 K, ONLY 180400 AT 600 K"},
      {"two others",
       180360,
       600,
       {1, 0},
       180400,
       "180360-600.pwx",
       "HOLDS NO SET OF 180360 AT 600 K, ONLY 180400 AT 293 K, 180400 AT 600 K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lwnpwx = Lwnpwx{};
    addrcm.kblnkl = kFirstWord;
    {
      test::PwxWriter w(c.file);
      for (const int k : c.sets) {
        test::PwxSet set = two_sets()[static_cast<std::size_t>(k)];
        set.za = c.set_za;
        w.set(set);
      }
    }
    int kpwxs = -1;
    EXPECT_NE(stop_of([&] { pwxsrd(c.za, c.temp, 1, kpwxs); }), "");
    const std::string text = listing();
    EXPECT_TRUE(has(text, std::string("DATA FILE ") + c.file + " RECORD ")) << text;
    EXPECT_TRUE(has(text, c.fault)) << text;
    EXPECT_EQ(lwnpwx.nmpwxs, 0);
    EXPECT_EQ(addrcm.kblnkl, kFirstWord);
    std::filesystem::remove(c.file);
    std::filesystem::remove("fort.11");
  }
}

TEST_F(PointWise, DamagedDirectoryStopsNamingTheFile) {
  auto sets = two_sets();
  sets[1].directory_override = {2, 3, 3, 1, 2, 5, 6, 2, 7}; // channels not increasing
  {
    test::PwxWriter w("180400-293.pwx");
    w.set(sets[1]);
  }
  int kpwxs = 0;
  EXPECT_NE(stop_of([&] { pwxsrd(180400, 293, 1, kpwxs); }), "");
  EXPECT_TRUE(has(listing(), "180400-293.pwx"));
}

// The angular laws of a set, from the file "<ZA>-<T>.pwa" beside its ".pwx": a law of level 1
// and the continuum's spectrum in two quantiles (and their probabilities) with a law for each of
// its two bands are read; a
// damaged file stops naming itself and what is wrong; without the file the set has no laws.
TEST_F(PointWise, AngularLawsBesideTheSet) {
  const std::vector<int> head = {180400, 293, 1}, level = {7, 2, 1}, bands = {1, 2, 2},
                         cont = {47, 2, 1, 2};
  const std::vector<float> rising = {1e-4f, 2e-3f, 4e-3f}, energies = {1e-3f, 0.02f};
  struct Case {
    const char* what;
    std::vector<std::vector<int>> ints;      // the integer records in order
    std::vector<float> level_energies;       // the energies of the level law's two rows
    std::vector<float> quantiles;            // the continuum rows' three quantiles
    const char* stop;                        // "" : read
    std::vector<float> probs = {0, 0.5f, 1}; // the quantiles' cumulative probabilities
  };
  const std::vector<Case> cases = {
      {"good", {head, level, bands, cont}, energies, rising, ""},
      {"another nuclide",
       {{180360, 293, 1}, level, bands, cont},
       energies,
       rising,
       "NUCLIDE OR TEMPERATURE NOT THOSE OF ITS .pwx FILE"},
      {"another temperature",
       {{180400, 600, 1}, level, bands, cont},
       energies,
       rising,
       "NUCLIDE OR TEMPERATURE NOT THOSE OF ITS .pwx FILE"},
      {"level channel out of range",
       {head, {47, 2, 1}, bands, cont},
       energies,
       rising,
       "LEVEL CHANNELS NOT INCREASING IN 7..46"},
      {"too many coefficients",
       {head, {7, 2, 49}, bands, cont},
       energies,
       rising,
       "COEFFICIENTS OF A LEVEL LAW OUTSIDE 1..48"},
      {"a level energy repeated",
       {head, level, bands, cont},
       {1e-3f, 1e-3f},
       rising,
       "ENERGIES OF A LEVEL LAW NOT INCREASING"},
      {"a channel without continuum",
       {head, level, bands, {2, 2, 1, 2}},
       energies,
       rising,
       "CONTINUUM LAW OF A CHANNEL WITHOUT CONTINUUM"},
      {"a frame neither laboratory nor centre of mass",
       {head, level, bands, {47, 2, 1, 4}},
       energies,
       rising,
       "FRAME OF A CONTINUUM LAW NOT 1 (LABORATORY), 2 (CENTRE OF MASS) OR 3 (MODEL)"},
      {"a band's edge not among the quantiles' probabilities",
       {head, level, bands, cont},
       energies,
       rising,
       "A BAND'S EDGE NOT AMONG THE PROBABILITIES OF THE QUANTILES",
       {0, 0.25f, 1}},
      {"the quantiles' probabilities not increasing",
       {head, level, {1, 2, 3}, cont},
       energies,
       rising,
       "PROBABILITIES OF THE QUANTILES NOT INCREASING",
       {0, 0.5f, 0.5f, 1}},
      {"the quantiles' probabilities not ending at 1",
       {head, level, bands, cont},
       energies,
       rising,
       "PROBABILITIES OF THE QUANTILES NOT FROM 0 TO 1",
       {0, 0.5f, 0.9f}},
      {"the first quantile pair falling",
       {head, level, bands, cont},
       energies,
       {2e-3f, 1e-4f, 4e-3f},
       "QUANTILES OF A CONTINUUM SPECTRUM NOT INCREASING"},
      {"the last quantile pair falling",
       {head, level, bands, cont},
       energies,
       {1e-4f, 4e-3f, 2e-3f},
       "QUANTILES OF A CONTINUUM SPECTRUM NOT INCREASING"},
  };

  for (const Case& c : cases) {
    lwnpwx = Lwnpwx{};
    pwxang = Pwxang{};
    addrcm.kblnkl = test::LowNeutronTest::kFirstWord;
    {
      test::PwxWriter w("180400-293.pwx");
      w.set(two_sets()[1]);
    }
    {
      test::PwxWriter a("180400-293.pwa");
      a.ints(c.ints[0]);
      a.ints(c.ints[1]);
      const int nl = c.ints[1][2];
      for (float e : c.level_energies) {
        std::vector<float> row(static_cast<std::size_t>(nl) + 1, 0.1f);
        row[0] = e;
        a.reals(row);
      }
      a.ints(c.ints[2]);
      a.reals(c.probs);
      a.ints(c.ints[3]);
      for (float e : energies)
        a.reals({e, c.quantiles[0], c.quantiles[1], c.quantiles[2], 0, 0.3f});
    }
    int kpwxs = 0;
    if (*c.stop) {
      EXPECT_NE(stop_of([&] { pwxsrd(180400, 293, 1, kpwxs); }), "") << c.what;
      const std::string text = listing();
      EXPECT_TRUE(has(text, "180400-293.pwa RECORD ")) << c.what;
      EXPECT_TRUE(has(text, c.stop)) << c.what << ": " << text;
      continue;
    }
    pwxsrd(180400, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000) << c.what;
    EXPECT_EQ(pwxang.nang[1][0], 2);
    EXPECT_EQ(pwxang.nlang[1][0], 1);
    EXPECT_EQ(pwxang.nang[1][1], 0);
    EXPECT_EQ(pwxang.nband[1], 2);
    const auto k = static_cast<std::size_t>(Pwxang::slot(kpwxco));
    EXPECT_EQ(pwxang.ncang[1][k], 2);
    EXPECT_EQ(pwxang.nquant[1], 2);
    EXPECT_FLOAT_EQ(pwxang.prob[1][1], 0.5f);
    EXPECT_EQ(pwxang.cframe[1][k], Pwxang::kCm);
    EXPECT_FLOAT_EQ(pwxang.data[static_cast<std::size_t>(pwxang.cfirst[1][k]) + 5], 0.3f);
    // the same set without its laws (those of the installation's argon-40 file are not taken:
    // they belong to another file)
    lwnpwx = Lwnpwx{};
    std::filesystem::remove("180400-293.pwa");
    pwxsrd(180400, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000);
    EXPECT_EQ(pwxang.nlaws[1], 0);
    EXPECT_EQ(pwxang.nang[1][0], 0);
    EXPECT_EQ(pwxang.ncang[1][k], 0);
    EXPECT_TRUE(has(listing(), "No angular laws beside it (")) << listing();
  }
}

// The photon tables of a set, from the file "<ZA>-<T>.pwg" beside its ".pwx": a capture table of
// one line and a continuum of two quantiles at two incident energies is read, with or without a
// Legendre law of the line; a damaged file, or one of another layout, stops naming itself and
// what is wrong; without the file the set has no tables, and the listing names the channel whose
// photons come from the level tables.
TEST_F(PointWise, PhotonTablesBesideTheSet) {
  const std::vector<int> head = {180400, 293, 1, 2, 2}, capture = {6, 2, 1, 0, 0},
                         oriented = {6, 2, 1, 1, 1};
  const std::vector<float> good = {1e-3f, 1.5f, 0.5f, 1e-4f, 2e-3f, 4e-3f};
  struct Case {
    const char* what;
    std::vector<int> head, channel;
    std::vector<int> index;  // the anisotropic lines (a record when the channel has some)
    float line;              // the line's energy
    std::vector<float> row1; // the first row (the second: good at 0.02 GeV)
    float c1;                // the line's coefficient c_1 in both rows, when it has a law
    const char* stop;        // "" : read
  };
  const std::vector<Case> cases = {
      {"good", head, capture, {}, 5e-3f, good, 0, ""},
      {"good, the line anisotropic", head, oriented, {1}, 5e-3f, good, 0.75f, ""},
      {"an older layout",
       {180400, 293, 1, 2, 1},
       capture,
       {},
       5e-3f,
       good,
       0,
       "PHOTON TABLES OF LAYOUT 1, NOT 2"},
      {"another nuclide",
       {180360, 293, 1, 2, 2},
       capture,
       {},
       5e-3f,
       good,
       0,
       "NUCLIDE OR TEMPERATURE NOT THOSE OF ITS .pwx FILE"},
      {"a channel out of range",
       head,
       {77, 2, 1, 0, 0},
       {},
       5e-3f,
       good,
       0,
       "PHOTON CHANNELS NOT INCREASING IN 2..76"},
      {"too many lines",
       head,
       {6, 2, 501, 0, 0},
       {},
       5e-3f,
       good,
       0,
       "LINES OF A PHOTON TABLE OUTSIDE 0..500"},
      {"more anisotropic lines than lines",
       head,
       {6, 2, 1, 2, 1},
       {1, 2},
       5e-3f,
       good,
       0,
       "ANISOTROPIC PHOTON LINES OUTSIDE 0..THE LINES"},
      {"an anisotropic line without coefficients",
       head,
       {6, 2, 1, 1, 0},
       {1},
       5e-3f,
       good,
       0,
       "LEGENDRE COEFFICIENTS OF A PHOTON LINE OUTSIDE 1..24"},
      {"an anisotropic line that is not one",
       head,
       oriented,
       {2},
       5e-3f,
       good,
       0,
       "ANISOTROPIC PHOTON LINES NOT INCREASING IN 1..THE LINES"},
      {"a coefficient no density has",
       head,
       oriented,
       {1},
       5e-3f,
       good,
       1.6f,
       "LEGENDRE COEFFICIENT OF A PHOTON LINE BEYOND (2L+1)/2"},
      {"too many quantiles",
       {180400, 293, 1, 129, 2},
       capture,
       {},
       5e-3f,
       good,
       0,
       "QUANTILES OF A PHOTON CONTINUUM OUTSIDE 1..128"},
      {"a line energy above 1 GeV", head, capture, {}, 2.0f, good, 0, "180400-293.pwg RECORD 4"},
      {"a negative number",
       head,
       capture,
       {},
       5e-3f,
       {1e-3f, -1.5f, 0.5f, 1e-4f, 2e-3f, 4e-3f},
       0,
       "NEGATIVE NUMBER OF PHOTONS"},
      {"quantiles falling",
       head,
       capture,
       {},
       5e-3f,
       {1e-3f, 1.5f, 0.5f, 1e-4f, 4e-3f, 2e-3f},
       0,
       "PHOTON CONTINUUM ENERGIES NOT INCREASING IN 0..1 GEV"},
      {"energies not increasing",
       head,
       capture,
       {},
       5e-3f,
       {0.02f, 1.5f, 0.5f, 1e-4f, 2e-3f, 4e-3f},
       0,
       "ENERGIES OF A PHOTON TABLE NOT INCREASING"},
  };
  for (const Case& c : cases) {
    lwnpwx = Lwnpwx{};
    test::fresh(pwxgam);
    addrcm.kblnkl = test::LowNeutronTest::kFirstWord;
    {
      test::PwxWriter w("180400-293.pwx");
      w.set(two_sets()[1]);
    }
    const bool law = c.channel[3] > 0;
    {
      test::PwxWriter g("180400-293.pwg");
      g.ints(c.head);
      g.reals({0, 0.5f, 1});
      g.ints(c.channel);
      if (law) g.ints(c.index);
      g.reals({c.line});
      std::vector<float> row1 = c.row1, row2 = {0.02f, 2.5f, 1.0f, 1e-4f, 3e-3f, 6e-3f};
      if (law) {
        row1.push_back(c.c1);
        row2.push_back(c.c1);
      }
      g.reals(row1);
      g.reals(row2);
    }
    int kpwxs = 0;
    if (*c.stop) {
      EXPECT_NE(stop_of([&] { pwxsrd(180400, 293, 1, kpwxs); }), "") << c.what;
      const std::string text = listing();
      EXPECT_TRUE(has(text, "180400-293.pwg RECORD ")) << c.what;
      EXPECT_TRUE(has(text, c.stop)) << c.what << ": " << text;
      continue;
    }
    pwxsrd(180400, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000) << c.what;
    EXPECT_EQ(pwxgam.nrow[1][kpwxcp], 2);
    EXPECT_EQ(pwxgam.nline[1][kpwxcp], 1);
    EXPECT_EQ(pwxgam.nquant[1], 2);
    EXPECT_EQ(pwxgam.nang[1][kpwxcp], law ? 1 : 0) << c.what;
    EXPECT_EQ(pwxgam.ncoef[1][kpwxcp], law ? 1 : 0) << c.what;
    const std::size_t stride = law ? 7 : 6;
    ASSERT_EQ(pwxgam.data.size(), 1 + 2 * stride) << c.what;
    EXPECT_FLOAT_EQ(pwxgam.data[0], 5e-3f);
    EXPECT_FLOAT_EQ(pwxgam.data[1 + stride + 2], 1.0f);
    if (law) {
      ASSERT_EQ(pwxgam.aline.size(), 1u);
      EXPECT_EQ(pwxgam.aline[static_cast<std::size_t>(pwxgam.afirst[1][kpwxcp])], 1);
      EXPECT_FLOAT_EQ(pwxgam.data[1 + 2 * stride - 1], c.c1);
    }
    EXPECT_TRUE(has(listing(), "Point-wise photon data file")) << listing();
    EXPECT_FALSE(has(listing(), "those of the level tables for CAPT")) << listing();
    // the same set without its tables
    lwnpwx = Lwnpwx{};
    std::filesystem::remove("180400-293.pwg");
    pwxsrd(180400, 293, 1, kpwxs);
    ASSERT_EQ(kpwxs, 1000);
    EXPECT_EQ(pwxgam.nrow[1][kpwxcp], 0);
    EXPECT_EQ(pwxgam.nang[1][kpwxcp], 0);
    EXPECT_TRUE(has(listing(), "No photon tables beside it (")) << listing();
    EXPECT_TRUE(has(listing(), "Point-wise set 180400: no photons of the evaluation, those of "
                               "the level tables for CAPT"))
        << listing();
  }
}

TEST_F(PointWise, PrintoutOfASetRead) {
  {
    test::PwxWriter w("180400-293.pwx");
    w.set(two_sets()[1]);
  }
  lwnpwx.lpwxsp = true;
  int kpwxs = 0;
  pwxsrd(180400, 293, 1, kpwxs);
  ASSERT_EQ(kpwxs, 1000);
  const std::string lst = listing();
  // sigma at 1 keV: 8 - 7 (1e-6 / 0.02) b
  EXPECT_TRUE(has(lst, "\n Energy  1.0000E+00 keV, sigma  7.9996E+00 b\n    cos(theta)   T_rec "
                       "(keV)    dP/dcos(theta) dP/dT_rec\n  1.0000000E+00  0.0000000E+00"));
  EXPECT_TRUE(has(lst, " Energy  1.9953E+04 keV"));
  EXPECT_FALSE(has(lst, " Energy  2.2387E+04 keV"));
  // at 0.02 GeV c_1 = 0.3: f = 0.5 + 0.3 cos
  EXPECT_TRUE(has(lst, " -1.0000000E+00"));
  std::size_t n = 0;
  for (std::size_t p = lst.find(" Energy"); p != std::string::npos; p = lst.find(" Energy", p + 1))
    ++n;
  EXPECT_EQ(n, 87u); // 1 keV to 10^-1.7 GeV, 20 a decade
}

TEST_F(PointWise, BuiltInHydrogenAndLithiumSets) {
  lowneu.nmgp = 260;
  int k = 1;
  pwxsst(10010, 293, 0, 4, 0, k);
  ASSERT_EQ(k, 1000);
  auto& x = lwnpwx;
  EXPECT_NEAR(x.thmxpw(1, 1), 1.00996e-7, 5e-13);
  EXPECT_EQ(x.nthpwx(1), 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(x.mthpwx(j, 1), 112);
    EXPECT_EQ(x.thmnpw(j, 1), 1e-14);
    EXPECT_EQ(x.ithpwx(j, 1), j == 1 ? 1 : j == 2 ? 2 : 6);
  }
  EXPECT_EQ(x.emnpwx(1), 1e-14);
  EXPECT_EQ(x.emxpwx(1), 0.02);
  EXPECT_EQ(x.kthpwx(2, 1), x.kthpwx(1, 1) + 224);
  // the same set again; a bound one is another set, with the message of a 260-group library
  k = 1;
  pwxsst(10010, 293, 0, 5, 0, k);
  EXPECT_EQ(k, 1000);
  k = 1;
  pwxsst(10010, 293, 1, 6, 0, k);
  EXPECT_EQ(k, 2000);
  EXPECT_EQ(x.emnpwx(2), 3.059023e-9);
  EXPECT_EQ(x.thmnpw(1, 2), 1e-14);
  EXPECT_TRUE(has(
      listing(), "\n *** Bound hydrogen: point-wise cross sections from  3.059E-09 GeV; below, the "
                 "group data of its medium with their bound thermal law (H in H2O) ***\n"));
  lowneu.nmgp = 72;
  k = 1;
  pwxsst(10010, 77, 1, 6, 0, k);
  // the point-wise range starts at the lowest bound energy whatever the groups
  EXPECT_EQ(x.emnpwx(3), 3.059023e-9);
  EXPECT_FALSE(has(listing(), "4.140E-10"));
  // lithium-6 takes no pool
  const long last = addrcm.kblnkl;
  k = 6;
  pwxsst(30060, 293, 0, 7, 0, k);
  EXPECT_EQ(k, 4000);
  EXPECT_EQ(addrcm.kblnkl, last);
  EXPECT_EQ(x.nthpwx(4), 0);
  k = 3;
  EXPECT_NE(stop_of([&] { pwxsst(30070, 293, 0, 7, 0, k); }), "");
}

// The thermal tables: the free-gas average of the elastic cross section of hydrogen, and 1/v
// below the tables.
TEST_F(PointWise, ThermalHydrogenCrossSections) {
  int k = 1;
  pwxsst(10010, 293, 0, 4, 0, k);
  const double kt = bltzmn * 293;
  for (double e : {0.1 * kt, kt, 10 * kt}) {
    int ie = 0, ip = 0, ith = 1000;
    double tot = 0, el = 0, ab = 0, tot0 = 0, el0 = 0, ab0 = 0;
    sg1hpw(e, std::log(e), ie, ip, tot, el, ab, ith, 1);
    EXPECT_EQ(ith, 1);
    ie = ip = ith = 0;
    sg1hpw(e, std::log(e), ie, ip, tot0, el0, ab0, ith, -1);
    EXPECT_EQ(ith, 0);
    const double xx = std::sqrt(0.93827231 / 0.93956563 * e / kt);
    const double freegas =
        (1 + 1 / (2 * xx * xx)) * std::erf(xx) + std::exp(-xx * xx) / (xx * std::sqrt(M_PI));
    EXPECT_NEAR(el / el0, freegas, 0.01 * freegas) << e;
    EXPECT_NEAR(ab / ab0, 1, 0.01) << e; // 1/v stays 1/v
    ith = 0;
    sg1hpw(e, std::log(e), ie, ip, tot0, el0, ab0, ith, 1);
    EXPECT_NEAR(tot0, el + ab, 1e-3 * tot0);
  }
  // 1/v below the tables
  int ie = 0, ip = 0, ith = 1000;
  double t1 = 0, e1 = 0, a1 = 0, t2 = 0, e2 = 0, a2 = 0;
  sg1hpw(1e-14, std::log(1e-14), ie, ip, t1, e1, a1, ith, 1);
  ith = 1000;
  sg1hpw(1e-16, std::log(1e-16), ie, ip, t2, e2, a2, ith, 1);
  EXPECT_NEAR(t2 / t1, 10, 1e-9);
}

TEST_F(PointWise, BuiltInTablesAtTheirGridEnds) {
  int ie = 0, ip = 0, ith = 0;
  double tot = 0, el = 0, ab = 0;
  sg1hpw(1e-14, std::log(1e-14), ie, ip, tot, el, ab, ith, 0);
  EXPECT_NEAR(el, 20.478, 1e-3);
  EXPECT_NEAR(ab, 16.729, 1e-3);
  EXPECT_EQ(ip, 1);
  ie = ip = 0;
  sg1hpw(0.05, std::log(0.05), ie, ip, tot, el, ab, ith, 0);
  EXPECT_EQ(ip, 3);
  EXPECT_EQ(ie, 200);
  double sel = 0, sab = 0, snt = 0, snp = 0;
  struct Case {
    double e;
    bool np;
  };
  for (const Case c : {Case{0.0031846 + 1e-5, false}, Case{0.0031846 + 2e-5, true},
                       Case{0.02, true}, Case{1e-9, false}}) {
    ie = ip = 0;
    s6lipw(c.e, std::log(c.e), ie, ip, tot, sel, sab, snt, snp, 0);
    EXPECT_EQ(snp > 0, c.np) << c.e;
    EXPECT_GT(tot, sel + snt);
  }
  EXPECT_NEAR(snp, 0, 1e-9);
  ie = ip = 0;
  s6lipw(0.02, std::log(0.02), ie, ip, tot, sel, sab, snt, snp, 0);
  EXPECT_NEAR(snp, 0.0049, 1e-7);
  // given values of the tables
  EXPECT_EQ(h1pwxs.seln1h(1), 3.01935114);
  EXPECT_EQ(h1pwxs.sabn1h(230), -11.3140746);
  EXPECT_EQ(li6pwx.spr6li(201), -5.31852007);
  EXPECT_EQ(h1pwxs.clg21h(51, 1), -8.28338233e-04);
  EXPECT_EQ(h1pwxs.clg31h(30, 14), 5.74896e-07);
  for (int l = 1; l <= 6; ++l) EXPECT_EQ(h1pwxs.clg21h(101, l), h1pwxs.clg31h(1, l));
}

// Centre-of-mass cosines on hydrogen: isotropic below 5 keV, the mean 2 c_1 / 3 above.
TEST_F(PointWise, HydrogenScatteringCosines) {
  for (double e : {1e-7, 0.1}) {
    const int n = 200000;
    double sum = 0, lo = 1, hi = -1;
    for (int i = 0; i < n; ++i) {
      int ie = 0, ip = 0;
      const double mu = cs1hpw(e, std::log(e), ie, ip);
      sum += mu;
      lo = std::min(lo, mu);
      hi = std::max(hi, mu);
    }
    const double expect = e < 5e-6 ? 0 : 2 * h1pwxs.clg31h(30, 1) / 3;
    EXPECT_NEAR(sum / n, expect, 4 * 0.58 / std::sqrt(n)) << e;
    EXPECT_GE(lo, -1);
    EXPECT_LE(hi, 1);
  }
}

// Free-gas broadening: sigma v of a 1/v cross section stays, a constant one becomes the
// free-gas average; points above ekmax keep their value.
TEST_F(PointWise, FreeGasBroadening) {
  const int np = 121;
  const double t = 300, kt = bltzmn * t, amtarg = 0.93827231;
  std::vector<double> e(np), onev(np), flat(np);
  for (int i = 0; i < np; ++i) {
    e[i] = 1e-3 * kt * std::pow(10.0, i / 20.0);
    onev[i] = 3 / std::sqrt(e[i] / kt);
    flat[i] = 20;
  }
  const double ekmax = e[100];
  xsbrdn(e.data(), onev.data(), np, t, amtarg, true, ekmax);
  std::vector<double> flat2 = flat;
  xsbrdn(e.data(), flat.data(), np, t, amtarg, true, ekmax);
  xsbrdn(e.data(), flat2.data(), np, t, amtarg, false, ekmax);
  for (int i = 0; i < np; ++i) {
    if (i > 100) {
      EXPECT_EQ(flat[i], 20);
      continue;
    }
    EXPECT_NEAR(onev[i] * std::sqrt(e[i] / kt), 3, 3e-3) << i;
    const double xx = std::sqrt(amtarg / 0.93956563 * e[i] / kt);
    const double fg =
        20 * ((1 + 1 / (2 * xx * xx)) * std::erf(xx) + std::exp(-xx * xx) / (xx * std::sqrt(M_PI)));
    EXPECT_NEAR(flat[i], fg, 3e-3 * fg) << i;
    EXPECT_NEAR(flat2[i], flat[i], 1e-9 * fg);
  }
  std::vector<double> big(1001, 1.0);
  EXPECT_NE(stop_of([&] { xsbrdn(big.data(), big.data(), 1001, t, amtarg, true, 1); }), "");
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// The media that ask for point-wise data beyond the built-in rules: a nuclide with its own file,
// a natural element whose listed isotopes all have sets (their fractions renormalised over the
// isotopes the library's medium holds), and each medium that stays group-wise with its reason.
TEST_F(PointWise, NuclidesAndElementsTakeTheirIsotopesFiles) {
  test::Saved<Chcmpt> keep1{chcmpt};
  test::Saved<Comput> keep2{comput};
  test::Saved<Pwxelm> keep3{pwxelm};
  chcmpt.hfldir = "/nonexistent/"; // only the files written here
  comput.kfldir = 13;
  std::ofstream("lib.manifest")
      << "media (name, Z, A or -2, T):\n"
         "  IRON       26    -2  296  natural, 54:5.845% 56:91.754%; left out: 57:2.119%\n"
         "  GRAPHITE    6    -2  296  natural, 12:98.94% 13:1.06% (bound in crystalline "
         "graphite)\n"
         "  COPPER     29    -2  296  natural, 63:69.15% 65:30.85%\n"
         "  NICKEL     28    -2  296  natural, 58:68.0769% 60:26.2231%\n"
         "elements of data/sources: 6 26 28 29\n";
  for (const int za : {260540, 260560}) {
    test::PwxSet s;
    s.za = za;
    s.emax = za == 260540 ? 0.02f : 0.015f;
    s.channels = {{1, {{1e-14f, 3}, {0.02f, 2}}}, {2, {{1e-14f, 3}, {0.02f, 2}}}};
    test::PwxWriter(std::to_string(za) + "-293.pwx").set(s);
  }
  for (const char* empty : {"280580-293.pwx", "280600-293.pwx", "60120-293.pwx", "60130-293.pwx"})
    std::ofstream{empty};
  struct Case {
    const char* title;
    int z, a, t, za;        // za: the code a nuclide with its file returns
    const char* group_only; // the reason START gives, "" for a medium taken point-wise
  };
  const Case cases[] = {
      {"IRON", 26, -2, 296, 0, ""},
      {"FE-56", 26, 56, 296, 260560, ""},
      {"GRAPHITE", 6, -2, 296, 0, "GRAPHITE (bound: its group data carry the binding)"},
      {"COPPER", 29, -2, 296, 0, "COPPER (no point-wise file for CU-63, CU-65)"},
      {"IRON", 26, -2, 87, 0, "IRON (no point-wise files at 87 K)"},
      {"CU-63", 29, 63, 296, 0, "CU-63 (no point-wise file)"},
      {"TIN", 50, -2, 296, 0, "TIN (its isotopes are not in the library's manifest)"},
  };
  pointwise_elements_clear();
  int jmed = 0;
  for (const Case& c : cases) {
    chlwnt.titlow(++jmed) = c.title;
    lowneu.icnmed(jmed) = 0;
    EXPECT_EQ(pointwise_candidate(jmed, c.z, c.a, c.t, "lib.bin"), c.za) << c.title;
  }
  pointwise_elements_load();
  const std::string lst = listing();
  for (const Case& c : cases)
    if (*c.group_only) EXPECT_TRUE(has(lst, std::string(" ***   ") + c.group_only)) << c.group_only;
  EXPECT_TRUE(has(lst, " *** Pointwise cross sections activated for Xsec element IRON ***"));
  ASSERT_EQ(pwxelm.nelem, 1);
  EXPECT_EQ(lowneu.icnmed(1), 1000 + Pwxelm::kElement);
  EXPECT_EQ(pwxelm.niso[0], 2);
  EXPECT_EQ(lwnpwx.iazpwx(pwxelm.kset[0][0]), 260540);
  EXPECT_EQ(lwnpwx.iazpwx(pwxelm.kset[0][1]), 260560);
  EXPECT_NEAR(pwxelm.frac[0][0], 5.845 / (5.845 + 91.754), 1e-12);
  EXPECT_NEAR(pwxelm.frac[0][0] + pwxelm.frac[0][1], 1, 1e-12);
  EXPECT_NEAR(pwxelm.emax[0], 0.015, 1e-9);                 // the energies both sets cover
  EXPECT_NEAR(pointwise_element_total(1, 0.01), 2.5, 1e-5); // both 2.5 b there
  // The isotope of a collision follows the shares at its own energy, not those kept from the
  // energy before: Fe-54's total is 3 - E / 0.02 GeV b, Fe-56's made 7 b.
  const long k56 = lwnpwx.kbgpwx(pwxelm.kset[0][1]) + 3L * lwnpwx.nrcpwx(pwxelm.kset[0][1]) + 3;
  const double f54 = pwxelm.frac[0][0], f56 = pwxelm.frac[0][1];
  EXPECT_NEAR(pointwise_element_total(1, 0.01), 2.5, 1e-5);  // kept from the same energy
  for (const long w : {k56 + 2, k56 + 4}) blnkcm.fset(w, 7); // Fe-56's total 7 b at its points
  EXPECT_NEAR(pointwise_element_total(1, 0.011), 2.45 * f54 + 7 * f56, 1e-5);
  const double share54 = 2.4 * f54 / (2.4 * f54 + 7 * f56);
  EXPECT_EQ(pointwise_element_isotope(1, 0.012, share54 * 0.999), pwxelm.kset[0][0]);
  EXPECT_EQ(pointwise_element_isotope(1, 0.012, share54 * 1.001), pwxelm.kset[0][1]);
  EXPECT_NEAR(pointwise_element_total(1, 0.012), 2.4 * f54 + 7 * f56, 1e-5);
  // An element whose isotope's file is there but holds no set of it stops the run naming the
  // file, as a nuclide's does: its medium would otherwise stay group-wise without a word.
  pointwise_elements_clear();
  chlwnt.titlow(++jmed) = "NICKEL";
  lowneu.icnmed(jmed) = 0;
  EXPECT_EQ(pointwise_candidate(jmed, 28, -2, 296, "lib.bin"), 0);
  EXPECT_NE(stop_of([] { pointwise_elements_load(); }), "");
  EXPECT_TRUE(has(listing(), "DATA FILE 280580-293.pwx RECORD 1: EMPTY FILE: NO SET OF 280580 AT "
                             "293 K"))
      << listing();
}

} // namespace
} // namespace voran
