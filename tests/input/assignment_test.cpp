#include "input/assignment.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

class Assignment : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    qvzmat.medqvz.fill(-1);
    cmwydl.lmgfon.fill(false);
    cmwydl.lelfon.fill(false);
    // A density-scaling area of 10 regions, every factor 1.
    addrcm.krfbgn = kArea;
    addrcm.krflst = kArea + 39;
    for (long d = (kArea + 1) / 2; d <= (kArea + 39) / 2; ++d) blnkcm.dset(d, 1.0);
    auxsav = Auxsav{};
  }
  void TearDown() override {
    blnkcm.zero_words(kArea, kArea + 39);
    TempDirTest::TearDown();
  }
  static std::array<bool, 4> fields(int r) {
    return {cmwydl.lmgfon(r, 1), cmwydl.lelfon(r, 1), cmwydl.lmgfon(r, 2), cmwydl.lelfon(r, 2)};
  }
  static double factor(int r, int which) { return blnkcm.dget(kArea / 2 + 2 * r - 2 + which); }

  static constexpr long kArea = 400001;
  test::Saved<Qvzmat> s1_{qvzmat};
  test::Saved<Cmwydl> s2_{cmwydl};
  test::Saved<Addrcm> s3_{addrcm};
  test::Saved<Usrbn> s4_{usrbn};
  test::Saved<Usrch> s5_{usrch};
  test::Saved<Usrbx> s6_{usrbx};
  test::Saved<Usxch> s7_{usxch};
  test::Saved<Usrtc> s8_{usrtc};
  test::Saved<Ustch> s9_{ustch};
  test::Saved<Usryl> s10_{usryl};
  test::Saved<Usych> s11_{usych};
  test::Saved<Auxsav> s12_{auxsav};
};

TEST_F(Assignment, AssignmaRangesAndDecayMaterial) {
  {
    // Only the material: region 2 alone, decay products in the same material, no fields.
    const double what[6] = {5, 0, 0, 0, 0, 0};
    asmcrd(what, "");
    EXPECT_EQ(qvzmat.medqvz(2, 1), 5);
    EXPECT_EQ(qvzmat.medqvz(2, 2), 5);
    EXPECT_EQ(qvzmat.medqvz(1, 1), -1);
    EXPECT_EQ(qvzmat.medqvz(3, 1), -1);
  }
  {
    // Regions 3, 5, 7 with decay products sent to the black hole; material below 1 is 1.
    const double what[6] = {7, 3, 8, 2, 0, 1};
    asmcrd(what, "");
    for (int r = 3; r <= 8; ++r) {
      EXPECT_EQ(qvzmat.medqvz(r, 1), r % 2 ? 7 : -1) << r;
      EXPECT_EQ(qvzmat.medqvz(r, 2), r % 2 ? 1 : -1) << r;
    }
    const double zero[6] = {0, 4, 0, 0, 0, 2};
    asmcrd(zero, "");
    EXPECT_EQ(qvzmat.medqvz(4, 1), 1);
    EXPECT_EQ(qvzmat.medqvz(4, 2), 2);
  }
  // Any other decay material stops the run.
  const double bad[6] = {7, 9, 0, 0, 0, 3};
  const auto out = run([&] { asmcrd(bad, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  const std::string msg = " *** Vacuum and Blackhole only permitted as alternate radioactive "
                          "product material ***\n" +
                          abort_lines("ASMCRD", "RAD. DECAY MAT NOT 1/2");
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(Assignment, AssignmaFieldFlags) {
  // Flag -> (magnetic, electric) in column 1, then in column 2.
  const std::array<std::array<bool, 4>, 10> table = {{{false, false, false, false},
                                                      {true, false, true, false},
                                                      {false, true, false, true},
                                                      {true, true, true, true},
                                                      {true, false, false, false},
                                                      {false, true, false, false},
                                                      {true, true, false, false},
                                                      {false, false, true, false},
                                                      {false, false, false, true},
                                                      {false, false, true, true}}};
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    cmwydl.lmgfon.fill(true);
    cmwydl.lelfon.fill(true);
    const double what[6] = {3, 2, 0, 0, static_cast<double>(k), 0};
    asmcrd(what, "");
    EXPECT_EQ(fields(2), table[k]);
  }
  // 0 leaves the flags; negative clears all four.
  const double keep[6] = {3, 2, 0, 0, 0, 0};
  asmcrd(keep, "");
  EXPECT_EQ(fields(2), table[9]);
  const double clear[6] = {3, 2, 0, 0, -1, 0};
  asmcrd(clear, "");
  EXPECT_EQ(fields(2), table[0]);
  // Above 9: the materials of the first region are stored, then the run stops.
  const double bad[6] = {6, 5, 7, 0, 10, 0};
  const auto out = run([&] { asmcrd(bad, ""); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, " STOP: ASMCRD INVALID EM FLAG");
  EXPECT_EQ(qvzmat.medqvz(5, 1), 6);
  EXPECT_EQ(qvzmat.medqvz(5, 2), 6);
  EXPECT_EQ(qvzmat.medqvz(6, 1), -1);
  const std::string msg =
      "\n  *** Unknown EM field flag in ASSIGNMAt card ***\n  *** Execution terminated ***\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(Assignment, AssignmaBeyondTheRegionTablesStops) {
  const double what[6] = {3, 19999, 20001, 1, 0, 0};
  const auto out = run([&] { asmcrd(what, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(qvzmat.medqvz(19999, 1), -1);
  EXPECT_EQ(drain(11), "\n *** ASSIGNMA card: region 20001 exceeds the limit of 20000 ***\n" +
                           abort_lines("ASMCRD", "REGION INDEX ABOVE 20000"));
  // The last region of the tables is accepted.
  const double last[6] = {3, 20000, 0, 0, 0, 0};
  asmcrd(last, "");
  EXPECT_EQ(qvzmat.medqvz(20000, 1), 3);
}

TEST_F(Assignment, CorrfactFactors) {
  const double ion[6] = {0.9, 0, 0, 3, 5, 0};
  crfcrd(ion, "");
  for (int r = 2; r <= 6; ++r) {
    EXPECT_EQ(factor(r, 1), r >= 3 && r <= 5 ? 0.9 : 1.0) << r;
    EXPECT_EQ(factor(r, 2), 1.0) << r;
  }
  // Negative factors are 1; the default range is region 2.
  const double other[6] = {-2, 1.2, 0, 0, 0, 0};
  crfcrd(other, "");
  EXPECT_EQ(factor(2, 1), 1.0);
  EXPECT_EQ(factor(2, 2), 1.2);
  const double reset[6] = {-2, 0, 0, 4, 0, 0};
  crfcrd(reset, "");
  EXPECT_EQ(factor(4, 1), 1.0);
  // Regions past the area stop the run.
  const double far[6] = {1.1, 1.1, 0, 9, 11, 0};
  const auto out = run([&] { crfcrd(far, ""); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(factor(9, 1), 1.0);
  EXPECT_EQ(drain(11), "\n *** CORRFACT card: region 11 exceeds the limit of 10 ***\n" +
                           abort_lines("CRFCRD", "REGION OUTSIDE THE DENSITY-SCALING AREA"));
}

TEST_F(Assignment, AuxscoreFiltersByEstimatorKind) {
  const double bdx[6] = {1, 8, 0, 2, 6, 2};
  auxcrd(bdx, "SETBDX    ");
  EXPECT_FALSE(auxsav.lfrdsc);
  for (int j = 1; j <= 7; ++j) {
    const bool hit = j == 2 || j == 4 || j == 6;
    EXPECT_EQ(usrbx.jdusbx(j), hit ? 8 : 0) << j;
    EXPECT_EQ(usxch.dequsx(j), hit ? "SETBDX" : "") << j;
  }
  const double trk[6] = {3, 13, 0, 0, 0, 0};
  auxcrd(trk, "TRACKSET");
  EXPECT_EQ(usrtc.jdustc(1), 13);
  const double coll[6] = {4, 14, 0, 2, 0, 0};
  auxcrd(coll, "COLLSET");
  EXPECT_EQ(usrtc.jdustc(2), 14);
  EXPECT_EQ(ustch.dequtc(2), "COLLSET");
  const double yld[6] = {5, -6, 0, 1000, 0, 0};
  auxcrd(yld, "YIELDSET");
  EXPECT_EQ(usryl.jdusyl(1000), -6);
  EXPECT_EQ(usych.dequyl(1000), "YIELDSET");
  // An unknown kind is a binning; codes -99..-7 are no filter.
  const double bin[6] = {7, -50, 0, 3, 0, 0};
  auxcrd(bin, "BINSET");
  EXPECT_EQ(usrbn.jdusbn(3), 0);
  EXPECT_EQ(usrch.dequsb(3), "BINSET");
  EXPECT_EQ(drain(11), "");
}

TEST_F(Assignment, AuxscoreRefusesNonParticleFilters) {
  for (int p : {208, 211, 219, 220, 221, 222, 228, 235, 243}) {
    SCOPED_TRACE(p);
    usrbn.jdusbn(1) = 99;
    const double what[6] = {2, static_cast<double>(p), 0, 1, 0, 0};
    auxcrd(what, "DOSESET");
    EXPECT_EQ(usrbn.jdusbn(1), 0);
    EXPECT_EQ(usrch.dequsb(1), "DOSESET");
    const std::string name(chpprp.gnname(p - 200).view());
    EXPECT_EQ(drain(11), "\n !!!!! Generalized particle n.   " + std::to_string(p) + "(" + name +
                             ") cannot be used with the AUXSCORE card, ignored !!!!!\n\n");
  }
  // 201 and 209 are particle groups: accepted.
  const double ok[6] = {2, 209, 0, 1, 0, 0};
  auxcrd(ok, "");
  EXPECT_EQ(usrbn.jdusbn(1), 209);
  EXPECT_EQ(drain(11), "");
}

TEST_F(Assignment, AuxscoreBeyondTheEstimatorTablesStops) {
  struct Case {
    double kind;
    int last;
    int limit;
  };
  for (const Case& c :
       {Case{1, 1101, 1100}, Case{2, 401, 400}, Case{4, 401, 400}, Case{5, 1001, 1000}}) {
    SCOPED_TRACE(c.kind);
    const double what[6] = {
        c.kind, 0, 0, static_cast<double>(c.last - 1), static_cast<double>(c.last), 0};
    const auto out = run([&] { auxcrd(what, "X"); });
    EXPECT_TRUE(out.stopped && out.status != 0);
    EXPECT_EQ(drain(11),
              "\n *** AUXSCORE card: estimator " + std::to_string(c.last) +
                  " exceeds the limit of " + std::to_string(c.limit) + " ***\n" +
                  abort_lines("AUXCRD", "ESTIMATOR INDEX ABOVE " + std::to_string(c.limit)));
  }
  EXPECT_EQ(usrbx.jdusbx(1100), 0);
  EXPECT_EQ(usxch.dequsx(1100), "");
}

TEST_F(Assignment, MagneticAndElectricFields) {
  cmwydl.umgfld = 1;
  cmwydl.vmgfld = cmwydl.wmgfld = 0;
  const double b[6] = {20, 0.01, 0.2, 0, 0, 2};
  mfdcrd(b, "");
  EXPECT_EQ(cmwydl.bifuni, 2);
  EXPECT_EQ(cmwydl.umgfld, 0);
  EXPECT_EQ(cmwydl.wmgfld, 1);
  EXPECT_DOUBLE_EQ(cmwydl.anglmg, 20 * 0.017453292519943295);
  EXPECT_EQ(cmwydl.delfld, 0.01);
  EXPECT_EQ(cmwydl.dstpmg, 0.2);
  // No field: magnitude 0, the direction kept; zero precisions unchanged.
  const double none[6] = {};
  mfdcrd(none, "");
  EXPECT_EQ(cmwydl.bifuni, 0);
  EXPECT_EQ(cmwydl.wmgfld, 1);
  EXPECT_EQ(cmwydl.delfld, 0.01);
  // The electric field has its own magnitude and direction but shares the precisions.
  const double e[6] = {10, 0, 0, 3, 4, 0};
  efdcrd(e, "");
  EXPECT_EQ(cmwydl.elfuni, 5);
  EXPECT_DOUBLE_EQ(cmwydl.uelfld, 0.6);
  EXPECT_DOUBLE_EQ(cmwydl.velfld, 0.8);
  EXPECT_DOUBLE_EQ(cmwydl.anglmg, 10 * 0.017453292519943295);
  EXPECT_EQ(cmwydl.bifuni, 0);
}

} // namespace
} // namespace voran
