// The boundary treatment of optical photons on the real slab geometry: Fresnel probabilities by
// polarisation, total internal reflection, equal indices, metals, special boundaries and rough
// surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "input/checks_support.hpp"
#include "optical_run/optical_slab.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

using test::optical_hooks;

class OpticalBoundary : public test::OpticalSlabTest {
protected:
  // Fresnel transmission from index na into nb at incidence cos(theta) = c, s or p.
  static double fresnel(double na, double nb, double c, bool p) {
    const double s = std::sqrt(1 - c * c), sp = na / nb * s, cp = std::sqrt(1 - sp * sp);
    const double tau = p ? 2 * na * c / (na * cp + nb * c) : 2 * na * c / (nb * cp + na * c);
    return tau * tau * nb * cp / (na * c);
  }
  static constexpr int kN = 20000;
  static double tolerance(double p) { return 4.5 * std::sqrt(p * (1 - p) / kN) + 1e-9; }
};

TEST_F(OpticalBoundary, NormalIncidenceTransmitsNinetySixPercentForEitherPolarisation) {
  optical(kSlab, 1.5);
  const double t = fresnel(1.0, 1.5, 1.0, false);
  EXPECT_NEAR(t, 0.96, 1e-15);
  EXPECT_NEAR(fresnel(1.0, 1.5, 1.0, true), 0.96, 1e-15);
  // Not chosen, and chosen along x or y: at normal incidence the plane is random.
  EXPECT_NEAR(crossed(kN, 1, 2, -5, 0, 0, 1), t, tolerance(t));
  EXPECT_NEAR(crossed(kN, 1, 2, -5, 0, 0, 1, 1, 0, 0), t, tolerance(t));
  EXPECT_NEAR(crossed(kN, 1, 2, -5, 0, 0, 1, 0, 1, 0), t, tolerance(t));
  // A crossing photon goes on straight with the slab's properties; polarisation kept
  // perpendicular to the direction.
  while (arrive(1, 2, -5, 0, 0, 1, 1, 0, 0) != OphBoundary::cross) {}
  const Kasoph& k = kasoph_state;
  EXPECT_EQ(k.mreg, kSlab);
  EXPECT_DOUBLE_EQ(k.rfindx, 1.5);
  EXPECT_NEAR(k.tzz, 1.0, 1e-15);
  EXPECT_NEAR(trackr.cxtrpl * k.txx + trackr.cytrpl * k.tyy + trackr.cztrpl * k.tzz, 0.0, 1e-14);
}

TEST_F(OpticalBoundary, ObliqueIncidenceFollowsFresnelForEachPolarisation) {
  optical(kSlab, 1.5);
  const double c = std::sqrt(0.5);
  // Plane of incidence x-z: s is along y, p in the plane.
  const double ts = fresnel(1.0, 1.5, c, false), tp = fresnel(1.0, 1.5, c, true);
  EXPECT_NEAR(crossed(kN, 0, 0, -5, c, 0, c, 0, 1, 0), ts, tolerance(ts));
  EXPECT_NEAR(crossed(kN, 0, 0, -5, c, 0, c, c, 0, -c), tp, tolerance(tp));
  // Refraction bends towards the normal: sin(theta') = sin(theta) / 1.5.
  while (arrive(0, 0, -5, c, 0, c, 0, 1, 0) != OphBoundary::cross) {}
  EXPECT_NEAR(kasoph_state.txx, c / 1.5, 1e-14);
  EXPECT_NEAR(kasoph_state.tyy, 0.0, 1e-14);
  // Reflection mirrors the normal component.
  while (arrive(0, 0, -5, c, 0, c, 0, 1, 0) != OphBoundary::stay) {}
  EXPECT_NEAR(kasoph_state.txx, c, 1e-14);
  EXPECT_NEAR(kasoph_state.tzz, -c, 1e-14);
  EXPECT_EQ(kasoph_state.mreg, kVacuum);
}

TEST_F(OpticalBoundary, TotalInternalReflectionBeyondTheCriticalAngle) {
  optical(kSlab, 1.5);
  // From index 1.5 into vacuum (the slab's lower face) at sin(theta) = 2/3 and beyond.
  for (const double s : {2.0 / 3.0, 0.7, 0.95}) {
    const double c = std::sqrt(1 - s * s);
    EXPECT_EQ(crossed(500, 0, 0, 5, s, 0, -c), 0.0) << s;
    EXPECT_EQ(kasoph_state.mreg, kSlab);
    EXPECT_NEAR(kasoph_state.tzz, c, 1e-14);
  }
  // Just inside the critical angle some light leaves.
  EXPECT_GT(crossed(2000, 0, 0, 5, 0.6, 0, -0.8), 0.5);
}

TEST_F(OpticalBoundary, EqualIndicesNeverReflect) {
  optical(kSlab, 1.5);
  optical(kSlab2, 1.5 * (1 + 1e-16));
  const double c = 0.6, s = 0.8;
  EXPECT_EQ(crossed(1000, 0, 0, 5, s, 0, c), 1.0);
  EXPECT_NEAR(kasoph_state.txx, s, 1e-15);
  EXPECT_EQ(kasoph_state.mreg, kSlab2);
  // A material without optical data beyond (index 1, black) is entered without bending.
  opphcm.lopprp(kSlab2) = false;
  EXPECT_EQ(crossed(1000, 0, 0, 5, s, 0, c), 1.0);
  EXPECT_NEAR(kasoph_state.txx, s, 1e-15);
}

TEST_F(OpticalBoundary, MetalIsEnteredWithItsProbability) {
  optical(kSlab, 1.5);
  optical(kSlab2, 1.0, 0.0, 1.0);
  opphcm.lopmtl(kSlab2) = true;
  EXPECT_EQ(crossed(1000, 0, 0, 5, 0, 0.6, 0.8), 1.0);
  // Entered metal absorbs and does not diffuse.
  EXPECT_EQ(kasoph_state.sigmdf, 0.0);
  EXPECT_GT(kasoph_state.sigmab, 1000.0);
  opphcm.opphpr(3, kSlab2) = 0.0;
  EXPECT_EQ(crossed(1000, 0, 0, 5, 0, 0.6, 0.8), 0.0);
  EXPECT_NEAR(kasoph_state.tzz, -0.8, 1e-15);
  opphcm.opphpr(3, kSlab2) = 0.3;
  EXPECT_NEAR(crossed(kN, 0, 0, 5, 0, 0.6, 0.8), 0.3, tolerance(0.3));
}

TEST_F(OpticalBoundary, SpecialBoundaryWithAnyNeighbourAppliesBothWays) {
  optical(kSlab, 1.5);
  optical(kSlab2, 1.5);
  opphcm.nxopbx = 1;
  opphcm.m1rgbx(1) = kSlab;
  opphcm.m2rgbx(1) = -1;
  arrive(0, 0, -5, 0, 0, 1);  // vacuum into the slab
  arrive(0, 0, 5, 0, 0, 1);   // slab into slab 2
  arrive(0, 0, 15, 0, 0, -1); // slab 2 into the slab
  arrive(0, 0, 15, 0, 0, 1);  // slab 2 into vacuum: not special
  ASSERT_EQ(optical_hooks.special.size(), 3u);
  EXPECT_EQ(optical_hooks.special[0], std::make_pair(kVacuum, kSlab));
  EXPECT_EQ(optical_hooks.special[1], std::make_pair(kSlab, kSlab2));
  EXPECT_EQ(optical_hooks.special[2], std::make_pair(kSlab2, kSlab));
  optical_hooks.kill = true;
  EXPECT_EQ(arrive(0, 0, -5, 0, 0, 1), OphBoundary::killed);
}

TEST_F(OpticalBoundary, IndexOfZeroStopsTheRun) {
  optical(kSlab, 0.0);
  const test::Outcome out = test::run([] { arrive(0, 0, -5, 0, 0, 1); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(test::drain(iounit::lunout).find("REFRACTION INDEX NOT POSITIVE"), std::string::npos);
}

TEST_F(OpticalBoundary, RoughnessIsCappedAtOneHalf) {
  // The same random sequence gives the same tilted normals for roughness 0.8 and 0.5.
  opphcm.nxoppb = 1;
  opphcm.m1rghn(1) = kVacuum;
  opphcm.m2rghn(1) = -1;
  const auto normals = [](double sigma) {
    opphcm.rghnss(1) = sigma;
    fl64in(11, 22, 0, 0);
    std::vector<double> out;
    for (int i = 0; i < 200; ++i) {
      double ux = 0, uy = 0, uz = -1;
      bool rough = false;
      srfrgh(0.3, 0, std::sqrt(0.91), ux, uy, uz, kVacuum, kSlab, kVacuum, kSlab, rough);
      EXPECT_TRUE(rough);
      // The tilted normal still faces the arriving photon and stays a unit vector.
      EXPECT_LT(0.3 * ux + std::sqrt(0.91) * uz, 0.0);
      EXPECT_NEAR(ux * ux + uy * uy + uz * uz, 1.0, 1e-14);
      out.insert(out.end(), {ux, uy, uz});
    }
    return out;
  };
  EXPECT_EQ(normals(0.8), normals(0.5));
  EXPECT_NE(normals(0.3), normals(0.5));
  // A small roughness keeps the normal near -z.
  const std::vector<double> fine = normals(0.01);
  for (std::size_t i = 2; i < fine.size(); i += 3) EXPECT_LT(fine[i], -0.9);
  // Without a pair (and the default user roughness 0) the surface is smooth.
  opphcm.nxoppb = 0;
  double ux = 0, uy = 0, uz = -1;
  bool rough = true;
  srfrgh(0, 0, 1, ux, uy, uz, kVacuum, kSlab, kVacuum, kSlab, rough);
  EXPECT_FALSE(rough);
  EXPECT_EQ(uz, -1.0);
}

TEST_F(OpticalBoundary, RoughSurfaceStillConservesPhotons) {
  // Every photon reaching a rough face is either reflected into its region or sent across.
  optical(kSlab, 1.5);
  opphcm.nxoppb = 1;
  opphcm.m1rghn(1) = kVacuum;
  opphcm.m2rghn(1) = kSlab;
  opphcm.rghnss(1) = 0.3;
  for (int i = 0; i < 2000; ++i) {
    const OphBoundary b = arrive(0, 0, -5, 0.3, 0, std::sqrt(0.91));
    ASSERT_TRUE(b == OphBoundary::cross || b == OphBoundary::stay);
    const Kasoph& k = kasoph_state;
    EXPECT_EQ(k.mreg, b == OphBoundary::cross ? kSlab : kVacuum);
    EXPECT_NEAR(k.txx * k.txx + k.tyy * k.tyy + k.tzz * k.tzz, 1.0, 1e-13);
  }
}

} // namespace
} // namespace voran
