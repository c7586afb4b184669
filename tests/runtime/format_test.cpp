// Formatting engine: formatted output and input through edit-descriptor formats, and
// list-directed output and input.  The expected texts of formatted output are those the
// reference Fortran run-time library (gfortran 12) writes for the same format and values.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace {

using namespace voran;

using Val = std::variant<int, long long, double, float, bool, std::string>;

// Owns the values of an I/O list and the items that point at them.
class ItemList {
public:
  explicit ItemList(std::vector<Val> v) : vals_(std::move(v)) {
    for (auto& x : vals_) items_.push_back(std::visit([](auto& y) { return rt::io_item(y); }, x));
  }
  std::span<const rt::IoItem> span() const { return items_; }
  const Val& operator[](std::size_t i) const { return vals_[i]; }

private:
  std::vector<Val> vals_;
  std::vector<rt::IoItem> items_;
};

std::string fmt_write(std::string_view fmt, std::vector<Val> vals) {
  ItemList l(std::move(vals));
  std::string out;
  rt::format_write(fmt, l.span(), out);
  return out;
}

// Input records from a list of lines.
class Lines : public rt::RecordSource {
public:
  explicit Lines(std::vector<std::string> r) : recs_(std::move(r)) {}
  int next(std::string_view& rec) override {
    if (i_ >= recs_.size()) return rt::kIoEnd;
    rec = recs_[i_++];
    return rt::kIoOk;
  }
  std::size_t used() const { return i_; }

private:
  std::vector<std::string> recs_;
  std::size_t i_ = 0;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Formatted output ------------------------------------------------------------------------

struct WriteCase {
  const char* fmt;
  std::vector<Val> items;
  const char* expect;
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) { return os << c.fmt; }

class FormatWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FormatWrite, MatchesReferenceText) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(fmt_write(c.fmt, c.items), c.expect) << "format " << c.fmt;
}

// G editing with a scale factor: F form with four trailing blanks inside 0.1 <= |x| < 10**d,
// E form with the scale factor outside.
INSTANTIATE_TEST_SUITE_P(
    GEditing, FormatWrite,
    ::testing::Values(
        WriteCase{"(1P,G11.4)", {0.0}, "  0.000    \n"},
        WriteCase{"(1P,G11.4)", {1.0}, "  1.000    \n"},
        WriteCase{"(1P,G11.4)", {-123.456}, " -123.5    \n"},
        WriteCase{"(1P,G11.4)", {1e30}, " 1.0000E+30\n"},
        WriteCase{"(1P,G11.4)", {1.23456e-5}, " 1.2346E-05\n"},
        WriteCase{"(1P,G11.4)", {-0.0}, " -0.000    \n"},
        WriteCase{"(1P,G11.4)", {99999.5}, " 1.0000E+05\n"},
        WriteCase{"(1P,G11.4)", {0.099995}, " 0.1000    \n"},
        WriteCase{"(G11.4)", {0.1}, " 0.1000    \n"},
        WriteCase{"(G11.4)", {9999.4}, "  9999.    \n"},
        WriteCase{"(G11.4)", {9999.6}, " 0.1000E+05\n"},
        WriteCase{"(1X,A,1P,G11.4,A)", {"[", 1.0e-3, "]"}, " [ 1.0000E-03]\n"},
        WriteCase{"(SP,G12.4)", {1.0}, "  +1.000    \n"},
        WriteCase{"(G12.4E3)", {1.0e200}, " 0.1000E+201\n"},
        WriteCase{"(G12.4E3)", {1.5}, "  1.500     \n"},
        WriteCase{"(G15.7)", {0.1f}, "  0.1000000    \n"}, WriteCase{"(G5.1)", {0.0}, "*****\n"},
        WriteCase{"(G6.2)", {0.0}, ".0    \n"}, WriteCase{"(G12.5)", {42}, "          42\n"},
        WriteCase{"(G5.1)", {true}, "    T\n"}, WriteCase{"(G8.1)", {"abc"}, "     abc\n"},
        WriteCase{"(G0)", {1.0}, "1.0000000000000000\n"}, WriteCase{"(G0)", {1.0f}, "1.00000000\n"},
        WriteCase{"(G0)", {1.0e30}, "0.10000000000000000E+31\n"}, WriteCase{"(G0)", {17}, "17\n"}));

// E, D, ES, EN: the 0.ddd mantissa without scale factor, the exponent letter dropped beyond 99,
// asterisks when the field or the exponent width is too small.
INSTANTIATE_TEST_SUITE_P(
    EEditing, FormatWrite,
    ::testing::Values(
        WriteCase{"(E12.5)", {3.14159265}, " 0.31416E+01\n"},
        WriteCase{"(E12.5)", {-2.5e-7}, "-0.25000E-06\n"},
        WriteCase{"(E12.5)", {0.0}, " 0.00000E+00\n"},
        WriteCase{"(E12.5)", {1.0e100}, " 0.10000+101\n"},
        WriteCase{"(E12.5)", {-1.0e-100}, "-0.10000E-99\n"},
        WriteCase{"(E12.5)", {1.0e-5f}, " 0.10000E-04\n"},
        WriteCase{"(E11.5)", {-1.0}, "-.10000E+01\n"}, WriteCase{"(E10.5)", {-1.0}, "**********\n"},
        // Width d+6 holds a positive value with its leading zero and no blank; a negative one
        // drops the zero.  Listings size their plain E fields this way (E12.6, E10.4, E8.2).
        WriteCase{"(E12.6)", {100.0}, "0.100000E+03\n"},
        WriteCase{"(E12.6)", {-100.0}, "-.100000E+03\n"},
        WriteCase{"(E12.4)", {3.0}, "  0.3000E+01\n"},
        WriteCase{"(E10.4)", {2000.0}, "0.2000E+04\n"}, WriteCase{"(E8.2)", {4.0}, "0.40E+01\n"},
        WriteCase{"(E10.3)", {12.5}, " 0.125E+02\n"},
        WriteCase{"(1P,E12.4,0P,E12.4)", {3.0, 3.0}, "  3.0000E+00  0.3000E+01\n"},
        WriteCase{"(E12.5E3)", {1.0e100}, "0.10000E+101\n"},
        WriteCase{"(E12.5E1)", {1.0e10}, "************\n"},
        WriteCase{"(1PE14.7)", {6.02214076e23}, " 6.0221408E+23\n"},
        WriteCase{"(1PE14.7)", {-1.602176634e-19}, "-1.6021766E-19\n"},
        WriteCase{"(1P,E12.4E3)", {1.0e-5}, " 1.0000E-005\n"},
        WriteCase{"(-1PE12.4)", {1.2345}, "  0.0123E+02\n"},
        WriteCase{"(1X,1P,2E12.4,0P,F8.3)", {1.5, 2.5, 3.5}, "   1.5000E+00  2.5000E+00   3.500\n"},
        WriteCase{"(D15.9)", {2.718281828459045}, "0.271828183D+01\n"},
        WriteCase{"(D15.9)", {1.0e-200}, "0.100000000-199\n"},
        WriteCase{"(ES12.4)", {12345.678}, "  1.2346E+04\n"},
        WriteCase{"(SP,ES12.4)", {-1.0}, " -1.0000E+00\n"},
        WriteCase{"(ES10.3)", {0.0}, " 0.000E+00\n"},
        WriteCase{"(EN12.4)", {12345.678}, " 12.3457E+03\n"},
        WriteCase{"(EN12.4)", {0.0}, "  0.0000E+00\n"},
        WriteCase{"(EN12.3)", {999.96}, " 999.960E+00\n"},
        WriteCase{"(EN12.3)", {0.00123}, "   1.230E-03\n"}));

// F editing: rounding half to even on the exact binary value, the leading zero only when there
// is room, the sign of a value rounded to zero, overflow asterisks, minimal width F0.d.
INSTANTIATE_TEST_SUITE_P(
    FEditing, FormatWrite,
    ::testing::Values(
        WriteCase{"(F10.4)", {123456.789}, "**********\n"},
        WriteCase{"(F10.4)", {12345.6789}, "12345.6789\n"},
        WriteCase{"(F10.4)", {-0.00001}, "   -0.0000\n"},
        WriteCase{"(F10.4)", {0.00005}, "    0.0001\n"}, WriteCase{"(F5.0)", {2.5}, "   2.\n"},
        WriteCase{"(F5.0)", {3.5}, "   4.\n"}, WriteCase{"(F6.2)", {0.125}, "  0.12\n"},
        WriteCase{"(F6.2)", {0.375}, "  0.38\n"}, WriteCase{"(F4.2)", {0.5}, "0.50\n"},
        WriteCase{"(F3.2)", {0.5}, ".50\n"}, WriteCase{"(F4.2)", {-0.5}, "-.50\n"},
        WriteCase{"(F22.19)", {0.1}, " 0.1000000000000000056\n"},
        WriteCase{"(F15.0)", {1.0e10}, "   10000000000.\n"},
        WriteCase{"(F12.9)", {0.1f}, " 0.100000001\n"},
        WriteCase{"(1PF10.3)", {1.2345}, "    12.345\n"}, WriteCase{"(F0.3)", {0.5}, ".500\n"},
        WriteCase{"(F0.3)", {-12.25}, "-12.250\n"}, WriteCase{"(F1.0)", {0.0}, "*\n"}));

// Infinity and NaN: right-justified, "Inf" when narrow, asterisks when even that does not fit.
INSTANTIATE_TEST_SUITE_P(InfNaN, FormatWrite,
                         ::testing::Values(WriteCase{"(4F10.3)",
                                                     {1.0e300, kInf, -kInf, kNaN},
                                                     "**********  Infinity -Infinity       NaN\n"},
                                           WriteCase{"(F8.3,F4.1,F3.1,F9.3,SP,F9.3,F4.1)",
                                                     {kInf, kInf, -kInf, -kInf, kInf, kInf},
                                                     "Infinity Inf***-Infinity+Infinity+Inf\n"}));

// Integers, B/O/Z of the two's complement bits, logicals, characters.
INSTANTIATE_TEST_SUITE_P(
    IntLogicalChar, FormatWrite,
    ::testing::Values(
        WriteCase{"(I5)", {123456}, "*****\n"}, WriteCase{"(I5)", {-12345}, "*****\n"},
        WriteCase{"(I5)", {-1234}, "-1234\n"}, WriteCase{"(I2.2)", {7}, "07\n"},
        WriteCase{"(I2.2,A7,A4)", {5, "abc", "wxyz"}, "05    abcwxyz\n"},
        WriteCase{"(I5.0)", {0}, "     \n"}, WriteCase{"(I0)", {-42}, "-42\n"},
        WriteCase{"(I0)", {9223372036854775807LL}, "9223372036854775807\n"},
        WriteCase{"(5Z8)",
                  {-1, -2, -255, -65536, -2147483647 - 1},
                  "FFFFFFFFFFFFFFFEFFFFFF01FFFF000080000000\n"},
        WriteCase{"(Z16)", {-2LL}, "FFFFFFFFFFFFFFFE\n"}, WriteCase{"(Z8.8)", {255}, "000000FF\n"},
        WriteCase{"(O12)", {-1}, " 37777777777\n"}, WriteCase{"(B10)", {37}, "    100101\n"},
        WriteCase{"(A8)", {"A longer text"}, "A longer\n"},
        WriteCase{"(A8)", {"short"}, "   short\n"}, WriteCase{"(A)", {"as is "}, "as is \n"},
        WriteCase{"(A3,A)", {"abcdef", "|"}, "abc|\n"}, WriteCase{"(L1)", {true}, "T\n"},
        WriteCase{"(L3,L1)", {false, true}, "  FT\n"}));

// Texts, positioning, sign control, records, groups, reversion and the end of the list.
INSTANTIATE_TEST_SUITE_P(
    ControlAndStructure, FormatWrite,
    ::testing::Values(
        WriteCase{"('1Title')", {}, "1Title\n"},
        WriteCase{"(5HHello,1X,'it''s',1X,\"say \"\"hi\"\"\")", {}, "Hello it's say \"hi\"\n"},
        WriteCase{"(T10,A)", {"col10"}, "         col10\n"},
        WriteCase{"(A,T3,A)", {"abcdef", "XY"}, "abXYef\n"},
        WriteCase{"(A,TL2,A)", {"abcdef", "XY"}, "abcdXY\n"},
        WriteCase{"(A,TR2,A)", {"abc", "XY"}, "abc  XY\n"},
        WriteCase{"(A,3X,A)", {"abc", "XY"}, "abc   XY\n"}, WriteCase{"(I3,5X)", {1}, "  1\n"},
        WriteCase{"(I3,T20)", {1}, "  1\n"},
        WriteCase{"(SP,I4,F7.2,E11.3,SS,I4,S,I4)",
                  {5, 1.5, 2.0, 6, 7},
                  "  +5  +1.50 +0.200E+01   6   7\n"},
        WriteCase{"(3/)", {}, "\n\n\n\n"}, WriteCase{"(A,I3/A)", {"x", 1, "y"}, "x  1\ny\n"},
        WriteCase{"(I3,2/I3)", {1, 2}, "  1\n\n  2\n"}, WriteCase{"(/I3/)", {1}, "\n  1\n\n"},
        WriteCase{"(I3)", {}, "\n"}, WriteCase{"('lit',I3,'tail')", {}, "lit\n"},
        WriteCase{"(I3,:,' after')", {1}, "  1\n"}, WriteCase{"(I3,' after')", {1}, "  1 after\n"},
        WriteCase{"(2(I3,:,'sep'))", {1, 2}, "  1sep  2\n"},
        WriteCase{"(2(I3,:,'sep'))", {1}, "  1\n"}, WriteCase{"(3(I2,'x'))", {1, 2}, " 1x 2x\n"},
        WriteCase{"(I4,L2)", {1}, "   1\n"},
        WriteCase{"(2(I2,1X),2(F4.1))", {1, 2, 3.0, 4.0, 5.0, 6.0}, " 1  2  3.0 4.0\n 5.0 6.0\n"},
        WriteCase{"(I2,2(I3,I4))", {1, 2, 3, 4, 5, 6, 7, 8}, " 1  2   3  4   5\n  6   7  8\n"},
        WriteCase{"(I2,3(I3))", {1, 2, 3, 4, 5, 6, 7, 8}, " 1  2  3  4\n  5  6  7\n  8\n"},
        WriteCase{"(1P3E10.2,2X,'|')", {1.0, 2.0, 3.0}, "  1.00E+00  2.00E+00  3.00E+00  |\n"},
        WriteCase{" ( 2 X , I 3 ) ", {5}, "    5\n"}));

TEST(FormatWriteRecords, CardEchoLine) {
  const char* fmt = "(' ***** Next control card ***** ',A10,6(1X,1P,G11.4),2X,A10)";
  EXPECT_EQ(fmt_write(fmt, {"BEAM      ", -3.5, 0.0, 0.0, 1.0e-3, 12345.0, 1.0e30, "PROTON    "}),
            " ***** Next control card ***** BEAM        -3.500       0.000       0.000     "
            " 1.0000E-03  1.2345E+04  1.0000E+30  PROTON    \n");
}

// An array item is consumed element by element; the records follow the format's slashes.
TEST(FormatWriteRecords, SeedFileShape) {
  std::vector<int> seed(194);
  for (int i = 0; i < 194; ++i)
    seed[static_cast<std::size_t>(i)] = (i + 1) * (i + 1) * 7919 - 1000000;
  const rt::IoItem item = rt::io_item(std::span<const int>(seed));
  std::string out;
  rt::format_write("(24(8Z8,/),2Z8)", {&item, 1}, out);

  std::vector<std::string> recs;
  for (std::size_t b = 0, e; (e = out.find('\n', b)) != std::string::npos; b = e + 1)
    recs.push_back(out.substr(b, e - b));
  ASSERT_EQ(recs.size(), 25u);
  EXPECT_EQ(out.back(), '\n');
  for (std::size_t r = 0; r < 24; ++r) EXPECT_EQ(recs[r].size(), 64u) << "record " << r + 1;
  EXPECT_EQ(recs[24].size(), 16u);
  EXPECT_EQ(recs[0], "FFF0DCAFFFF1397CFFF1D427FFF2ACB0FFF3C317FFF5175CFFF6A97FFFF87980");
  EXPECT_EQ(recs[1], "FFFA875FFFFCD31CFFFF5CB7   22430   52987   86CBC   BEDCF   FACC0");
  EXPECT_EQ(recs[23], "10184BFF1045205C10723297109F82B010CD10A710FADC7C1128E62F11572DC0");
  EXPECT_EQ(recs[24], "1185B32F11B4767C");
  // Every field is the word's 32-bit pattern, right-justified in 8 columns.
  for (std::size_t k = 0; k < seed.size(); ++k) {
    char want[16];
    std::snprintf(want, sizeof want, "%8X", static_cast<unsigned>(seed[k]));
    EXPECT_EQ(recs[k / 8].substr(8 * (k % 8), 8), want) << "word " << k + 1;
  }
}

TEST(FormatWriteRecords, ReversionRestartsAtLastGroup) {
  std::vector<int> ia(25);
  for (int i = 0; i < 25; ++i) ia[static_cast<std::size_t>(i)] = (i + 1) * 37 - 400;
  const rt::IoItem item = rt::io_item(std::span<const int>(ia));
  std::string out;
  rt::format_write("(' X',/,(10I7))", {&item, 1}, out);
  EXPECT_EQ(out, " X\n"
                 "   -363   -326   -289   -252   -215   -178   -141   -104    -67    -30\n"
                 "      7     44     81    118    155    192    229    266    303    340\n"
                 "    377    414    451    488    525\n");
}

TEST(FormatWriteRecords, DollarLeavesLastRecordOpen) {
  std::string out;
  const ItemList a({std::string("no advance")});
  rt::format_write("(A,$)", a.span(), out);
  EXPECT_EQ(out, "no advance");
  const ItemList b({std::string("<")});
  rt::format_write("(A)", b.span(), out);
  EXPECT_EQ(out, "no advance<\n");
  // Records before the last one still end.
  out.clear();
  rt::format_write("('a'/'b',$)", {}, out);
  EXPECT_EQ(out, "a\nb");
}

TEST(FormatWriteRecords, AppendsToExistingText) {
  std::string out = "head\n";
  rt::format_write("(I3,T2,'x')", ItemList({123}).span(), out);
  EXPECT_EQ(out, "head\n1x3\n");
}

// The same format text in a reused buffer must be parsed from its current contents.
TEST(FormatWriteRecords, FormatTextInReusedBuffer) {
  std::string fmt = "(I5)";
  EXPECT_EQ(fmt_write(fmt, {42}), "   42\n");
  fmt[2] = '3';
  EXPECT_EQ(fmt_write(fmt, {42}), " 42\n");
  fmt = "(I2)";
  EXPECT_EQ(fmt_write(fmt, {42}), "42\n");
}

// Real fields carry the digits of printf's exact conversion, rounded half to even on the binary
// value, for any magnitude and number of digits.
TEST(FormatWriteDigits, AgreeWithPrintf) {
  std::mt19937_64 g(2024);
  for (int k = 0; k < 4000; ++k) {
    double x;
    if (k % 2 == 0) {
      const std::uint64_t bits = g();
      std::memcpy(&x, &bits, sizeof x);
      if (!std::isfinite(x)) continue;
    } else {
      // Odd multiples of a power of two: exact decimal ties at some number of digits.
      x = std::ldexp(static_cast<double>(2 * (g() % 100000) + 1), -static_cast<int>(g() % 12));
    }
    const int d = static_cast<int>(g() % 25);
    char fmt[32], want[512];
    std::snprintf(fmt, sizeof fmt, "(ES40.%dE3)", d);
    std::string got = fmt_write(fmt, {x});
    got = got.substr(got.find_first_not_of(' '));
    got.pop_back();
    std::snprintf(want, sizeof want, "%.*e", d, x);
    std::string w = want;
    const std::size_t ge = got.find('E'), we = w.find('e');
    std::string gm = got.substr(0, ge);
    if (d == 0) gm.pop_back(); // "1." against printf's "1"
    EXPECT_EQ(gm, w.substr(0, we)) << fmt << " " << want;
    EXPECT_EQ(std::stoi(got.substr(ge + 1)), std::stoi(w.substr(we + 1))) << fmt << " " << want;
    if (std::fabs(x) < 1e15) {
      std::snprintf(fmt, sizeof fmt, "(F50.%d)", d);
      got = fmt_write(fmt, {x});
      got = got.substr(got.find_first_not_of(' '));
      got.pop_back();
      if (d == 0) got.pop_back();
      std::snprintf(want, sizeof want, "%.*f", d, x);
      EXPECT_EQ(got, want) << fmt;
    }
  }
}

// ---- Programming errors stop the run ---------------------------------------------------------

struct StopCase {
  const char* fmt;
  std::vector<Val> items;
  std::vector<std::string> words; // parts the message must name
};

std::ostream& operator<<(std::ostream& os, const StopCase& c) { return os << c.fmt; }

class FormatStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(FormatStops, WithMessage) {
  const StopCase& c = GetParam();
  try {
    fmt_write(c.fmt, c.items);
    FAIL() << "no stop for " << c.fmt;
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.status, 0);
    for (const auto& w : c.words) EXPECT_NE(s.message.find(w), std::string::npos) << s.message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mismatch, FormatStops,
    ::testing::Values(StopCase{"(1X,F10.4)", {3}, {"F10.4", "(1X,F10.4)", "integer"}},
                      StopCase{"(I5)", {2.5}, {"I5", "real"}},
                      StopCase{"(2(I2,1X),2(F4.1))", {1, 2, 3.0, 4.0, 5, 6}, {"F4.1", "item 5"}},
                      StopCase{"(A8)", {7}, {"A8"}}, StopCase{"(L2)", {1.0}, {"L2"}},
                      StopCase{"(E12.5)", {true}, {"E12.5", "logical"}}));

INSTANTIATE_TEST_SUITE_P(
    Syntax, FormatStops,
    ::testing::Values(StopCase{"(I5", {1}, {"(I5"}}, StopCase{"I5)", {1}, {"I5)"}},
                      StopCase{"(Q5)", {1}, {"(Q5)"}}, StopCase{"(F10)", {1.0}, {"(F10)"}},
                      StopCase{"(E0.3)", {1.0}, {"(E0.3)"}}, StopCase{"('abc)", {}, {"('abc)"}},
                      StopCase{"(0I5)", {1}, {"(0I5)"}}, StopCase{"(I5,P)", {1}, {"(I5,P)"}},
                      StopCase{"(3PE12.1)", {1.0}, {"3P"}},
                      StopCase{"(G10)", {1.0}, {"G10", "Gw.d"}},
                      // Items left and nothing in the format to take them: no endless loop.
                      StopCase{"(' title')", {1}, {"(' title')", "no data edit descriptor"}},
                      StopCase{"(I3,('x'))", {1, 2}, {"(I3,('x'))", "after reversion"}}));

// ---- Formatted input -------------------------------------------------------------------------

struct ReadCase {
  const char* fmt;
  const char* record;
  Val expect; // the value read (the item has this type)
  int rc = 0;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
  return os << c.fmt << " <" << c.record << ">";
}

class FormatRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FormatRead, Field) {
  const ReadCase& c = GetParam();
  // Start from a value that differs from any expected one.
  Val v = std::visit(
      [](const auto& x) -> Val {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return std::string(x.size(), '?');
        } else if constexpr (std::is_same_v<T, bool>) {
          return !x;
        } else {
          return T(-777);
        }
      },
      c.expect);
  const rt::IoItem item = std::visit([](auto& y) { return rt::io_item(y); }, v);
  Lines src({c.record});
  const int rc = rt::format_read(c.fmt, {&item, 1}, src);
  ASSERT_EQ(rc, c.rc) << c.fmt << " [" << c.record << "]";
  if (c.rc == 0) {
    if (std::holds_alternative<double>(c.expect)) {
      const double want = std::get<double>(c.expect), got = std::get<double>(v);
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        EXPECT_EQ(got, want) << c.fmt << " [" << c.record << "]";
      }
    } else {
      EXPECT_EQ(v, c.expect) << c.fmt << " [" << c.record << "]";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatRead,
    ::testing::Values(ReadCase{"(D10.5)", "250", 0.0025}, ReadCase{"(F8.2)", "   1.5E3", 1500.0},
                      ReadCase{"(E10.2)", "12345", 123.45}, ReadCase{"(E10.2)", "1.5D+3", 1500.0},
                      ReadCase{"(E10.2)", "1.5+3", 1500.0}, ReadCase{"(F7.2)", "1.5 E 3", 1500.0},
                      ReadCase{"(2PF10.3)", "1.5", 0.015}, ReadCase{"(2PF10.3)", "1.5E0", 1.5},
                      ReadCase{"(-1PF10.1)", "15", 15.0}, ReadCase{"(F10.0)", "0.1", 0.1f},
                      ReadCase{"(F6.2)", "      ", 0.0}, ReadCase{"(F6.2)", "   .  ", 0.0},
                      ReadCase{"(F10.0)", "E5", 0.0}, ReadCase{"(F8.1)", "Infinity", kInf},
                      ReadCase{"(F6.1)", "  -Inf", -kInf}, ReadCase{"(F6.1)", "NaN", kNaN},
                      ReadCase{"(G10.2)", " -2.5e-3", -0.0025},
                      ReadCase{"(F15.0)", "       1.0E+30", 1.0e30}, ReadCase{"(I5)", "  -42", -42},
                      ReadCase{"(I5)", "     ", 0},
                      ReadCase{"(I11)", "-2147483648", -2147483647 - 1},
                      ReadCase{"(I20)", "-9223372036854775808",
                               std::numeric_limits<long long>::min()},
                      ReadCase{"(G5.0)", "   17", 17}, ReadCase{"(Z8)", "FFFFFFFF", -1},
                      ReadCase{"(Z4)", "  ff", 255}, ReadCase{"(Z16)", "FFFFFFFFFFFFFFFE", -2LL},
                      ReadCase{"(O3)", "777", 511}, ReadCase{"(B6)", "100101", 37}));

// Blank handling, logicals, characters and fields that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    BlanksTextsErrors, FormatRead,
    ::testing::Values(ReadCase{"(BZ,I5)", "1 2  ", 10200}, ReadCase{"(BN,I5)", "1 2  ", 12},
                      ReadCase{"(BZ,F6.2)", " 1.5  ", 1.5}, ReadCase{"(BZ,E5.0)", "1E1  ", 1.0e100},
                      // Padding of a short record is not taken for zeros.
                      ReadCase{"(BZ,I5)", "12", 12}, ReadCase{"(L7)", " .TRUE.", true},
                      ReadCase{"(L4)", "  fx", false}, ReadCase{"(L1)", "T", true},
                      ReadCase{"(G3.0)", " F ", false},
                      ReadCase{"(A10)", "abcdefghij", std::string("cdefghij")},
                      ReadCase{"(A4)", "abcd", std::string("abcd    ")},
                      ReadCase{"(A10)", "abc", std::string("abc     ")},
                      ReadCase{"(A)", "exactly8+more", std::string("exactly8")},
                      ReadCase{"(A8)", "", std::string("        ")},
                      ReadCase{"(F4.1)", "1.0X", 0.0, rt::kIoBadValue},
                      ReadCase{"(F10.0)", "1.2.3", 0.0, rt::kIoBadValue},
                      ReadCase{"(F6.2)", "1.5E  ", 0.0, rt::kIoBadValue},
                      ReadCase{"(G10.2)", "1.5e-3x", 0.0, rt::kIoBadValue},
                      ReadCase{"(I6)", "   +  ", 0, rt::kIoBadValue},
                      ReadCase{"(I5)", " 12a ", 0, rt::kIoBadValue},
                      ReadCase{"(I11)", "99999999999", 0, rt::kIoOverflow},
                      ReadCase{"(Z9)", "1FFFFFFFF", 0, rt::kIoOverflow},
                      ReadCase{"(Z4)", "12G4", 0, rt::kIoBadValue},
                      ReadCase{"(L3)", "   ", false, rt::kIoBadValue},
                      ReadCase{"(L3)", " x ", false, rt::kIoBadValue}));

// A real beyond the largest finite value of its type cannot be read: it is refused as an
// overflow, without forming an infinity (the traps are on); below the smallest it reads as the
// nearest subnormal or zero.
TEST(FormatReadRange, RealsBeyondTheRangeAreRefusedWithoutATrap) {
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  const auto read = [](const char* fmt, const std::string& text, auto& v) {
    rt::IoItem item = rt::io_item(v);
    Lines src({text});
    return rt::format_read(fmt, {&item, 1}, src);
  };
  double d = -1;
  float f = -1;
  const int too_big = read("(F10.0)", "    1E+400", d);
  const int too_big_d = read("(D12.3)", " -1.0D999   ", d);
  const int too_big_f = read("(F10.0)", "    1.0E39", f);
  const int double_max = read("(E25.17)", "  1.7976931348623157E+308", d);
  const double max_read = d;
  const int tiny = read("(F10.0)", "   1E-400", d);
  const double tiny_read = d;
  const int tiny_f = read("(F10.0)", "    1.E-50", f);
  double a = 0, b = 0;
  rt::IoItem two[] = {rt::io_item(a), rt::io_item(b)};
  Lines list_src({"1.5 1e999"});
  const int listed = rt::list_read(two, list_src);
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(too_big, rt::kIoOverflow);
  EXPECT_EQ(too_big_d, rt::kIoOverflow);
  EXPECT_EQ(too_big_f, rt::kIoOverflow);
  EXPECT_EQ(double_max, 0);
  EXPECT_EQ(max_read, std::numeric_limits<double>::max());
  EXPECT_EQ(tiny, 0);
  EXPECT_EQ(tiny_read, 0.0);
  EXPECT_EQ(tiny_f, 0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(listed, rt::kIoOverflow);
  EXPECT_EQ(a, 1.5);
}

TEST(FormatReadRecords, PositionsSlashAndReversion) {
  int i1 = 0, i2 = 0;
  double x = 0;
  {
    Lines src({"1 , 2.5 , 3"});
    rt::IoItem it[] = {rt::io_item(i1), rt::io_item(x), rt::io_item(i2)};
    EXPECT_EQ(rt::format_read("(I2,T5,F3.1,TR3,I1)", it, src), 0);
    EXPECT_EQ(i1, 1);
    EXPECT_EQ(x, 2.5);
    EXPECT_EQ(i2, 3);
  }
  {
    // TL goes back over a field already read.
    Lines src({"12345"});
    rt::IoItem it[] = {rt::io_item(i1), rt::io_item(i2)};
    EXPECT_EQ(rt::format_read("(I5,TL3,I2)", it, src), 0);
    EXPECT_EQ(i1, 12345);
    EXPECT_EQ(i2, 34);
  }
  {
    // '/' and reversion each take the next record; the rest of a record is skipped.
    Lines src({"  1 ignored", "  2", "  3  4", "  5"});
    std::vector<int> v(4, -1);
    rt::IoItem it[] = {rt::io_item(i1), rt::io_item(std::span<int>(v))};
    EXPECT_EQ(rt::format_read("(I3/(2I3))", it, src), 0);
    EXPECT_EQ(i1, 1);
    // The short record "  2" reads as blanks for the second field of the group.
    EXPECT_EQ(v, (std::vector<int>{2, 0, 3, 4}));
    EXPECT_EQ(src.used(), 3u);
  }
  {
    // A card: name, six numbers of ten columns without points, and a trailing name.
    Lines src({std::string("BEAM    ") + "  " + "      -3.5" + "      250." + "     1.E-3" +
               std::string(30, ' ') + "  PROTON"});
    std::string name(8, ' '), sdum(8, ' ');
    std::vector<double> w(6, -1.0);
    rt::IoItem it[] = {{rt::IoItem::Kind::Char, name.data(), 1, 8},
                       rt::io_item(std::span<double>(w)),
                       {rt::IoItem::Kind::Char, sdum.data(), 1, 8}};
    EXPECT_EQ(rt::format_read("(A8,2X,6F10.0,A8)", it, src), 0);
    EXPECT_EQ(name, "BEAM    ");
    EXPECT_EQ(w, (std::vector<double>{-3.5, 250.0, 1.0e-3, 0.0, 0.0, 0.0}));
    EXPECT_EQ(sdum, "  PROTON");
  }
}

TEST(FormatReadRecords, EndOfFileAndSourceErrors) {
  int i = 5;
  rt::IoItem it = rt::io_item(i);
  {
    Lines src(std::vector<std::string>{});
    EXPECT_EQ(rt::format_read("(I5)", {&it, 1}, src), rt::kIoEnd);
  }
  {
    // The second record is missing.
    Lines src({"    1"});
    int j = 0;
    rt::IoItem two[] = {rt::io_item(i), rt::io_item(j)};
    EXPECT_EQ(rt::format_read("(I5/I5)", two, src), rt::kIoEnd);
  }
  {
    struct Failing : rt::RecordSource {
      int next(std::string_view&) override { return 29; }
    } src;
    EXPECT_EQ(rt::format_read("(I5)", {&it, 1}, src), 29);
  }
  {
    // A read without items passes over one record.
    Lines src({"skip", "   77"});
    EXPECT_EQ(rt::format_read("(I5)", {}, src), 0);
    EXPECT_EQ(rt::format_read("(I5)", {&it, 1}, src), 0);
    EXPECT_EQ(i, 77);
  }
}

// What one descriptor writes, the same descriptor reads back.
TEST(FormatReadRecords, WriteThenReadBack) {
  struct Case {
    const char* fmt;
    Val v;
  };
  const Case cases[] = {
      {"(I5)", 1234},          {"(I5)", -999},
      {"(Z8)", -65536},        {"(Z16)", -2LL},
      {"(O12)", -1},           {"(L1)", true},
      {"(L1)", false},         {"(A8)", std::string("SEEDFILE")},
      {"(F10.4)", 12.5},       {"(D15.9)", 0.125},
      {"(1PE14.7)", -1.5e-19}, {"(1P,G11.4)", 1.5e30},
      {"(G11.4)", -123.5},     {"(E12.5)", 0.0},
      {"(ES12.4)", 2.5e-8},    {"(EN12.4)", 12.25e3},
      {"(1PE15.8)", 0.1f},
  };
  for (const auto& c : cases) {
    const std::string text = fmt_write(c.fmt, {c.v});
    Val back = std::visit(
        [](const auto& x) -> Val {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::string>) {
            return std::string(x.size(), ' ');
          } else {
            return T{};
          }
        },
        c.v);
    const rt::IoItem item = std::visit([](auto& y) { return rt::io_item(y); }, back);
    Lines src({text.substr(0, text.size() - 1)});
    ASSERT_EQ(rt::format_read(c.fmt, {&item, 1}, src), 0) << c.fmt << " [" << text << "]";
    EXPECT_EQ(back, c.v) << c.fmt << " [" << text << "]";
  }
}

// Seventeen significant digits carry a double exactly through text, nine a float.
TEST(FormatReadRecords, FullPrecisionRoundTrip) {
  const double vals[] = {0.1,
                         -1.0 / 3.0,
                         6.02214076e23,
                         1.602176634e-19,
                         5e-324,
                         1.7976931348623157e308,
                         2.2250738585072014e-308,
                         123456789.125,
                         -0.0};
  for (double v : vals) {
    const std::string text = fmt_write("(1P,E25.16E3)", {v});
    double back = 1.0;
    rt::IoItem item = rt::io_item(back);
    Lines src({text.substr(0, text.size() - 1)});
    ASSERT_EQ(rt::format_read("(E25.16)", {&item, 1}, src), 0) << text;
    EXPECT_EQ(std::signbit(back), std::signbit(v));
    EXPECT_EQ(back, v) << text;
  }
  const float fvals[] = {0.1f, 3.4028235e38f, 1.4e-45f, -7.25e-3f, 16777217.0f};
  for (float v : fvals) {
    const std::string text = fmt_write("(1P,E16.8)", {v});
    float back = 1.0f;
    rt::IoItem item = rt::io_item(back);
    Lines src({text.substr(0, text.size() - 1)});
    ASSERT_EQ(rt::format_read("(E16.8)", {&item, 1}, src), 0) << text;
    EXPECT_EQ(back, v) << text;
  }
}

// ---- List-directed output and input ------------------------------------------------------------

std::string list_out(std::vector<Val> vals) {
  ItemList l(std::move(vals));
  std::string out;
  rt::list_write(l.span(), out);
  return out;
}

TEST(ListWrite, Layout) {
  EXPECT_EQ(list_out({}), " \n");
  EXPECT_EQ(list_out({1, -22, 1234567890123LL}), " 1 -22 1234567890123\n");
  EXPECT_EQ(list_out({1.0, -2.5, 0.1, 100.0, 0.001, 12345678.5}),
            " 1.0 -2.5 0.1 100.0 0.001 12345678.5\n");
  EXPECT_EQ(list_out({1.0e30, 1.23456e-5, -5e-324, 100000000.0}),
            " 1.0E+30 1.23456E-05 -5.0E-324 1.0E+08\n");
  EXPECT_EQ(list_out({0.0, -0.0, kInf, -kInf, kNaN}), " 0.0 -0.0 Infinity -Infinity NaN\n");
  EXPECT_EQ(list_out({0.1f, 3.0e-7f}), " 0.1 3.0E-07\n");
  EXPECT_EQ(list_out({true, false, std::string("text "), 7}), " T F text  7\n");
  std::vector<int> arr{1, 2, 3};
  const rt::IoItem it = rt::io_item(std::span<const int>(arr));
  std::string out;
  rt::list_write({&it, 1}, out);
  EXPECT_EQ(out, " 1 2 3\n");
}

TEST(ListRead, ValuesNullsRepeatsAndSlash) {
  int n = -1;
  double x = -1, y = -1, z = -1;
  std::string name(6, '?');
  bool flag = false;
  long long big = 0;
  rt::IoItem it[] = {rt::io_item(n),
                     rt::io_item(x),
                     rt::io_item(y),
                     rt::io_item(z),
                     {rt::IoItem::Kind::Char, name.data(), 1, 6},
                     rt::io_item(flag),
                     rt::io_item(big)};
  {
    Lines src({"  12, 1.0D+03 2*-2.5e-1 'it''s'  .TRUE. 123456789012"});
    ASSERT_EQ(rt::list_read(it, src), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(x, 1000.0);
    EXPECT_EQ(y, -0.25);
    EXPECT_EQ(z, -0.25);
    EXPECT_EQ(name, "it's  ");
    EXPECT_TRUE(flag);
    EXPECT_EQ(big, 123456789012LL);
  }
  {
    // Null values leave their items unchanged; the slash ends the statement.
    Lines src({",7,,", " 1*, word,F /", "never read"});
    x = y = z = 9.0;
    ASSERT_EQ(rt::list_read(it, src), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 9.0);
    EXPECT_EQ(z, 9.0);
    EXPECT_EQ(name, "word  ");
    EXPECT_FALSE(flag);
    EXPECT_EQ(big, 123456789012LL);
    EXPECT_EQ(src.used(), 2u);
  }
  {
    Lines src({"1 2.", "", "   3  4 longername  t 5 extra values ignored", "next"});
    ASSERT_EQ(rt::list_read(it, src), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
    EXPECT_EQ(z, 4.0);
    EXPECT_EQ(name, "longer");
    EXPECT_TRUE(flag);
    EXPECT_EQ(big, 5);
    EXPECT_EQ(src.used(), 3u);
  }
  {
    // A comma at the end of one record and values going on in the next.
    Lines src({"5,", "6.5 , ", "7 8 'ab' T 9"});
    ASSERT_EQ(rt::list_read(it, src), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(x, 6.5);
    EXPECT_EQ(y, 7.0);
    EXPECT_EQ(z, 8.0);
    EXPECT_EQ(name, "ab    ");
    EXPECT_EQ(big, 9);
  }
}

TEST(ListRead, ErrorsAndEndOfFile) {
  int n = 0;
  double x = 0;
  bool b = false;
  rt::IoItem it[] = {rt::io_item(n), rt::io_item(x)};
  const struct {
    std::vector<std::string> recs;
    int rc;
  } cases[] = {
      {{"1 abc"}, rt::kIoBadValue},
      {{"1.5 2"}, rt::kIoBadValue},
      {{"1 2.0x"}, rt::kIoBadValue},
      {{"1 'quoted'"}, rt::kIoBadValue},
      {{"99999999999 1"}, rt::kIoOverflow},
      {{"1"}, rt::kIoEnd},
      {{}, rt::kIoEnd},
      {{"0*1 2"}, rt::kIoBadValue},
  };
  for (const auto& c : cases) {
    Lines src(c.recs);
    EXPECT_EQ(rt::list_read(it, src), c.rc) << (c.recs.empty() ? "" : c.recs[0]);
  }
  rt::IoItem lb = rt::io_item(b);
  Lines src({"maybe"});
  EXPECT_EQ(rt::list_read({&lb, 1}, src), rt::kIoBadValue);
}

// What list-directed output writes, list-directed input reads back to the same values.
TEST(ListRead, RoundTripOfListOutput) {
  std::vector<double> d{0.1, -1.0 / 3.0, 1e-300, 6.02214076e23, 5e-324, 12345678.9, -0.0, 1e8};
  std::vector<float> f{0.1f, 1e-30f, 3.4028235e38f, -2.5f};
  std::vector<int> i{0, -2147483647 - 1, 2147483647};
  bool l = true;
  rt::IoItem out_items[] = {rt::io_item(std::span<const double>(d)),
                            rt::io_item(std::span<const float>(f)),
                            rt::io_item(std::span<const int>(i)), rt::io_item(l)};
  std::string text;
  rt::list_write(out_items, text);
  ASSERT_EQ(text.back(), '\n');

  std::vector<double> d2(d.size(), 7.0);
  std::vector<float> f2(f.size(), 7.0f);
  std::vector<int> i2(i.size(), 7);
  bool l2 = false;
  rt::IoItem in_items[] = {rt::io_item(std::span<double>(d2)), rt::io_item(std::span<float>(f2)),
                           rt::io_item(std::span<int>(i2)), rt::io_item(l2)};
  Lines src({text.substr(0, text.size() - 1)});
  ASSERT_EQ(rt::list_read(in_items, src), 0) << text;
  EXPECT_EQ(d2, d);
  EXPECT_TRUE(std::signbit(d2[6]));
  EXPECT_EQ(f2, f);
  EXPECT_EQ(i2, i);
  EXPECT_TRUE(l2);
}

} // namespace
