// Fixture of the decay tests: fresh particle tables, an empty genstk, biasing switched off, and
// helpers that sum the products' four-momenta.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "decay/decays.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/dcdrbs.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class DecayTest : public TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    chanwt();
    ampart_reset();
    genstk.np = 0;
    genstk.np0 = 0;
    dcdrbs = Dcdrbs{};
    dcayev_reset();
  }
  void TearDown() override {
    reset_particle_tables();
    ampart_reset();
    TempDirTest::TearDown();
  }

  struct Sum {
    double e = 0, px = 0, py = 0, pz = 0;
  };
  // Total energy and momentum of entries from..to of genstk.
  static Sum sum_products(int from, int to) {
    Sum s;
    for (int i = from; i <= to; ++i) {
      const int k = genstk.kpart(i);
      const double p = genstk.plr(i);
      s.e += genstk.tki(i) + paprop.am(k);
      s.px += p * genstk.cxr(i);
      s.py += p * genstk.cyr(i);
      s.pz += p * genstk.czr(i);
    }
    return s;
  }

  Saved<Genstk> saved_gs_{genstk};
  Saved<Dcdrbs> saved_db_{dcdrbs};
};

} // namespace voran::test
