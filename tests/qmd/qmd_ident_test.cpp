// Particle identities of the QMD generator: types against string-package codes, multiplet
// classes, antiparticles, pair classes and two-body momenta.
#include <cmath>

#include "qmd_support.hpp"

namespace voran::test {
namespace {

using QmdIdentTest = QmdTest;

// Runs f with recoverable failures: the failure exit returns and marks the attempt.
template <typename F>
bool fails(F&& f) {
  parmbl.ida(43) = 0;
  bl1.ierror = 0;
  resampling.lresamp = false;
  f();
  const bool failed = bl1.ierror == 1 && resampling.lresamp;
  parmbl.ida(43) = 1;
  return failed;
}

TEST_F(QmdIdentTest, CodesBecomeTypesAndBack) {
  struct Case {
    int code, itp, npid, back; // back: the code the type gives again
  };
  const Case cases[] = {
      {42, 1, 0, 42},     {41, 2, 0, 41},     {64, 3, 1, 64},   {61, 6, 1, 61},
      {17, 9, 0, 17},     {-17, 7, 0, -17},   {-23, 8, 0, 23},  {27, 9, 2, 27},
      {-27, 7, 2, -27},   {-33, 8, 2, 33},    {24, 12, 2, 24},  {57, 13, 0, 57},
      {18, 14, 2, 18},    {-18, 14, -2, -18}, {19, 14, 1, 19},  {-19, 14, -1, -19},
      {43, 15, 1, 43},    {45, 15, -1, 45},   {35, 99, 35, 35}, {-41, 99, -41, -41},
      {1542, 99, 42, 42}, {161, 85, 61, 61},  {0, -9999, 0, 0}};
  for (const Case& c : cases) {
    int itp = 0, npid = 0, kl2 = c.code;
    transl(1, itp, npid, kl2);
    EXPECT_EQ(itp, c.itp) << c.code;
    EXPECT_EQ(npid, c.npid) << c.code;
    int back = 12345;
    transl(-1, itp, npid, back);
    EXPECT_EQ(back, c.back) << c.code;
  }
  // Kaon and Sigma sub-codes outside their tables leave the code as it was.
  int k = 777, itp = 14, npid = 0;
  transl(-1, itp, npid, k);
  EXPECT_EQ(k, 777);
  itp = 15, npid = 5;
  transl(-1, itp, npid, k);
  EXPECT_EQ(k, 777);
}

TEST_F(QmdIdentTest, UnknownMultipletsAndTypesGoToTheFailureExit) {
  int itp = 0, npid = 0, kl2 = 1642;
  EXPECT_TRUE(fails([&] { transl(1, itp, npid, kl2); }));
  EXPECT_EQ(itp, 100);
  EXPECT_EQ(kl2, 42);
  rt::close_unit(lunqer);
  EXPECT_NE(read_lines("fort.77").back().find("transl:itp<85/>99"), std::string::npos);
  itp = 16;
  kl2 = 5;
  EXPECT_TRUE(fails([&] { transl(-1, itp, npid, kl2); }));
  EXPECT_EQ(kl2, 5);
  // With the default setting the failure exit ends the run.
  kl2 = 1642;
  const rt::Stop s = stopped([&] { transl(1, itp, npid, kl2); });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("Abort called from errex reason transl:itp<85/>99"),
            std::string::npos);
}

TEST_F(QmdIdentTest, MultipletClassesAndTheirInverse) {
  struct Case {
    int ityp, npidec;
    float m;
    int kmult, ltype;
  };
  const Case cases[] = {{10, -3, 1.6f, 3, 42}, {1, 0, 0.938f, 0, 42},  {7, 3, 0.5f, -1, -17},
                        {8, 2, 0.77f, 0, 33},  {12, 2, 0.5f, 0, 24},   {12, 2, 0.6f, -1, 24},
                        {14, 2, 0.5f, -1, 18}, {14, 2, 0.49f, 0, 18},  {13, 0, 1.2f, -1, 57},
                        {90, 33, 1.4f, 6, 33}, {98, 41, 1.5f, -1, 41}, {4, -2, 1.7f, 2, 63}};
  for (const Case& c : cases) {
    int it = c.ityp, np = c.npidec, km = 0, lt = 0;
    oldnew(1, it, np, c.m, km, lt);
    EXPECT_EQ(km, c.kmult) << c.ityp << " " << c.npidec;
    EXPECT_EQ(lt, c.ltype) << c.ityp << " " << c.npidec;
  }
  struct Build {
    int kmult, ltype, ityp, npidec;
  };
  const Build builds[] = {{3, 42, 10, -3}, {2, 63, 4, -2},    {6, 33, 90, 33}, {2, 57, 86, 57},
                          {2, 43, 86, 43}, {0, 41, 2, 0},     {-1, 41, 11, 3}, {-1, 17, 9, 3},
                          {-1, 27, 9, 4},  {-1, -41, 98, -41}};
  for (const Build& c : builds) {
    int it = 0, np = 0, km = c.kmult, lt = c.ltype;
    oldnew(0, it, np, 0.0f, km, lt);
    EXPECT_EQ(it, c.ityp) << c.kmult << " " << c.ltype;
    EXPECT_EQ(np, c.npidec) << c.kmult << " " << c.ltype;
  }
  int it = 96, np = 61, km = 0, lt = 0;
  EXPECT_TRUE(fails([&] { oldnew(1, it, np, 1.0f, km, lt); }));
  EXPECT_EQ(km, -2);
}

TEST_F(QmdIdentTest, AntiparticlesAndExcitedForms) {
  struct Case {
    int itp, npd, citp, cnpd;
  };
  const Case cases[] = {{9, 0, 7, 0},      {8, 2, 8, 2},      {2, 0, 99, -41},  {99, -41, 2, 0},
                        {10, -3, 87, -42}, {87, -42, 10, -3}, {10, 3, 98, -42}, {98, -42, 10, 3},
                        {14, 2, 14, -2},   {12, 2, 12, 2}};
  for (const Case& c : cases) {
    int itp = c.itp, npd = c.npd;
    qinvrt(itp, npd, 1.0f);
    EXPECT_EQ(itp, c.citp) << c.itp << " " << c.npd;
    EXPECT_EQ(npd, c.cnpd) << c.itp << " " << c.npd;
  }
  int itp = 10, npid = -3;
  subst2(1, itp, npid);
  EXPECT_EQ(itp, 87);
  EXPECT_EQ(npid, 42);
  subst2(2, itp, npid);
  EXPECT_EQ(itp, 10);
  EXPECT_EQ(npid, -3);
  struct Sub {
    int npid, itp, np;
  };
  const Sub subs[] = {{61, 6, 3},    {17, 9, 3},   {-17, 7, 3},    {23, 8, 3},
                      {-27, 7, 4},   {42, 10, 3},  {-41, 86, -41}, {24, 12, 3},
                      {-19, 14, -1}, {45, 15, -1}, {35, 98, 35}};
  for (const Sub& c : subs) {
    int t = 86, n = c.npid;
    substi(t, n);
    EXPECT_EQ(t, c.itp) << c.npid;
    EXPECT_EQ(n, c.np) << c.npid;
  }
}

TEST_F(QmdIdentTest, PairClassesFamiliesAndQuarkShares) {
  EXPECT_EQ(ictype(3, 15), 108);
  EXPECT_EQ(ictype(15, 3), 108);
  EXPECT_EQ(ictype(1, 1), 1);
  EXPECT_EQ(ictype(15, 15), 120);
  const int bar[][2] = {{62, 1}, {-41, 2}, {57, 3}, {44, 4}, {-47, 5},
                        {66, 6}, {69, 7},  {70, 8}, {17, 0}};
  for (const auto& c : bar) EXPECT_EQ(idnbar(c[0]), c[1]) << c[0];
  const int mes[][2] = {{-17, 1}, {24, 2}, {25, 3}, {-19, 4}, {33, 5}, {34, 6}, {35, 7}, {28, 8}};
  for (const auto& c : mes) EXPECT_EQ(idnmes(c[0]), c[1]) << c[0];
  int r = -1;
  EXPECT_TRUE(fails([&] { r = idnmes(-24); }));
  EXPECT_EQ(r, 0);
  EXPECT_FLOAT_EQ(redcqi(0, 13), 1.6f / 3);
  EXPECT_FLOAT_EQ(redcqi(1, -123), 0.8f);
  EXPECT_FLOAT_EQ(redcqi(1, 31), 0.8f);
  EXPECT_FLOAT_EQ(redcqi(0, 0), 1.0f / 3);
  // A bad meson flag keeps the valence count of the call before.
  float q = 0;
  EXPECT_TRUE(fails([&] { q = redcqi(5, 3); }));
  EXPECT_FLOAT_EQ(q, 0.2f);
  // Tracked classes: kaons, then the Lambda-Sigma family with and without excited states.
  EXPECT_EQ(issers(0, 1, 14, 1, 0.498f), 1);
  EXPECT_EQ(issers(0, 1, 14, 1, 0.9f), 0);
  EXPECT_EQ(issers(1, 1, 14, 1, 0.9f), 1);
  EXPECT_EQ(issers(0, 2, 15, 0, 1.19f), 1);
  EXPECT_EQ(issers(0, 2, 15, 1, 1.19f), 0);
  EXPECT_EQ(issers(1, 2, 15, 1, 1.19f), 1);
}

TEST_F(QmdIdentTest, TwoBodyMomentumAtAndBelowThreshold) {
  const float b = 0.938f, c = 0.138f;
  const float a = 1.232f;
  const double pexp =
      std::sqrt((a * a - (b + c) * (b + c)) * (a * a - (b - c) * (b - c))) / (2 * a);
  EXPECT_NEAR(pcmsr(a, b, c), pexp, 1e-6);
  EXPECT_NEAR(prcms(a, b, c), pexp, 1e-6);
  EXPECT_EQ(pcmsr(b + c, b, c), 0.0f);
  EXPECT_EQ(pcmsr((b + c) * (1 - 5.0e-7f), b, c), 0.0f);
  const rt::Stop s = stopped([&] { pcmsr((b + c) * (1 - 2.0e-6f), b, c); });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("Abort called from devo:pcmsr reason illegal call of pcmsr"),
            std::string::npos);
  float p = -1;
  EXPECT_TRUE(fails([&] { p = prcms(1.0f, b, c); }));
  EXPECT_EQ(p, 0.0f);
}

} // namespace
} // namespace voran::test
