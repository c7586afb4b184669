#include "particles/particle_access.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "particles/particles.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Particle records as after start-up; any change a test makes is undone afterwards.
class ParticleAccess : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
};

struct IntCase {
  int ip;
  int n;
  bool lextid;
  int expected;
  const char* why;
};
constexpr IntCase kIntCases[] = {
    {13, 1, true, 1, "charge of the positive pion by particle code"},
    {14, 1, true, -1, "charge of the negative pion by particle code"},
    {13, 8, true, 13, "code map: pion+ entry"},
    {31, 8, true, 99, "code map: antisigma- lives at entry 99"},
    {31, 8, false, 99, "code maps ignore lextid"},
    {99, 7, true, 31, "reverse map of entry 99 ignores lextid"},
    {99, 7, false, 31, "reverse map of entry 99"},
    {40, 8, true, 8, "low-energy neutron shares the neutron's entry"},
    {116, 12, false, 12, "entry 116 (D0) converts to code 47, family 12"},
    {47, 12, true, 12, "family of code 47 directly"},
    {1, 2, true, 1, "baryon number of the proton"},
    {2, 2, true, -1, "baryon number of the antiproton"},
    {1, 4, true, 2, "antiparticle of the proton"},
};

TEST_F(ParticleAccess, IntegerGettersFollowTheIndexRules) {
  for (const IntCase& c : kIntCases) EXPECT_EQ(igpart(c.ip, c.n, c.lextid), c.expected) << c.why;
  // Channel range by code and by entry must agree for the antisigma.
  EXPECT_EQ(igpart(31, 5, true), igpart(99, 5, false));
  EXPECT_EQ(igpart(31, 6, true), part.k2(99));
}

TEST_F(ParticleAccess, RealAndTextGetters) {
  EXPECT_DOUBLE_EQ(rgpart(1, 1, true), 0.93827231);
  EXPECT_DOUBLE_EQ(rgpart(14, 3, true), 2.603e-08);
  EXPECT_DOUBLE_EQ(rgpart(31, 1, true), rgpart(99, 1, false));
  EXPECT_EQ(cgpart(8, 1, true), "NEU     ");
  EXPECT_EQ(cgpart(8, 1, true), cgpart(part.iptokp(8), 1, false));
  EXPECT_EQ(cgdcyc(30, 1), "PPI-    ");
  EXPECT_EQ(igdcyc(397, 1), 14004); // packed daughters as stored
}

TEST_F(ParticleAccess, SettersStoreAndReport) {
  EXPECT_EQ(ispart(95, 9, false, 95), 1);
  EXPECT_EQ(part.kptoia(95), 95);
  EXPECT_EQ(igpart(95, 9, false), 95);

  // Code-indexed member written through a hadron-table index lands on the code.
  EXPECT_EQ(ispart(116, 11, false, 7), 1);
  EXPECT_EQ(igpart(47, 11, true), 7);

  EXPECT_EQ(rspart(13, 2, true, 0.25), 1.0);
  EXPECT_EQ(part.ga(part.iptokp(13)), 0.25);

  EXPECT_EQ(cspart(8, 1, true, "NEWNAME"), "OK      ");
  EXPECT_EQ(cgpart(part.iptokp(8), 1, false), "NEWNAME ");

  EXPECT_EQ(isdcyc(397, 3, 5006), 1);
  EXPECT_EQ(igdcyc(397, 3), 5006);
  EXPECT_EQ(rsdcyc(12, 1, 0.5), 1.0);
  EXPECT_EQ(rgdcyc(12, 1), 0.5);
  EXPECT_EQ(csdcyc(30, 1, "XYZ"), "OK      ");
  EXPECT_EQ(cgdcyc(30, 1), "XYZ     ");
}

struct BadSelector {
  const char* routine;
  std::function<void()> call;
};

TEST_F(ParticleAccess, InvalidSelectorsStopWithTheFamilyName) {
  const BadSelector cases[] = {
      {"IGPART", [] { (void)igpart(1, 13, true); }},
      {"IGPART", [] { (void)ispart(1, 0, true, 3); }},
      {"RGPART", [] { (void)rgpart(1, 0, true); }},
      {"RGPART", [] { (void)rspart(1, 7, false, 1.0); }},
      {"CGPART", [] { (void)cgpart(1, 2, true); }},
      {"CGPART", [] { (void)cspart(1, -1, true, "X"); }},
      {"IGDCYC", [] { (void)igdcyc(30, 4); }},
      {"IGDCYC", [] { (void)isdcyc(30, 0, 1); }},
      {"RGDCYC", [] { (void)rgdcyc(30, 2); }},
      {"RGDCYC", [] { (void)rsdcyc(30, 0, 1.0); }},
      {"CGDCYC", [] { (void)cgdcyc(30, 0); }},
      {"CGDCYC", [] { (void)csdcyc(30, 2, "X"); }},
  };
  for (const BadSelector& c : cases) {
    testing::internal::CaptureStdout();
    int status = 0;
    try {
      c.call();
    } catch (const rt::Stop& s) { status = s.status; }
    testing::internal::GetCapturedStdout();
    EXPECT_NE(status, 0) << c.routine;
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  for (const BadSelector& c : cases)
    EXPECT_NE(err.find(std::string("Abort called from ") + c.routine + " reason INVALID USE"),
              std::string::npos)
        << c.routine;
  // A rejected set call leaves the tables untouched.
  EXPECT_EQ(part.ich(1), 1);
  EXPECT_EQ(cgdcyc(30, 1), "PPI-    ");
}

} // namespace
} // namespace voran
