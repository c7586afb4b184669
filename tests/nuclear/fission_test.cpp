#include "nuclear/fission.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "support/fission_by_hand.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::drain;
using test::Saved;

// The listing and error-unit text of a call that must stop the run ("" when it does not stop).
template <typename F>
std::string stop_text(F&& f) {
  const test::Outcome o = test::run(f);
  if (!o.stopped || o.status == 0) return "";
  return drain(iounit::lunout) + drain(iounit::lunerr);
}

class Fission : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    test::load_nuclear_data();
    higfis = Higfis{};
    int izz0 = 0;
    evaprd.exmsev(1) = exmsaz(1, 0, true, izz0); // the neutron, as the evaporation set-up has it
  }
  // Rest energy (MeV, nuclear scale) of (a, z) with excitation u.
  static double rest(int a, int z, double u) {
    int izz0 = 0;
    return a * 931.238906936212 + exmsaz(a, z, true, izz0) + u;
  }
  Saved<Evaflg> ef_{evaflg};
  Saved<Evaprd> ev_{evaprd};
  Saved<Higfis> hf_{higfis};
  const int mode_[2] = {106 + 10000 * 13 + 1000000 + 10000000 * 17, 2};
};

TEST_F(Fission, TransmissionOfOneAndTwoHumps) {
  evaflg.ifssbr = 202;
  // One hump at the top of the barrier: 1/2 for every parity class.
  for (auto [a, z] : {std::pair{238, 92}, {239, 92}, {238, 93}})
    EXPECT_DOUBLE_EQ(fsbrtr(a, z, 6.0, 0.0, 6.0), 0.5) << a << " " << z;
  // Two humps in series, both at their tops (a hump difference too small to move the outer
  // one): 1/2 and 1/2 give 1/4 / (1 - 1/4) = 1/3.
  EXPECT_DOUBLE_EQ(fsbrtr(238, 92, 6.0, 1e-20, 6.0), 1.0 / 3.0);
  // A lower outer hump lets the inner one decide.
  EXPECT_NEAR(fsbrtr(238, 92, 6.0, 2.0, 6.0), 0.5, 1e-10);
  // Deep below the barrier nothing passes; far above everything does; option 0 is open.
  EXPECT_LT(fsbrtr(238, 92, 30.0, 0.0, 5.0), 1.1e-30);
  EXPECT_EQ(fsbrtr(238, 92, 30.0, 1.0, 5.0), 0.0); // both humps closed
  EXPECT_NEAR(fsbrtr(238, 92, 5.0, 0.0, 30.0), 1.0, 1e-15);
  evaflg.ifssbr = 2;
  EXPECT_EQ(fsbrtr(238, 92, 30.0, 0.0, 5.0), 1.0);
}

TEST_F(Fission, BarriersOfKnownNuclei) {
  evaflg.ifssbr = 202;
  double db = -1;
  // Measured barriers: 208-Pb about 27 MeV, 238-U about 6 MeV.  The ground-state correction of
  // the nuclide tables (the droplet model's microscopic energy plus its miss of the measured
  // mass: -13.4 MeV for 208-Pb, -1.7 MeV for 238-U) gives them within a MeV; Cameron's terms
  // alone would leave 24 and 2 MeV.
  EXPECT_NEAR(fssbrr(82, 208, -1e30, db, true), 27.0, 1.0);
  EXPECT_EQ(db, 0.0);
  EXPECT_NEAR(fssbrr(92, 238, -1e30, db, true), 6.0, 1.0);
  EXPECT_NEAR(db, 0.713, 1e-15);
  EXPECT_NEAR(fssbrr(93, 237, -1e30, db, true), fssbrr(93, 237, 0.0, db, false), 1e-12);
  EXPECT_NEAR(db, std::abs(-29.008 + 0.125 * 237), 1e-12);
  // Barriers fall with fissility.
  EXPECT_GT(fssbrr(70, 170, -1e30, db, true), fssbrr(82, 208, -1e30, db, true) - 10.0);
  EXPECT_GT(fssbrr(92, 238, -1e30, db, true), fssbrr(100, 256, -1e30, db, true));
  // Barrier option 1: one hump.
  evaflg.ifssbr = 201;
  fssbrr(92, 238, -1e30, db, true);
  EXPECT_EQ(db, 0.0);
  // Beyond X = 48.5428 the macroscopic part is gone and the arctan term damped.
  evaflg.ifssbr = 202;
  const double b = fssbrr(120, 250, -1e30, db, true);
  EXPECT_LT(std::abs(b), 12.0);
  EXPECT_EQ(db, 0.0);
  evaflg.ifssbr = 0;
  EXPECT_NE(stop_text([&] {
              fssbrr(92, 238, -1e30, db, true);
            }).find("FSSBRR reason OLD FISSION BARRIER NO LONGER IMPLEMENTED"),
            std::string::npos);
}

TEST_F(Fission, ProbabilityAgainstNeutronEmission) {
  evaflg.ifssbr = 202;
  // Actinides: the systematics above 6 MeV, nothing below whatever A.
  EXPECT_NEAR(fprob(92, 238, 20.0, true, mode_), 1.0 / (1.0 + std::pow(10.0, 3.6 * 0.165)), 1e-14);
  EXPECT_EQ(fprob(92, 238, 5.99, true, mode_), 0.0);
  EXPECT_EQ(fprob(107, 270, 20.0, true, mode_), 0.0);
  // Below Z = 88: 0 under the barrier (which fprob records), growing with the excitation above.
  higfis.ebfiss = higfis.dbfiss = -1;
  EXPECT_EQ(fprob(82, 208, 10.0, true, mode_), 0.0);
  EXPECT_NEAR(higfis.ebfiss, fssbrr(82, 208, 0, higfis.dbfiss, true), 1e-12);
  double last = 0.0;
  for (double u : {40.0, 80.0, 150.0}) {
    const double p = fprob(82, 208, u, true, mode_);
    EXPECT_GT(p, last) << u;
    EXPECT_LT(p, 1.0) << u;
    last = p;
  }
  // Lighter nuclei fission far less at the same excitation.
  EXPECT_LT(fprob(76, 186, 150.0, true, mode_), last);
}

// The fission probability of the probability option, Gamma_f / (Gamma_f + Gamma_n), computed by
// hand for 208-Pb, 207-Pb (odd N: the pairing term of the separation energy enters) and
// 200-Po at a few excitations, with the level-density options of a run.  Inputs, stated below
// and checked against the tables: mass excesses (nuclear scale), the parent's
// shell-plus-pairing correction S_p (for the barrier), the daughter's S_d and continuum start D_d
// (for its level density), and Cameron's shell and pairing terms of Z and N - 1.  At excitation U:
//   q = excess(A - 1) + excess(n) - excess(A), se = q - Sz(Z) - Sn(N - 1) - (Z mod 2 + N mod 2)
//   (Pz(Z) + Pn(N - 1)); Bf = Thomas-Fermi barrier less S_p; a_n = a(U - q; A - 1, S_d, D_d);
//   a_f = 1.08 a_n (Z^2/A above 32.3 for these nuclei);
//   Gamma_n/Gamma_f = 0.3518099 A^(2/3) (alpha d1 + beta d0) / (2 I_f), alpha = 0.76 +
//   1.93 A^(-1/3), beta = 1.66 A^(-2/3) - 0.05, with d0 = int_0^X rho_n, d1 = int_0^X (X - x) rho_n
//   over the daughter's excitation x up to X = U - se, rho_n(x) = exp(2 sqrt(a_n x)), and
//   I_f = int_0^(U-Bf) exp(2 sqrt(a_f x)) dx.
TEST_F(Fission, ProbabilityAgainstNeutronEmissionByHand) {
  evaflg.ifssbr = 202;
  const int mode[2] = {6 + 100 * 13 + 10000 * 13 + 1000000 + 10000000 * 17, 0};
  struct Case {
    int a, z;
    double excess, excess_d;        // MeV, the nucleus and its daughter (A - 1, Z)
    double shell_p, shell_d, gap_d; // MeV
    double sz, sn, pz, pn;          // Cameron terms of Z and N - 1, MeV
  };
  const Case cases[] = {
      {208, 82, -9.98715064796, -10.9460637117, -13.4385, -13.112, 0.897698, -3.64, -6.76, .83, 0},
      {207, 82, -10.9460637117, -12.5349767755, -13.112, -11.6255, 1.1664, -3.64, -6.33, .83, .41},
      {200, 84, -8.21409675831, -6.76650982209, -2.922, -2.229, .987056373794, -.96, -.67, .89, 0}};
  constexpr double kNeutronExcess = 8.326723063788108;
  for (const Case& c : cases) {
    const int n = c.a - c.z;
    int izz0 = 0;
    double pairus = -1000, e1 = 0, e2 = 0, econ = 0;
    bool measured = false;
    ASSERT_NEAR(exmsaz(c.a, c.z, true, izz0), c.excess, 1e-9) << c.a;
    ASSERT_NEAR(exmsaz(c.a - 1, c.z, true, izz0), c.excess_d, 1e-9) << c.a;
    ASSERT_NEAR(shlltr(c.z, n, pairus, 13, measured), c.shell_p, 1e-9) << c.a;
    ASSERT_NEAR(shlltr(c.z, n - 1, pairus, 13, measured), c.shell_d, 1e-9) << c.a;
    eexlvl(c.a - 1, c.z, e1, e2, econ);
    ASSERT_NEAR(1000 * econ, c.gap_d, 1e-9) << c.a;
    ASSERT_EQ(cmshpr.cmpspp(c.z), c.sz);
    ASSERT_EQ(cmshpr.cmnspp(n - 1), c.sn);
    ASSERT_EQ(cmshpr.cmppae(c.z), c.pz);
    ASSERT_EQ(cmshpr.cmnpae(n - 1), c.pn);
    for (double u : {40.0, 80.0, 150.0}) {
      SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z) + " at " + std::to_string(u));
      namespace h = test::by_hand;
      const double q = c.excess_d + kNeutronExcess - c.excess;
      const double se = q - c.sz - c.sn - (c.z % 2 + n % 2) * (c.pz + c.pn);
      const double bf = h::barrier(c.z, c.a, c.shell_p);
      const double an = h::ground(u - q, c.a - 1, c.shell_d, c.gap_d);
      const double af = 1.08 * an;
      // The integrals in s = 2 sqrt(a x), x = s^2/(4a), dx = s ds/(2a), scaled by exp(-sref).
      const double sn = 2 * std::sqrt(an * (u - se)), sf = 2 * std::sqrt(af * (u - bf));
      const double sref = std::max(sn, sf);
      const double d0 =
          h::simpson([&](double s) { return std::exp(s - sref) * s / (2 * an); }, 0.0, sn);
      const double d1 = h::simpson(
          [&](double s) {
            return (sn * sn - s * s) / (4 * an) * std::exp(s - sref) * s / (2 * an);
          },
          0.0, sn);
      const double i_f =
          h::simpson([&](double s) { return std::exp(s - sref) * s / (2 * af); }, 0.0, sf);
      const double a3 = std::cbrt(static_cast<double>(c.a));
      const double ratio = 0.3518099 * a3 * a3 *
                           ((0.76 + 1.93 / a3) * d1 + (1.66 / (a3 * a3) - 0.05) * d0) / (2 * i_f);
      const double p = 1 / (1 + ratio);
      const double got = fprob(c.z, c.a, u, true, mode);
      EXPECT_NEAR(higfis.ebfiss, bf, 1e-9);
      EXPECT_NEAR(got, p, 1e-7 * p);
      EXPECT_NEAR(1 - got, 1 - p, 1e-7 * (1 - p));
    }
  }
}

// Rest energy, momentum, mass number and charge of the fragments of the last fission.
struct Sums {
  double e = 0, px = 0, py = 0, pz = 0, a = 0, z = 0;
};
Sums fragment_sums(int j1) {
  Sums s;
  const Higfis& h = higfis;
  for (int k = j1; k <= j1 + 1; ++k) {
    s.e += h.amfis(k) + h.ufiss(k) + h.ekfis(k);
    s.px += h.ppfis(k) * h.coslff(1, k);
    s.py += h.ppfis(k) * h.coslff(2, k);
    s.pz += h.ppfis(k) * h.coslff(3, k);
    s.a += h.afiss(k);
    s.z += h.zfiss(k);
  }
  return s;
}

TEST_F(Fission, FragmentsConserveAndStayWithinLimits) {
  evaflg.mrmode = 0;
  struct Case {
    int a, z;
    double u, eta; // excitation and the parent's velocity times Lorentz factor along (0.6, 0, 0.8)
  };
  for (const Case c : {Case{238, 92, 60.0, 0.0}, Case{238, 92, 10.0, 0.05},
                       Case{208, 82, 120.0, 0.02}, Case{60, 30, 40.0, 0.0}}) {
    const double umo = rest(c.a, c.z, c.u);
    const double gam = std::sqrt(1.0 + c.eta * c.eta);
    double heavy = 0.0;
    constexpr int n = 2000;
    int done = 0;
    for (int i = 0; i < n; ++i) {
      higfis.nfiss = i % 2 == 0 ? 0 : 26; // the first fission of an interaction and a later one
      higfis.coslff(1, 0) = 0.6;
      higfis.coslff(2, 0) = 0.0;
      higfis.coslff(3, 0) = 0.8;
      higfis.ebfiss = 5.0;
      higfis.lhefss = true;
      const int j1 = higfis.nfiss + 1;
      fisfra(c.a, c.z, c.u, 7.0, umo, gam, c.eta, 931.238906936212, true, 0, nullptr, nullptr);
      if (!higfis.lhefss) continue;
      ++done;
      ASSERT_EQ(higfis.nfiss, j1 + 1);
      const Sums s = fragment_sums(j1);
      ASSERT_EQ(s.a, c.a);
      ASSERT_EQ(s.z, c.z);
      ASSERT_NEAR(s.e, gam * umo, 1e-9 * umo);
      ASSERT_NEAR(s.px, 0.6 * c.eta * umo, 1e-9 * umo);
      ASSERT_NEAR(s.py, 0.0, 1e-9 * umo);
      ASSERT_NEAR(s.pz, 0.8 * c.eta * umo, 1e-9 * umo);
      for (int k = j1; k <= j1 + 1; ++k) {
        ASSERT_GE(higfis.afiss(k), 5);
        ASSERT_LE(higfis.afiss(k), c.a - 5);
        ASSERT_GE(higfis.zfiss(k), 1);
        ASSERT_LT(higfis.zfiss(k), higfis.afiss(k));
        ASSERT_GE(higfis.ufiss(k), 0.0);
        ASSERT_EQ(higfis.istfis(k), -1);
        // A fragment excitation of at most 1 keV is given to the other one.
        ASSERT_TRUE(higfis.ufiss(k) == 0.0 || higfis.ufiss(k) > 0.001);
      }
      ASSERT_GE(higfis.afiss(j1), higfis.afiss(j1 + 1)); // the first fragment is the heavier
      ASSERT_GE(higfis.amdiff, 0.0);
      heavy += higfis.afiss(j1);
      if (j1 == 1) {
        ASSERT_EQ(higfis.abefis, c.a);
        ASSERT_EQ(higfis.ubefis, c.u);
        ASSERT_EQ(higfis.erbfis, 7.0);
      }
    }
    ASSERT_GT(done, n * 9 / 10) << c.a;
    heavy /= done;
    // Low-energy uranium fissions asymmetrically (heavy peak near 140); hot or less fissile
    // nuclei symmetrically.
    if (c.u < 20.0)
      EXPECT_NEAR(heavy, 140.0, 2.0);
    else
      EXPECT_LT(heavy, c.a / 2.0 + 0.2 * c.a) << c.a;
  }
  EXPECT_EQ(drain(iounit::lunerr), "");
}

TEST_F(Fission, FragmentGeneratorRefusals) {
  // Called without the fission flag: a logic-error record and nothing appended.
  higfis.lhefss = false;
  fisfra(238, 92, 20.0, 1.5, rest(238, 92, 20.0), 1.0, 0.0, 931.238906936212, true, 0, nullptr,
         nullptr);
  EXPECT_EQ(higfis.nfiss, 0);
  EXPECT_NE(drain(iounit::lunerr).find("  Logic error in fisfra: called with Lhefss flag false."),
            std::string::npos);
  // No energy for any split: declined after the attempts, with the failure record.
  higfis.lhefss = true;
  fisfra(238, 92, 0.0, 1.5, rest(238, 92, 0.0) - 300.0, 1.0, 0.0, 931.238906936212, true, 0,
         nullptr, nullptr);
  EXPECT_FALSE(higfis.lhefss);
  EXPECT_EQ(higfis.nfiss, 0);
  EXPECT_NE(drain(iounit::lunerr).find(" --> Fission failed: JA=  238  JZ=   92"),
            std::string::npos);
  // Unknown option digits stop the run.
  struct Mode {
    int mrmode;
    const char* reason;
  };
  for (const Mode m :
       {Mode{500, "ISMODE NOT YET IMPLEMENTED"}, Mode{90000000, "IZMODE NOT YET IMPLEMENTED"},
        Mode{900000000, "IKMODE NOT YET IMPLEMENTED"}}) {
    evaflg.mrmode = m.mrmode;
    higfis.lhefss = true;
    const std::string text = stop_text([&] {
      fisfra(208, 82, 100.0, 1.5, rest(208, 82, 100.0), 1.0, 0.0, 931.238906936212, true, 0,
             nullptr, nullptr);
    });
    EXPECT_NE(text.find(std::string("FISFRA reason ") + m.reason), std::string::npos) << text;
  }
  // A full fragment list is never overwritten.
  evaflg.mrmode = 0;
  higfis.nfiss = 29;
  higfis.lhefss = true;
  const std::string text = stop_text([&] {
    fisfra(238, 92, 20.0, 1.5, rest(238, 92, 20.0), 1.0, 0.0, 931.238906936212, true, 0, nullptr,
           nullptr);
  });
  EXPECT_NE(text.find("HIGFIS FRAGMENT LIST FULL"), std::string::npos);
  EXPECT_EQ(higfis.nfiss, 29);
}

} // namespace
} // namespace voran
