// The generator's particle table and its PDG conversions.
#include <gtest/gtest.h>

#include "dpm/kinematics.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

TEST(DpmParticleCodes, MassesAreSinglePrecisionValuesWidened) {
  EXPECT_EQ(dtpart.aam(1), 0.9382699728012085);
  EXPECT_EQ(dtpart.aam(7), 0.0);
  EXPECT_EQ(dtpart.aam(13), static_cast<double>(0.13957f));
  EXPECT_EQ(dtpart.aam(96), static_cast<double>(1.0194f));
  EXPECT_EQ(dtpart.aname(7).view(), "GAM     ");
  EXPECT_EQ(dtpart.aname(23).view(), "PI0     ");
}

TEST(DpmParticleCodes, CodeAndIndexConversionsAgree) {
  // Every index with a code is found again from its code, except the three hyperon resonances
  // whose codes an earlier entry already holds.
  for (int j = 1; j <= 210; ++j) {
    const int code = idt_ipdgha(j);
    if (code == 0 || code == 99999) continue;
    if (j >= 104 && j <= 106) {
      EXPECT_EQ(idt_icihad(code), j - 56) << j;
      continue;
    }
    EXPECT_EQ(idt_icihad(code), j) << "index " << j << " code " << code;
  }
  const struct {
    int code, index;
  } cases[] = {{3224, 48}, {99999, 0}, {0, 0}, {2, 0}, {2124, 0}, {-2124, 75}, {22, 7}, {130, 12}};
  for (const auto& c : cases) EXPECT_EQ(idt_icihad(c.code), c.index) << c.code;
  EXPECT_EQ(idt_ipdgha(26), 0);
  EXPECT_EQ(idt_ipdgha(61), 99999);
}

} // namespace
} // namespace voran
