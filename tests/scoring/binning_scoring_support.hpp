// Fixture of the tests of scoring into binnings: binnings defined by their cards and laid out,
// a track or a point event handed to the scoring entries, and the cells read back from the
// storage pool.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "records/mulbou.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/uscsav.hpp"
#include "scoring/binning_support.hpp"
#include "scoring/scoring_entries.hpp"

namespace voran::test {

struct Point {
  double x, y, z;
};

class MeshScoringTest : public BinningTest {
protected:
  static constexpr long kDensityArea = 600000; // 4-byte word of the region density factors
  static constexpr int kRegions = 30;
  static constexpr int kDense = 11;    // material of density 2 (regions 1..20)
  static constexpr int kNoDensity = 6; // material without density (regions 21..30)

  void SetUp() override {
    BinningTest::SetUp();
    trackr = Trackr{};
    trackr.iprodc = 1;
    trackr.wscrng = 1;
    trackr.jtrack = 1;
    uscsav = Uscsav{};
    scohlp = Scohlp{};
    scexfl = Scexfl{};
    rdcycm.lrddcy = rdcycm.lardcy = false;
    rsnccm = Rsnccm{};
    mulbou.lbndrx = false;
    qvzmat.nregs = kRegions;
    for (int r = 1; r <= kRegions; ++r) qvzmat.medqvz(r, 1) = r <= 20 ? kDense : kNoDensity;
    qvzmat.rho(kDense) = 2.0;
    qvzmat.rho(kNoDensity) = 0.0;
    addrcm.krfbgn = kDensityArea;
    for (int r = 1; r <= kRegions; ++r) {
      blnkcm.dset(kDensityArea / 2 + 2L * r - 1, 1.0);
      blnkcm.dset(kDensityArea / 2 + 2L * r, 1.0);
    }
  }
  void TearDown() override {
    blnkcm.zero_words(kDensityArea + 1, kDensityArea + 4 * kRegions + 4);
    BinningTest::TearDown();
  }

  // Lays the binnings defined so far out in the pool (the listing lines are dropped).
  static void layout() {
    usbset();
    drain(11);
  }

  // Cell k (counted from 0, first coordinate fastest) of binning nb.
  static double cell(int nb, long k) {
    const long w = usrbn.kbusbn(nb) + k;
    return usrbn.lsngbn(nb) ? double(blnkcm.fget(w)) : blnkcm.dget(w);
  }
  static double cell(int nb, int i, int j, int k) {
    return cell(nb, (long(k) * usrbn.nybin(nb) + j) * usrbn.nxbin(nb) + i);
  }
  static double total(int nb) {
    const long n = long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb);
    double s = 0;
    for (long k = 0; k < n; ++k) s += cell(nb, k);
    return s;
  }

  // The track of a step through the given points; deposits (without weight) per piece, or
  // none (mtrack 0).
  static void track(std::initializer_list<Point> points, std::vector<double> deposits = {}) {
    Trackr& t = trackr;
    t.ntrack = int(points.size()) - 1;
    int i = 0;
    double length = 0;
    for (const Point& p : points) {
      t.xtrack(i) = p.x;
      t.ytrack(i) = p.y;
      t.ztrack(i) = p.z;
      if (i > 0) {
        const double dx = p.x - t.xtrack(i - 1), dy = p.y - t.ytrack(i - 1),
                     dz = p.z - t.ztrack(i - 1);
        t.ttrack(i) = std::sqrt(dx * dx + dy * dy + dz * dz);
        length += t.ttrack(i);
      }
      ++i;
    }
    t.ctrack = length;
    t.mtrack = int(deposits.size());
    for (int k = 1; k <= t.mtrack; ++k) t.dtrack(k) = deposits[k - 1];
  }
  static double length() {
    double s = 0;
    for (int i = 1; i <= trackr.ntrack; ++i) s += trackr.ttrack(i);
    return s;
  }
  // A track-length call for particle ij over the current track with weight 1.
  static void segment(int ij, double ekin = 0.1, int llo = 2) {
    const Trackr& t = trackr;
    usrstb(ij, t.xtrack(0), t.ytrack(0), t.ztrack(0), 3, length(), 121, llo, ekin);
  }
  // A deposit of energy e (with weight 1) by ij at a point, with no track.
  static void deposit(int ij, Point p, double e, int mreg = 3) {
    trackr.ntrack = trackr.mtrack = 0;
    usrsco(ij, p.x, p.y, p.z, mreg, e, 131, 2, e);
  }

  Saved<Trackr> t_{trackr};
  Saved<Uscsav> u_{uscsav};
  Saved<Scohlp> h_{scohlp};
  Saved<Scexfl> e_{scexfl};
  Saved<Rdcycm> r_{rdcycm};
  Saved<Rsnccm> n_{rsnccm};
  Saved<Mulbou> m_{mulbou};
  Saved<Qvzmat> q_{qvzmat};
};

} // namespace voran::test
