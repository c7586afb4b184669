// Fixture of the parton-level routines of the photon/hadron generator: fresh records, the set-up
// without cards, the sea flavours initialised, and helpers to register particles and to compare
// counts with expected shares.
#pragma once
#include <cmath>
#include <vector>

#include "photohadron/partons.hpp"
#include "photohadron_support.hpp"
#include "records/pockin.hpp"
#include "records/pogcms.hpp"
#include "records/point3.hpp"
#include "records/popcms.hpp"

namespace voran::test {

struct PartonsTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    pockin = Pockin();
    pogcms = Pogcms();
    popcms = Popcms();
    point3 = Point3();
    int f1 = 0, f2 = 0;
    wkt_seafla(-1, f1, f2, 0.0);
  }
  // Registers a particle of PDG code `pdg` with momentum (px, py, pz) and energy e; returns its
  // record position.
  static int add(int pdg, double px, double py, double pz, double e, int isth = 1) {
    int idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
    wkt_regpar(isth, pdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // A particle of code `pdg` and mass m moving along z with momentum pz.
  static int add_moving(int pdg, double m, double pz) {
    return add(pdg, 0, 0, pz, std::sqrt(m * m + pz * pz));
  }
};

// Pearson chi-square of counts against expected shares (shares need not be normalised).
inline double chi_square(const std::vector<long>& counts, const std::vector<double>& shares) {
  long n = 0;
  double s = 0;
  for (long c : counts) n += c;
  for (double w : shares) s += w;
  double chi2 = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    const double e = n * shares[i] / s;
    chi2 += (counts[i] - e) * (counts[i] - e) / e;
  }
  return chi2;
}

} // namespace voran::test
