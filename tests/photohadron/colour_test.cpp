// Colour labels and the colour flow of hard scatterings: labels are handed out in order per
// event and split lines stay connected; every hard scattering leaves each colour of the event
// matched by exactly one anticolour, whatever the diagram, the mode and the way the incoming
// partons were connected; the diagrams are drawn with the weights of their colour flows.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"
#include "photohadron/events.hpp"
#include "photohadron_support.hpp"
#include "records/rm64cm.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

struct Labels {
  int a1 = 99, a2 = 99, b1 = 99, b2 = 99;
};

Labels selcol(int ico1, int ico2, int imode) {
  Labels l;
  wkt_selcol(ico1, ico2, l.a1, l.a2, l.b1, l.b2, imode);
  return l;
}

struct ColourTest : PhotohadronTest {
  void SetUp() override {
    lpri = 5;
    PhotohadronTest::SetUp();
    selcol(0, 10000, -1);
    selcol(0, 0, 0);
    harcol_reset();
  }
  static void harcol_reset() {
    int d = 0;
    wkt_harcol(-1, 0.0, 0, d, d, 0, d, d, 0, d, d, 0, d, d);
  }
  // Brings the event's label counter to n.
  static void count_to(int n) {
    selcol(0, 0, 0);
    for (int i = 0; i < n; ++i) selcol(0, 0, 1);
  }
  // The next label the counter would hand out, without disturbing the random numbers.
  static int next_label() { return selcol(0, 0, 1).a1; }
};

TEST_F(ColourTest, PairsComeInOrderAndRestartWithEveryEvent) {
  for (int event = 0; event < 2; ++event) {
    selcol(0, 0, 0);
    for (int n = 1; n <= 3; ++n) {
      const Labels l = selcol(0, 0, 1);
      EXPECT_EQ(l.a1, n);
      EXPECT_EQ(l.a2, 0);
      EXPECT_EQ(l.b1, -n);
      EXPECT_EQ(l.b2, 0);
    }
  }
}

TEST_F(ColourTest, SplitLinesKeepTheirConnections) {
  struct Case {
    int ico1, ico2, mode;
    Labels want;
    int next; // label handed out after the call
  };
  // Counter at 7 before each split.
  const Case cases[] = {
      {5, 0, 2, {8, 0, 5, -8}, 9},   // quark: continues with 8, gluon (5, -8)
      {-5, 0, 2, {-8, 0, 8, -5}, 9}, // antiquark: continues with -8, gluon (8, -5)
      {3, -6, 4, {3, 0, -6, 0}, 8},  // gluon into a quark and an antiquark end, no new label
  };
  for (const auto& c : cases) {
    count_to(7);
    const Labels l = selcol(c.ico1, c.ico2, c.mode);
    EXPECT_EQ(l.a1, c.want.a1) << c.ico1 << " mode " << c.mode;
    EXPECT_EQ(l.a2, c.want.a2) << c.ico1 << " mode " << c.mode;
    EXPECT_EQ(l.b1, c.want.b1) << c.ico1 << " mode " << c.mode;
    EXPECT_EQ(l.b2, c.want.b2) << c.ico1 << " mode " << c.mode;
    EXPECT_EQ(next_label(), c.next) << c.ico1 << " mode " << c.mode;
  }
}

TEST_F(ColourTest, GluonSplitsIntoTwoGluonsEitherWayWithEqualShares) {
  const int n = 4000;
  int first = 0;
  for (int i = 0; i < n; ++i) {
    count_to(7);
    const Labels l = selcol(3, -6, 3);
    const bool a = l.a1 == 3 && l.a2 == -8 && l.b1 == 8 && l.b2 == -6;
    const bool b = l.a1 == 8 && l.a2 == -6 && l.b1 == 3 && l.b2 == -8;
    ASSERT_TRUE(a || b) << l.a1 << " " << l.a2 << " " << l.b1 << " " << l.b2;
    first += a;
  }
  EXPECT_NEAR(first, n / 2, 4 * std::sqrt(n * 0.25));
}

TEST_F(ColourTest, LabelsPastTheLargestAreDrawnUniformly) {
  // The 10001st label of an event lies in 1..10000 and differs between events; the counter
  // continues from it.
  std::set<int> seen;
  for (int event = 0; event < 5; ++event) {
    count_to(10000);
    const int l = next_label();
    EXPECT_GE(l, 1);
    EXPECT_LE(l, 10000);
    seen.insert(l);
    if (l < 10000) EXPECT_EQ(next_label(), l + 1);
  }
  EXPECT_GE(seen.size(), 2u);
  // With a range of 4 the fifth label is uniform on 1..4.
  selcol(0, 4, -1);
  std::vector<long> counts(4, 0);
  for (int i = 0; i < 8000; ++i) {
    count_to(4);
    const int l = next_label();
    ASSERT_GE(l, 1);
    ASSERT_LE(l, 4);
    ++counts[l - 1];
  }
  EXPECT_LT(chi_square(counts, {1, 1, 1, 1}), 16.3); // 3 degrees of freedom, p = 0.001
}

TEST_F(ColourTest, UnsupportedModesMethodsAndMissingRangeStopTheRun) {
  bool fatal = false;
  auto out = printed([] { selcol(0, 0, 5); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SELCOL:ERROR: unsupported mode"), 1);

  selcol(1, 10000, -1);
  out = printed([] { selcol(0, 0, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SELCOL:ERROR:unsupported method selected"), 1);

  // Without a label range every label would be 0 ("no colour").
  selcol(0, 0, -1);
  out = printed([] { selcol(0, 0, 1); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SELCOL:ERROR: no label range installed"), 1);

  selcol(0, 10000, -1);
  out = printed([] { selcol(0, 0, -2); });
  ASSERT_EQ(count_containing(out, "WKT_SELCOL: METHOD,MAXCOL"), 1);
  count_to(0);
  EXPECT_EQ(next_label(), 1);
}

// ---- Hard colour flow -------------------------------------------------------------------

struct HardColourTest : ColourTest {
  struct Out {
    int c1 = 99, c2 = 99, d1 = 99, d2 = 99;
  };
  static Out harcol(int mspr, double v, int ip1, int& a1, int& a2, int ip2, int& b1, int& b2,
                    int ip3, int ip4) {
    Out o;
    wkt_harcol(mspr, v, ip1, a1, a2, ip2, b1, b2, ip3, o.c1, o.c2, ip4, o.d1, o.d2);
    return o;
  }
  // Appends a parton of status -1 (pdg 21 a gluon) with its two colour fields.
  static int parton(int pdg, int c1, int c2, int isth = -1) {
    int idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, ipos = 0;
    double px = 0, py = 0, pz = 1, e = 1;
    wkt_regpar(isth, pdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  }
  static void beams() {
    int d = 0;
    double x = 0;
    wkt_regpar(d, d, d, d, d, x, x, x, x, d, d, d, d, d, 0);
    parton(2212, 0, 0, 1);
    parton(2212, 0, 0, 1);
  }
};

TEST_F(HardColourTest, IncomingLabelsAreNormalisedInPlace) {
  int a1 = -5, a2 = 7, b1 = 4, b2 = 9;
  harcol(3, -0.4, 0, a1, a2, 2, b1, b2, 0, 2);
  EXPECT_EQ(a1, 7);
  EXPECT_EQ(a2, -5);
  EXPECT_EQ(b1, 4);
  EXPECT_EQ(b2, 0);
}

TEST_F(HardColourTest, FixedAssignmentsDrawNoRandomNumberAndNoLabel) {
  struct Case {
    int mspr, ip1, ip2, ip3, ip4;
    int a1, a2, b1, b2;
    Out want;
  };
  const Case cases[] = {
      {6, 2, -2, 1, -1, 3, 0, -4, 0, {3, 0, -4, 0}}, // q qbar -> q' qbar'
      {6, 2, -2, -1, 1, 3, 0, -4, 0, {-4, 0, 3, 0}}, // ... antiquark first
      {8, 2, 1, 2, 1, 3, 0, 4, 0, {4, 0, 3, 0}},     // same-sign quarks exchange colours
      {8, -2, -1, -2, -1, -3, 0, -4, 0, {-4, 0, -3, 0}},
      {11, 0, 0, 2, -2, 0, 0, 3, -4, {3, 0, -4, 0}}, // photon gluon -> q qbar
      {11, 0, 0, -2, 2, 0, 0, 3, -4, {-4, 0, 3, 0}},
      {13, 0, 0, 2, -2, 3, -4, 0, 0, {3, 0, -4, 0}}, // gluon photon -> q qbar
      {13, 0, 0, -1, 1, 3, -4, 0, 0, {-4, 0, 3, 0}},
      {14, 0, 0, 13, -13, 0, 0, 0, 0, {0, 0, 0, 0}}, // photon photon -> lepton pair
      {14, 0, 0, -15, 15, 0, 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    count_to(7);
    for (int rep = 0; rep < 2; ++rep) {
      const Rm64cm saved = rm64cm;
      const double next = dt_rndm(0);
      rm64cm = saved;
      int a1 = c.a1, a2 = c.a2, b1 = c.b1, b2 = c.b2;
      const Out o = harcol(c.mspr, -0.3, c.ip1, a1, a2, c.ip2, b1, b2, c.ip3, c.ip4);
      EXPECT_EQ(dt_rndm(0), next) << "process " << c.mspr;
      EXPECT_EQ(o.c1, c.want.c1) << "process " << c.mspr << " ip3 " << c.ip3;
      EXPECT_EQ(o.c2, c.want.c2) << "process " << c.mspr << " ip3 " << c.ip3;
      EXPECT_EQ(o.d1, c.want.d1) << "process " << c.mspr << " ip3 " << c.ip3;
      EXPECT_EQ(o.d2, c.want.d2) << "process " << c.mspr << " ip3 " << c.ip3;
    }
    EXPECT_EQ(next_label(), 8) << "process " << c.mspr;
  }
}

TEST_F(HardColourTest, DirectProcessesOpenFreshLines) {
  struct Case {
    int mspr, ip1, ip2, ip3, ip4;
    int a1, b1;
    Out want; // with the counter at 7
  };
  const Case cases[] = {
      {10, 0, 2, 2, 0, 0, 5, {8, 0, 5, -8}}, // photon quark -> quark gluon
      {10, 0, 2, 0, 2, 0, 5, {5, -8, 8, 0}}, // ... gluon first
      {10, 0, -2, -2, 0, 0, -5, {-8, 0, 8, -5}},
      {12, 2, 0, 0, 2, 5, 0, {5, -8, 8, 0}},  // quark photon -> gluon quark
      {14, 0, 0, 2, -2, 0, 0, {8, 0, -8, 0}}, // photon photon -> q qbar
      {14, 0, 0, -4, 4, 0, 0, {-8, 0, 8, 0}},
  };
  for (const auto& c : cases) {
    count_to(7);
    int a1 = c.a1, a2 = 0, b1 = c.b1, b2 = 0;
    const Out o = harcol(c.mspr, -0.3, c.ip1, a1, a2, c.ip2, b1, b2, c.ip3, c.ip4);
    EXPECT_EQ(o.c1, c.want.c1) << "process " << c.mspr << " ip3 " << c.ip3;
    EXPECT_EQ(o.c2, c.want.c2) << "process " << c.mspr << " ip3 " << c.ip3;
    EXPECT_EQ(o.d1, c.want.d1) << "process " << c.mspr << " ip3 " << c.ip3;
    EXPECT_EQ(o.d2, c.want.d2) << "process " << c.mspr << " ip3 " << c.ip3;
  }
}

// The colour lines of the event after one hard scattering: every colour field of the partons
// not yet in strings holds a label that occurs once, and its partner occurs once too; quarks
// carry a colour, antiquarks an anticolour, gluons one of each.  `held` are labels held by
// partons outside the record.
::testing::AssertionResult closed_colour_lines(const std::vector<int>& held = {}) {
  std::map<int, int> seen;
  for (int l : held)
    if (l != 0) ++seen[l];
  for (int i = 3; i <= poevt1.nhep; ++i) {
    if (poevt1.isthep(i) != -1) continue;
    const int id = poevt1.idhep(i), c1 = poevt2.icolor(1, i), c2 = poevt2.icolor(2, i);
    if (id == 21) {
      if (c1 <= 0 || c2 >= 0)
        return ::testing::AssertionFailure() << "gluon " << i << " (" << c1 << "," << c2 << ")";
      ++seen[c1];
      ++seen[c2];
    } else {
      if (c2 != 0 || (id > 0) != (c1 > 0) || c1 == 0)
        return ::testing::AssertionFailure()
               << "parton " << id << " at " << i << " (" << c1 << "," << c2 << ")";
      ++seen[c1];
    }
  }
  for (const auto& [l, n] : seen) {
    if (n != 1) return ::testing::AssertionFailure() << "label " << l << " held " << n << " times";
    if (!seen.count(-l)) return ::testing::AssertionFailure() << "label " << l << " unmatched";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(HardColourTest, EveryScatteringLeavesTheColourLinesClosed) {
  struct Flavours {
    int mspr, ip1, ip2, ip3, ip4;
    bool swapped; // outgoing partons not in the order of the incoming ones
  };
  const Flavours procs[] = {
      {1, 0, 0, 0, 0, false},     {2, 2, -2, 0, 0, false},    {2, -1, 1, 0, 0, false},
      {3, 2, 0, 2, 0, false},     {3, -2, 0, -2, 0, false},   {3, 0, 1, 0, 1, false},
      {3, 0, -1, 0, -1, false},   {4, 0, 0, 2, -2, false},    {4, 0, 0, -3, 3, false},
      {5, 2, -2, 2, -2, false},   {5, -1, 1, -1, 1, false},   {5, 2, -2, -2, 2, true},
      {6, 2, -2, 1, -1, false},   {6, -2, 2, 1, -1, false},   {7, 2, 2, 2, 2, false},
      {7, -1, -1, -1, -1, false}, {8, 2, 1, 2, 1, false},     {8, 2, -1, 2, -1, false},
      {8, -2, 1, -2, 1, false},   {8, -2, -1, -2, -1, false}, {10, 0, 2, 2, 0, false},
      {10, 0, -2, 0, -2, false},  {12, 1, 0, 0, 1, false},    {11, 0, 0, 2, -2, false},
      {13, 0, 0, -2, 2, false},   {14, 0, 0, 3, -3, false},   {14, 0, 0, -2, 2, false},
  };
  // Incoming partons: a photon side (ip 0 in a direct process) carries no colour.
  auto is_photon = [](int mspr, int side) {
    return (mspr == 10 && side == 1) || (mspr == 11 && side == 1) || (mspr == 12 && side == 2) ||
           (mspr == 13 && side == 2) || mspr == 14;
  };
  for (int mode : {0, 1}) {
    for (int recon : {0, 1}) {
      pomdls.iswmdl(11) = mode;
      pomdls.ipamdl(21) = recon;
      for (int k = 140; k <= 142; ++k) pomdls.parmdl(k) = 0.5;
      for (const auto& f : procs) {
        if (recon && f.swapped) continue; // re-connection keeps the incoming order
        for (int trial = 0; trial < 200; ++trial) {
          beams();
          count_to(0);
          // Incoming labels: a quark (n,0), an antiquark (-n,0), a gluon (n,-m).
          int lab[2][2] = {{0, 0}, {0, 0}};
          const int ips[2] = {f.ip1, f.ip2};
          for (int s = 0; s < 2; ++s) {
            if (is_photon(f.mspr, s + 1)) continue;
            if (ips[s] > 0) lab[s][0] = next_label();
            if (ips[s] < 0) lab[s][0] = -next_label();
            if (ips[s] == 0) {
              lab[s][0] = next_label();
              lab[s][1] = -next_label();
            }
          }
          // Ways the incoming partons were connected before the scattering.
          const int topology = static_cast<int>(dt_rndm(0) * 4);
          if (topology == 1 && lab[0][0] != 0) {
            // a's colour (or anticolour) line ends on b.
            const int want = -lab[0][0];
            for (int j = 0; j < 2; ++j)
              if (lab[1][j] != 0 && (lab[1][j] > 0) == (want > 0)) {
                lab[1][j] = want;
                break;
              }
          } else if (topology == 2 && ips[1] == 0 && lab[1][0] != 0) {
            lab[1][1] = -lab[1][0]; // b a gluon whose labels are partners
          } else if (topology == 3 && ips[0] == 0 && lab[0][0] != 0) {
            lab[0][1] = -lab[0][0];
          }
          // Remnants hold the partners of the labels that end outside the pair; some pairs of
          // them sit on one gluon.
          std::vector<int> partners;
          for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 2; ++j) {
              const int l = lab[s][j];
              if (l == 0) continue;
              bool inside = false;
              for (int t = 0; t < 2; ++t)
                for (int m = 0; m < 2; ++m) inside |= lab[t][m] == -l;
              if (!inside) partners.push_back(-l);
            }
          const int blabel = next_label(); // a bystander pair
          const int bystander = parton(1, blabel, 0);
          parton(-1, -blabel, 0);
          while (!partners.empty()) {
            const int p = partners.back();
            partners.pop_back();
            auto other = std::find_if(partners.begin(), partners.end(),
                                      [p](int q) { return (q > 0) != (p > 0); });
            if (other != partners.end() && dt_rndm(0) < 0.5) {
              parton(21, std::max(p, *other), std::min(p, *other));
              partners.erase(other);
            } else {
              parton(p > 0 ? 2 : -2, p, 0);
            }
          }
          ASSERT_TRUE(closed_colour_lines({lab[0][0], lab[0][1], lab[1][0], lab[1][1]}))
              << "before process " << f.mspr;
          const double v = -0.02 - 0.96 * dt_rndm(0);
          int a1 = lab[0][0], a2 = lab[0][1], b1 = lab[1][0], b2 = lab[1][1];
          const Out o = harcol(f.mspr, v, f.ip1, a1, a2, f.ip2, b1, b2, f.ip3, f.ip4);
          parton(f.ip3 == 0 ? 21 : f.ip3, o.c1, o.c2);
          parton(f.ip4 == 0 ? 21 : f.ip4, o.d1, o.d2);
          ASSERT_TRUE(closed_colour_lines())
              << "process " << f.mspr << " mode " << mode << " re-connection " << recon
              << " topology " << topology << " in (" << lab[0][0] << "," << lab[0][1] << ")("
              << lab[1][0] << "," << lab[1][1] << ") out (" << o.c1 << "," << o.c2 << ")(" << o.d1
              << "," << o.d2 << ")";
          EXPECT_EQ(poevt2.icolor(1, bystander), blabel);
        }
      }
    }
  }
}

TEST_F(HardColourTest, DiagramsFollowTheWeightsOfTheirColourFlows) {
  // gg -> gg at v = t/s: three colour flows with weights w1, w2, w3; the flow is read off the
  // labels of c: a new label with one of a's (flow 1), with one of b's (flow 2), or none (3).
  for (double v : {-0.15, -0.5}) {
    const double u = -1 - v;
    const double w1 = 1 / (v * v) + 2 / v + 3 + 2 * v + v * v;
    const double w2 = 1 / (u * u) + 2 / u + 3 + 2 * u + u * u;
    const double w3 = 2 * v / u + (v / u) * (v / u) + 3 + 2 * u / v + (u / v) * (u / v);
    std::vector<long> counts(3, 0);
    for (int i = 0; i < 20000; ++i) {
      beams();
      count_to(4);
      int a1 = 1, a2 = -2, b1 = 3, b2 = -4;
      const Out o = harcol(1, v, 0, a1, a2, 0, b1, b2, 0, 0);
      const bool fresh = std::abs(o.c1) > 4 || std::abs(o.c2) > 4;
      const bool from_a = o.c1 == 1 || o.c2 == -2;
      ASSERT_TRUE(!fresh || from_a != (o.c1 == 3 || o.c2 == -4));
      ++counts[!fresh ? 2 : from_a ? 0 : 1];
    }
    EXPECT_LT(chi_square(counts, {w1, w2, w3}), 13.8) << v; // 2 degrees of freedom, p = 0.001
  }
  // qq -> qq: the t-channel flow (c takes b's colour) against the u-channel one.
  const double v = -0.3, u = -0.7;
  const double w1 = (1 + u * u) / (v * v), w2 = (1 + v * v) / (u * u);
  std::vector<long> counts(2, 0);
  for (int i = 0; i < 20000; ++i) {
    int a1 = 1, a2 = 0, b1 = 2, b2 = 0;
    const Out o = harcol(7, v, 2, a1, a2, 2, b1, b2, 2, 2);
    ASSERT_TRUE((o.c1 == 2 && o.d1 == 1) || (o.c1 == 1 && o.d1 == 2));
    ++counts[o.c1 == 2 ? 0 : 1];
  }
  EXPECT_LT(chi_square(counts, {w1, w2}), 10.8); // 1 degree of freedom, p = 0.001
}

TEST_F(HardColourTest, GluonWhoseLabelsArePartnersHandsItsPartOnDirectly) {
  // gg -> gg, flow 1 with the orientation r > 0.5 and b = (6, -6): d = (a1, -N).
  int hits = 0;
  for (int i = 0; i < 400 && hits == 0; ++i) {
    beams();
    count_to(10);
    int a1 = 1, a2 = -2, b1 = 6, b2 = -6;
    const Out o = harcol(1, -0.05, 0, a1, a2, 0, b1, b2, 0, 0);
    if (o.c1 == 11 && o.c2 == -2) {
      EXPECT_EQ(o.d1, 1);
      EXPECT_EQ(o.d2, -11);
      ++hits;
    }
  }
  EXPECT_EQ(hits, 1);
}

TEST_F(HardColourTest, ReconnectionKeepsTheIncomingLabels) {
  pomdls.ipamdl(21) = 1;
  pomdls.parmdl(140) = 1.0;
  pomdls.iswmdl(11) = 2;
  podebg.ideb(26) = 1;
  for (int i = 0; i < 50; ++i) {
    int a1 = 1, a2 = -2, b1 = 3, b2 = -4;
    const Out o = harcol(1, -0.4, 0, a1, a2, 0, b1, b2, 0, 0);
    EXPECT_EQ(o.c1, 1);
    EXPECT_EQ(o.c2, -2);
    EXPECT_EQ(o.d1, 3);
    EXPECT_EQ(o.d2, -4);
  }
  // Partner labels cannot be re-connected: the diagram is chosen.
  for (int i = 0; i < 10; ++i) {
    int a1 = 1, a2 = -1, b1 = 3, b2 = -4;
    harcol(1, -0.4, 0, a1, a2, 0, b1, b2, 0, 0);
  }
  const auto out = printed([] {
    int d = 0;
    wkt_harcol(-2, 0.0, 0, d, d, 0, d, d, 0, d, d, 0, d, d);
  });
  ASSERT_EQ(count_containing(out, "with   /   without color re-connection"), 1);
  // The gg -> gg rows: 10 diagrams in the configuration table, 50/10 in the re-connection one.
  const std::string name = pohpro.proc(1).str();
  std::vector<std::string> rows;
  for (const auto& l : out)
    if (l.find(name) != std::string::npos) rows.push_back(l);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].substr(rows[0].size() - 12), "          10");
  EXPECT_EQ(rows[1].substr(rows[1].size() - 22), "         50         10");
}

TEST_F(HardColourTest, SummaryCountsTheChosenDiagrams) {
  podebg.ideb(26) = 1;
  for (int i = 0; i < 30; ++i) {
    int a1 = 1, a2 = 0, b1 = 2, b2 = 0;
    harcol(7, -0.3, 2, a1, a2, 2, b1, b2, 2, 2);
  }
  for (int i = 0; i < 5; ++i) {
    int a1 = 1, a2 = 0, b1 = -2, b2 = 0;
    harcol(6, -0.3, 2, a1, a2, -2, b1, b2, 1, -1);
    a1 = 0, b1 = 3, b2 = -4;
    harcol(11, -0.3, 0, a1, a2, 0, b1, b2, 1, -1); // direct: not counted
  }
  auto print = [] {
    int d = 0;
    wkt_harcol(-2, 0.0, 0, d, d, 0, d, d, 0, d, d, 0, d, d);
  };
  const auto out1 = printed(print);
  const auto out2 = printed(print);
  EXPECT_EQ(out1, out2);
  ASSERT_EQ(count_containing(out1, "WKT_HARCOL: sampled color configurations"), 1);
  EXPECT_EQ(count_containing(out1, "with   /   without"), 0);
  auto row = [](const std::vector<std::string>& out, int m) {
    for (const auto& l : out)
      if (l.find(pohpro.proc(m).str()) != std::string::npos) return l;
    return std::string();
  };
  EXPECT_EQ(row(out1, 6), "  " + pohpro.proc(6).str() +
                              "          5          0          0          0           5");
  const std::string r7 = row(out1, 7);
  ASSERT_GE(r7.size(), 12u);
  EXPECT_EQ(r7.substr(r7.size() - 12), "          30");
  // Reset clears them; the summary is silent below debug level 1.
  harcol_reset();
  const std::string r7z = row(printed(print), 7);
  ASSERT_GE(r7z.size(), 12u);
  EXPECT_EQ(r7z.substr(r7z.size() - 12), "           0");
  podebg.ideb(26) = 0;
  EXPECT_TRUE(printed(print).empty());
}

TEST_F(HardColourTest, InvalidProcessesAndScatteringVariablesStopTheRun) {
  struct Case {
    int large_nc, mspr;
    double v;
    const char* message;
    bool names_mspr = false;
  };
  const Case cases[] = {
      {0, 9, -0.3, "WKT_HARCOL:ERROR:invalid process number"},
      {0, 0, -0.3, "WKT_HARCOL:ERROR:invalid process number"},
      {0, 15, -0.3, "WKT_HARCOL:ERROR:invalid process number"},
      {0, -3, -0.3, "WKT_HARCOL:ERROR:invalid process number"},
      {1, 9, -0.3, "WKT_HARCOL:ERROR:invalid process number (MSPR)", true},
      {1, -3, -0.3, "WKT_HARCOL:ERROR:invalid process number (MSPR)", true},
      {1, 15, -0.3, "WKT_HARCOL:ERROR:invalid process number"},
      {0, 1, 0.0, "WKT_HARCOL:ERROR:invalid scattering variable"},
      {0, 7, -1.0, "WKT_HARCOL:ERROR:invalid scattering variable"},
      {0, 3, std::nan(""), "WKT_HARCOL:ERROR:invalid scattering variable"},
  };
  for (const auto& c : cases) {
    pomdls.iswmdl(11) = c.large_nc;
    bool fatal = false;
    const auto out = printed(
        [&] {
          int a1 = 1, a2 = -2, b1 = 3, b2 = 0;
          harcol(c.mspr, c.v, 0, a1, a2, 2, b1, b2, 0, 2);
        },
        &fatal);
    EXPECT_TRUE(fatal) << c.mspr;
    EXPECT_EQ(count_containing(out, c.message), 1) << c.mspr;
    EXPECT_EQ(count_containing(out, "(MSPR)") == 1, c.names_mspr) << c.mspr;
  }
}

TEST_F(HardColourTest, RelabellingChangesOnlyTheLatestOpenParton) {
  // Two entries only: nothing to change.
  beams();
  wkt_harcor(5, 9);
  EXPECT_EQ(poevt1.nhep, 2);

  beams();
  const int q1 = parton(2, 5, 0);
  const int q2 = parton(2, 5, 0);
  const int done = parton(2, 5, 0, 21); // a documentation entry
  const int qbar = parton(-2, -3, 5);   // second field of a quark is never looked at
  wkt_harcor(5, 9);
  EXPECT_EQ(poevt2.icolor(1, q1), 5);
  EXPECT_EQ(poevt2.icolor(1, q2), 9);
  EXPECT_EQ(poevt2.icolor(1, done), 5);
  EXPECT_EQ(poevt2.icolor(2, qbar), 5);

  // A gluon's anticolour is relabelled too.
  beams();
  const int g = parton(21, 4, -7);
  parton(2, 8, 0);
  wkt_harcor(-7, -11);
  EXPECT_EQ(poevt2.icolor(2, g), -11);
  wkt_harcor(-11, -11);
  wkt_harcor(99, 1);
  EXPECT_EQ(poevt2.icolor(1, g), 4);
  EXPECT_EQ(poevt2.icolor(2, g), -11);
}

} // namespace
} // namespace voran::test
