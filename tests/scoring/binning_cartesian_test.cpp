// Cartesian meshes: steps spread along their track by length or by deposit, the clipping of
// pieces to the box, the walk from cell to cell, and mirrored meshes.
#include <cmath>
#include <random>

#include "scoring/binning_scoring_support.hpp"

namespace voran {
namespace {

using test::MeshScoringTest;
using test::Point;

class CartesianStep : public MeshScoringTest {
protected:
  // A binning of quantity q and type t over lo..hi with the given cells per coordinate.
  static void mesh3(int q, int t, Point lo, Point hi, int nx, int ny, int nz) {
    usr({double(t), double(q), 11, hi.x, hi.y, hi.z}, "MESH");
    usr({lo.x, lo.y, lo.z, double(nx), double(ny), double(nz)}, "&");
  }
  // Length of the segment p0-p1 inside each cell of binning nb, by sampling many points.
  static std::vector<double> sampled(int nb, Point p0, Point p1, int samples = 200000) {
    const Usrbn& b = usrbn;
    std::vector<double> out(long(b.nxbin(nb)) * b.nybin(nb) * b.nzbin(nb), 0.0);
    const double len = std::hypot(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    for (int k = 0; k < samples; ++k) {
      const double f = (k + 0.5) / samples;
      const double x = p0.x + f * (p1.x - p0.x), y = p0.y + f * (p1.y - p0.y),
                   z = p0.z + f * (p1.z - p0.z);
      if (x < b.xlow(nb) || x >= b.xhigh(nb) || y < b.ylow(nb) || y >= b.yhigh(nb) ||
          z < b.zlow(nb) || z >= b.zhigh(nb))
        continue;
      const int i = int((x - b.xlow(nb)) / b.dxusbn(nb)), j = int((y - b.ylow(nb)) / b.dyusbn(nb)),
                l = int((z - b.zlow(nb)) / b.dzusbn(nb));
      out[(long(l) * b.nybin(nb) + j) * b.nxbin(nb) + i] += len / samples;
    }
    return out;
  }
};

TEST_F(CartesianStep, APieceIsSharedByTheLengthInEachCell) {
  mesh3(201, 10, {0, 0, 0}, {3, 1, 1}, 3, 1, 1);
  layout();
  trackr.ntrack = 1;
  trackr.mtrack = 0;
  trackr.xtrack(0) = 0.5, trackr.ytrack(0) = 0.5, trackr.ztrack(0) = 0.5;
  trackr.xtrack(1) = 2.5, trackr.ytrack(1) = 0.5, trackr.ztrack(1) = 0.5;
  trackr.ttrack(1) = 2;
  usrstb(8, 1.5, 0.5, 0.5, 3, 2.0, 1001, 2, 0.1);
  EXPECT_EQ(cell(1, 0), 0.5);
  EXPECT_EQ(cell(1, 1), 1.0);
  EXPECT_EQ(cell(1, 2), 0.5);
}

// Random pieces through a 5 x 4 x 3 mesh, partly outside it: each cell receives the length of
// the piece inside it.
TEST_F(CartesianStep, CellsReceiveTheLengthOfTheTrackInsideThem) {
  mesh3(201, 10, {-1, 0, 2}, {4, 2, 5}, 5, 4, 3);
  layout();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(-2, 5), y(-1, 3), z(1, 6);
  for (int k = 0; k < 20; ++k) {
    const Point p0{x(rng), y(rng), z(rng)}, p1{x(rng), y(rng), z(rng)};
    blnkcm.zero_words(2 * usrbn.kbusbn(1) - 1, 2 * (usrbn.kbusbn(1) + 60));
    track({p0, p1});
    segment(8);
    const auto want = sampled(1, p0, p1);
    for (int c = 0; c < 60; ++c) EXPECT_NEAR(cell(1, c), want[c], 1e-4) << "piece " << k;
  }
}

// A mesh binned along one coordinate only walks a piece lying inside it across the other two
// from its range along that coordinate alone; the cells receive what the walk through the same
// box binned also across (the cells of a layer summed) gives them, to rounding. Random tracks of
// three pieces, inside, leaving across the unbinned coordinates and missing the box.
TEST_F(CartesianStep, AOneDimensionalMeshScoresAsTheWalkThroughThreeCoordinates) {
  const struct {
    int nx, ny, nz; // the one-dimensional mesh
    int bx, by, bz; // the same box binned across too
    int along;      // coordinate of the bins
  } cases[] = {{1, 1, 6, 3, 2, 6, 2}, {7, 1, 1, 7, 3, 2, 0}, {1, 5, 1, 2, 5, 1, 1}};
  for (const auto& c : cases) {
    mesh3(201, 10, {-1, 0, 2}, {4, 2, 5}, c.nx, c.ny, c.nz);
    mesh3(201, 10, {-1, 0, 2}, {4, 2, 5}, c.bx, c.by, c.bz);
  }
  layout();
  const double lo[3] = {-1, 0, 2}, hi[3] = {4, 2, 5};
  const auto at = [&](double f, int axis) { return lo[axis] + f * (hi[axis] - lo[axis]); };
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> inside(0.05, 0.95), wide(-0.3, 1.3);
  for (int m = 0; m < 3; ++m) {
    const auto& c = cases[m];
    const int line = 2 * m + 1, full = 2 * m + 2;
    for (int k = 0; k < 40; ++k) {
      for (int nb = 1; nb <= 6; ++nb)
        blnkcm.zero_words(
            2 * usrbn.kbusbn(nb) - 1,
            2 * (usrbn.kbusbn(nb) + long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb)));
      std::vector<Point> p;
      for (int q = 0; q < 4; ++q) {
        double f[3];
        for (int a = 0; a < 3; ++a) f[a] = a == c.along || k % 4 == 3 ? wide(rng) : inside(rng);
        p.push_back({at(f[0], 0), at(f[1], 1), at(f[2], 2)});
      }
      track({p[0], p[1], p[2], p[3]});
      segment(8);
      const int n = c.nx * c.ny * c.nz;
      std::vector<double> summed(n, 0.0);
      for (int i = 0; i < c.bx; ++i)
        for (int j = 0; j < c.by; ++j)
          for (int l = 0; l < c.bz; ++l) {
            const int bin = c.along == 0 ? i : c.along == 1 ? j : l;
            summed[bin] += cell(full, i, j, l);
          }
      for (int b = 0; b < n; ++b)
        EXPECT_NEAR(cell(line, b), summed[b], 1e-12 * (1 + summed[b]))
            << "mesh " << m << " track " << k << " bin " << b;
    }
  }
}

// The same comparison on chosen steps of a mesh binned along z (five layers of 1 cm over
// z = 0..5, x and y in -1..1): along and against the axis, across it inside a layer and on a
// plane between layers, starting and ending on planes and on the faces of the box, entering
// and leaving through the z faces, leaving across the unbinned coordinates, and missing it.
TEST_F(CartesianStep, AOneDimensionalMeshScoresChosenStepsAsTheGeneralWalk) {
  mesh3(201, 10, {-1, -1, 0}, {1, 1, 5}, 1, 1, 5);
  mesh3(201, 10, {-1, -1, 0}, {1, 1, 5}, 2, 3, 5); // binned across too: the general walk
  layout();
  const struct {
    const char* what;
    Point p0, p1;
  } steps[] = {
      {"along, plane to plane", {0.1, 0.2, 1}, {0.1, 0.2, 3}},
      {"along, inside one layer", {0.1, 0.2, 2.2}, {0.1, 0.2, 2.7}},
      {"against, inside", {-0.3, 0.4, 4.5}, {-0.3, 0.4, 0.5}},
      {"against, plane to plane", {0.3, -0.4, 4}, {0.3, -0.4, 2}},
      {"oblique, face to face", {-0.9, -0.9, 0}, {0.9, 0.8, 5}},
      {"oblique against, face to face", {0.9, 0.8, 5}, {-0.9, -0.9, 0}},
      {"across, inside a layer", {-0.5, 0.1, 2.5}, {0.5, -0.6, 2.5}},
      {"across, on a plane", {-0.5, 0.1, 2}, {0.5, -0.6, 2}},
      {"across, on the lower face", {-0.5, 0.1, 0}, {0.5, 0.1, 0}},
      {"across, on the upper face", {-0.5, 0.1, 5}, {0.5, 0.1, 5}},
      {"entering through the lower face", {0.2, 0.2, -1.5}, {0.1, 0.3, 2.5}},
      {"leaving through the upper face", {0.2, 0.2, 3.5}, {0.4, 0.1, 7}},
      {"through the whole box", {0.1, -0.1, -2}, {-0.1, 0.1, 8}},
      {"leaving across x", {0.5, 0.0, 1.5}, {1.5, 0.0, 3.5}},
      {"entering across y, on a plane", {0.0, -2.0, 1.0}, {0.0, 0.5, 4.0}},
      {"beside the box", {1.5, 0.0, 1.0}, {1.5, 0.0, 4.0}},
      {"above the box", {0.0, 0.0, 6.0}, {0.0, 0.0, 8.0}},
      {"below the box, against", {0.0, 0.0, -0.5}, {0.0, 0.0, -3.0}},
  };
  for (const auto& c : steps) {
    for (int nb = 1; nb <= 2; ++nb)
      blnkcm.zero_words(
          2 * usrbn.kbusbn(nb) - 1,
          2 * (usrbn.kbusbn(nb) + long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb)));
    track({c.p0, c.p1});
    segment(8);
    double sum = 0;
    for (int l = 0; l < 5; ++l) {
      double layer = 0;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) layer += cell(2, i, j, l);
      EXPECT_NEAR(cell(1, l), layer, 1e-13 * (1 + layer)) << c.what << ", layer " << l;
      sum += cell(1, l);
    }
    // What falls inside the box, found by sampling the step.
    double inside = 0;
    for (const double v : sampled(1, c.p0, c.p1, 20000)) inside += v;
    EXPECT_NEAR(sum, inside, 1e-3 * (1 + inside)) << c.what;
  }
}

// A deposit step that nothing weights, quenches, filters or moves takes the direct path of a
// mesh binned along one coordinate; a user deposit weight (of one) sends the same step through
// the general path. Both give every cell the same amount to the last bit: random tracks of
// three pieces inside, across and beside the column of each mesh, shared by deposit and by
// length.
TEST_F(CartesianStep, DirectAndGeneralPathsGiveTheSameCells) {
  mesh3(208, 10, {-1, 0, 2}, {4, 2, 5}, 1, 1, 6);
  mesh3(208, 10, {-1, 0, 2}, {4, 2, 5}, 7, 1, 1);
  mesh3(208, 10, {-1, 0, 2}, {4, 2, 5}, 1, 5, 1);
  layout();
  trackr.wscrng = 0.7;
  const auto cells = [] {
    std::vector<double> v;
    for (int nb = 1; nb <= 3; ++nb)
      for (long c = 0; c < long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb); ++c)
        v.push_back(cell(nb, c));
    return v;
  };
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> x(-2, 5), y(-1, 3), z(1, 6), e(0.1, 2.0);
  int scored = 0;
  for (int k = 0; k < 60; ++k) {
    Point p[4];
    for (Point& q : p) q = {x(rng), y(rng), z(rng)};
    // Three deposits: shared by deposit; one: by length.
    const std::vector<double> dep =
        k % 2 ? std::vector<double>{e(rng), e(rng), e(rng)} : std::vector<double>{e(rng)};
    std::vector<double> got[2];
    for (int general = 0; general < 2; ++general) {
      scexfl.lufdeo = general;
      for (int nb = 1; nb <= 3; ++nb)
        blnkcm.zero_words(2 * usrbn.kbusbn(nb) - 1, 2 * (usrbn.kbusbn(nb) + 7));
      track({p[0], p[1], p[2], p[3]}, dep);
      usrsco(208, p[1].x, p[1].y, p[1].z, 3, 1.5, 131, 2, 1.5);
      got[general] = cells();
    }
    for (std::size_t c = 0; c < got[0].size(); ++c) {
      EXPECT_EQ(got[0][c], got[1][c]) << "track " << k << " cell " << c;
      scored += got[0][c] != 0;
    }
  }
  EXPECT_GT(scored, 60) << "the tracks reach the cells";
}

TEST_F(CartesianStep, PiecesEndingOnPlanesGiveNothingBeyondThem) {
  mesh3(201, 10, {0, 0, 0}, {3, 1, 1}, 3, 1, 1);
  layout();
  track({{0.5, 0.5, 0.5}, {2.0, 0.5, 0.5}});
  segment(8);
  EXPECT_EQ(cell(1, 2), 0.0) << "the piece ends on the plane x = 2";
  EXPECT_DOUBLE_EQ(cell(1, 1), 1.0);
  track({{2.5, 0.5, 0.5}, {3.0, 0.5, 0.5}});
  segment(8);
  EXPECT_DOUBLE_EQ(cell(1, 2), 0.5) << "up to the upper limit, in the last cell";
  EXPECT_DOUBLE_EQ(total(1), 2.0);
  // Pieces lying in the upper and the lower z plane.
  track({{0.5, 0.5, 1.0}, {2.5, 0.5, 1.0}});
  segment(8);
  EXPECT_DOUBLE_EQ(total(1), 2.0);
  track({{0.5, 0.5, 0.0}, {1.5, 0.5, 0.0}});
  segment(8);
  EXPECT_DOUBLE_EQ(cell(1, 0), 1.0);
  EXPECT_DOUBLE_EQ(cell(1, 1), 1.5);
}

TEST_F(CartesianStep, APieceThroughACornerStepsInZFirst) {
  mesh3(201, 10, {0, 0, 0}, {2, 1, 2}, 2, 1, 2);
  layout();
  track({{0.5, 0.5, 0.5}, {1.5, 0.5, 1.5}});
  segment(8);
  const double half = std::sqrt(2.0) / 2;
  EXPECT_NEAR(cell(1, 0, 0, 0), half, 1e-12);
  EXPECT_NEAR(cell(1, 1, 0, 1), half, 1e-12);
  EXPECT_NEAR(cell(1, 0, 0, 1), 0.0, 1e-12) << "the cell above the corner is only touched";
  EXPECT_EQ(cell(1, 1, 0, 0), 0.0) << "the cell beside the corner is never entered";
}

TEST_F(CartesianStep, LengthAndDepositApportioning) {
  mesh3(208, 10, {0, 0, 0}, {4, 1, 1}, 4, 1, 1);
  layout();
  // Three pieces of 1, 2 and 1 cm with fewer deposit points than pieces: by length.
  track({{0, 0.5, 0.5}, {1, 0.5, 0.5}, {3, 0.5, 0.5}, {4, 0.5, 0.5}}, {8.0});
  usrsco(208, 2, 0.5, 0.5, 3, 8.0, 131, 2, 8.0);
  for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(cell(1, c), 2.0) << c;
  // Each piece with its own deposit: the deposits go where they were made, weighted.
  blnkcm.zero_words(2 * usrbn.kbusbn(1) - 1, 2 * (usrbn.kbusbn(1) + 4));
  trackr.wscrng = 0.5;
  track({{0, 0.5, 0.5}, {1, 0.5, 0.5}, {3, 0.5, 0.5}, {4, 0.5, 0.5}}, {2.0, 0.0, 6.0});
  usrsco(208, 2, 0.5, 0.5, 3, 4.0, 131, 2, 4.0);
  EXPECT_DOUBLE_EQ(cell(1, 0), 1.0);
  EXPECT_EQ(cell(1, 1), 0.0) << "a piece that deposited nothing";
  EXPECT_EQ(cell(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(cell(1, 3), 3.0);
  // A deposit at one point (no deposit along the track) is scored at the point.
  track({{0, 0.5, 0.5}, {4, 0.5, 0.5}});
  usrsco(208, 1.5, 0.5, 0.5, 3, 1.0, 131, 2, 1.0);
  EXPECT_DOUBLE_EQ(cell(1, 1), 1.0);
}

TEST_F(CartesianStep, MomentumIsSpreadWithTheMomentumOfEachPiece) {
  mesh3(231, 10, {0, 0, 0}, {2, 1, 1}, 2, 1, 1);
  layout();
  track({{0, 0.5, 0.5}, {1, 0.5, 0.5}, {2, 0.5, 0.5}}, {0.1, 0.1});
  trackr.dptrck(1, 1) = 1.0;
  trackr.dptrck(1, 2) = -3.0;
  usrsmb(231, 1, 0.5, 0.5, 3, -2.0, 131, 2, -2.0);
  EXPECT_DOUBLE_EQ(cell(1, 0), 1.0);
  EXPECT_DOUBLE_EQ(cell(1, 1), -3.0);
}

TEST_F(CartesianStep, AMirroredMeshScoresATrackAndItsMirrorImageAlike) {
  mesh3(201, 13, {0, 0, 0}, {3, 1, 1}, 6, 1, 1);
  layout();
  track({{-2.2, 0.5, 0.5}, {0.3, 0.5, 0.5}, {1.1, 0.5, 0.4}});
  segment(8);
  std::vector<double> first(6);
  for (int c = 0; c < 6; ++c) first[c] = cell(1, c);
  EXPECT_NEAR(total(1), length(), 1e-12) << "every part of the track lies in |x| < 3";
  blnkcm.zero_words(2 * usrbn.kbusbn(1) - 1, 2 * (usrbn.kbusbn(1) + 6));
  track({{2.2, 0.5, 0.5}, {-0.3, 0.5, 0.5}, {-1.1, 0.5, 0.4}});
  segment(8);
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(cell(1, c), first[c], 1e-12) << c;
  EXPECT_NEAR(first[4], 0.2, 1e-12) << "x in 2..2.2: the mirror image of -2.2..-2";
}

// A step keeps the values of each mesh from one step to the next: a mesh whose cells, limits or
// type change before the set-up of the next run scores the same step on its new cells.
TEST_F(CartesianStep, AStepScoresOnTheMeshOfTheCurrentSetUp) {
  struct Case {
    const char* what;
    void (*change)();
    double cell0, cell1; // what the first two cells then receive
  };
  const Case cases[] = {
      {"cells of 2 cm", [] { usrbn.zhigh(1) = 12; }, 1.5, 0.0},
      {"two cells over 8 cm", [] { usrbn.nzbin(1) = 2; }, 1.5, 0.0},
      {"cells along x as well", [] { usrbn.nxbin(1) = 2; }, 0.0, 0.5},
      {"x limits that miss the step", [] { usrbn.xlow(1) = 0.6; }, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    fresh_binnings();
    mesh3(201, 10, {0, 0, -4}, {1, 1, 4}, 1, 1, 8);
    layout();
    const auto step = [] {
      track({{0.5, 0.5, -3.5}, {0.5, 0.5, -2.0}});
      segment(8);
    };
    blnkcm.zero_words(2 * usrbn.kbusbn(1) - 1, 2 * (usrbn.kbusbn(1) + 16));
    step();
    EXPECT_NEAR(cell(1, 0), 0.5, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), 1.0, 1e-12) << c.what;
    c.change();
    layout();
    blnkcm.zero_words(2 * usrbn.kbusbn(1) - 1, 2 * (usrbn.kbusbn(1) + 16));
    step();
    EXPECT_NEAR(cell(1, 0), c.cell0, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), c.cell1, 1e-12) << c.what;
  }
}

// An energy deposit spread along its step takes the direct path of a single energy mesh, whose
// walk and cell storage are kept from one deposit to the next: a mesh binned along another
// coordinate, across as well or in single precision at the set-up of the next run scores the
// same deposit on its new cells.
TEST_F(CartesianStep, ADepositScoresOnTheMeshOfTheCurrentSetUp) {
  struct Case {
    const char* what;
    void (*change)();
    double cell0, cell1; // what the first two cells then receive
  };
  const Case cases[] = {
      {"binned along x alone", [] { usrbn.nxbin(1) = 2, usrbn.nzbin(1) = 1; }, 0.0, 1.5},
      {"cells along x as well", [] { usrbn.nxbin(1) = 2; }, 0.0, 0.5},
      {"single precision", [] { usrbn.lsngbn(1) = true; }, 0.5, 1.0},
  };
  const auto clear = [] {
    for (long k = 0; k < 16; ++k) {
      const long w = usrbn.kbusbn(1) + k;
      if (usrbn.lsngbn(1))
        blnkcm.fset(w, 0.0f);
      else
        blnkcm.dset(w, 0.0);
    }
  };
  // 1.5 GeV lost along a piece of 1.5 cm, shared by the length of the piece in each cell.
  const auto step = [] {
    track({{0.5, 0.5, -3.5}, {0.5, 0.5, -2.0}}, {1.5});
    usrsco(208, 0.5, 0.5, -2.75, 3, 1.5, 131, 2, 1.5);
  };
  for (const Case& c : cases) {
    fresh_binnings();
    mesh3(208, 10, {0, 0, -4}, {1, 1, 4}, 1, 1, 8);
    layout();
    clear();
    step();
    EXPECT_NEAR(cell(1, 0), 0.5, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), 1.0, 1e-12) << c.what;
    c.change();
    layout();
    clear();
    step();
    EXPECT_NEAR(cell(1, 0), c.cell0, 1e-12) << c.what;
    EXPECT_NEAR(cell(1, 1), c.cell1, 1e-12) << c.what;
  }
}

TEST_F(CartesianStep, ATrackWithoutPiecesEndsTheRun) {
  mesh3(201, 10, {0, 0, 0}, {3, 1, 1}, 3, 1, 1);
  layout();
  trackr.ntrack = 0;
  const auto o = test::run([] { usrstb(8, 0.5, 0.5, 0.5, 3, 1.0, 121, 2, 0.1); });
  EXPECT_TRUE(o.stopped && o.status != 0);
  EXPECT_EQ(test::drain(11), test::abort_lines("USRSCO", "NTRACK=<0"));
}

} // namespace
} // namespace voran
