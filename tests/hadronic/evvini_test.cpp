#include "hadronic/evvini.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ions/evxini.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/blnkcm.hpp"
#include "records/cmshpr.hpp"
#include "records/decayc.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genflg.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

class ModelInitialisation : public test::TempDirTest {
protected:
  Saved<Genflg> gf_{genflg};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucdat> nd_{nucdat};
  Saved<Nucold> no_{nucold};
  Saved<Fheavy> fh_{fheavy};
  Saved<Isotop> is_{isotop};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Evaprd> ep_{evaprd};
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Evapix> ev_{evapix};
  Saved<Addrcm> ad_{addrcm};
  Saved<Decayc> dc_{decayc};
  const double what_[6] = {0, 0, 0, 0, 0, 0};
};

TEST_F(ModelInitialisation, BuiltInModelsGetTheNuclearConstants) {
  nucdat = Nucdat{};
  // Without the built-in models nothing is set up.
  genflg.levpgn = false;
  evxini(what_, "        ");
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "");
  EXPECT_EQ(nucdat.apfrmx, 0.0);
  EXPECT_EQ(nucdat.frmrfc, 0.0);
  // With them, as at the start of a run: the nuclear data, then the constants; no evaporation,
  // no de-excitation gammas.
  genflg.levpgn = true;
  parevt.levprt = false;
  parevt.ldeexg = true;
  ncdtrd_reset();
  enrg_reset();
  evprtn_reset();
  evxini(what_, "        ");
  EXPECT_FALSE(parevt.ldeexg);
  EXPECT_EQ(nucdat.elbnde(1), 1.36e-8);
  EXPECT_NEAR(nucdat.apfrmx, 0.26837130146692506, 1e-16);
  EXPECT_EQ(nucdat.frmrfc, 1.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  // The file is read and the level densities set up before the constants are printed.
  const std::size_t read = out.find("  *** Reading evaporation and nuclear data from unit: 14\n");
  const std::size_t levels =
      out.find("  **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****\n");
  const std::size_t fermi = out.find("  **** Maximum Fermi momentum  :  0.2683713  GeV/c ****\n");
  ASSERT_NE(read, std::string::npos);
  ASSERT_NE(levels, std::string::npos);
  ASSERT_NE(fermi, std::string::npos);
  EXPECT_LT(read, levels);
  EXPECT_LT(levels, fermi);
  // The read made the first, initialising call of the mass formula, so the comparison prints
  // its mass excess of 11-B (not the -1e30 of a first call).
  const std::string cameron = "  **** Cameron E. m. for 11-B  : ";
  const std::size_t c = out.find(cameron);
  ASSERT_NE(c, std::string::npos);
  EXPECT_FLOAT_EQ(std::stof(out.substr(c + cameron.size())),
                  static_cast<float>(0.001 * enrg(11, 5)));
  // The data file's light-particle masses are the particle masses.
  EXPECT_EQ(out.find("Inconsistent"), std::string::npos);
  // The decay branching ratios have become cumulative weights, ending at 1 for each particle.
  for (int k : {15, 31, 33}) {
    ASSERT_LT(part.k1(k), part.k2(k)) << k;
    for (int c = part.k1(k) + 1; c <= part.k2(k); ++c)
      EXPECT_GE(decayc.wt(c), decayc.wt(c - 1)) << k;
    EXPECT_NEAR(decayc.wt(part.k2(k)), 1.0, 1e-14) << k;
  }
}

} // namespace
} // namespace voran
