// Resonance decays: channel choice from the open widths at the actual mass, product storage
// with colour-flow words, failures, the pair rule of identical resonances, room in the record,
// spin correlations of Higgs and top decays, and conservation over whole decay chains.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "records/pyint1.hpp"
#include "records/pysubs.hpp"
#include "stringfrag/pyresd.hpp"
#include "stringfrag_support.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

using test::contains_line;
using test::printed;

double chi2_bound(int ndf) { return ndf + 7 * std::sqrt(2.0 * ndf) + 10; }

// Every record of the package at its start values, no banner.
void fresh() {
  test::reset_stringfrag();
  pydat1.mstu(12) = 0;
  pyint1 = Pyint1();
  pysubs = Pysubs();
}

struct ResonanceTest : test::StringfragTest {
  void SetUp() override { fresh(); }
};

int first_channel(int kf) { return pydat3.mdcy(pycomp(kf), 2); }
int last_channel(int kf) { return first_channel(kf) + pydat3.mdcy(pycomp(kf), 3) - 1; }

// Every decay of every product open.
void open_all_wids() {
  for (int kc = 1; kc <= 500; ++kc)
    for (int j = 1; j <= 5; ++j) pyint4.wids(kc, j) = 1;
}

// Products of channel IDC as a sorted list.
std::vector<int> channel_products(int idc) {
  std::vector<int> c;
  for (int j = 1; j <= 5; ++j)
    if (pydat3.kfdp(idc, j) != 0) c.push_back(pydat3.kfdp(idc, j));
  std::sort(c.begin(), c.end());
  return c;
}

// The resonance takes its widths from its input width, the channel with the given products
// alone open (state STATE, share 1), every other one off.
void only(int kf, std::vector<int> products, int state = 1) {
  std::sort(products.begin(), products.end());
  pyint4.mwid(pycomp(kf)) = 2;
  bool found = false;
  for (int idc = first_channel(kf); idc <= last_channel(kf); ++idc) {
    const bool mine = channel_products(idc) == products;
    found = found || mine;
    pydat3.mdme(idc, 1) = mine ? state : 0;
    pydat3.brat(idc) = mine ? 1 : 0;
  }
  ASSERT_TRUE(found) << kf;
}

// A resonance in row 1 with the given mass and momentum; the record holds nothing else.
void put_resonance(int kf, double m, double px = 0, double py = 0, double pz = 0) {
  pyjets = Pyjets();
  pyjets.n = 1;
  pyjets.k(1, 1) = 1;
  pyjets.k(1, 2) = kf;
  pyjets.p(1, 1) = px;
  pyjets.p(1, 2) = py;
  pyjets.p(1, 3) = pz;
  pyjets.p(1, 5) = m;
  pyjets.p(1, 4) = std::sqrt(px * px + py * py + pz * pz + m * m);
}

double dot(int a, int b) {
  const auto& p = pyjets.p;
  return p(a, 4) * p(b, 4) - p(a, 1) * p(b, 1) - p(a, 2) * p(b, 2) - p(a, 3) * p(b, 3);
}

// Final rows (status 1 to 10) of the record.
std::vector<int> final_rows() {
  std::vector<int> r;
  for (int i = 1; i <= pyjets.n; ++i)
    if (pyjets.k(i, 1) >= 1 && pyjets.k(i, 1) <= 10) r.push_back(i);
  return r;
}

// Last row of a resonance of code KF that decayed (a showered entry, status 14, excluded).
int decayed_row(int kf) {
  int r = 0;
  for (int i = 1; i <= pyjets.n; ++i)
    if (pyjets.k(i, 2) == kf && pyjets.k(i, 1) > 10 && pyjets.k(i, 1) != 14) r = i;
  return r;
}

// Whether row I is the product of a resonance decay.
bool resonance_product(int i) {
  const int mo = pyjets.k(i, 3);
  if (mo < 1 || mo >= i) return false;
  const int kc = pycomp(pyjets.k(mo, 2));
  return kc != 0 && pyint4.mwid(kc) != 0 && pyjets.k(mo, 1) != 14;
}

// Row of the direct product of row MOTHER with code KF.
int product_row(int mother, int kf) {
  for (int i = 1; i <= pyjets.n; ++i)
    if (pyjets.k(i, 3) == mother && pyjets.k(i, 2) == kf) return i;
  return 0;
}

TEST_F(ResonanceTest, QuarkPairStoredWithColourWords) {
  // A Z0 below the shower's cut-off, so that the products stay as they were stored.
  open_all_wids();
  for (int idc = first_channel(23); idc <= last_channel(23); ++idc)
    if (pydat3.kfdp(idc, 1) != 1) pydat3.mdme(idc, 1) = 0;
  const int m = pydat1.mstu(5);
  struct Case {
    double px, py, pz;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0.3, -0.2, 1.5}}) {
    put_resonance(23, 0.9, c.px, c.py, c.pz);
    pyresd(1);
    EXPECT_EQ(pyint1.mint(51), 0);
    ASSERT_EQ(pyjets.n, 3);
    const auto& k = pyjets.k;
    EXPECT_EQ(k(1, 1), 11);
    EXPECT_EQ(k(1, 4), 2);
    EXPECT_EQ(k(1, 5), 3);
    const int want[3][5] = {{3, 1, 1, m * 3, 0}, {3, -1, 1, 0, m * 2}};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 5; ++j) EXPECT_EQ(k(2 + i, j + 1), want[i][j]) << i << " " << j;
    for (int j = 1; j <= 4; ++j)
      EXPECT_NEAR(pyjets.p(2, j) + pyjets.p(3, j), pyjets.p(1, j), 1e-12 * pyjets.p(1, 4));
    for (int i = 2; i <= 3; ++i) EXPECT_DOUBLE_EQ(pyjets.p(i, 5), pydat2.pmas(1, 1));
    // The products are the system of the next step.
    EXPECT_EQ(ResonanceDecay::np, 2);
    EXPECT_EQ(ResonanceDecay::iref[2][1], 2);
    EXPECT_EQ(ResonanceDecay::iref[2][2], 3);
    EXPECT_EQ(ResonanceDecay::iref[2][7], 23);
    EXPECT_EQ(ResonanceDecay::iref[2][8], 1);
  }
}

TEST_F(ResonanceTest, ZChannelsFollowTheOpenWidths) {
  open_all_wids();
  const double mz = pydat2.pmas(23, 1);
  double wdtp[201], wdte[201][6];
  pywidt(23, mz * mz, wdtp, wdte);
  const int nch = pydat3.mdcy(23, 3);
  std::vector<double> count(nch + 1, 0.0);
  constexpr int ndecay = 100000;
  for (int t = 0; t < ndecay; ++t) {
    put_resonance(23, mz);
    pyresd(1);
    ASSERT_EQ(pyint1.mint(51), 0);
    const int first = std::abs(pyjets.k(pyjets.k(1, 4), 2));
    for (int i = 1; i <= nch; ++i)
      if (pydat3.kfdp(first_channel(23) + i - 1, 1) == first) count[i] += 1;
  }
  std::vector<double> obs, exp;
  for (int i = 1; i <= nch; ++i) {
    const double w = wdte[i][1] + wdte[i][2] + wdte[i][4];
    if (w <= 0) {
      EXPECT_EQ(count[i], 0) << i;
      continue;
    }
    obs.push_back(count[i]);
    exp.push_back(w);
  }
  ASSERT_GE(obs.size(), 2u);
  EXPECT_LT(test::chi2(obs, exp), chi2_bound(static_cast<int>(obs.size()) - 1));
}

TEST_F(ResonanceTest, ChannelStatesByParticleAndAntiparticle) {
  // State 1 open for both, 2 for the particle, 3 for the antiparticle (never for a
  // self-conjugate particle), 4 always.
  struct Case {
    int kf;
    std::map<int, int> states; // first product code -> state (others off)
    std::vector<int> allowed;  // |first product| that may come out
  };
  const Case cases[] = {
      {24, {{-11, 2}, {-13, 3}, {-15, 1}}, {11, 15}},
      {-24, {{-11, 2}, {-13, 3}, {-15, 1}}, {13, 15}},
      {23, {{11, 3}, {13, 2}, {15, 4}}, {13, 15}},
  };
  open_all_wids();
  for (const Case& c : cases) {
    const int kfa = std::abs(c.kf);
    pyint4.mwid(pycomp(kfa)) = 2;
    for (int idc = first_channel(kfa); idc <= last_channel(kfa); ++idc) {
      const auto it = c.states.find(pydat3.kfdp(idc, 1));
      pydat3.mdme(idc, 1) = it == c.states.end() ? 0 : it->second;
      pydat3.brat(idc) = it == c.states.end() ? 0 : 1;
    }
    std::map<int, int> seen;
    for (int t = 0; t < 4000; ++t) {
      put_resonance(c.kf, pydat2.pmas(pycomp(kfa), 1));
      pyresd(1);
      ASSERT_EQ(pyint1.mint(51), 0);
      int lepton = 0;
      for (int i = 2; i <= 3; ++i)
        if (std::abs(pyjets.k(i, 2)) % 2 == 1) lepton = std::abs(pyjets.k(i, 2));
      ++seen[lepton];
    }
    for (const auto& [code, n] : seen)
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), code), c.allowed.end())
          << c.kf << " gave " << code;
    for (int code : c.allowed) EXPECT_NEAR(seen[code], 2000, 5 * std::sqrt(1000.0)) << c.kf;
  }
}

TEST_F(ResonanceTest, UndecayableResonanceIsReportedAndKept) {
  struct Case {
    int kf;
    double mass;
    int status;
    int setup; // 0 as tabled, 1 decay switched off, 2 every channel off
    const char* message;
  };
  const Case cases[] = {
      {6, 175, 1, 0, "     (PYRESD:) Failed to decay particle        6 with mass  175.000"},
      {-6, 175, 1, 0, "     (PYRESD:) Failed to decay particle       -6 with mass  175.000"},
      {23, 91.187, 1, 1, "     (PYRESD:) Failed to decay particle       23 with mass   91.187"},
      {23, 91.187, 1, 2, "     (PYRESD:) Failed to decay particle       23 with mass   91.187"},
      {23, 91.187, 11, 0, "     (PYRESD:) Failed to decay particle       23 with mass   91.187"},
  };
  for (const Case& c : cases) {
    fresh();
    open_all_wids();
    if (c.kf == 6 || c.kf == -6) pyint4.wids = Pyint4().wids; // channels into a W closed
    if (c.setup == 1) pydat3.mdcy(23, 1) = 0;
    if (c.setup == 2)
      for (int idc = first_channel(23); idc <= last_channel(23); ++idc) pydat3.mdme(idc, 1) = 0;
    put_resonance(c.kf, c.mass);
    pyjets.k(1, 1) = c.status;
    const auto out = printed([] { pyresd(1); });
    EXPECT_TRUE(contains_line(out, c.message)) << c.message;
    EXPECT_EQ(pydat1.mstu(28), 3);
    EXPECT_EQ(pyint1.mint(51), 1);
    EXPECT_EQ(pyjets.k(1, 1), c.status);
    EXPECT_EQ(pyjets.n, 1);
    EXPECT_EQ(pysubs.ckin(45), 12);
    EXPECT_EQ(pysubs.ckin(47), 12);
  }
}

TEST_F(ResonanceTest, ProductMassLimitsRestoredAfterTheCall) {
  struct Case {
    int kf;
    double mass, ckin45, ckin47;
  };
  const Case cases[] = {{6, 175, 12, 12}, {6, 175, 20, 30}, {37, 300, 12, 12}};
  for (const Case& c : cases) {
    fresh();
    open_all_wids();
    only(6, {5, 24});
    only(24, {-11, 12});
    only(37, {-5, 6});
    pysubs.ckin(45) = c.ckin45;
    pysubs.ckin(47) = c.ckin47;
    for (int t = 0; t < 200; ++t) {
      put_resonance(c.kf, c.mass);
      pyresd(1);
      ASSERT_EQ(pyint1.mint(51), 0) << c.kf;
      EXPECT_EQ(pysubs.ckin(45), c.ckin45);
      EXPECT_EQ(pysubs.ckin(47), c.ckin47);
      EXPECT_EQ(pysubs.ckin(49), 0);
      EXPECT_EQ(pysubs.ckin(50), 0);
      // The W of the top decay: within the first step's lower limit, or above 2 GeV later.
      const int top = decayed_row(6);
      ASSERT_GT(top, 0);
      const int w = product_row(top, 24);
      ASSERT_GT(w, 0);
      EXPECT_GE(pyjets.p(w, 5), c.kf == 6 ? std::max(12.0, c.ckin45) : 2.0);
      // The b of the top is colour-connected to it (as stored, when no shower took it over).
      const int b = product_row(top, 5);
      ASSERT_GT(b, 0);
      if (pyjets.k(b, 1) == 3) {
        EXPECT_EQ(pyjets.k(b, 4) % pydat1.mstu(5), 0);
        EXPECT_EQ(pyjets.k(b, 4) / pydat1.mstu(5), top);
        EXPECT_EQ(pyjets.k(top, 4) % pydat1.mstu(5), b);
      }
    }
  }
}

TEST_F(ResonanceTest, DaughtersTooHeavyForTheMother) {
  open_all_wids();
  for (int idc = first_channel(23); idc <= last_channel(23); ++idc)
    if (pydat3.kfdp(idc, 1) != 4) pydat3.mdme(idc, 1) = 0;
  put_resonance(23, 2.702);
  const auto out = printed([] { pyresd(1); });
  EXPECT_TRUE(contains_line(out, "     (PYRESD:) daughter masses too large"));
  EXPECT_EQ(pydat1.mstu(24), 3);
  EXPECT_EQ(pyint1.mint(51), 1);
  EXPECT_EQ(pyjets.n, 1);
  EXPECT_EQ(pyjets.k(1, 1), 1);
}

// H0 into two Z0, each Z0 with the channel states given (first product code -> state).
void two_z(const std::map<int, int>& states) {
  open_all_wids();
  only(35, {23, 23});
  pyint4.mwid(23) = 2;
  for (int idc = first_channel(23); idc <= last_channel(23); ++idc) {
    const auto it = states.find(pydat3.kfdp(idc, 1));
    pydat3.mdme(idc, 1) = it == states.end() ? 0 : it->second;
    pydat3.brat(idc) = it == states.end() ? 0 : 1;
  }
}

TEST_F(ResonanceTest, IdenticalPairNeverBothInOneExclusiveState) {
  two_z({{1, 4}, {2, 5}});
  int d_first = 0;
  constexpr int ndecay = 4000;
  for (int t = 0; t < ndecay; ++t) {
    put_resonance(35, 300);
    pyresd(1);
    ASSERT_EQ(pyint1.mint(51), 0);
    // One Z0 into d dbar (state 4), the other into u ubar (state 5).
    const int z1 = pyjets.k(1, 4), z2 = pyjets.k(1, 5);
    const int q1 = std::abs(pyjets.k(pyjets.k(z1, 4), 2)),
              q2 = std::abs(pyjets.k(pyjets.k(z2, 4), 2));
    ASSERT_EQ(std::min(q1, q2), 1);
    ASSERT_EQ(std::max(q1, q2), 2);
    if (q1 == 1) ++d_first;
  }
  EXPECT_NEAR(d_first, ndecay / 2, 5 * std::sqrt(ndecay / 4.0));

  // A lone partner of another code: the W of a W'+ -> W+ Z0 never takes its state-5 channel.
  fresh();
  open_all_wids();
  only(34, {23, 24});
  only(23, {-1, 1});
  only(24, {-13, 14});
  for (int idc = first_channel(24); idc <= last_channel(24); ++idc)
    if (pydat3.kfdp(idc, 1) == -11) pydat3.mdme(idc, 1) = 5, pydat3.brat(idc) = 1;
  for (int t = 0; t < 1000; ++t) {
    put_resonance(34, 500);
    pyresd(1);
    ASSERT_EQ(pyint1.mint(51), 0);
    const int w = product_row(1, 24);
    ASSERT_GT(w, 0);
    EXPECT_GT(product_row(w, -13), 0);
    EXPECT_EQ(product_row(w, -11), 0);
  }
}

TEST_F(ResonanceTest, PairOnlyInStateFourGivesUp) {
  two_z({{1, 4}});
  put_resonance(35, 300);
  const auto out = printed([] { pyresd(1); });
  EXPECT_TRUE(contains_line(out, "     (PYRESD:) caught in infinite loop"));
  EXPECT_EQ(pydat1.mstu(24), 4);
  EXPECT_EQ(pyint1.mint(51), 1);
  // The record as it stood before the step that could not be chosen: H0 and its two Z0.
  EXPECT_EQ(pyjets.n, 3);
  EXPECT_EQ(pyjets.k(1, 1), 11);
  EXPECT_EQ(pyjets.k(2, 1), 1);
  EXPECT_EQ(pyjets.k(3, 1), 1);
}

TEST_F(ResonanceTest, RoomInTheRecord) {
  struct Case {
    int kf;
    double mass;
    int nfirst;      // rows in use before the call (the resonance in row 1)
    bool three_body; // Z0 into d dbar g
    int outcome;     // 0 decayed, 1 error "no more memory", 2 run stopped
  };
  const Case cases[] = {
      {23, 0.9, 3998, false, 0}, {23, 0.9, 3999, false, 2}, {23, 0.9, 3997, true, 0},
      {23, 0.9, 3998, true, 1},  {35, 300, 3980, false, 0}, {35, 300, 3986, false, 1},
  };
  for (const Case& c : cases) {
    fresh();
    open_all_wids();
    only(23, {-1, 1});
    if (c.three_body)
      for (int idc = first_channel(23); idc <= last_channel(23); ++idc)
        if (pydat3.brat(idc) == 1) pydat3.kfdp(idc, 3) = 21;
    only(35, {23, 23});
    put_resonance(c.kf, c.mass);
    pyjets.n = c.nfirst;
    bool stopped = false;
    const auto out = printed([] { pyresd(1); }, &stopped);
    EXPECT_EQ(stopped, c.outcome == 2) << c.nfirst;
    if (c.outcome == 2) {
      EXPECT_TRUE(contains_line(out, "     (PY2ENT:) writing outside PYJETS memory"));
      continue;
    }
    EXPECT_EQ(contains_line(out, "     (PYRESD:) no more memory left in PYJETS"), c.outcome == 1)
        << c.kf << " " << c.nfirst;
    EXPECT_EQ(pyint1.mint(51), c.outcome == 1 ? 1 : 0) << c.nfirst;
    EXPECT_LE(pyjets.n, 4000);
    if (c.outcome == 0) { EXPECT_EQ(pyjets.k(1, 1), 11); }
  }
}

TEST_F(ResonanceTest, ThreeBodyProductsWithColourWords) {
  open_all_wids();
  only(23, {-1, 1});
  for (int idc = first_channel(23); idc <= last_channel(23); ++idc)
    if (pydat3.brat(idc) == 1) pydat3.kfdp(idc, 3) = 21;
  const int m = pydat1.mstu(5);
  for (int t = 0; t < 1000; ++t) {
    put_resonance(23, 0.9, 0.1, 0.2, -0.7);
    pyresd(1);
    ASSERT_EQ(pyint1.mint(51), 0);
    ASSERT_EQ(pyjets.n, 4);
    EXPECT_EQ(pyjets.k(1, 4), 2);
    EXPECT_EQ(pyjets.k(1, 5), 4);
    // The antiquark and the gluon join one colour line; the quark stays on its own.
    EXPECT_EQ(pyjets.k(2, 1), 1);
    EXPECT_EQ(pyjets.k(3, 1), 3);
    EXPECT_EQ(pyjets.k(4, 1), 3);
    EXPECT_EQ(pyjets.k(3, 5), m * 4);
    EXPECT_EQ(pyjets.k(4, 4), m * 3);
    for (int j = 1; j <= 4; ++j) {
      double s = 0;
      for (int i = 2; i <= 4; ++i) s += pyjets.p(i, j);
      EXPECT_NEAR(s, pyjets.p(1, j), 1e-12 * pyjets.p(1, 4));
    }
    // Three-body storage leaves the one-shot flavour switch set.
    EXPECT_EQ(pydat1.mstu(19), 1);
  }
}

TEST_F(ResonanceTest, StepTableFullEndsTheCall) {
  // A tree of three-body decays, each level three times lighter: Z'0 -> 3 H0 -> 9 A0 ->
  // 27 h0 -> 81 Z0 -> quark pairs needs more than the 50 steps of the table.
  open_all_wids();
  const int level[] = {32, 35, 36, 25, 23};
  const double mass[] = {2000, 600, 180, 55, 15};
  for (int l = 0; l < 5; ++l) {
    const int kc = pycomp(level[l]);
    pyint4.mwid(kc) = 2;
    pydat2.pmas(kc, 1) = mass[l];
    pydat2.pmas(kc, 2) = 0.01;
    for (int idc = first_channel(level[l]); idc <= last_channel(level[l]); ++idc) {
      pydat3.mdme(idc, 1) = idc == first_channel(level[l]) ? 1 : 0;
      pydat3.brat(idc) = idc == first_channel(level[l]) ? 1 : 0;
      if (l < 4 && idc == first_channel(level[l]))
        for (int j = 1; j <= 5; ++j) pydat3.kfdp(idc, j) = j <= 3 ? level[l + 1] : 0;
    }
  }
  put_resonance(32, 2000);
  const auto out = printed([] { pyresd(1); });
  EXPECT_TRUE(contains_line(out, "     (PYRESD:) no more room in IREF"));
  EXPECT_EQ(pydat1.mstu(24), 1);
  EXPECT_EQ(pyint1.mint(51), 1);
  EXPECT_LE(ResonanceDecay::np, ResonanceDecay::kMaxSteps);
  // The record stays consistent: every row but the first comes from a decayed resonance that
  // points to it, and the step that found no room left its resonances undecayed.
  int decayed = 0;
  for (int i = 1; i <= pyjets.n; ++i) {
    const int kc = pycomp(pyjets.k(i, 2));
    if (pyint4.mwid(kc) != 0 && pyjets.k(i, 1) > 10 && pyjets.k(i, 1) != 14) ++decayed;
    if (i == 1 || !resonance_product(i)) continue;
    const int mo = pyjets.k(i, 3);
    EXPECT_GT(pyjets.k(mo, 1), 10);
    EXPECT_TRUE(pyjets.k(mo, 4) <= i && i <= pyjets.k(mo, 5)) << i;
  }
  EXPECT_EQ(decayed + 1, ResonanceDecay::np);
  EXPECT_GT(decayed, 40);
}

// Two-sample chi-square of the binned values X of sample A against sample B reweighted by W.
double reweighted_chi2(const std::vector<double>& xa, const std::vector<double>& xb,
                       const std::vector<double>& wb, double lo, double hi, int nbin, int& ndf) {
  std::vector<double> oa(nbin, 0.0), sb(nbin, 0.0), sb2(nbin, 0.0);
  auto bin = [&](double x) {
    return std::clamp(static_cast<int>((x - lo) / (hi - lo) * nbin), 0, nbin - 1);
  };
  for (double x : xa) oa[bin(x)] += 1;
  double total = 0;
  for (std::size_t i = 0; i < xb.size(); ++i) {
    sb[bin(xb[i])] += wb[i];
    sb2[bin(xb[i])] += wb[i] * wb[i];
    total += wb[i];
  }
  const double scale = xa.size() / total;
  double c2 = 0;
  ndf = -1;
  for (int b = 0; b < nbin; ++b) {
    const double e = scale * sb[b];
    if (e < 5) continue;
    c2 += (oa[b] - e) * (oa[b] - e) / (e + scale * scale * sb2[b]);
    ++ndf;
  }
  return c2;
}

TEST_F(ResonanceTest, HiggsToWPairsFollowsTheSpinWeight) {
  // Narrow W (nominal masses) into e nu; the same W pair from a Z'0 decays isotropically and
  // is the reference that the spin weight (e- . nu)(e+ . nubar) reshapes.
  open_all_wids();
  pydat2.pmas(24, 2) = 0.01;
  only(35, {-24, 24});
  only(32, {-24, 24});
  only(24, {-11, 12});
  const double mh = 300;
  constexpr int ndecay = 100000;
  std::map<int, std::vector<double>> x;
  std::vector<double> w;
  for (int kf : {35, 32}) {
    for (int t = 0; t < ndecay; ++t) {
      put_resonance(kf, mh, 10, -20, 150);
      pyresd(1);
      ASSERT_EQ(pyint1.mint(51), 0);
      const int wp = product_row(1, 24), wm = product_row(1, -24);
      const int ep = product_row(wp, -11), nu = product_row(wp, 12);
      const int em = product_row(wm, 11), nub = product_row(wm, -12);
      ASSERT_TRUE(ep && nu && em && nub);
      const double r = 64 * dot(em, nu) * dot(ep, nub) / std::pow(mh, 4);
      x[kf].push_back(r);
      if (kf == 32) w.push_back(r);
    }
  }
  const double hi = *std::max_element(x[32].begin(), x[32].end());
  int ndf = 0;
  const double c2 = reweighted_chi2(x[35], x[32], w, 0, hi, 20, ndf);
  EXPECT_LT(c2, chi2_bound(ndf));
  // The weight does reshape: the isotropic sample itself is far off.
  std::vector<double> ones(w.size(), 1.0);
  int ndf0 = 0;
  EXPECT_GT(reweighted_chi2(x[35], x[32], ones, 0, hi, 20, ndf0), 10 * chi2_bound(ndf0));
}

// Boost of the four-vector Q by minus the velocity of the four-vector F (into F's rest frame).
void to_rest_frame(const double f[4], double q[4]) {
  const double m = std::sqrt(f[3] * f[3] - f[0] * f[0] - f[1] * f[1] - f[2] * f[2]);
  const double bx = f[0] / f[3], by = f[1] / f[3], bz = f[2] / f[3];
  const double g = f[3] / m, bp = bx * q[0] + by * q[1] + bz * q[2];
  const double t = g * (g * bp / (1 + g) - q[3]);
  q[0] += t * bx;
  q[1] += t * by;
  q[2] += t * bz;
  q[3] = g * (q[3] - bp);
}

TEST_F(ResonanceTest, TopDecayLeptonAngleFollowsTheWHelicities) {
  // On-shell W and a massless b: in the W frame the charged lepton's angle to the W direction
  // has the density (3/4) F0 sin^2 + (3/8) FL (1 - cos)^2, F0 = mt^2 / (mt^2 + 2 mW^2).
  open_all_wids();
  pydat2.pmas(24, 2) = 0.01;
  pydat2.pmas(5, 1) = 0;
  // The angle of the decay itself: no photons radiated off the lepton afterwards.
  pydat1.mstj(41) = 0;
  only(6, {5, 24});
  only(24, {-11, 12});
  const double mt = 175, mw = pydat2.pmas(24, 1);
  const double f0 = mt * mt / (mt * mt + 2 * mw * mw), fl = 1 - f0;
  constexpr int nbin = 20, ndecay = 100000;
  for (double pz : {0.0, 400.0}) {
    std::vector<double> obs(nbin, 0.0), exp(nbin, 0.0);
    for (int t = 0; t < ndecay; ++t) {
      put_resonance(6, mt, 0, 0, pz);
      pyresd(1);
      ASSERT_EQ(pyint1.mint(51), 0);
      const int w = product_row(1, 24), e = product_row(w, -11);
      ASSERT_TRUE(w && e);
      double top[4], wv[4], ev[4];
      for (int j = 0; j < 4; ++j) {
        top[j] = pyjets.p(1, j + 1);
        wv[j] = pyjets.p(w, j + 1);
        ev[j] = pyjets.p(e, j + 1);
      }
      to_rest_frame(top, wv);
      to_rest_frame(top, ev);
      to_rest_frame(wv, ev);
      const double c = (ev[0] * wv[0] + ev[1] * wv[1] + ev[2] * wv[2]) /
                       std::sqrt((ev[0] * ev[0] + ev[1] * ev[1] + ev[2] * ev[2]) *
                                 (wv[0] * wv[0] + wv[1] * wv[1] + wv[2] * wv[2]));
      obs[std::clamp(static_cast<int>((c + 1) / 2 * nbin), 0, nbin - 1)] += 1;
    }
    for (int b = 0; b < nbin; ++b)
      for (int s = 0; s < 100; ++s) {
        const double c = -1 + 2 * (b + (s + 0.5) / 100) / nbin;
        exp[b] += 0.75 * f0 * (1 - c * c) + 0.375 * fl * (1 - c) * (1 - c);
      }
    EXPECT_LT(test::chi2(obs, exp), chi2_bound(nbin - 1)) << pz;
  }
}

// The top-decay weight (t.f1)(f2.b) over the W decay axes, with the fermion b as its shower may
// leave it: its two-body momentum scaled by Z (Z = 1 is the decay itself).  The W decay axis is
// swept over a uniform grid of cos(theta) and phi, so the mean of WT/WTMAX is the acceptance of
// the angle choice.  Every weight stays below its maximum, the maximum of the two-body decay is
// the written one, and the acceptance does not fall with the fermion's energy (a soft fermion
// after its shower once made the angle choice run out of tries).
TEST_F(ResonanceTest, TopDecayWeightKeepsItsAcceptanceForASoftShoweredFermion) {
  struct Case {
    double mt, mw, mb, z;
  };
  const Case cases[] = {{175, 80.4, 0, 1},      {175, 80.4, 4.8, 1},  {174.491, 71.04, 0, 3e-4},
                        {175, 80.4, 4.8, 1e-6}, {300, 80.4, 0, 1e-3}, {175, 20, 0, 1e-2},
                        {175, 160, 4.8, 1e-3}};
  auto& p = pyjets.p;
  for (const Case& c : cases) {
    pyjets = Pyjets();
    pyjets.n = 3;
    // Row 1 the top, rows 2 and 3 its W and fermion: back to back along x in the top frame,
    // then the three boosted together.
    const double pstar = std::sqrt((c.mt * c.mt - std::pow(c.mw + c.mb, 2)) *
                                   (c.mt * c.mt - std::pow(c.mw - c.mb, 2))) /
                         (2 * c.mt);
    const double row[3][5] = {{0, 0, 0, c.mt, c.mt},
                              {pstar, 0, 0, std::hypot(pstar, c.mw), c.mw},
                              {-pstar, 0, 0, std::hypot(pstar, c.mb), c.mb}};
    for (int i = 1; i <= 3; ++i) {
      pyjets.k(i, 1) = i == 1 ? 11 : 1;
      pyjets.k(i, 2) = i == 1 ? 6 : (i == 2 ? 24 : 5);
      for (int j = 1; j <= 5; ++j) p(i, j) = row[i - 1][j - 1];
    }
    pyrobo(1, 3, 0.7, 1.1, 0.2, -0.3, 0.6);
    for (int j = 1; j <= 5; ++j) p(3, j) *= c.z;
    ResonanceDecay::ip = 1;
    ResonanceDecay::iref[1][1] = 2;
    ResonanceDecay::iref[1][2] = 3;
    ResonanceDecay::iref[1][7] = 6;
    ResonanceDecay::iref[1][8] = 1;
    ResonanceDecay::jtmax = 2;
    ResonanceDecay::ninh = 0;
    ResonanceDecay::it4 = 0;
    constexpr int nc = 200, nphi = 60;
    double sum = 0, worst = 0;
    for (int a = 0; a < nc; ++a)
      for (int b = 0; b < nphi; ++b) {
        // Massless W products back to back along the axis, boosted with the W.
        for (int i = 4; i <= 5; ++i) {
          pyjets.k(i, 1) = 1;
          for (int j = 1; j <= 5; ++j) p(i, j) = 0;
        }
        p(4, 3) = p(4, 4) = p(5, 4) = c.mw / 2;
        p(5, 3) = -c.mw / 2;
        pyrobo(4, 5, std::acos(-1 + 2 * (a + 0.5) / nc), pydat1.paru(2) * (b + 0.5) / nphi,
               p(2, 1) / p(2, 4), p(2, 2) / p(2, 4), p(2, 3) / p(2, 4));
        ResonanceDecay::weight();
        ASSERT_GT(ResonanceDecay::wtmax, 0);
        sum += ResonanceDecay::wt / ResonanceDecay::wtmax;
        worst = std::max(worst, ResonanceDecay::wt / ResonanceDecay::wtmax);
      }
    const double mt2 = c.mt * c.mt, mw2 = c.mw * c.mw;
    if (c.z == 1)
      EXPECT_NEAR(ResonanceDecay::wtmax, (mt2 * mt2 - mw2 * mw2) / 8, 1e-9 * mt2 * mt2)
          << c.mt << " " << c.mw << " " << c.mb;
    EXPECT_LE(worst, 1 + 1e-9) << c.mt << " " << c.mw << " " << c.mb << " " << c.z;
    EXPECT_GT(sum / (nc * nphi), 0.1) << c.mt << " " << c.mw << " " << c.mb << " " << c.z;
  }
}

TEST_F(ResonanceTest, ZPairCouplingAsymmetryOfElectronsAndMuons) {
  // One Z0 into e+ e- and the other into mu+ mu-: the two exclusive states force the mix.
  two_z({{11, 4}, {13, 5}});
  put_resonance(35, 300);
  pyresd(1);
  ASSERT_EQ(pyint1.mint(51), 0);
  const double xw = pydat1.paru(102), ve = -1 + 4 * xw, ae = -1;
  EXPECT_NEAR(ResonanceDecay::va12as, 4 * ve * ve * ae * ae / std::pow(ve * ve + ae * ae, 2),
              1e-12);
  EXPECT_NEAR(ResonanceDecay::va12as, 0.0205, 1e-4);
}

// Every resonance takes its widths from its input width, with equal shares over the channels
// whose nominal product masses fit its nominal mass, so that every such channel, rare ones
// included, is exercised; a resonance lighter than its nominal mass (a Breit-Wigner product)
// has only the channels above threshold.
void equal_shares() {
  open_all_wids();
  for (int kc = 1; kc <= 500; ++kc) {
    if (pyint4.mwid(kc) == 0 || pydat3.mdcy(kc, 3) <= 0) continue;
    pyint4.mwid(kc) = 2;
    if (pydat2.pmas(kc, 2) <= 0) pydat2.pmas(kc, 2) = 1;
    for (int idc = pydat3.mdcy(kc, 2); idc < pydat3.mdcy(kc, 2) + pydat3.mdcy(kc, 3); ++idc) {
      double sum = 0;
      bool known = true;
      for (int j = 1; j <= 5; ++j) {
        if (pydat3.kfdp(idc, j) == 0) continue;
        const int kcd = pycomp(pydat3.kfdp(idc, j));
        known = known && kcd != 0;
        if (kcd != 0) sum += pydat2.pmas(kcd, 1);
      }
      pydat3.brat(idc) = pydat3.mdme(idc, 1) > 0 && known && sum + 1 < pydat2.pmas(kc, 1) ? 1 : 0;
      // Closed below its threshold, as the computed widths are, at any mass the chain gives.
      if (pydat3.mdme(idc, 2) < 51 || pydat3.mdme(idc, 2) > 53) pydat3.mdme(idc, 2) = 51;
    }
  }
}

TEST_F(ResonanceTest, DecayChainsConserveChargeAndFourMomentum) {
  equal_shares();
  pydat1.mstu(22) = 100000;
  const int codes[] = {23, 24, -24, 25, 35, 36, 37, 32, 34, 40, 54, 4000001, 4000011};
  constexpr int nchain = 10000;
  for (int kf : codes) {
    const double m = pydat2.pmas(pycomp(kf), 1);
    for (int boosted = 0; boosted <= 1; ++boosted) {
      int failed = 0, unlinked = 0, charge = 0;
      double worst = 0;
      for (int t = 0; t < nchain; ++t) {
        if (boosted)
          put_resonance(kf, m, 0.3 * m, -0.2 * m, 2 * m);
        else
          put_resonance(kf, m);
        const int q0 = pychge(kf);
        pyresd(1);
        if (pyint1.mint(51) != 0) ++failed;
        double s[5] = {0, 0, 0, 0, 0};
        int q = 0;
        for (int i : final_rows()) {
          for (int j = 1; j <= 4; ++j) s[j] += pyjets.p(i, j);
          q += pychge(pyjets.k(i, 2));
        }
        if (q != q0) ++charge;
        for (int j = 1; j <= 4; ++j)
          worst = std::max(worst, std::abs(s[j] - pyjets.p(1, j)) / pyjets.p(1, 4));
        // Every row comes from an earlier row that decayed or showered; a colourless
        // resonance points back to its products.
        for (int i = 2; i <= pyjets.n; ++i) {
          const int mo = pyjets.k(i, 3);
          if (mo < 1 || mo >= i || pyjets.k(mo, 1) <= 10) {
            ++unlinked;
            continue;
          }
          const int kcm = pycomp(pyjets.k(mo, 2));
          if (resonance_product(i) && pydat2.kchg(kcm, 2) == 0 &&
              (i < pyjets.k(mo, 4) || i > pyjets.k(mo, 5)))
            ++unlinked;
        }
      }
      EXPECT_EQ(failed, 0) << kf << " boosted " << boosted;
      EXPECT_EQ(charge, 0) << kf << " boosted " << boosted;
      EXPECT_EQ(unlinked, 0) << kf << " boosted " << boosted;
      EXPECT_LT(worst, 1e-10) << kf << " boosted " << boosted;
    }
  }
  EXPECT_EQ(pydat1.mstu(23), 0);
}

} // namespace
} // namespace voran
