#include "hadronic/evvini.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ions/evxini.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genflg.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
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
  const double what_[6] = {0, 0, 0, 0, 0, 0};
};

TEST_F(ModelInitialisation, BuiltInModelsGetTheNuclearConstants) {
  nucdat = Nucdat{};
  // Without the built-in models nothing is set up.
  genflg.levpgn = false;
  evxini(what_, "        ");
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "");
  EXPECT_EQ(nucdat.elbnde(1), 0.0);
  // With them: the nuclear data, then the constants; no evaporation, no de-excitation gammas.
  genflg.levpgn = true;
  parevt.levprt = false;
  parevt.ldeexg = true;
  enrg_reset();
  evxini(what_, "        ");
  EXPECT_FALSE(parevt.ldeexg);
  EXPECT_EQ(nucdat.elbnde(1), 1.36e-8);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("  **** Maximum Fermi momentum  :  0.2683713  GeV/c ****\n"),
            std::string::npos);
}

} // namespace
} // namespace voran
