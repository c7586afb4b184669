// The default user routines: what a run gets when the user links none of their own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "geometry/names.hpp"
#include "records/cmwydl.hpp"
#include "records/csmcry.hpp"
#include "records/genthr.hpp"
#include "records/global.hpp"
#include "records/opphcm.hpp"
#include "records/qvzmat.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"
#include "user/geometry_hooks.hpp"
#include "user/optical_hooks.hpp"
#include "user/transport_hooks.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

const std::array<double, 6> kWhat{};

// A weighting hook called with the scoring's zero flag set: it must give the factor 1 and
// clear the flag, so that a run with USERWEIG and the defaults scores as one without.
TEST(UserDefaults, WeightingHooksGiveOneAndClearTheZeroFlag) {
  test::Saved<Scohlp> keep(scohlp);
  const int i1 = 1, i3 = 3, i7 = 7;
  const double x = 0.5;
  struct Case {
    const char* hook;
    std::function<double()> call;
  };
  const Case cases[] = {
      {"comscw", [&] { return comscw(i1, x, x, x, i3, x, i7, i1); }},
      {"fluscw", [&] { return fluscw(i1, x, x, x, x, x, x, x, x, i3, i7, i1, i1); }},
  };
  for (const Case& c : cases) {
    scohlp.lsczer = true;
    EXPECT_EQ(c.call(), 1.0) << c.hook;
    EXPECT_FALSE(scohlp.lsczer) << c.hook;
  }
  double fimp = 7.0;
  usimbs(i3, i7, fimp);
  EXPECT_EQ(fimp, 1.0);
}

TEST(UserDefaults, SpecialBinningsGiveZeroTheCellAndTheRegion) {
  const int ij = 8, mreg = 12, latcll = 4, icall = 1;
  const double pcontr = 2.5, xa = 1, ya = 2, za = 3;
  EXPECT_EQ(fusrbv(ij, pcontr, xa, ya, za, mreg, icall), 0.0);
  EXPECT_EQ(lusrbl(ij, pcontr, xa, ya, za, mreg, latcll, icall), latcll);
  EXPECT_EQ(musrbr(ij, pcontr, xa, ya, za, mreg, latcll, icall), mreg);
}

TEST(UserDefaults, StepControlHalvesOnlyStepsAboveOneCentimetre) {
  struct Case {
    double step, expected;
  };
  const int mreg = 2;
  for (const Case& c : {Case{3.0, 1.5}, Case{1.0, 1.0}, Case{0.4, 0.4}, Case{1.0000001, 0.50000005},
                        Case{0.0, 0.0}}) {
    double step = c.step;
    usimst(mreg, step);
    EXPECT_DOUBLE_EQ(step, c.expected) << c.step;
  }
}

TEST(UserDefaults, QuantumEfficiencyInsideTheWindowEdgesIncluded) {
  test::Saved<Opphcm> keep(opphcm);
  opphcm.wvmnsn = 300e-7;
  opphcm.wvmxsn = 600e-7;
  opphcm.opsnmx = 0.27;
  const double omg = 0;
  struct Case {
    double wvlngt, expected;
  };
  for (const Case& c :
       {Case{300e-7, 0.27}, Case{600e-7, 0.27}, Case{450e-7, 0.27},
        Case{std::nextafter(300e-7, 0.0), 0.0}, Case{std::nextafter(600e-7, 1.0), 0.0}})
    EXPECT_EQ(queffc(c.wvlngt, omg), c.expected) << c.wvlngt;
}

TEST(UserDefaults, OpticalBoundaryLetsThePhotonGoOnWithTheNewMaterial) {
  test::Saved<Qvzmat> keep(qvzmat);
  test::Saved<Trackr> keep_trk(trackr);
  qvzmat.medqvz(4, 1) = 3; // the material of region 4 for prompt radiation
  qvzmat.medqvz(4, 2) = 5; // and for radioactive-decay radiation
  for (int iprodc : {1, 2}) {
    trackr.iprodc = iprodc;
    double sig = -1, dif = -1, n = -1, vg = -1;
    bool kill = true;
    ophbdx(4.7e15, 400e-7, 3, 4, sig, dif, n, vg, kill);
    EXPECT_FALSE(kill);
    // The optical properties of a material without optical data: black (absorbed within a
    // few wavelengths), no diffusion, refraction index 1, group velocity c.
    EXPECT_DOUBLE_EQ(sig, 0.5 / 400e-7);
    EXPECT_EQ(dif, 0.0);
    EXPECT_EQ(n, 1.0);
    EXPECT_EQ(vg, 2.99792458e10);
  }
}

TEST(UserDefaults, OpticalPropertiesOfAUserMaterial) {
  const double w = 400e-7, o = 4.7e15;
  const int mmat = 5, mreg = 3;
  EXPECT_EQ(rfrndx(w, o, mmat), 1.0);
  EXPECT_EQ(abscff(w, o, mmat), 0.0);
  EXPECT_EQ(dffcff(w, o, mmat), 0.0);
  EXPECT_EQ(rflctv(w, o, mmat), 1.0);
  EXPECT_EQ(frghns(0, 0, 1, 0, 0, 1, mreg, mreg, mmat, mmat), 0.0);
  int nwvshp = 9;
  std::array<double, 4> wv{}, dwv{};
  const int mx = 4;
  wvlnsh(2e-9, w, mreg, mmat, nwvshp, wv.data(), dwv.data(), mx);
  EXPECT_EQ(nwvshp, 0);
}

TEST(UserDefaults, DecayBiasingAlongZWithParameterQuarter) {
  const int ij = 13, kpb = 1, ndcy = 2;
  double u = 9, v = 9, w = 9;
  EXPECT_EQ(udcdrl(ij, kpb, ndcy, u, v, w), 0.25);
  EXPECT_EQ((std::array{u, v, w}), (std::array{0.0, 0.0, 1.0}));
  // The form factor hook leaves the computation to the caller (result below -5e-16).
  const double q2 = 0.01, z = 6, a = 12;
  EXPECT_LT(formfu(ij, q2, z, a), -5e-16);
}

TEST(UserDefaults, CardHooksRecordTheirCallAndQmdIsSwitchedOff) {
  test::Saved<Global> keep(global);
  test::Saved<Genthr> keep_thr(genthr);
  global.lusrin = global.lusrgl = false;
  usrout(kWhat.data(), "        ");
  EXPECT_FALSE(global.lusrin || global.lusrgl);
  usrini(kWhat.data(), "        ");
  EXPECT_TRUE(global.lusrin);
  EXPECT_FALSE(global.lusrgl);
  usrglo(kWhat.data(), "        ");
  EXPECT_TRUE(global.lusrgl);
  genthr.qmmiot = 0.1;
  evmyqi(kWhat.data(), "        ");
  EXPECT_EQ(genthr.qmmiot, 1e30);
}

TEST(UserDefaults, UniformFieldEverywhereUnlessGeomagnetic) {
  test::Saved<Cmwydl> keep(cmwydl);
  test::Saved<Csmcry> keep_csm(csmcry);
  cmwydl.bifuni = 1.5;
  cmwydl.umgfld = 0.6;
  cmwydl.vmgfld = 0.0;
  cmwydl.wmgfld = 0.8;
  const int nreg = 4;
  for (double x : {0.0, -1e6, 3e9}) {
    double bx = 0, by = 0, bz = 0, b = 0;
    int idisc = 5;
    magfld(x, -x, 2 * x, bx, by, bz, b, nreg, idisc);
    EXPECT_EQ((std::array{bx, by, bz, b}), (std::array{0.6, 0.0, 0.8, 1.5})) << x;
    EXPECT_EQ(idisc, 0);
  }
  // The geomagnetic option: the centred dipole along -z gives +z at the equator.
  test::Saved<Atnucm> keep_atn(atnucm);
  csmcry.lgmfld = true;
  atnucm.imgflg = 0;
  atnucm.eardip = 3.12e-5 * std::pow(637814000.0, 3);
  atnucm.udipol = atnucm.vdipol = 0;
  atnucm.wdipol = -1;
  double bx, by, bz, b;
  int idisc = 5;
  magfld(637814000, 0, 0, bx, by, bz, b, nreg, idisc);
  EXPECT_EQ((std::array{bx, by, bz}), (std::array{0.0, 0.0, 1.0}));
  EXPECT_DOUBLE_EQ(b, 3.12e-5);
  EXPECT_EQ(idisc, 0);
}

TEST(UserDefaults, ExternalRegionNameIsTheNumberLeftAligned) {
  struct Case {
    int ir;
    const char* name;
  };
  for (const Case& c : {Case{1, "1       "}, Case{25, "25      "}, Case{12345678, "12345678"},
                        Case{123456789, "********"}}) {
    rt::FixedString<8> name("XXXXXXXX");
    rg2nwr(c.ir, name);
    EXPECT_EQ(name.str(), c.name) << c.ir;
  }
}

// The hooks whose default cannot stand in for a user's model stop the run with an error
// status and their own message.
class UserDefaultStops : public test::TempDirTest {};

TEST_F(UserDefaultStops, EventGeneratorHooksStop) {
  testing::internal::CaptureStdout();
  const int ij = 1, imat = 3;
  const double v = 1;
  try {
    eventu(ij, v, v, 0, 0, 1, v, imat);
    ADD_FAILURE() << "eventu returned";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, rt::kExitOk); }
  EXPECT_NE(testing::internal::GetCapturedStdout().find("DUMMY EVENTU CALLED"), std::string::npos);

  try {
    evuini(kWhat.data(), "        ");
    ADD_FAILURE() << "evuini returned";
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.status, rt::kExitOk);
    EXPECT_TRUE(s.message.empty());
  }
  rt::close_all_units();
  const std::string line =
      "1 No such EventU(ser) particle interaction model.  Please provide one.\n";
  EXPECT_NE(slurp("fort.11").find(line), std::string::npos);
  EXPECT_NE(slurp("fort.15").find(line), std::string::npos);
}

} // namespace
} // namespace voran
