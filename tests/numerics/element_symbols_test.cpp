// Element symbols and atomic numbers.
#include "numerics/element_symbols.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace voran {
namespace {

// Anchors every ten elements and at both ends of the table.
TEST(ElementSymbols, SymbolOfAtomicNumber) {
  struct Case {
    int z;
    const char* sym;
  } cases[] = {
      {1, " H"},   {2, "He"},   {3, "Li"},   {10, "Ne"},  {20, "Ca"}, {26, "Fe"},
      {30, "Zn"},  {40, "Zr"},  {50, "Sn"},  {60, "Nd"},  {70, "Yb"}, {74, " W"},
      {79, "Au"},  {80, "Hg"},  {82, "Pb"},  {90, "Th"},  {92, " U"}, {100, "Fm"},
      {103, "Lr"}, {104, "Rf"}, {109, "Mt"}, {110, "Ds"},
  };
  for (const auto& c : cases) {
    rt::FixedString<2> s("xx");
    EXPECT_EQ(ichsyz(c.z, s), c.z);
    EXPECT_EQ(s, c.sym) << c.z;
  }
  for (int z : {0, -1, 111, 1000}) {
    rt::FixedString<2> s("Fe");
    EXPECT_EQ(ichsyz(z, s), -1);
    EXPECT_EQ(s, "??");
  }
}

// The table as a whole: 110 distinct symbols, exactly the fourteen one-letter ones
// right-justified, every symbol a capital and an optional small letter, and each symbol read
// back in its three spellings.
TEST(ElementSymbols, WholeTableRoundTrips) {
  std::set<std::string> seen;
  std::string one_letter;
  for (int z = 1; z <= 110; ++z) {
    rt::FixedString<2> s;
    ASSERT_EQ(ichsyz(z, s), z);
    const std::string sym(s.view());
    seen.insert(sym);
    if (sym[0] == ' ') {
      one_letter += sym[1];
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sym[1]))) << z;
    } else {
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sym[0]))) << z;
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(sym[1]))) << z;
    }
    std::string up = sym, low = sym;
    for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (auto& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(iztnum(sym), z) << sym;
    EXPECT_EQ(iztnum(up), z) << up;
    EXPECT_EQ(iztnum(low), z) << low;
  }
  EXPECT_EQ(seen.size(), 110u);
  EXPECT_EQ(one_letter, "HBCNOFPSKVYIWU");
}

TEST(ElementSymbols, AtomicNumberOfSymbol) {
  struct Case {
    const char* so;
    int z;
  } cases[] = {
      {"FE", 26},  {"fe", 26},   {"Fe", 26}, {"fE", -1}, // small then capital: not recognised
      {"C ", 6},   {" C", 6},    {"c ", 6},  {"C", 6},   // left- or right-justified
      {"Ds", 110}, {"Xx", -1},   {"  ", -1}, {"", -1},
      {"??", -1},  {"Fe56", 26}, // only two characters count
  };
  for (const auto& c : cases) EXPECT_EQ(iztnum(c.so), c.z) << '"' << c.so << '"';
}

} // namespace
} // namespace voran
