#include "hadronic/particle_lists.hpp"

#include <gtest/gtest.h>

#include <string>

#include "records/auxpar.hpp"
#include "records/finpar.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class ParticleLists : public test::TempDirTest {};

TEST_F(ParticleLists, ListsEndAtEntry800) {
  EXPECT_EQ(finpar.pxf.size(), 800u);
  EXPECT_EQ(auxpar.pxa.size(), 800u);
  EXPECT_EQ(cmsres.pxr.size(), 811u);              // from entry -10
  chklst("LWMJEV", "FINPAR", 800, Finpar::mxfinp); // the last entry is allowed
  int status = 0;
  try {
    chklst("LORTRA", "AUXPAR", 801, Auxpar::mxaux);
  } catch (const rt::Stop& s) { status = s.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  EXPECT_NE(err.find("Abort called from LORTRA reason AUXPAR FULL: ENTRY 801 BEYOND 800"),
            std::string::npos)
      << err;
}

} // namespace
} // namespace voran
