// A small geometry area in the storage pool for the tests of the name services and the region
// input: bodies with names and type codes, regions with names, and the zone tables laid out
// after ma.  The fixture restores the records it changes and clears the pool words it used.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/geometry_area.hpp"
#include "records/blnkcm.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/qvzmat.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

struct StoredBody {
  std::string name;
  int code = 2;                 // stored type code 1..15
  std::vector<double> par = {}; // parameter words (at most 30)
};

class GeometryAreaTest : public TempDirTest {
protected:
  static constexpr long kFirstWord = 100001; // first word of the test area (odd)

  void SetUp() override {
    TempDirTest::SetUp();
    saved_gomloc_ = gomloc;
    saved_gltloc_ = gltloc;
    saved_global_ = global;
    nregs_ = qvzmat.nregs;
    nregcg_ = qvzmat.nregcg;
    gomloc = Gomloc{};
    // The test area starts empty, whatever an earlier test stored in those words of the pool:
    // the words a case does not write are read as zeros.
    blnkcm.zero_words(kFirstWord, kFirstWord + kWords - 1);
  }
  void TearDown() override {
    blnkcm.zero_words(kFirstWord, kFirstWord + kWords - 1);
    gomloc = saved_gomloc_;
    gltloc = saved_gltloc_;
    global = saved_global_;
    qvzmat.nregs = nregs_;
    qvzmat.nregcg = nregcg_;
    TempDirTest::TearDown();
  }

  // Stores the bodies the way the body input does: names and parameters in fpd (each block
  // four words plus its parameter words, at least six), an eight-word record per body in ma.
  // `zone_words` words of ma are left after the body records for the zone data.
  void store_bodies(const std::vector<StoredBody>& bodies, int zone_words) {
    gomloc.kfpd = static_cast<int>(kFirstWord);
    long lfpd = 0;
    for (const auto& b : bodies) lfpd += 4 + std::max<long>(6, b.par.size());
    gomloc.lfpd = static_cast<int>(lfpd);
    gomloc.kma = gomloc.kfpd + 2 * gomloc.lfpd;
    gomloc.numb = static_cast<int>(bodies.size());
    gomloc.ltma = 8 * gomloc.numb + zone_words;
    const PoolInts ma = ma_view();
    const PoolDoubles fpd = fpd_view();
    const PoolNames chfpd = chfpd_view();
    int p = 3;
    for (int k = 1; k <= gomloc.numb; ++k) {
      const StoredBody& b = bodies[k - 1];
      chfpd.set(p - 2, b.name);
      for (std::size_t i = 0; i < b.par.size(); ++i) fpd(p + 2 + static_cast<int>(i)) = b.par[i];
      ma(8 * k - 7) = k;
      ma(8 * k - 5) = b.code;
      ma(8 * k - 1) = p;
      p += 4 + static_cast<int>(std::max<std::size_t>(6, b.par.size()));
    }
  }

  // Lays out the zone and region tables after ma for `nzone` zones and `nreg` regions, with the
  // identity region codes.
  void lay_out(int nzone, int nreg) {
    gomloc.numr = nzone;
    gomloc.irtru = nreg;
    geoarea_layout(nzone, nreg);
    ASSERT_LT(gltloc.klat, kFirstWord + kWords);
    for (int r = 1; r <= nreg; ++r) {
      mriz_view()(r) = r;
      mmiz_view()(r) = r;
    }
  }

  // Names regions 1..names.size() and makes them the regions of the run.
  void name_regions(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
      rgnm_view().set(static_cast<long>(i) + 1, names[i]);
  }

  static constexpr long kWords = 200000;

private:
  Gomloc saved_gomloc_;
  Gltloc saved_gltloc_;
  Global saved_global_;
  int nregs_ = 0, nregcg_ = 0;
};

} // namespace voran::test
