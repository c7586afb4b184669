#include "numerics/machine.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

TEST(MachineConstants, IeeeDoubleValues) {
  EXPECT_EQ(d1mach(1), 2.2250738585072014e-308);
  EXPECT_EQ(d1mach(2), 1.7976931348623157e308);
  EXPECT_EQ(d1mach(3), 1.1102230246251565e-16);
  EXPECT_EQ(d1mach(4), 2.220446049250313e-16);
  EXPECT_EQ(d1mach(5), 0.3010299956639812);
  struct Case {
    const char* code;
    double value;
  } cases[] = {{"B", 2},
               {"N", 53},
               {"R", 1},
               {"M", -1021},
               {"L", 1024},
               {"U", 2.2250738585072014e-308},
               {"O", 1.7976931348623157e308},
               {"S", 2.2250738585072014e-308},
               {"E", 1.1102230246251565e-16},
               {"P", 2.220446049250313e-16}};
  for (const auto& c : cases) EXPECT_EQ(dblpri(c.code), c.value) << c.code;
}

TEST(MachineConstants, CodesAndUnknownCode) {
  EXPECT_EQ(dblpri("e"), dblpri("E"));
  const double rmax = dblpri("O");
  EXPECT_EQ(dblpri("X"), rmax);
  EXPECT_TRUE(std::isfinite(1.0 / dblpri("S")));
}

class MachineAbort : public test::TempDirTest {};

TEST_F(MachineAbort, IndexOutOfBoundsAborts) {
  for (int i : {0, 6}) {
    try {
      d1mach(i);
      FAIL() << "d1mach(" << i << ") returned";
    } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  }
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.11").find("Abort called from D1MACH reason I OUT OF BOUNDS"),
            std::string::npos);
}

} // namespace
} // namespace voran
