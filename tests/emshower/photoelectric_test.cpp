// Atomic de-excitation, photoelectric absorption and the tabulated-inverse sampler.
#include "emshower/photoelectric.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "emshower/atomic_deexcitation.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/photel_data.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

double binding(int iz, int id) {
  const double z = fluoxr.ziedge(fluoxr.nflndx(3, iz - 1) + id);
  return fluoxr.ehydro * z * z;
}
int nshells(int iz) { return fluoxr.nflndx(3, iz) - fluoxr.nflndx(3, iz - 1); }

class Deexcitation : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    const test::Outcome o = test::run([] { fluoin(); });
    ASSERT_FALSE(o.stopped) << o.message;
    test::drain(iounit::lunout);
    fl64in(4711, 1234, 0, 0);
  }
  test::Saved<Fluoxr> flu_{fluoxr};
  test::Saved<Chfluo> chf_{chfluo};
  test::Saved<Addrcm> adr_{addrcm};
  test::Saved<Rm64cm> rnd_{rm64cm};
};

struct Products {
  std::array<double, 4> energ{-7, -7, -7, -7}; // -7: not written
  double eresid = 0;
  int nxray = 0, nauger = 0;
};
Products relax(int iz, int id, double flpcut, double flecut, int room = 3) {
  Products p;
  fldeex(iz, id, flpcut, flecut, p.energ.data(), p.eresid, p.nxray, p.nauger, room);
  return p;
}

// Every element and shell: the residual energy plus the X-ray energies plus the Auger kinetic
// energies is the binding energy of the first vacancy; at most three products, all above the
// cuts, X-rays first.
TEST_F(Deexcitation, EnergyBalanceOverEveryElementAndShell) {
  struct Cuts {
    double flpcut, flecut;
  };
  int emitted = 0;
  for (const Cuts c : {Cuts{1e-9, kMe + 1e-9}, Cuts{1e-3, kMe + 1e-2}}) {
    for (int iz = 1; iz <= 100; ++iz) {
      for (int id = 1; id <= nshells(iz); ++id) {
        for (int rep = 0; rep < 8; ++rep) {
          const Products p = relax(iz, id, c.flpcut, c.flecut);
          SCOPED_TRACE(testing::Message() << "Z " << iz << " shell " << id);
          ASSERT_LE(p.nxray + p.nauger, 3);
          ASSERT_LE(p.nauger, 1);
          double sum = p.eresid;
          for (int k = 0; k < p.nxray; ++k) {
            EXPECT_GT(p.energ[k], c.flpcut);
            sum += p.energ[k];
          }
          for (int k = p.nxray; k < p.nxray + p.nauger; ++k) {
            EXPECT_GT(p.energ[k], c.flecut);
            sum += p.energ[k] - kMe;
          }
          emitted += p.nxray + p.nauger;
          const double eb = binding(iz, id);
          ASSERT_NEAR(sum, eb, 1e-10 * eb);
          EXPECT_GE(p.eresid, -1e-15 * eb);
        }
      }
    }
  }
  EXPECT_GT(emitted, 10000);
}

TEST_F(Deexcitation, CutsRoomAndLastKLine) {
  Fluoxr& f = fluoxr;
  const int iz = 82;
  // A vacancy bound below both cuts emits nothing.
  const double ek = binding(iz, 1);
  Products p = relax(iz, 1, 2 * ek, kMe + 2 * ek);
  EXPECT_EQ(p.nxray + p.nauger, 0);
  EXPECT_EQ(p.eresid, ek);
  EXPECT_EQ(p.energ[0], -7);
  // Always radiative with the first K line; an X-ray exactly at the photon cut stays.
  f.flyldk(iz) = 1;
  for (int ix = 1; ix <= 8; ++ix) f.brrkxl(ix, iz) = 1;
  const double line1 = ek - binding(iz, f.ktoxtr(1));
  p = relax(iz, 1, line1, kMe + 1e-9);
  for (int k = 0; k < p.nxray; ++k) EXPECT_NE(p.energ[k], line1);
  p = relax(iz, 1, 1e-9, kMe + 1e-9);
  ASSERT_GE(p.nxray, 1);
  EXPECT_EQ(p.energ[0], line1);
  // No room: nothing is written and the whole binding energy stays; one entry of room takes the
  // K X-ray and leaves the rest in eresid.
  p = relax(iz, 1, 1e-9, kMe + 1e-9, 0);
  EXPECT_EQ(p.nxray + p.nauger, 0);
  EXPECT_EQ(p.eresid, ek);
  EXPECT_EQ(p.energ[0], -7);
  p = relax(iz, 1, 1e-9, kMe + 1e-9, 1);
  EXPECT_EQ(p.nxray, 1);
  EXPECT_EQ(p.nauger, 0);
  EXPECT_EQ(p.energ[1], -7);
  EXPECT_NEAR(p.eresid, ek - line1, 1e-12 * ek);
  // Cumulative K ratios ending below 1: a number at or above the last one takes line 8.
  for (int ix = 1; ix <= 8; ++ix) f.brrkxl(ix, iz) = 0.5;
  const double line8 = ek - binding(iz, f.ktoxtr(8));
  int n1 = 0, n8 = 0;
  for (int rep = 0; rep < 400; ++rep) {
    p = relax(iz, 1, 1e-9, kMe + 1e-9);
    ASSERT_GE(p.nxray, 1);
    if (p.energ[0] == line1) ++n1;
    if (p.energ[0] == line8) ++n8;
  }
  EXPECT_EQ(n1 + n8, 400);
  EXPECT_GT(n1, 150);
  EXPECT_GT(n8, 150);
}

// The tabulated Sauter distribution: the rows the tables are known by, exactly -1 at
// probability 0, the knots at probabilities i/30, and samples against the density (chi-square).
double sauter_density(double beta2, double mu) {
  const double beta = std::sqrt(beta2), gamma = 1 / std::sqrt(1 - beta2);
  const double t = 1 - beta * mu;
  return (1 - mu * mu) / std::pow(t, 4) * (1 + 0.5 * gamma * (gamma - 1) * (gamma - 2) * t);
}

TEST(PhotoelectronAngle, TablesAndSampling) {
  test::Saved<Rm64cm> rnd{rm64cm};
  EXPECT_NEAR(umuphe(1, 1), -0.78104, 5e-6);
  EXPECT_EQ(umuphe(15, 1), 0);
  EXPECT_NEAR(dumphe(15, 1), 0.04444, 5e-6);
  EXPECT_NEAR(umuphe(15, 8), 0.71007, 5e-6);
  EXPECT_NEAR(umuphe(1, 15), 0.7263, 5e-5);
  EXPECT_NEAR(umuphe(15, 15), 0.98172, 5e-6);
  for (int j = 1; j <= 15; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(randig(0.0, &umuphe(0, j), &dumphe(0, j), 1, 1, 30), -1.0);
    double prev = -1;
    for (int i = 1; i < 30; ++i) {
      EXPECT_NEAR(randig(i / 30.0, &umuphe(0, j), &dumphe(0, j), 1, 1, 30), umuphe(i, j), 1e-14);
      EXPECT_GT(umuphe(i, j), prev);
      prev = umuphe(i, j);
    }
  }
  // Chi-square of 40000 samples in 40 bins of equal probability under the density, columns
  // beta^2 = 0.07 (the first bin's power law), 0.49 and 0.98 (peaked forward).
  fl64in(4711, 1234, 0, 0);
  for (const int j : {2, 8, 15}) {
    const double beta2 = 0.07 * (j - 1);
    constexpr int nb = 40, ns = 40000, nf = 400000;
    // Bin edges from the cumulative distribution on a fine grid.
    std::vector<double> cum(nf + 1);
    for (int i = 0; i < nf; ++i) {
      const double a = -1 + 2.0 * i / nf, b = -1 + 2.0 * (i + 1) / nf;
      cum[i + 1] = cum[i] + (b - a) * sauter_density(beta2, 0.5 * (a + b));
    }
    std::vector<double> edge(nb + 1, 1.0);
    edge[0] = -1;
    for (int b = 1, i = 0; b < nb; ++b) {
      while (cum[i + 1] < b * cum[nf] / nb) ++i;
      edge[b] = -1 + 2.0 * (i + 1) / nf;
    }
    std::vector<double> count(nb);
    for (int n = 0; n < ns; ++n) {
      const double mu = randig(flrndm(), &umuphe(0, j), &dumphe(0, j), 1, 1, 30);
      ASSERT_GE(mu, -1);
      ASSERT_LE(mu, 1);
      const int b =
          static_cast<int>(std::upper_bound(edge.begin(), edge.end(), mu) - edge.begin()) - 1;
      count[std::min(nb - 1, std::max(0, b))] += 1;
    }
    double chi2 = 0;
    const double e = static_cast<double>(ns) / nb;
    for (int b = 0; b < nb; ++b) chi2 += (count[b] - e) * (count[b] - e) / e;
    EXPECT_LT(chi2, 39 + 5 * std::sqrt(78.0)) << "beta^2 " << beta2;
  }
}

// A medium of lead with the partial cross sections set so that the photon always opens the K
// shell, and fluorescence data forcing a chain K -> L (X-ray) -> M (X-ray) -> Auger electron.
class Photoabsorption : public Deexcitation {
protected:
  void SetUp() override {
    Deexcitation::SetUp();
    Fluoxr& f = fluoxr;
    wydcmp.ic0wyd(1) = 0;
    wydcmp.iclwyd(1) = 1;
    wydcmp.zetwyd(1) = 82;
    wydcmp.aocmbe(1) = 0.033;
    const int base = f.nflndx(1, 81);
    f.idmin(82) = 1;
    for (int idd = base + 1; idd <= f.nflndx(1, 82); ++idd) f.sgphpa(idd) = 0;
    f.sgphpa(base + 1) = 30;
    sgphea_ = 0.033 * 30;
    f.flyldk(82) = 1;
    for (int ix = 1; ix <= 8; ++ix) f.brrkxl(ix, 82) = 1;
    const int il = f.ktoxtr(1) - 1;
    f.flyldl(il, 82) = 1;
    for (int ix = 1; ix <= 4; ++ix) f.brrlxl(ix, il, 82) = 1;
    wydmat.avekdg(1) = binding(82, 1);
  }
  // A photon of energy k on top of a stack holding np - 1 other entries.
  void photon(double k, int np, bool polarised) {
    Wydstk& w = wydstk;
    w.npwyd = np;
    w.etwyd(np) = w.pmwyd(np) = k;
    const double n = std::sqrt(0.09 + 0.16 + 0.75);
    w.uwyd(np) = 0.3 / n;
    w.vwyd(np) = -0.4 / n;
    w.wwyd(np) = -std::sqrt(0.75) / n;
    w.ichwyd(np) = 0;
    w.llowyd(np) = 4;
    w.wtwyd(np) = 0.25;
    w.irwyd(np) = 7;
    if (polarised) {
      // A unit vector orthogonal to the direction.
      const double a = w.uwyd(np), b = w.vwyd(np), c = w.wwyd(np);
      const double s = std::sqrt(b * b + c * c);
      w.upol(np) = 0;
      w.vpol(np) = c / s;
      w.wpol(np) = -b / s;
      (void)a;
    } else {
      w.upol(np) = -2;
      w.vpol(np) = w.wpol(np) = 0;
    }
    p0_ = {k * w.uwyd(np), k * w.vwyd(np), k * w.wwyd(np)};
  }
  // Momentum of entries from..to plus the recoil, less the photon momentum, and the energy of
  // the products plus the local deposit less the photon energy.
  void expect_conserved(int from, double k) {
    const Wydstk& w = wydstk;
    std::array<double, 3> p{resnuc.pxres, resnuc.pyres, resnuc.pzres};
    double e = wydtrn.edep;
    for (int j = from; j <= w.npwyd; ++j) {
      p[0] += w.uwyd(j) * w.pmwyd(j);
      p[1] += w.vwyd(j) * w.pmwyd(j);
      p[2] += w.wwyd(j) * w.pmwyd(j);
      e += w.etwyd(j) - (w.ichwyd(j) != 0 ? kMe : 0.0);
      EXPECT_NEAR(w.uwyd(j) * w.uwyd(j) + w.vwyd(j) * w.vwyd(j) + w.wwyd(j) * w.wwyd(j), 1, 2e-15);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], p0_[i], 1e-12 * k);
    EXPECT_NEAR(e, k, 1e-12 * k);
  }
  double sgphea_ = 0;
  std::array<double, 3> p0_{};
  test::Saved<Wydstk> stk_{wydstk};
  test::Saved<Wydcmp> cmp_{wydcmp};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Resnuc> res_{resnuc};
  test::Saved<Wydtrn> trn_{wydtrn};
  test::Saved<Wydaux> aux_{wydaux};
};

TEST_F(Photoabsorption, TwoXraysAndAnAugerElectronAboveThePhotoelectron) {
  for (const bool polarised : {false, true}) {
    for (int rep = 0; rep < 50; ++rep) {
      photon(0.5, 10, polarised);
      int iblobe = -1;
      photfl(true, sgphea_, kMe + 1e-6, 1e-6, 1, iblobe);
      ASSERT_EQ(iblobe, 0);
      ASSERT_EQ(photel_nxray(), 2);
      ASSERT_EQ(photel_nauger(), 1);
      const Wydstk& w = wydstk;
      ASSERT_EQ(w.npwyd, 13);
      EXPECT_EQ(w.ichwyd(10), -1);
      EXPECT_EQ(w.ichwyd(11), 0);
      EXPECT_EQ(w.ichwyd(12), 0);
      EXPECT_EQ(w.ichwyd(13), -1); // the Auger electron is the new top
      EXPECT_EQ(resnuc.ichbln, 2);
      EXPECT_NEAR(w.etwyd(10), 0.5 - binding(82, 1) + kMe, 1e-15);
      for (int j = 10; j <= 13; ++j) {
        EXPECT_EQ(w.llowyd(j), 5);
        EXPECT_EQ(w.wtwyd(j), 0.25);
        EXPECT_EQ(w.irwyd(j), 7);
        EXPECT_EQ(w.upol(j), -2);
      }
      expect_conserved(10, 0.5);
    }
  }
}

TEST_F(Photoabsorption, EdgeCases) {
  Wydstk& w = wydstk;
  int iblobe = -1;
  // photo at exactly the medium's K edge: absorbed without an electron.
  const double ek = binding(82, 1);
  photon(ek, 3, false);
  photo(1, kMe + 1e-6, iblobe);
  EXPECT_EQ(iblobe, 1);
  EXPECT_EQ(wydtrn.edep, ek);
  EXPECT_EQ(resnuc.ichbln, 0);
  EXPECT_EQ(w.etwyd(3), 0);
  EXPECT_EQ(w.npwyd, 3);
  EXPECT_NEAR(resnuc.pzres, ek * w.wwyd(3), 1e-18);
  // photo above: the K edge stays on the spot, no products.
  photon(0.3, 3, true);
  photo(1, kMe + 1e-6, iblobe);
  EXPECT_EQ(iblobe, 0);
  EXPECT_EQ(photel_nxray() + photel_nauger(), 0);
  EXPECT_EQ(w.npwyd, 3);
  expect_conserved(3, 0.3);
  // A photoelectron below the electron cut keeps the photon's direction.
  photon(0.3, 3, false);
  const double u = w.uwyd(3);
  photo(1, 1.0, iblobe);
  EXPECT_EQ(w.uwyd(3), u);
  expect_conserved(3, 0.3);
  // Photon at the top of a nearly full stack: one product fits, the rest stays in edep.
  photon(0.5, 99, false);
  photfl(true, sgphea_, kMe + 1e-6, 1e-6, 1, iblobe);
  EXPECT_EQ(w.npwyd, 100);
  EXPECT_EQ(photel_nxray() + photel_nauger(), 1);
  expect_conserved(99, 0.5);
  photon(0.5, 100, false);
  photfl(true, sgphea_, kMe + 1e-6, 1e-6, 1, iblobe);
  EXPECT_EQ(w.npwyd, 100);
  EXPECT_EQ(photel_nxray() + photel_nauger(), 0);
  expect_conserved(100, 0.5);
  // A chosen shell bound above the photon energy absorbs it on the spot.
  test::drain(iounit::lunerr);
  photon(0.9 * ek, 3, false);
  photfl(true, sgphea_, kMe + 1e-6, 1e-6, 1, iblobe);
  EXPECT_EQ(iblobe, 1);
  EXPECT_EQ(wydtrn.edep, 0.9 * ek);
  EXPECT_NE(test::drain(iounit::lunerr).find(" *** PHOTFL: EBINDN, EPRIM, IZETA, ID"),
            std::string::npos);
}

} // namespace
} // namespace voran
