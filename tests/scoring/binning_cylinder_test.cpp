// Cylindrical meshes: the point path with its limits in R and Phi, and steps spread along
// their track through radial shells, azimuthal sectors and axial layers.
#include <cmath>
#include <numbers>
#include <random>

#include "scoring/binning_scoring_support.hpp"

namespace voran {
namespace {

using std::numbers::pi;
using test::MeshScoringTest;
using test::Point;

class CylinderMesh : public MeshScoringTest {
protected:
  // A binning of quantity q and type t: R rmin..rmax in nr bins, nphi sectors, z zlo..zhi in nz
  // layers, around the axis through (ax, ay).
  static void cyl(int q, int t, double rmin, double rmax, int nr, int nphi, double zlo, double zhi,
                  int nz, double ax = 0, double ay = 0) {
    usr({double(t), double(q), 11, rmax, ay, zhi}, "CYL");
    usr({rmin, ax, zlo, double(nr), double(nphi), double(nz)}, "&");
  }
  // Length of the segment p0-p1 inside each cell of binning nb, by sampling many points.
  static std::vector<double> sampled(int nb, Point p0, Point p1, int samples = 400000) {
    const Usrbn& b = usrbn;
    std::vector<double> out(long(b.nxbin(nb)) * b.nybin(nb) * b.nzbin(nb), 0.0);
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    for (int k = 0; k < samples; ++k) {
      const double f = (k + 0.5) / samples;
      const double x = p0.x + f * (p1.x - p0.x) - b.xaxusb(nb),
                   y = p0.y + f * (p1.y - p0.y) - b.yaxusb(nb), z = p0.z + f * (p1.z - p0.z);
      const double r = std::hypot(x, y), phi = std::atan2(y, x);
      if (r < b.xlow(nb) || r >= b.xhigh(nb) || z < b.zlow(nb) || z >= b.zhigh(nb)) continue;
      const int i = int((r - b.xlow(nb)) / b.dxusbn(nb)), j = int((phi + pi) / b.dyusbn(nb)),
                l = int((z - b.zlow(nb)) / b.dzusbn(nb));
      out[(long(l) * b.nybin(nb) + j) * b.nxbin(nb) + i] += len / samples;
    }
    return out;
  }
  static void clear(int nb) {
    const long n = long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb);
    blnkcm.zero_words(2 * usrbn.kbusbn(nb) - 1, 2 * (usrbn.kbusbn(nb) + n));
  }
};

TEST_F(CylinderMesh, PointsAtTheLimitsOfRadiusAndAzimuth) {
  cyl(208, 1, 1, 3, 2, 4, 0, 1, 1); // a shell
  cyl(208, 1, 0, 3, 1, 4, 0, 1, 1); // a full cylinder
  layout();
  // Cell of (ir, iphi) with 4 sectors: -pi..-pi/2, -pi/2..0, 0..pi/2, pi/2..pi.
  const auto at = [](int nb, int ir, int ip) { return cell(nb, long(ip) * usrbn.nxbin(nb) + ir); };
  deposit(208, {3, 0, 0.5}, 1.0);
  deposit(208, {0, 3 - 2e-15, 0.5}, 1.0);
  EXPECT_EQ(total(1) + total(2), 0.0) << "r = Rmax within rounding is outside";
  deposit(208, {2.999, 0, 0.5}, 1.0);
  EXPECT_EQ(at(1, 1, 2), 1.0);
  deposit(208, {1, 0, 0.5}, 2.0);
  EXPECT_EQ(at(1, 0, 2), 2.0) << "r = Rmin is inside";
  deposit(208, {0, 0, 0.5}, 4.0);
  EXPECT_EQ(total(1), 3.0) << "the axis lies in the hole of the shell";
  EXPECT_EQ(at(2, 0, 2), 7.0) << "on the axis phi is taken as just above 0";
  deposit(208, {-2, 0, 0.5}, 8.0);
  EXPECT_EQ(total(2), 7.0) << "phi = +pi is outside";
  deposit(208, {-2, -1e-12, 0.5}, 16.0);
  EXPECT_EQ(at(1, 1, 0), 16.0);
  EXPECT_EQ(at(2, 0, 0), 16.0);
}

// A mesh of one sector takes a point at any azimuth but +pi, also when the azimuth of the point
// only rounds to pi; the sector holds every point in the shell.
TEST_F(CylinderMesh, AOneSectorMeshTakesEveryAzimuthButPlusPi) {
  cyl(208, 1, 0, 3, 1, 1, 0, 1, 1);
  layout();
  struct Case {
    double x, y;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {2, 0, true, "phi = 0"},
      {0, 2, true, "phi = pi/2"},
      {-2, 1.5, true, "phi below pi, clear of it"},
      {-2, 0.9, true, "phi close to pi"},
      {-2, 1e-12, true, "phi just below pi"},
      {-2, 0, false, "phi = +pi"},
      {-2, 1e-300, false, "an azimuth that rounds to pi"},
      {-2, -1e-300, true, "an azimuth that rounds to -pi"},
      {-2, -0.9, true, "phi close to -pi"},
      {0, -2, true, "phi = -pi/2"},
      {1, -1e-300, true, "phi just below 0"},
  };
  double expected = 0;
  for (const Case& c : cases) {
    deposit(208, {c.x, c.y, 0.5}, 1.0);
    if (c.inside) expected += 1.0;
    EXPECT_EQ(cell(1, 0), expected) << c.what;
  }
}

TEST_F(CylinderMesh, ThePointOfASymmetricMeshIsFoldedInZ) {
  cyl(208, 7, 0, 3, 1, 1, 0, 2, 2);
  layout();
  deposit(208, {1, 1, -1.5}, 1.0);
  EXPECT_EQ(cell(1, 1), 1.0);
}

// Random pieces through shells, sectors and layers around an axis off the origin, with one and
// with several sectors: each cell receives the length of the track inside it.
TEST_F(CylinderMesh, CellsReceiveTheLengthOfTheTrackInsideThem) {
  cyl(201, 11, 0.5, 3, 5, 6, -1, 2, 3, 0.3, -0.2);
  cyl(201, 11, 0, 2, 4, 1, -1, 2, 3, 0.3, -0.2);
  layout();
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> xy(-3.5, 3.5), z(-2, 3);
  for (int k = 0; k < 30; ++k) {
    Point p0{0.3 + xy(rng), -0.2 + xy(rng), z(rng)}, p1{0.3 + xy(rng), -0.2 + xy(rng), z(rng)};
    if (k % 5 == 4) p1.x = p0.x, p1.y = p0.y; // along the axis
    clear(1);
    clear(2);
    track({p0, p1});
    segment(8);
    for (int nb = 1; nb <= 2; ++nb) {
      const auto want = sampled(nb, p0, p1);
      for (size_t c = 0; c < want.size(); ++c)
        EXPECT_NEAR(cell(nb, c), want[c], 2e-4) << "piece " << k << " binning " << nb;
    }
  }
}

// A mesh of one radial bin from the axis and one sector is binned along z alone: a piece inside
// its radius is walked from plane to plane of z only, and the layers receive what the walk
// through the same cylinder in three radial shells (summed) gives them, to rounding. Random
// tracks inside, leaving across the radius, through the axis and along it.
// A deposit step that nothing weights, quenches or filters takes the direct path of a mesh
// around the z axis; a user deposit weight (of one) sends the same step through the general
// path. Both give every cell the same amount to the last bit: random tracks of three pieces
// inside, across and outside the radius, on a mesh binned along z alone and on one of three
// shells, shared by deposit and by length.
TEST_F(CylinderMesh, DirectAndGeneralPathsGiveTheSameCells) {
  cyl(208, 11, 0, 2, 1, 1, -1, 2, 6);
  cyl(208, 11, 0.5, 2, 3, 1, -1, 2, 6);
  layout();
  trackr.wscrng = 0.7;
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> r(0, 1), phi(-pi, pi), z(-2, 3), e(0.1, 2.0);
  int scored = 0;
  for (int k = 0; k < 60; ++k) {
    Point p[4];
    for (Point& q : p) {
      const double rr = (k % 3 == 2 ? 2.6 : 1.99) * std::sqrt(r(rng)), ph = phi(rng);
      q = {rr * std::cos(ph), rr * std::sin(ph), z(rng)};
    }
    const std::vector<double> dep =
        k % 2 ? std::vector<double>{e(rng), e(rng), e(rng)} : std::vector<double>{e(rng)};
    std::vector<double> got[2];
    for (int general = 0; general < 2; ++general) {
      scexfl.lufdeo = general;
      clear(1);
      clear(2);
      track({p[0], p[1], p[2], p[3]}, dep);
      usrsco(208, p[1].x, p[1].y, p[1].z, 3, 1.5, 131, 2, 1.5);
      for (int c = 0; c < 6; ++c) got[general].push_back(cell(1, c));
      for (int c = 0; c < 18; ++c) got[general].push_back(cell(2, c));
    }
    for (std::size_t c = 0; c < got[0].size(); ++c) {
      EXPECT_EQ(got[0][c], got[1][c]) << "track " << k << " cell " << c;
      scored += got[0][c] != 0;
    }
  }
  EXPECT_GT(scored, 60) << "the tracks reach the cells";
}

// A deposit whose only mesh is a cylindrical energy mesh around the z axis takes the direct
// path with the mesh values kept from step to step; a user deposit weight (of 1) sends it
// through the general loop instead. Both give every cell the same amount, on a mesh binned
// along z alone and on one of three shells, for one-piece steps inside, across and outside the
// radius, along the axis, of zero length, and for tracks of three pieces.
TEST_F(CylinderMesh, TheDirectDepositPathScoresAsTheGeneralLoop) {
  struct Mesh {
    const char* what;
    int nr;
  };
  for (const Mesh& m : {Mesh{"one radius", 1}, Mesh{"three shells", 3}}) {
    fresh_binnings();
    cyl(208, 11, 0, 2, m.nr, 1, -1, 2, 6);
    layout();
    trackr.wscrng = 0.7;
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> r(0, 1), phi(-pi, pi), z(-2, 3), e(0.1, 2.0);
    int scored = 0;
    for (int k = 0; k < 80; ++k) {
      Point p[4];
      for (Point& q : p) {
        const double rr = (k % 3 == 2 ? 2.6 : 1.99) * std::sqrt(r(rng)), ph = phi(rng);
        q = {rr * std::cos(ph), rr * std::sin(ph), z(rng)};
      }
      if (k % 7 == 3) p[1] = {p[0].x, p[0].y, p[1].z}; // along the axis
      if (k % 11 == 5) p[1] = p[0];                    // a piece without length
      const bool one = k % 4 != 1;
      const std::vector<double> dep =
          one ? std::vector<double>{e(rng)} : std::vector<double>{e(rng), e(rng), e(rng)};
      std::vector<double> got[2];
      for (int general = 0; general < 2; ++general) {
        scexfl.lufdeo = general;
        clear(1);
        if (one)
          track({p[0], p[1]}, dep);
        else
          track({p[0], p[1], p[2], p[3]}, dep);
        usrsco(208, p[1].x, p[1].y, p[1].z, 3, 1.5, 131, 2, 1.5);
        for (int c = 0; c < 6 * m.nr; ++c) got[general].push_back(cell(1, c));
      }
      for (std::size_t c = 0; c < got[0].size(); ++c) {
        EXPECT_EQ(got[0][c], got[1][c]) << m.what << ", track " << k << " cell " << c;
        scored += got[0][c] != 0;
      }
      // A piece inside the mesh gives it its deposit times the weight.
      const auto inside = [](const Point& q) {
        return q.x * q.x + q.y * q.y < 4 && q.z >= -1 && q.z < 2;
      };
      if (one && inside(p[0]) && inside(p[1]) && trackr.ttrack(1) > 0) {
        double sum = 0;
        for (const double v : got[0]) sum += v;
        EXPECT_NEAR(sum, dep[0] * 0.7, 1e-13) << m.what << ", track " << k;
      }
    }
    EXPECT_GT(scored, 60) << m.what << ": the tracks reach the cells";
  }
}

TEST_F(CylinderMesh, AMeshBinnedAlongZAloneScoresAsTheWalkThroughShells) {
  cyl(201, 11, 0, 2, 1, 1, -1, 2, 6, 0.3, -0.2);
  cyl(201, 11, 0, 2, 3, 1, -1, 2, 6, 0.3, -0.2);
  cyl(201, 17, 0, 2, 1, 1, 0, 2, 6, 0.3, -0.2); // mirrored in z
  cyl(201, 17, 0, 2, 3, 1, 0, 2, 6, 0.3, -0.2);
  layout();
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> r(0, 1), phi(-pi, pi), z(-2, 3);
  for (int k = 0; k < 60; ++k) {
    Point p[3];
    for (Point& q : p) {
      const double rr = (k % 3 == 2 ? 2.6 : 1.99) * std::sqrt(r(rng)), ph = phi(rng);
      q = {0.3 + rr * std::cos(ph), -0.2 + rr * std::sin(ph), z(rng)};
    }
    if (k % 5 == 4) p[1] = {p[0].x, p[0].y, p[1].z}; // along the axis
    if (k % 7 == 6) p[1] = {0.3, -0.2, p[1].z};      // to the axis
    for (int nb = 1; nb <= 4; ++nb) clear(nb);
    track({p[0], p[1], p[2]});
    segment(8);
    for (int nb = 1; nb <= 3; nb += 2)
      for (int l = 0; l < 6; ++l) {
        double shells = 0;
        for (int i = 0; i < 3; ++i) shells += cell(nb + 1, long(l) * 3 + i);
        EXPECT_NEAR(cell(nb, l), shells, 1e-12 * (1 + shells))
            << "track " << k << " binning " << nb << " layer " << l;
      }
  }
}

// The same comparison on chosen steps of a single-radius mesh (R < 2 around (0.3, -0.2), five
// layers of 1 cm over z = 0..5): along and against the axis, across it inside a layer and on a
// plane, starting and ending on planes and on the end faces, through the axis, entering and
// leaving through the end faces and across the radius, and missing the cylinder.
TEST_F(CylinderMesh, ASingleRadiusMeshScoresChosenStepsAsTheShellWalk) {
  cyl(201, 11, 0, 2, 1, 1, 0, 5, 5, 0.3, -0.2);
  cyl(201, 11, 0, 2, 4, 1, 0, 5, 5, 0.3, -0.2); // in four shells: the general walk
  layout();
  const struct {
    const char* what;
    Point p0, p1;
  } steps[] = {
      {"along, plane to plane", {0.5, 0.1, 1}, {0.5, 0.1, 3}},
      {"along the axis", {0.3, -0.2, 0.5}, {0.3, -0.2, 4.5}},
      {"against, inside", {-0.3, 0.4, 4.5}, {-0.2, 0.3, 0.5}},
      {"against, plane to plane", {0.9, -0.4, 4}, {0.9, -0.4, 2}},
      {"oblique, face to face", {-0.9, -0.9, 0}, {1.2, 0.6, 5}},
      {"oblique against, face to face", {1.2, 0.6, 5}, {-0.9, -0.9, 0}},
      {"across through the axis, inside a layer", {-1.0, -0.2, 2.5}, {1.6, -0.2, 2.5}},
      {"across, on a plane", {-0.5, 0.1, 2}, {0.5, -0.6, 2}},
      {"across, on the lower face", {-0.5, 0.1, 0}, {0.5, 0.1, 0}},
      {"across, on the upper face", {-0.5, 0.1, 5}, {0.5, 0.1, 5}},
      {"entering through the lower face", {0.2, 0.2, -1.5}, {0.1, 0.3, 2.5}},
      {"leaving through the upper face", {0.2, 0.2, 3.5}, {0.4, 0.1, 7}},
      {"through the whole cylinder", {0.1, -0.1, -2}, {-0.1, 0.1, 8}},
      {"leaving across the radius", {0.5, 0.0, 1.5}, {2.8, 0.0, 3.5}},
      {"entering across the radius, on a plane", {0.3, -3.0, 1.0}, {0.3, 0.5, 4.0}},
      {"beside the cylinder", {2.6, 0.0, 1.0}, {2.6, 0.0, 4.0}},
      {"above the cylinder", {0.0, 0.0, 6.0}, {0.0, 0.0, 8.0}},
      {"below the cylinder, against", {0.0, 0.0, -0.5}, {0.0, 0.0, -3.0}},
  };
  for (const auto& c : steps) {
    for (int nb = 1; nb <= 2; ++nb) clear(nb);
    track({c.p0, c.p1});
    segment(8);
    double sum = 0;
    for (int l = 0; l < 5; ++l) {
      double shells = 0;
      for (int i = 0; i < 4; ++i) shells += cell(2, long(l) * 4 + i);
      EXPECT_NEAR(cell(1, l), shells, 1e-13 * (1 + shells)) << c.what << ", layer " << l;
      sum += cell(1, l);
    }
    double inside = 0;
    for (const double v : sampled(1, c.p0, c.p1, 20000)) inside += v;
    EXPECT_NEAR(sum, inside, 1e-3 * (1 + inside)) << c.what;
  }
}

TEST_F(CylinderMesh, APieceAcrossTheHalfPlanePhiPiGoesFromTheLastSectorToTheFirst) {
  cyl(201, 11, 1, 3, 1, 4, -1, 1, 1);
  layout();
  track({{2 * std::cos(3.0), 2 * std::sin(3.0), 0}, {2 * std::cos(-3.0), 2 * std::sin(-3.0), 0}});
  segment(8);
  const double chord = 4 * std::sin(3.0);
  EXPECT_NEAR(cell(1, 3), chord / 2, 1e-12);
  EXPECT_NEAR(cell(1, 0), chord / 2, 1e-12);
  EXPECT_EQ(cell(1, 1) + cell(1, 2), 0.0) << "the sectors in between are not crossed";
}

TEST_F(CylinderMesh, APiecePassingInsideTheInnerRadiusScoresOnlyInTheShell) {
  cyl(201, 11, 1, 3, 2, 1, 0, 1, 1);
  layout();
  track({{-2.5, 0.5, 0.5}, {2.5, 0.5, 0.5}});
  segment(8);
  const double in = std::sqrt(1 - 0.25), mid = std::sqrt(4 - 0.25);
  EXPECT_NEAR(cell(1, 0), 2 * (mid - in), 1e-12);
  EXPECT_NEAR(cell(1, 1), 2 * (2.5 - mid), 1e-12);
}

TEST_F(CylinderMesh, PiecesAlongTheAxisAtTheRadialLimits) {
  cyl(201, 11, 1, 3, 2, 1, 0, 1, 1);
  layout();
  track({{3, 0, 0.2}, {3, 0, 0.8}});
  segment(8);
  EXPECT_EQ(total(1), 0.0) << "at Rmax";
  track({{0, 1, 0.2}, {0, 1, 0.8}});
  segment(8);
  EXPECT_NEAR(cell(1, 0), 0.6, 1e-12) << "at Rmin, in the innermost shell";
}

TEST_F(CylinderMesh, AMirroredMeshScoresATrackAndItsMirrorImageAlike) {
  cyl(201, 17, 0, 2, 2, 1, 0, 2, 4);
  layout();
  track({{-1.5, 0.2, -1.7}, {0.4, 0.3, 0.6}});
  segment(8);
  std::vector<double> first(8);
  for (int c = 0; c < 8; ++c) first[c] = cell(1, c);
  EXPECT_NEAR(total(1), length(), 1e-12);
  clear(1);
  track({{-1.5, 0.2, 1.7}, {0.4, 0.3, -0.6}});
  segment(8);
  for (int c = 0; c < 8; ++c) EXPECT_NEAR(cell(1, c), first[c], 1e-12) << c;
}

// A step keeps the values of each mesh from one step to the next: a mesh defined again with
// other layers, radius or axis before the set-up of the next run scores the same step on its
// new cells.
TEST_F(CylinderMesh, AStepScoresOnTheMeshOfTheCurrentSetUp) {
  struct Case {
    const char* what;
    double rmax, zhi, ax;
    int nz;
    double layer0, layer1; // what the first two layers then receive
  };
  const Case cases[] = {
      {"layers of 2 cm", 2, 8, 0, 4, 1.0, 0.0},
      {"four layers over 2 cm", 2, 2, 0, 4, 0.0, 0.5},
      {"two layers over 4 cm", 2, 4, 0, 2, 1.0, 0.0},
      {"the axis moved out of reach", 2, 4, 3, 4, 0.0, 0.0},
      {"a radius below the step's", 0.4, 4, 0, 4, 0.0, 0.0},
  };
  const auto step = [] {
    clear(1);
    track({{0.5, 0, 0.5}, {0.5, 0, 1.5}});
    segment(8);
  };
  for (const Case& c : cases) {
    fresh_binnings();
    cyl(201, 11, 0, 2, 1, 1, 0, 4, 4);
    layout();
    step();
    EXPECT_NEAR(cell(1, 0), 0.5, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), 0.5, 1e-12) << c.what;
    fresh_binnings();
    cyl(201, 11, 0, c.rmax, 1, 1, 0, c.zhi, c.nz, c.ax);
    layout();
    step();
    EXPECT_NEAR(cell(1, 0), c.layer0, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), c.layer1, 1e-12) << c.what;
  }
}

TEST_F(CylinderMesh, ATrackWithoutPiecesEndsTheRun) {
  cyl(201, 11, 0, 2, 2, 1, 0, 2, 4);
  layout();
  trackr.ntrack = 0;
  const auto o = test::run([] { usrstb(8, 0.5, 0.5, 0.5, 3, 1.0, 121, 2, 0.1); });
  EXPECT_TRUE(o.stopped && o.status != 0);
  EXPECT_EQ(test::drain(11), test::abort_lines("USRSCO", "RZ-NTRACK"));
}

} // namespace
} // namespace voran
