#include "neutrino/generator_setup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "neutrino/xsec_tables.hpp"
#include "neutrino_fixture.hpp"

namespace voran {
namespace {

using NuGeneratorSetup = test::NeutrinoTest;

// The summary line and the run settings; without a table file the run goes on with the
// message on the error unit and zero look-ups.
TEST_F(NuGeneratorSetup, SummaryAndSettings) {
  no_installation();
  nuncom.nenmal = 3;
  nuevin(1);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11").substr(0, 56),
            "\n\n ****  Neutrino generators initialized  F  T  T ****\n\n");
  EXPECT_NE(slurp("fort.15").find(" !!! error in opening nunstab.data\n"), std::string::npos);
  EXPECT_EQ(dsrsin(3, 1, 3, true, 100.0), 0.0);
  const Nuncom& n = nuncom;
  EXPECT_EQ(n.ipdfid, 4);
  EXPECT_EQ(n.isimid, 1);
  EXPECT_EQ(n.iq2sam, 2);
  EXPECT_EQ(n.iq2exp, 2);
  EXPECT_EQ(n.ificlc, 1);
  EXPECT_EQ(n.nenmal, 0);
  EXPECT_EQ(n.qselmi, -1.0);
  EXPECT_DOUBLE_EQ(nikncm.wrsdsl, 1.4);
  EXPECT_DOUBLE_EQ(nikncm.swrsds, 2.0);
  EXPECT_EQ(nikncm.iwrsds, 2);
  EXPECT_DOUBLE_EQ(nurscm.frsenh, 1.0);
}

} // namespace
} // namespace voran
