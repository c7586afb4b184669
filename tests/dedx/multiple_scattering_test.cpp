// Multiple-scattering set-up per material, the sampling tables, the step algorithm and the
// scattered direction.
#include "dedx/multiple_scattering.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/mulini.hpp"
#include "dedx/scattered_direction.hpp"
#include "dedx/stopping_support.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/breang.hpp"
#include "records/eleinp.hpp"
#include "records/emgtrn.hpp"
#include "records/mcshlp.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

TEST(SamplingTables, ReferenceValuesAndDefinitions) {
  const Usplc u{};
  // B/b from B - ln B = b at b = 300/i.
  EXPECT_NEAR(u.bucint(10), 1.117063, 5e-7);
  EXPECT_NEAR(u.bucint(100), 1.501747, 5e-7);
  EXPECT_DOUBLE_EQ(u.bucint(300), 1.0);
  EXPECT_EQ(u.bucint(0), u.bucint(1));
  for (int i = 1; i <= 300; ++i) {
    const double b = 300.0 / i, bb = u.bucint(i) * b;
    ASSERT_NEAR(bb - std::log(bb), b, 1e-12 * b) << i;
  }
  for (int k = 0; k <= 50; ++k)
    EXPECT_DOUBLE_EQ(u.etrncr(k), std::sqrt(1 + std::sqrt(1 - (0.02 * k) * (0.02 * k))));
  // Every reference value of the generated tables is kept exactly.
  struct Ref {
    const rt::FArray<double, Usplc::tab>* t;
    int i;
    double v;
  };
  const Ref refs[] = {
      {&u.sindom, 0, 0.498941},   {&u.sindom, 100, 0.42723},   {&u.sindom, 200, 0.300634},
      {&u.sindom, 300, 0.044649}, {&u.tau1nt, 0, 0.49918},     {&u.tau1nt, 100, 0.423229},
      {&u.tau1nt, 300, 0.201368}, {&u.tau2nt, 0, 0.332605},    {&u.tau2nt, 100, 0.27425},
      {&u.tau2nt, 300, 0.089018}, {&u.tau3nt, 0, 0.000816},    {&u.tau3nt, 300, 0.078152},
      {&u.p0uint, 0, 0.899689},   {&u.p0uint, 100, 0.9544},    {&u.p0uint, 300, 1.0},
      {&u.p1uint, 0, -0.066463},  {&u.p1uint, 100, -0.051732}, {&u.p1uint, 300, -0.001126},
      {&u.p2uint, 0, -0.004636},  {&u.p2uint, 100, 0.000021},  {&u.p2uint, 300, 0.000683}};
  for (const Ref& r : refs) EXPECT_EQ((*r.t)(r.i), r.v) << r.i;
}

TEST(KeptLog, RepeatedArgumentsReuseAndEveryOtherArgumentIsComputed) {
  // Runs of one argument, neighbours one unit of the last place apart, a return to an earlier
  // argument, arguments outside the domain and NaN: every result is the library's logarithm of
  // that very argument.
  const double a = 1.2345678901234567, b = std::nextafter(a, 2.0), c = std::nextafter(a, 0.0);
  // Near 1 the neighbours have distinct logarithms, so a value kept for the wrong one shows.
  ASSERT_NE(std::log(a), std::log(b));
  ASSERT_NE(std::log(a), std::log(c));
  const double seq[] = {a, a, a, b, b, c, a, 1.0, 1.0, 0.0978, a, -1.0, -1.0, std::nan(""), a};
  KeptLog k;
  for (double x : seq) {
    const double got = k.log(x);
    if (std::isnan(x)) {
      EXPECT_TRUE(std::isnan(got));
    } else if (x < 0) {
      EXPECT_TRUE(std::isnan(got)) << x;
    } else {
      EXPECT_EQ(got, std::log(x)) << x;
    }
  }
  // A fresh record keeps no value: its first argument is computed whatever it is.
  EXPECT_TRUE(std::isnan(KeptLog{}.log(-1.0)));
  EXPECT_EQ(KeptLog{}.log(0.0), -std::numeric_limits<double>::infinity());
}

class MulmixTest : public test::StoppingTest {
protected:
  test::Saved<Mulhd> s1{mulhd};
  test::Saved<Usplc> s2{usplc};
  test::Saved<Wydmat> s3{wydmat};
  test::Saved<Eleinp> s4{eleinp};
  test::Saved<Breang> s5{breang};
  test::Saved<Wydcmp> s6{wydcmp};
  test::Saved<Chqvzm> s7{chqvzm};
  test::Saved<Thrscm> s8{thrscm};
  test::Saved<Mults> s9{mults};
  test::Saved<Fluoxr> s10{fluoxr};

  void SetUp() override {
    StoppingTest::SetUp();
    fluoxr.lnwpex = true; // every element weighs 1 in the mean K edge
    qvzcmp.sumacn(300) = 2.0 / 3.0;
    qvzcmp.sumacn(301) = 1.0;
    wydmat.nmdwyd = 3;
    wydmat.metofl(1) = kWater;
    wydmat.metofl(2) = kAl;
    wydmat.metofl(3) = kHeavy;
    for (int m : {kWater, kAl, kHeavy}) {
      qvzmat.mulflg(m) = 4194432;
      mulhd.elmcsf(m, 1) = 0;
      mulhd.elmcsf(m, 2) = 1;
      mulhd.lhfano(m) = true;
      mulhd.ltopt(m) = false;
      dpdxcm.maltmt(m) = 0;
    }
    thrscm.lhvtrn = false;
  }
  std::string listing() {
    rt::flush_all_units();
    return slurp("fort.11");
  }
};

TEST_F(MulmixTest, SingleElementConstantsAndListing) {
  // Second Born option (what(2) = 2) on aluminium: Z~ for hadrons is Z, for electrons Z - 1.
  qvzmat.mulflg(kAl) = (1 << 9) + (1 << 22);
  mulmix(kAl);
  EXPECT_NEAR(mulhd.ztilde(kAl, 1), 13.0, 1e-12);
  EXPECT_NEAR(mulhd.ztilde(kAl, 2), 12.0, 1e-12);
  EXPECT_DOUBLE_EQ(mulhd.alpztl(kAl, 1), 0.02292531082418031 * 13.0);
  EXPECT_EQ(mulhd.ztilde(kAl, 0), 0.0);
  EXPECT_TRUE(mulhd.lsrcrh(kAl));
  EXPECT_FALSE(mulhd.lnscrh(kAl));
  EXPECT_NEAR(mulhd.ae1o3(kAl), std::cbrt(26.981538), 1e-12);
  EXPECT_DOUBLE_EQ(qvzmat.zsqtar(kAl), 169.0);
  // Screening and characteristic angle from Z^2 (hadrons) and Z (Z + 1) (electrons).
  const double a = 26.981538, rho = 2.699;
  const double xcc = 22.696289249612786 / 57.29577951308232 * std::sqrt(169 * rho / a) * 1e-3;
  EXPECT_NEAR(mulhd.xcc(kAl), xcc, 1e-15);
  EXPECT_NEAR(eleinp.xcce(2), xcc * std::sqrt(182.0 / 169.0) * 1000, 1e-12);
  const double az2 = std::pow(0.00729735307917286 * 13, 2);
  const double bh =
      6702.406471682476 * rho * 169 * std::pow(13.0, -2.0 / 3.0) / a / (1 + 3.34 * az2);
  EXPECT_NEAR(mulhd.blcc(kAl) / (1 + mulhd.blccra(kAl)), bh, 1e-9 * bh);
  EXPECT_NEAR(mulhd.tfvru0(kAl), 20.085536923187668 / 3 / bh, 1e-12);
  EXPECT_GT(mulhd.blccra(kAl), 0.0);
  EXPECT_NEAR(mulhd.xr0vru(kAl), xcc * std::sqrt(3 * mulhd.tfvru0(kAl)), 1e-15);
  // Radiation length of aluminium, about 8.9 cm.
  EXPECT_NEAR(mulhd.rldvru(kAl), 8.9, 0.1);
  EXPECT_NEAR(breang.zbrem(2), std::sqrt(13 * (13 + atffac.xsielz(13))), 1e-12);
  // Cuts: a proton's primary cut at least thmspr above its mass, neutral particles 1e30.
  EXPECT_GE(mulhd.ecutm(kAl, 1, 1), mulhd.thmspr + paprop.am(1));
  EXPECT_GE(mulhd.ecutm(kAl, 1, 2), mulhd.thmssc + paprop.am(1));
  for (int k : {7, 8, 12}) {
    EXPECT_EQ(mulhd.ecutm(kAl, k, 1), 1e30);
    EXPECT_EQ(mulhd.hthnsz(kAl, k), 1e30);
  }
  EXPECT_EQ(mulhd.ecutm(kAl, -6, 1), 0.0); // light ions not transported: untouched
  const std::string l = listing();
  for (const char* line :
       {" **** Subroutine Mulmix: medium n.   33 ****", " Number of elements =   1,  Density=",
        "0  I         Z              Pa            F_i            Rho_i ",
        " ZTILDE,AE1O3,BLCCRA=", " BLCC,XCC,TFVRU0,XR0VRU=", " BLCCE,XCCE,TFWYD0,XR0WYD=",
        " Particle n.:    1  Ecutm (prim. & sec.) = ",
        " **** 2nd Born approx. for the spin-relativistic correction requested ****",
        " **** Atomic electron contribution accounted via the Fano correction  ****"})
    EXPECT_NE(l.find(line), std::string::npos) << line;
}

TEST_F(MulmixTest, OptionsOfMaterialsAndCompounds) {
  // what(2) = 3: no multiple scattering in the material, every charged cut 1e30 GeV.
  qvzmat.mulflg(kHeavy) = (1 << 10) + (1 << 22);
  mulhd.ltopt(kHeavy) = true;
  mulmix(kHeavy);
  EXPECT_EQ(mulhd.ecutm(kHeavy, 1, 1), 1e30);
  EXPECT_EQ(mulhd.ecutm(kHeavy, 10, 2), 1e30);
  EXPECT_FALSE(mulhd.ltopt(kHeavy));
  EXPECT_FALSE(mulhd.lsrcrh(kHeavy));
  // what(2) = -3: the finite-size correction only.
  qvzmat.mulflg(kAl) = (1 << 4) + (1 << 22);
  mulmix(kAl);
  EXPECT_TRUE(mulhd.lnscrh(kAl));
  EXPECT_FALSE(mulhd.lsrcrh(kAl));
  EXPECT_DOUBLE_EQ(mulhd.hthnsz(kAl, 1), thnszh(kAl, 1));
  EXPECT_GT(thnszh(kAl, 1), paprop.am(1));
  EXPECT_LT(thnszh(kHeavy, 1), thnszh(kAl, 1)); // heavier nuclei: lower threshold
  EXPECT_GT(thnszh(kAl, 14), thnszh(kAl, 10));  // heavier projectile: higher threshold
  // Water: cumulative scattering probabilities on H and O, A^(1/3) of the heaviest component.
  mulmix(kWater);
  const double wh = 2.0 / 3.0 * 1 * 1, wo = 1.0 / 3.0 * 8 * 8;
  EXPECT_NEAR(qvzcmp.sumzmf(300), wh / (wh + wo), 1e-12);
  EXPECT_DOUBLE_EQ(qvzcmp.sumzmf(301), 1.0);
  EXPECT_NEAR(mulhd.ae1o3(kWater), std::cbrt(15.9994), 1e-12);
  EXPECT_NEAR(qvzmat.zsqtar(kWater), (2.0 / 3.0) + 64.0 / 3.0, 1e-12);
  // The cut solves the validity condition: at E_min the B = 3 path equals the chi_c^2 B = 1 path.
  const double am = paprop.am(1), e = mulhd.ecutm(kWater, 1, 1);
  if (e > mulhd.thmspr + am) {
    const double b2 = 1 - am * am / (e * e);
    const double bc = mulhd.blcc(kWater) / (mulhd.blccra(kWater) / b2 + 1);
    EXPECT_NEAR(b2 * e * e * bc, 20.085536923187668 * std::pow(mulhd.xcc(kWater), 2), 1e-6);
  }
  // A material without shower medium stops the run.
  wydmat.nmdwyd = 0;
  EXPECT_THROW(mulmix(kAl), rt::Stop);
}

class MulhadTest : public MulmixTest {
protected:
  test::Saved<Mcshlp> s11{mcshlp};
  test::Saved<Emgtrn> s12{emgtrn};
  test::Saved<Mulbou> s13{mulbou};
  void SetUp() override {
    MulmixTest::SetUp();
    mulmix(kAl);
    fl64in(777, 0, 0, 0);
  }
};

TEST_F(MulhadTest, MoliereStepChordAndFinalDirection) {
  const double e = 1.0 + paprop.am(1);
  int displaced = 0;
  for (int i = 0; i < 200; ++i) {
    double eu = e, u = 0.6, v = 0.0, w = 0.8, t = 1.0, p = 0, s = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           4);
    ASSERT_TRUE(lmscat);
    ASSERT_TRUE(mcshlp.lstmn);
    ASSERT_GT(p, 0.0);
    ASSERT_LE(p, t);
    ASSERT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
    if (llda) {
      ++displaced;
      // The chord lies at eta from the initial direction; its projection is sstep.
      EXPECT_NEAR(u * 0.6 + w * 0.8, mcshlp.coseta, 1e-12);
      EXPECT_NEAR(s, p * mcshlp.coseta, 1e-14);
      EXPECT_TRUE(emgtrn.lmcsmg);
      // The chord angle is a unit pair, a fixed fraction below 0.6 of the deflection.
      EXPECT_NEAR(std::hypot(mcshlp.sineta, mcshlp.coseta), 1.0, 4e-16);
      EXPECT_GT(mcshlp.sineta, 0.0);
      EXPECT_LT(mcshlp.sineta, 0.6 * mcshlp.sinthe);
    }
    mulhad(2, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           4);
    ASSERT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
    // The final direction makes the sampled angle with the initial one.
    EXPECT_NEAR(u * 0.6 + w * 0.8, mcshlp.costhe, 1e-12);
    EXPECT_EQ(s, mcshlp.costhe);
    EXPECT_FALSE(emgtrn.lmcsmg);
  }
  EXPECT_GT(displaced, 100);
}

TEST_F(MulhadTest, FinalDirectionTurnsAroundTheStartOrTheFieldBentDirection) {
  // A step without lateral displacement starts along (0.6, 0, 0.8); a field step ends along
  // (0, 0.6, 0.8). The straight entry deflects the start direction, whatever direction it is
  // handed; the field entry deflects the bent direction it is handed.
  struct Case {
    bool field;
    double axis[3];
  };
  const Case cases[] = {{false, {0.6, 0.0, 0.8}}, {true, {0.0, 0.6, 0.8}}};
  // At 100 GeV the chord of a centimetre of aluminium is hardly ever displaced.
  const double e = 100.0 + paprop.am(1);
  for (const Case& c : cases) {
    int straight = 0;
    for (int i = 0; i < 100; ++i) {
      double eu = e, u = 0.6, v = 0.0, w = 0.8, t = 1.0, p = 0, s = 0;
      bool lmscat = false, llda = false, lagain = false, lstnew = false;
      mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false,
             4, 4);
      if (llda) continue;
      ++straight;
      u = 0.0, v = 0.6, w = 0.8;
      lagain = lstnew = true;
      mulhad_final_direction(c.field, llda, u, v, w, s, lagain, lstnew);
      ASSERT_NEAR(u * u + v * v + w * w, 1.0, 1e-12);
      EXPECT_NEAR(u * c.axis[0] + v * c.axis[1] + w * c.axis[2], mcshlp.costhe, 1e-12) << c.field;
      EXPECT_EQ(s, mcshlp.costhe);
      EXPECT_FALSE(lagain || lstnew);
      EXPECT_FALSE(emgtrn.lmcsmg);
    }
    EXPECT_GT(straight, 10) << c.field;
  }
}

TEST_F(MulhadTest, FewCollisionsAndUndo) {
  // A very short step: Omega0 below atmnh, scattered at B = 4 with probability Omega0 / 13.65,
  // never displaced.
  const double e = 1.0 + paprop.am(1);
  double bc = mulhd.blcc(kAl) / (mulhd.blccra(kAl) / 0.7 + 1);
  const double t0 = 1.0 / bc * 0.7; // about one collision (two with the Fano factor)
  int scattered = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    double eu = e, u = 0, v = 0, w = 1, t = t0, p = 0, s = 0;
    bool lmscat = false, llda = true, lagain = false, lstnew = false;
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           4);
    EXPECT_FALSE(llda);
    EXPECT_EQ(p, t0);
    EXPECT_EQ(w, 1.0);
    scattered += lmscat;
  }
  const double beta2 = 1 - std::pow(paprop.am(1) / e, 2);
  bc = mulhd.blcc(kAl) / (mulhd.blccra(kAl) / beta2 + 1);
  // Fano factor of aluminium at this energy is above 1: the expected share is at least this.
  EXPECT_GT(scattered, 0.8 * n * (bc * t0 / beta2) / 13.64953750828606);
  // With single scattering for short steps the step is never scattered here.
  usplc.lhsnsc = true;
  double eu = e, u = 0, v = 0, w = 1, t = t0, p = 0, s = 0;
  bool lmscat = true, llda = false, lagain = false, lstnew = false;
  for (int i = 0; i < 100; ++i) {
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           4);
    EXPECT_FALSE(lmscat);
  }
  usplc.lhsnsc = false;
  // Undo: the direction and the true step come back.
  eu = e;
  u = 0.6, v = 0, w = 0.8, t = 2.0;
  mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
         4);
  mulhad(0, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
         4);
  EXPECT_EQ(u, 0.6);
  EXPECT_EQ(w, 0.8);
  EXPECT_EQ(t, 2.0);
  EXPECT_FALSE(llda);
  EXPECT_EQ(p, s);
}

TEST_F(MulhadTest, ShortenedChordRescalesOrRestarts) {
  const double e = 1.0 + paprop.am(1);
  for (int i = 0; i < 200; ++i) {
    double eu = e, u = 0, v = 0.6, w = 0.8, t = 1.0, p = 0, s = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           3);
    const double p1 = p, t1 = t;
    // Cut after 99 % of the chord: only the true step is rescaled.
    p = 0.99 * p1;
    mulhad(4, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           3);
    EXPECT_NEAR(t, 0.99 * t1, 1e-14);
    EXPECT_FALSE(lagain || lstnew);
  }
  for (int i = 0; i < 200; ++i) {
    double eu = e, u = 0, v = 0.6, w = 0.8, t = 1.0, p = 0, s = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           3);
    const bool displaced = llda;
    const double p1 = p, t1 = t;
    p = 0.3 * p1;
    mulhad(4, eu, kAl, 1, u, v, w, 1.0, t, p, s, 1.0, 0.005, lmscat, llda, lagain, lstnew, false, 4,
           3);
    if (displaced) {
      // A displaced step is restarted shorter or redone straight, from the initial direction.
      EXPECT_TRUE(lagain || lstnew);
      EXPECT_EQ(v, 0.6);
      if (lstnew) {
        EXPECT_LE(p, 0.5);
        EXPECT_GT(p, 0.0);
      }
    } else {
      // A straight step is re-evaluated: the new true step lies between the chord and the old
      // true step, and the energy at mid-step rises.
      EXPECT_FALSE(lagain || lstnew);
      EXPECT_GE(t, 0.3 * p1 - 1e-15);
      EXPECT_LE(t, t1);
      EXPECT_GE(eu, e);
    }
  }
}

TEST_F(MulhadTest, ScatteredDirectionsAndTwoSegmentPath) {
  // A pending direction wins in both entries.
  emgtrn.lmcsmg = true;
  emgtrn.umcsmg = 0.0;
  emgtrn.vmcsmg = 1.0;
  emgtrn.wmcsmg = 0.0;
  double u = 1, v = 0, w = 0;
  mcsfan(false, u, v, w);
  EXPECT_EQ(v, 1.0);
  u = 1, v = 0, w = 0;
  mcsfam(true, u, v, w);
  EXPECT_EQ(v, 1.0);
  emgtrn.lmcsmg = false;
  // Along +z and -z the short forms apply.
  mcshlp.uprime = 0.6;
  mcshlp.vprime = 0.0;
  mcshlp.costhe = 0.8;
  for (double wz : {1.0, -1.0}) {
    u = 0, v = 0, w = wz;
    mcsfam(false, u, v, w);
    EXPECT_EQ(u, 0.6);
    EXPECT_EQ(w, 0.8 * wz);
  }
  // Around a general direction the deflection keeps the angle.
  u = 0.48, v = 0.64, w = 0.6;
  mcsfam(false, u, v, w);
  EXPECT_NEAR(u * 0.48 + v * 0.64 + w * 0.6, 0.8, 1e-14);
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-14);
  // Two-segment path: S < P < T gives 0 < pstep1 < T and pstep1 + pstep2 = T.
  mulbou.xold = mulbou.yold = mulbou.zold = 0;
  mulbou.uold = 0;
  mulbou.vold = 0;
  mulbou.wold = 1;
  for (double eta : {0.05, 0.3, 0.9}) {
    const double t = 2.0, p = 1.9, s = p * std::cos(eta);
    splgnl(t, p, s, std::sin(eta), 0.0, std::cos(eta));
    EXPECT_TRUE(mulbou.lplgnl);
    EXPECT_GT(mulbou.pstep1, 0.0);
    EXPECT_LT(mulbou.pstep1, t);
    EXPECT_NEAR(mulbou.pstep1 + mulbou.pstep2, t, 1e-14);
    EXPECT_NEAR(mulbou.zmiddl + mulbou.pstep2 * mulbou.wmiddl, s, 1e-14);
  }
}

} // namespace
} // namespace voran
