// The reader of named groups of assignments: value forms, array elements, repeat counts, the
// group's ends, and the faults it names with item and line.
#include "runtime/namelist.hpp"

#include <gtest/gtest.h>

#include <array>

namespace voran::rt {
namespace {

struct Group {
  int n = 7;
  float x = 1.5f;
  std::array<bool, 6> sw{};
  std::array<int, 4> iv{};
  FixedString<4> label{"abcd"};
  std::array<NamelistItem, 5> items() {
    return {nml_item("n", &n), nml_item("x", &x), nml_item("switch", sw.data(), 6),
            nml_item("iv", iv.data(), 4), nml_item("label", &label)};
  }
  bool read(std::string_view text, NamelistError& e) {
    const auto it = items();
    return read_namelist_text(text, "input", it, e);
  }
};

TEST(Namelist, ValueFormsArraysAndRepeatsAreRead) {
  Group g;
  NamelistError e;
  ASSERT_TRUE(g.read("some leading text\n &INPUT n=-12, X = 2.5d-1\n"
                     " switch = t, .false., 2*.TRUE., T\n"
                     " iv(2) = 3*9 label='it''s' /\n",
                     e))
      << e.reason;
  EXPECT_EQ(g.n, -12);
  EXPECT_EQ(g.x, 0.25f);
  EXPECT_EQ(g.sw, (std::array<bool, 6>{true, false, true, true, true, false}));
  EXPECT_EQ(g.iv, (std::array<int, 4>{0, 9, 9, 9}));
  EXPECT_EQ(g.label.view(), "it's");
}

TEST(Namelist, ElementsNullValuesCommentsAndOlderEnds) {
  Group g;
  g.sw.fill(true);
  NamelistError e;
  ASSERT_TRUE(g.read("&input switch(3)=F ! third off\n iv = 1,,3 $end\n", e)) << e.reason;
  EXPECT_EQ(g.sw, (std::array<bool, 6>{true, true, false, true, true, true}));
  EXPECT_EQ(g.iv, (std::array<int, 4>{1, 0, 3, 0}));
  Group h;
  ASSERT_TRUE(h.read("&input x=3e2 &end", e)) << e.reason;
  EXPECT_EQ(h.x, 300.0f);
}

TEST(Namelist, AnEmptyGroupChangesNothing) {
  Group g;
  NamelistError e;
  ASSERT_TRUE(g.read("&input\n/\n", e));
  EXPECT_EQ(g.n, 7);
  EXPECT_EQ(g.x, 1.5f);
  EXPECT_EQ(g.label.view(), "abcd");
}

TEST(Namelist, FaultsNameTheItemAndTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* item;
    const char* reason;
  };
  const Case cases[] = {
      {"&input\n n=1,\n nx=2 /", 3, "nx", "not an item of the group"},
      {"&input n=1.5 /", 1, "n", "bad value \"1.5\""},
      {"&input\n\n iv = 1 2 3 4 5 /", 3, "iv", "more values than the item holds"},
      {"&input switch(7)=T /", 1, "switch", "element index out of range"},
      {"&input switch = yes /", 1, "switch", "bad value \"yes\""},
      {"&input label=abc /", 1, "label", "a text value must be quoted"},
      {"&input n=99999999999 /", 1, "n", "bad value \"99999999999\""},
      {"&input n 5 /", 1, "n", "\"=\" expected"},
      {"&other n=1 /", 0, "", "group &input not found"},
      {"&input n=1\n", 0, "", "group &input not closed"},
  };
  for (const Case& c : cases) {
    Group g;
    NamelistError e;
    EXPECT_FALSE(g.read(c.text, e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.item, c.item) << c.text;
    EXPECT_EQ(e.reason, c.reason) << c.text;
  }
}

} // namespace
} // namespace voran::rt
