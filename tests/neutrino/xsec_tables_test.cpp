#include "neutrino/xsec_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "neutrino/dis_driver.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/qe_xsec.hpp"
#include "neutrino/resonance.hpp"
#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"

namespace voran {
namespace {

// Value sigma/E of a table entry: channel 2..4, target 1..2, CC flavour 1..6 or NC 7..8, at
// energy index i.
using Values = std::function<double(int channel, int target, int column, int i)>;

// Columns of one "nunstab.data" line: CC e, mu, tau neutrino, CC antineutrinos, NC nu, anti-nu.
constexpr int kNunstabColumn[8] = {1, 3, 5, 2, 4, 6, 7, 8};
// Columns of one "nuxstab.data" line: CC neutrinos, NC nu, CC antineutrinos, NC anti-nu.
constexpr int kNuxstabColumn[8] = {1, 3, 5, 7, 2, 4, 6, 8};

std::string line8(const Values& v, int ch, int it, int i, const int* cols) {
  std::string s;
  char buf[40];
  for (int j = 0; j < 8; ++j) {
    std::snprintf(buf, sizeof buf, " %.10e", v(ch, it, cols[j], i));
    s += buf;
  }
  return s;
}

std::string nunstab(const std::string& ints, const std::string& reals, double a0, double da,
                    int nblocks, const Values& v, bool cut_in_dis = false) {
  std::string f = "VORAN neutrino cross sections, test table header line\n";
  f += "2026-12-18 test\n\n" + ints + "\n\n" + reals + "\n";
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.6f %.6f\n\n", a0, da);
  f += buf;
  for (int i = 0; i < nblocks; ++i) {
    const double e = std::pow(10.0, a0 + i * da);
    f += "\n\n\n";
    for (int ch = 2; ch <= 4; ++ch) {
      for (int it = 1; it <= 2; ++it) {
        std::snprintf(buf, sizeof buf, "%.6e %d %d", e, ch, it);
        f += buf + line8(v, ch, it, i, kNunstabColumn) + "\n";
        if (cut_in_dis && i == nblocks - 1 && ch == 3) return f;
      }
      f += "\n";
    }
  }
  return f;
}

std::string nuxstab(double a0, double da, int nblocks, const Values& v) {
  std::string f;
  for (int j = 0; j < 8; ++j) f += "comment\n";
  char buf[80];
  std::snprintf(buf, sizeof buf, "%.6f %.6f\n\n\n", a0, da);
  f += buf;
  for (int i = 0; i < nblocks; ++i) {
    const double e = std::pow(10.0, a0 + i * da);
    for (int ch : {3, 2, 4}) {
      for (int it = 1; it <= 2; ++it) {
        if (ch == 3 && it == 1) {
          std::snprintf(buf, sizeof buf, "%.6e ", e);
          f += buf;
        }
        f += std::to_string(it) + line8(v, ch, it, i, kNuxstabColumn) + "\n";
      }
      f += "\n";
    }
  }
  return f;
}

// A smooth table, different for every row, zero below a threshold index that depends on the
// channel.
double smooth(int ch, int it, int col, int i) {
  if (i < 3 * ch - 4) return 0;
  return (1 + 0.1 * ch + 0.01 * it + 0.001 * col) * std::exp(-0.01 * i) * 0.7;
}

class NuXsecTables : public test::NeutrinoTest {
protected:
  // nuevin's settings: the header "4 2 0 0 2" and "1.4 2.0 1.0 2".
  static constexpr const char* kInts = "4 2 0 0 2";
  static constexpr const char* kReals = "1.4 2.0 1.0 2";
};

// Every grid value comes back, at its energy, times the energy; between the nodes the
// interpolation of log10(sigma/E) stays between its neighbours; zero at and below threshold.
TEST_F(NuXsecTables, ReadAndLookUp) {
  const double a0 = -1, da = 0.04375;
  spit("nunstab.data", nunstab(kInts, kReals, a0, da, 161, smooth));
  int iierr = -1;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  ASSERT_TRUE(nuxsnc.lfrsds);
  for (int ch = 2; ch <= 4; ++ch)
    for (int it = 1; it <= 2; ++it)
      for (int col = 1; col <= 8; ++col) {
        const bool cc = col <= 6;
        const int jf = cc ? col : col - 6;
        for (int i : {3 * ch - 3, 3 * ch, 50, 100, 159, 160}) {
          const double e = std::pow(10.0, a0 + i * da);
          const double want = smooth(ch, it, col, i) * e * 1e-11;
          EXPECT_NEAR(dsrsin(jf, it, ch, cc, e * (1 + 1e-13)) / want, 1.0, 1e-9)
              << ch << " " << it << " " << col << " " << i;
        }
        const double eth = std::pow(10.0, a0 + (3 * ch - 4) * da);
        EXPECT_EQ(dsrsin(jf, it, ch, cc, eth), 0.0);
        EXPECT_GT(dsrsin(jf, it, ch, cc, eth * 1.001), 0.0);
        EXPECT_EQ(dsrsin(jf, it, ch, cc, 0.05), 0.0);
        // Above the grid sigma/E stays that of the last point.
        const double elast = std::pow(10.0, a0 + 160 * da);
        EXPECT_NEAR(dsrsin(jf, it, ch, cc, 10 * elast) / dsrsin(jf, it, ch, cc, elast * 1.0000001),
                    10.0, 1e-5);
      }
  // NC look-ups use the parity of the flavour index.
  EXPECT_EQ(dsrsin(5, 1, 3, false, 7.0), dsrsin(1, 1, 3, false, 7.0));
  EXPECT_EQ(dsrsin(4, 2, 3, false, 7.0), dsrsin(2, 2, 3, false, 7.0));
  EXPECT_NE(dsrsin(1, 2, 3, false, 7.0), dsrsin(2, 2, 3, false, 7.0));
  int status = 0;
  EXPECT_EQ(stop_message([] { dsrsin(1, 1, 5, true, 7.0); }, &status), " STOP: DSRSIN-??"
                                                                       "?-UNKNOWN INT. TYPE");
  EXPECT_NE(status, 0);
  // The channel wrappers and the channel cross sections take the row of the channel set up.
  bool lbl = true;
  niknst(28, 8, 1, 3, 7.0, true, lbl);
  EXPECT_EQ(dsccin(0, 0, 0, 0), dsrsin(4, 2, 3, true, 7.0));
  niknst(133, 1, 0, 4, 7.0, true, lbl);
  EXPECT_EQ(chncin(0, 0, 0, 0), dsrsin(1, 1, 4, false, 7.0));
  nuinfo.lrescc = nuinfo.ldiscc = nuinfo.lchacc = true;
  double sg[2] = {};
  nixsst(5, 1, 1, -1, 30.0, true, sg);
  EXPECT_NEAR(nuinfo.sgrscc(1), 1e11 * dsrsin(1, 1, 2, true, 30.0), 1e-12);
  EXPECT_NEAR(nuinfo.sgdscc(1), 1e11 * dsrsin(1, 1, 3, true, 30.0), 1e-12);
  EXPECT_NEAR(sg[0], nuinfo.sgrscc(1) + nuinfo.sgdscc(1) + nuinfo.sgchcc(1), 1e-12);
  // A second call reads nothing.
  std::remove("nunstab.data");
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
}

// The header echo on the listing, and the two kinds of mismatch reported on both units.
TEST_F(NuXsecTables, HeaderEchoAndMismatch) {
  spit("nunstab.data", nunstab("4 2 0 0 3", "1.5 2.0 1.0 2", -1, 0.04375, 2, smooth));
  int iierr = 0;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 2);
  rt::close_all_units();
  const std::string out = slurp("fort.11"), err = slurp("fort.15");
  const std::string date = std::string("2026-12-18 test") + std::string(17, ' ');
  EXPECT_NE(out.find("\n\n *** Neutrino xsec file header: VORAN neutrino cross sections, t ***\n"
                     " *** Neutrino xsec file generated on: " +
                     date + " ***\n"),
            std::string::npos)
      << out;
  const std::string ints = " !!!!NUCSRD :  Parameter mismatch\n 4 2 0 0 3\n 4 2 0 0 2\n";
  const std::string reals = " !!!!NUCSRD :  Parameter mismatch\n"
                            "   1.500    0.2000E+01    0.1000E+01      2\n"
                            "   1.400    0.2000E+01    0.1000E+01      2\n";
  EXPECT_NE(err.find(ints + reals), std::string::npos) << err;
  EXPECT_NE(out.find(ints + reals), std::string::npos) << out;
  // Checks switched off: no report.
  nuxsnc.lfrsds = false;
  nucsrd(true, iierr);
  EXPECT_EQ(iierr, 0);
}

// No file: the message, and every look-up zero.
TEST_F(NuXsecTables, MissingFile) {
  no_installation();
  int iierr = 0;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 1);
  EXPECT_FALSE(nuxsnc.lfrsds);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find(" !!! error in opening nunstab.data\n"), std::string::npos);
  EXPECT_EQ(dsrsin(1, 1, 2, true, 1e3), 0.0);
  EXPECT_EQ(dsrsin(2, 2, 3, false, 1e6), 0.0);
}

// A file that ends in the DIS lines of a block: the tables end with the last complete block,
// and sigma/E of that block is used above it; a row of zeros gives zero up to there.
TEST_F(NuXsecTables, EarlyEndAndZeroRow) {
  const double a0 = -1, da = 0.04375;
  const Values v = [](int ch, int it, int col, int i) {
    return col == 2 ? 0.0 : smooth(ch, it, col, i);
  };
  spit("nunstab.data", nunstab(kInts, kReals, a0, da, 41, v, true));
  int iierr = 0;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  EXPECT_EQ(nuxsnc.nedscc(1, 1), 39);
  EXPECT_EQ(nuxsnc.merscc(1, 2), 160);
  const double e39 = std::pow(10.0, a0 + 39 * da);
  EXPECT_NEAR(dsrsin(1, 1, 3, true, 100.0) / (smooth(3, 1, 1, 39) * 100.0 * 1e-11), 1.0, 1e-9);
  EXPECT_NEAR(dsrsin(1, 1, 3, true, e39 * (1 + 1e-13)) / (smooth(3, 1, 1, 39) * e39 * 1e-11), 1.0,
              1e-9);
  EXPECT_EQ(dsrsin(2, 1, 3, true, 100.0), 0.0);
}

// A value that is not a number, or a file that ends inside a block's resonance lines, stops
// the run naming the file.
TEST_F(NuXsecTables, ReadErrorsStop) {
  for (const std::string& text : {nunstab("4 2 x 0 2", kReals, -1, 0.04375, 3, smooth),
                                  nunstab(kInts, kReals, -1, 0.04375, 3, smooth).substr(0, 400)}) {
    spit("nunstab.data", text);
    nuxsnc.lfrsds = false;
    int iierr = 0, status = 0;
    stop_message([&] { nucsrd(false, iierr); }, &status);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    EXPECT_NE(slurp("fort.11").find("nunstab.data"), std::string::npos);
  }
}

// The layout of an external generator's file, read when that generator is present.
TEST_F(NuXsecTables, ExternalLayout) {
  const double a0 = -0.5, da = 0.1;
  spit("nuxstab.data", nuxstab(a0, da, 161, smooth));
  nikncm.lnuxok = true;
  int iierr = -1;
  nucsrd(false, iierr);
  EXPECT_EQ(iierr, 0);
  for (int ch = 2; ch <= 4; ++ch)
    for (int col = 1; col <= 8; ++col) {
      const double e = std::pow(10.0, a0 + 70 * da);
      const bool cc = col <= 6;
      EXPECT_NEAR(dsrsin(cc ? col : col - 6, 2, ch, cc, e) / (smooth(ch, 2, col, 70) * e * 1e-11),
                  1.0, 1e-9);
    }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// The installed table: START's settings in its header, and at three grid energies its
// resonance, deep-inelastic and charm cross sections of a muon neutrino and antineutrino
// agree with a fresh computation from the models (Delta(1232) cross section integrated over
// W and Q^2; the total cross-section test of the deep-inelastic driver).
TEST_F(NuXsecTables, InstalledTableAgreesWithTheModels) {
  nuevin(1);
  rt::close_all_units();
  ASSERT_TRUE(nuxsnc.lfrsds);
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find("\n\n *** Neutrino xsec file header: gen_nunstab.cpp GRV98-LO RES/DIS ***\n"
                     " *** Neutrino xsec file generated on: "),
            std::string::npos)
      << out;
  EXPECT_EQ(slurp("fort.15").find("!!!!NUCSRD"), std::string::npos);
  auto resonance = [](int kproj, int ktarg, double e) {
    bool below = true;
    niknst(kproj, ktarg, 1, 2, e, true, below);
    const Nikncm& k = nikncm;
    static double w;
    auto over_w = [](double& ww) {
      const Nikncm& kk = nikncm;
      const double ml = kk.amlnik;
      const double el = (kk.umnksq - ww * ww + ml * ml) / (2 * kk.umnikn);
      if (el <= ml) return 0.0;
      const double pl = std::sqrt(el * el - ml * ml);
      const double lo = std::max(2 * kk.pcmink * (el - pl) - ml * ml, kk.q2mnnk);
      const double hi = std::min(2 * kk.pcmink * (el + pl) - ml * ml, kk.q2mxnk);
      if (!(hi > lo)) return 0.0;
      w = ww;
      // In ln Q^2 with the lowest decade taken linearly.
      auto over_q = [](double& q2) {
        double v = 0;
        nudlds(nikncm.eneink, w, q2, v);
        return v;
      };
      auto over_lq = [&](double& t) {
        double q2 = std::exp(t);
        return q2 * over_q(q2);
      };
      const double cut = std::min(hi, std::max(lo, 0.01));
      double sum = cut > lo ? flgau2(over_q, lo, cut, 1e-6, 2, 0) : 0.0;
      if (hi > cut) sum += flgau2(over_lq, std::log(cut), std::log(hi), 1e-6, 2, 0);
      return sum;
    };
    return flgaus(over_w, std::sqrt(k.w2mnnk), std::min(k.umnikn - k.amlnik, k.swrsds), 1e-5, 2, 0);
  };
  auto dis = [](int kproj, int ktarg, int idint, double e) {
    bool below = true;
    niknst(kproj, ktarg, 1, idint, e, true, below);
    double sg = 0;
    nuntcs(0, 1, sg);
    nuncom.isimid = 1;
    return sg;
  };
  for (int i : {30, 64, 96}) {
    const double e = std::pow(10.0, -1 + 0.04375 * i);
    SCOPED_TRACE(e);
    for (const auto& [kproj, flavour] : {std::pair{27, 3}, std::pair{28, 4}}) {
      for (const auto& [ktarg, it] : {std::pair{1, 1}, std::pair{8, 2}}) {
        const double res = resonance(kproj, ktarg, e);
        EXPECT_NEAR(1e11 * dsrsin(flavour, it, 2, true, e), res, 1e-3 * res) << kproj << ktarg;
        if (it == 2) continue; // the deep-inelastic test modes are slow: the proton only
        const double d = dis(kproj, ktarg, 3, e), c = dis(kproj, ktarg, 4, e);
        EXPECT_NEAR(1e11 * dsrsin(flavour, it, 3, true, e), d, 1e-3 * d) << kproj;
        EXPECT_NEAR(1e11 * dsrsin(flavour, it, 4, true, e), c, 1e-3 * c + 1e-12) << kproj;
      }
    }
  }
  // No neutral-current charm: the event generator has no envelope for it.
  EXPECT_EQ(dsrsin(1, 1, 4, false, 1e3), 0.0);
}

} // namespace
} // namespace voran
