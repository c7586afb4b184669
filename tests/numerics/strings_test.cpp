#include "numerics/strings.hpp"

#include <gtest/gtest.h>

#include <string>
using namespace std::string_literals;

#include "records/global.hpp"

namespace voran {
namespace {

TEST(NonBlank, FirstAndLastPositions) {
  struct Case {
    std::string text;
    int first, last;
  } cases[] = {
      {"          ", 11, 0}, {"  ab  ", 3, 4}, {"\t", 1, 1}, {"", 1, 0},
      {"x", 1, 1},           {" \0 "s, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lfnbln(c.text), c.first) << '"' << c.text << '"';
    EXPECT_EQ(ifnbln(c.text), c.first);
    EXPECT_EQ(lnnbln(c.text), c.last);
    EXPECT_EQ(lstnbl(c.text), c.last);
  }
}

TEST(CaseConversion, OnlyAsciiLettersChange) {
  rt::FixedString<12> s("#IfDeF 1-z!");
  go2lcs(s);
  EXPECT_EQ(s, "#ifdef 1-z!");
  go2ucs(s);
  EXPECT_EQ(s, "#IFDEF 1-Z!");
  std::string t = "\xe9tA";
  go2lcs(std::span<char>(t.data(), t.size()));
  EXPECT_EQ(t, "\xe9ta");
}

TEST(NumericField, WhatFields) {
  global.lfrfmt = false;
  struct Case {
    const char* field;
    bool number;
  } cases[] = {
      {"1.5E+3", true}, {"-5", true},        {"12", true},     {"2.", true},     {".5D-2", true},
      {"1 2", true},    {"5E", true},        {"  +7.0", true}, {"1.0e-3", true}, {"E5", false},
      {"1E5E6", false}, {"1-2", false},      {"+-1", false},   {".", false},     {"1..2", false},
      {"PION+", false}, {"@LASTMAT", false}, {"1.5X", false},
  };
  for (const auto& c : cases) {
    const std::string f = c.field;
    EXPECT_EQ(lnumst(f, static_cast<int>(f.size())), c.number) << f;
    EXPECT_EQ(lunust(f, static_cast<int>(f.size())), c.number) << f;
  }
}

TEST(NumericField, BlankFieldDependsOnLayout) {
  const std::string blank(10, ' ');
  global.lfrfmt = false;
  EXPECT_TRUE(lnumst(blank, 10));
  EXPECT_TRUE(lnumst("", 0));
  EXPECT_FALSE(lunust(blank, 10));
  global.lfrfmt = true;
  EXPECT_FALSE(lnumst(blank, 10));
  EXPECT_FALSE(lunust(blank, 10));
  global.lfrfmt = false;
}

TEST(NumericField, GeometryIntegers) {
  struct Case {
    const char* field;
    bool integer;
  } cases[] = {{"17", true},   {" -3 ", true}, {"-", false},   {"3.0", false},
               {"1 2", false}, {"A1", false},  {"    ", true}, {"+", false}};
  for (const auto& c : cases) EXPECT_EQ(lnumch(c.field), c.integer) << c.field;
}

TEST(Words, Ordinals) {
  struct Case {
    int n;
    const char* word;
  } cases[] = {{1, "1st"},   {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
               {11, "11th"}, {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
               {23, "23rd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {0, "0th"}};
  for (const auto& c : cases) EXPECT_EQ(ordinal(c.n), c.word) << c.n;
}

TEST(Words, EditDistance) {
  struct Case {
    const char* a;
    const char* b;
    int distance;
  } cases[] = {{"PROTN", "PROTON", 1},      {"PROTON", "PROTON", 0}, {"ASIGNMA", "ASSIGNMA", 1},
               {"NEWDEFA", "NEW-DEFA", 1},  {"", "BEAM", 4},         {"BEAM", "", 4},
               {"PRECISIO", "PRECISOI", 2}, {"KAON+", "KAON-", 1},   {"ABC", "XYZ", 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(edit_distance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
}

} // namespace
} // namespace voran
