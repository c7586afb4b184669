#include "input/nmwprs.hpp"

#include <gtest/gtest.h>

#include <string>

#include "records/qvzmat.hpp"
#include "records/rtdfcm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

struct NameCase {
  int kpcode;
  const char* name;
  int lnwhat; // -1: the whole name
  bool found;
  double value;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c) {
  return os << "(" << c.kpcode << ", \"" << c.name << "\")";
}

class NameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTable, ResolvesByKind) {
  const NameCase& c = GetParam();
  const std::string name(c.name);
  const int len = c.lnwhat < 0 ? static_cast<int>(name.size()) : c.lnwhat;
  double what = -12345.0;
  bool ok = !c.found;
  nmwprs(c.kpcode, name, len, what, ok);
  EXPECT_EQ(ok, c.found);
  if (c.found)
    EXPECT_EQ(what, c.value);
  else
    EXPECT_EQ(what, -12345.0) << "a failed lookup must leave the number alone";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NameTable,
    ::testing::Values(
        // Particles, then generalised particles for kind 4.
        NameCase{4, "PION+", -1, true, 13}, NameCase{4, "ALL-PART", -1, true, 201},
        NameCase{1, "PROTON", -1, true, 1}, NameCase{1, "@LASTPAR", -1, true, 64},
        NameCase{1, "RESERVED", -1, true, 26}, NameCase{1, "ALL-PART", -1, false, 0},
        NameCase{1, "pion+", -1, false, 0}, NameCase{4, "BLANK", -1, true, 245},
        NameCase{4, "THNEU-EQ", -1, true, 250},
        // Only the first lnwhat characters count; names compare on 8 characters.
        NameCase{4, "PION+XYZ", 5, true, 13}, NameCase{4, "ALL-PARTICLES", -1, true, 201},
        // Materials: "@LASTMAT" whatever the number of materials, compared on 8 characters.
        NameCase{2, "@LASTMAT", -1, true, 710}, NameCase{2, "@LASTMATERIAL", -1, true, 710},
        NameCase{2, "@LASTPAR", -1, false, 0},
        // Regions.
        NameCase{3, "@ALLREGS", -1, true, -1}, NameCase{3, "@LASTMAT", -1, false, 0},
        // Estimator-type words.
        NameCase{8, "USRBDX", -1, true, 1}, NameCase{8, "USRBDXABCD", -1, true, 1},
        NameCase{8, "USRBIN", -1, true, 2}, NameCase{8, "USRBIN-X", -1, true, 2},
        NameCase{8, "EVENTBIN", -1, true, 2}, NameCase{8, "USRTRACK", -1, true, 3},
        NameCase{8, "USRTRAC", -1, false, 0}, NameCase{8, "USRCOLL", -1, true, 4},
        NameCase{8, "USRCOLLI", -1, true, 4}, NameCase{8, "USRYIELD", -1, true, 5},
        NameCase{8, "USRBI", -1, false, 0}, NameCase{8, "usrbin", -1, false, 0},
        // Kinds that accept no name.
        NameCase{0, "PION+", -1, false, 0}, NameCase{9, "PION+", -1, false, 0},
        NameCase{4, "PION+", 0, false, 0}));

// Names defined by the material and estimator cards.
class NamesOfTheDeck : public ::testing::Test {
protected:
  void SetUp() override {
    nmat_ = qvzmat.nmat;
    nregs_ = qvzmat.nregs;
    names_ = chqvzm.matnam;
    nusrbn_ = usrbn.nusrbn;
    titusb_ = usrch.titusb;
  }
  void TearDown() override {
    qvzmat.nmat = nmat_;
    qvzmat.nregs = nregs_;
    chqvzm.matnam = names_;
    usrbn.nusrbn = nusrbn_;
    usrch.titusb = titusb_;
  }
  static std::pair<bool, double> resolve(int kpcode, const std::string& name) {
    double what = 0.0;
    bool ok = false;
    nmwprs(kpcode, name, static_cast<int>(name.size()), what, ok);
    return {ok, what};
  }
  int nmat_ = 0, nregs_ = 0, nusrbn_ = 0;
  decltype(Chqvzm::matnam) names_;
  decltype(Usrch::titusb) titusb_;
};

TEST_F(NamesOfTheDeck, MaterialsInTableOrderUpToTheLastDefined) {
  EXPECT_EQ(resolve(2, "VACUUM"), std::make_pair(true, 2.0));
  EXPECT_EQ(resolve(2, "ALUMINUM"), std::make_pair(true, 10.0));
  chqvzm.matnam(26) = "SHIELDIN";
  chqvzm.matnam(27) = "SHIELDIN";
  EXPECT_FALSE(resolve(2, "SHIELDIN").first); // not yet defined: beyond nmat
  qvzmat.nmat = 27;
  EXPECT_EQ(resolve(2, "SHIELDIN"), std::make_pair(true, 26.0));  // the lowest index wins
  EXPECT_EQ(resolve(2, "SHIELDING"), std::make_pair(true, 26.0)); // 8 characters compared
  EXPECT_FALSE(resolve(2, "shieldin").first);
  EXPECT_FALSE(resolve(2, "SHIELD").first);
  EXPECT_FALSE(resolve(1, "SHIELDIN").first);
}

TEST_F(NamesOfTheDeck, LastRegionIsTheCurrentCount) {
  qvzmat.nregs = 17;
  EXPECT_EQ(resolve(3, "@LASTREG"), std::make_pair(true, 17.0));
}

TEST_F(NamesOfTheDeck, MeshEstimatorsOnTenCharacters) {
  usrch.titusb(1) = "DOSEMAP";
  usrch.titusb(2) = " FLUENCE-A";
  usrch.titusb(3) = "DOSEMAP";
  usrbn.nusrbn = 2;
  EXPECT_EQ(resolve(5, "DOSEMAP"), std::make_pair(true, 1.0));
  EXPECT_EQ(resolve(5, "FLUENCE-A"), std::make_pair(true, 2.0));     // stored leading blanks
  EXPECT_EQ(resolve(5, "FLUENCE-AXYZ"), std::make_pair(false, 0.0)); // 10 characters compared
  EXPECT_FALSE(resolve(5, "FLUENCE").first);
  EXPECT_FALSE(resolve(6, "DOSEMAP").first); // mesh estimators are not of the other families
  usrch.titusb(1) = "OTHER";
  EXPECT_EQ(resolve(5, "DOSEMAP"), std::make_pair(false, 0.0)); // entry 3 is not defined yet
}

// Boundary-crossing (16), track-length and collision (26) and yield (36) estimators: each
// family by its own code, and all of them by code 6, which looks in 16, 26, 36 in turn.
TEST_F(NamesOfTheDeck, OtherEstimatorFamiliesByTheirOwnNames) {
  test::Saved<Usrbx> sx(usrbx);
  test::Saved<Usxch> sxc(usxch);
  test::Saved<Usrtc> st(usrtc);
  test::Saved<Ustch> stc(ustch);
  test::Saved<Usryl> sy(usryl);
  test::Saved<Usych> syc(usych);
  usxch.titusx(1) = "CROSS";
  usxch.titusx(2) = "SHARED";
  usrbx.nusrbx = 2;
  ustch.titutc(1) = "SHARED";
  ustch.titutc(2) = "TRACK";
  usrtc.nusrtc = 2;
  usych.tituyl(1) = "YIELD";
  usych.tituyl(2) = "NOTYET";
  usryl.nusryl = 1;
  EXPECT_EQ(resolve(16, "CROSS"), std::make_pair(true, 1.0));
  EXPECT_EQ(resolve(26, "TRACK"), std::make_pair(true, 2.0));
  EXPECT_EQ(resolve(26, "SHARED"), std::make_pair(true, 1.0));
  EXPECT_EQ(resolve(36, "YIELD"), std::make_pair(true, 1.0));
  EXPECT_FALSE(resolve(36, "NOTYET").first) << "beyond the estimators defined";
  EXPECT_FALSE(resolve(16, "TRACK").first);
  EXPECT_EQ(resolve(6, "SHARED"), std::make_pair(true, 2.0)) << "the boundary family first";
  EXPECT_EQ(resolve(6, "YIELD"), std::make_pair(true, 1.0));
}

TEST_F(NamesOfTheDeck, TransformationNamesInAnySlot) {
  const auto saved = chrtdf.rtname;
  chrtdf.rtname(7) = "TURN90";
  chrtdf.rtname(9999) = "LASTSLOT";
  const auto a = resolve(7, "TURN90");
  const auto b = resolve(7, "LASTSLOT");
  const auto c = resolve(7, "TURN9");
  chrtdf.rtname = saved;
  EXPECT_EQ(a, std::make_pair(true, 7.0));
  EXPECT_EQ(b, std::make_pair(true, 9999.0));
  EXPECT_FALSE(c.first);
}

} // namespace
} // namespace voran
