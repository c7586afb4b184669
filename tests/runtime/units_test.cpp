// Numbered units: connection statuses, the byte layout of binary and direct-access records,
// formatted records and internal files.  Every test runs in a fresh temporary directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/scratch.hpp"

namespace fs = std::filesystem;
using namespace voran;

namespace {

class UnitsTest : public ::testing::Test {
protected:
  void SetUp() override {
    old_ = fs::current_path();
    const std::string made = test::make_scratch_dir("voran-units-");
    ASSERT_FALSE(made.empty());
    dir_ = made;
    fs::current_path(dir_);
  }
  void TearDown() override {
    rt::close_all_units();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }

  static std::vector<unsigned char> bytes_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string text_of(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  static int open(int unit, std::string_view file, rt::Status st,
                  rt::Form form = rt::Form::Formatted, rt::Access acc = rt::Access::Sequential,
                  int recl = 0, bool readonly = false) {
    rt::OpenSpec s;
    s.file = file;
    s.status = st;
    s.form = form;
    s.access = acc;
    s.recl = recl;
    s.readonly = readonly;
    return rt::open_unit(unit, s);
  }
  // The message of the error stop raised by `f`, empty when it does not stop.
  template <typename F>
  static std::string stop_message(F f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, rt::kExitOk);
      return s.message;
    }
    return {};
  }

  fs::path old_, dir_;
};

void append_le32(std::vector<unsigned char>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

// ---- Unformatted sequential ---------------------------------------------------------------

TEST_F(UnitsTest, BinaryRecordsHaveLengthMarkersAroundTheData) {
  ASSERT_EQ(open(31, "seq.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  rt::write_bin(31, 7, 1.5);
  rt::write_bin(31, rt::FixedString<4>("ABCD"));
  rt::close_unit(31);

  const std::vector<unsigned char> expected = {0x0C, 0, 0,   0,    0x07, 0,    0,    0, 0, 0,    0,
                                               0,    0, 0,   0xF8, 0x3F, 0x0C, 0,    0, 0, 0x04, 0,
                                               0,    0, 'A', 'B',  'C',  'D',  0x04, 0, 0, 0};
  EXPECT_EQ(bytes_of("seq.bin"), expected);

  ASSERT_EQ(open(31, "seq.bin", rt::Status::Old, rt::Form::Unformatted), 0);
  int i = 0;
  double d = 0;
  rt::FixedString<4> s;
  ASSERT_EQ(rt::read_bin(31, i, d), 0);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(d, 1.5);
  ASSERT_EQ(rt::read_bin(31, s), 0);
  EXPECT_EQ(s.view(), "ABCD");
  EXPECT_EQ(rt::read_bin(31, i), rt::kIoEnd);
  EXPECT_EQ(rt::read_bin(31, i), rt::kIoEnd);

  // Backspace after the end of file only undoes the end-of-file condition (the next read
  // meets it again); two more step back over "ABCD" and then over the first record.
  rt::backspace_unit(31);
  EXPECT_EQ(rt::read_bin(31, i), rt::kIoEnd);
  rt::backspace_unit(31);
  rt::backspace_unit(31);
  rt::backspace_unit(31);
  d = 0;
  ASSERT_EQ(rt::read_bin(31, i, d), 0);
  EXPECT_EQ(d, 1.5);
  rt::backspace_unit(31);
  // Reading fewer bytes than the record holds skips the rest of it.
  i = 0;
  ASSERT_EQ(rt::read_bin(31, i), 0);
  EXPECT_EQ(i, 7);
  // Asking for more bytes than "ABCD" holds is an error and leaves the record to be read.
  EXPECT_GT(rt::read_bin(31, d), 0);
  s = "";
  ASSERT_EQ(rt::read_bin(31, s), 0);
  EXPECT_EQ(s.view(), "ABCD");
}

TEST_F(UnitsTest, BinaryLogicalsAndArraysRoundTrip) {
  const bool flags[3] = {true, false, true};
  const int ia[4] = {1, -2, 3, INT_MIN};
  const long long big = 1LL << 40;
  const float r4 = -0.25f;
  ASSERT_EQ(open(32, "arr.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  rt::write_bin(32, std::span<const bool>(flags), std::span<const int>(ia), big, r4);
  rt::close_unit(32);
  // Logicals travel as 4-byte integers 1 / 0.
  const auto b = bytes_of("arr.bin");
  ASSERT_EQ(b.size(), 8u + 12 + 16 + 8 + 4);
  EXPECT_EQ(b[0], 40);
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 4, b.begin() + 16),
            (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));

  // A nonzero integer other than 1 still reads as true.
  ASSERT_EQ(open(32, "arr.bin", rt::Status::Old, rt::Form::Unformatted), 0);
  bool got[3] = {false, true, false};
  int ib[4] = {};
  long long big2 = 0;
  float r = 0;
  std::span<bool> got_s(got);
  std::span<int> ib_s(ib);
  ASSERT_EQ(rt::read_bin(32, got_s, ib_s, big2, r), 0);
  EXPECT_TRUE(got[0]);
  EXPECT_FALSE(got[1]);
  EXPECT_TRUE(got[2]);
  EXPECT_EQ(ib[3], INT_MIN);
  EXPECT_EQ(big2, big);
  EXPECT_EQ(r, r4);
}

TEST_F(UnitsTest, BinaryRecordBeyondTheMarkerRangeStops) {
  ASSERT_EQ(open(35, "big.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  // 2^28 doubles = 2^31 bytes: one more than a 4-byte marker holds.  The size is checked
  // before any byte is touched, so one real double suffices as storage.
  double one = 1;
  const rt::IoItem huge{rt::IoItem::Kind::R8, &one, 1 << 28, 0};
  const std::string m = stop_message([&] { rt::write_binary(35, std::span(&huge, 1)); });
  EXPECT_NE(m.find("35"), std::string::npos) << m;
  rt::flush_unit(35);
  EXPECT_EQ(fs::file_size("big.bin"), 0u);
}

TEST_F(UnitsTest, CorruptBinaryRecordsGiveErrorsNotGarbage) {
  auto record = [](std::uint32_t lead, std::vector<unsigned char> data, std::uint32_t trail) {
    std::vector<unsigned char> v;
    append_le32(v, lead);
    v.insert(v.end(), data.begin(), data.end());
    append_le32(v, trail);
    return v;
  };
  const std::vector<unsigned char> good = record(4, {9, 0, 0, 0}, 4);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases = {
      {"file cut inside the data", {8, 0, 0, 0, 9, 0, 0, 0, 9}},
      {"file cut inside the leading marker", {4, 0}},
      {"length beyond the end of file", record(1000000, {9, 0, 0, 0}, 4)},
      {"length above 2^31-1", record(0x80000004u, {9, 0, 0, 0}, 4)},
      {"trailing marker differs", record(4, {9, 0, 0, 0}, 5)},
      {"trailing marker missing", {4, 0, 0, 0, 9, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> all = good;
    all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    put_file("bad.bin", std::string(all.begin(), all.end()));
    ASSERT_EQ(open(33, "bad.bin", rt::Status::Old, rt::Form::Unformatted), 0);
    int v = -1;
    ASSERT_EQ(rt::read_bin(33, v), 0);
    EXPECT_EQ(v, 9);
    v = -1;
    EXPECT_GT(rt::read_bin(33, v), 0);
    EXPECT_EQ(v, -1);
    // The fault does not move the unit: the same record fails again.
    EXPECT_GT(rt::read_bin(33, v), 0);
    rt::close_unit(33);
  }
}

TEST_F(UnitsTest, BinaryWriteAfterBackspaceReplacesTheLastRecord) {
  ASSERT_EQ(open(34, "seq.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  for (int k = 1; k <= 3; ++k) rt::write_bin(34, k);
  rt::backspace_unit(34);
  rt::write_bin(34, 30, 31);
  rt::rewind_unit(34);
  int a = 0, b = 0;
  ASSERT_EQ(rt::read_bin(34, a), 0);
  ASSERT_EQ(rt::read_bin(34, a), 0);
  EXPECT_EQ(a, 2);
  ASSERT_EQ(rt::read_bin(34, a, b), 0);
  EXPECT_EQ(a * 100 + b, 3031);
  EXPECT_EQ(rt::read_bin(34, a), rt::kIoEnd);
  rt::close_unit(34);
  EXPECT_EQ(fs::file_size("seq.bin"), 12u + 12 + 16);
}

// ---- Direct access ------------------------------------------------------------------------

TEST_F(UnitsTest, DirectAccessRecordsInAnyOrder) {
  ASSERT_EQ(open(40, "dir.bin", rt::Status::Replace, rt::Form::Unformatted, rt::Access::Direct, 16),
            0);
  // Written backwards: record 5 first makes a file with holes, filled later.
  for (int rec = 5; rec >= 1; --rec) rt::write_direct(40, rec, rt::IoList(rec, rec * 1.25).items());
  // Short records are zero padded to the record length.
  EXPECT_EQ(fs::file_size("dir.bin"), 80u);

  int k = 0;
  double x = 0;
  ASSERT_EQ(rt::read_direct(40, 3, rt::IoList(k, x).items()), 0);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(x, 3.75);
  ASSERT_EQ(rt::read_direct(40, 1, rt::IoList(k, x).items()), 0);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(x, 1.25);
  // Rewrite record 2 after reading: reads and writes interleave on one stream.
  rt::write_direct(40, 2, rt::IoList(22).items());
  int pad[3] = {-1, -1, -1};
  ASSERT_EQ(rt::read_direct(40, 2, rt::IoList(k, std::span<int>(pad)).items()), 0);
  EXPECT_EQ(k, 22);
  EXPECT_EQ(pad[0] | pad[1] | pad[2], 0);

  k = -7;
  EXPECT_GT(rt::read_direct(40, 6, rt::IoList(k).items()), 0);
  EXPECT_GT(rt::read_direct(40, 0, rt::IoList(k).items()), 0);
  EXPECT_EQ(k, -7);
  // More bytes than the record length: reading is an error, writing stops the run.
  double three[3] = {};
  EXPECT_GT(rt::read_direct(40, 1, rt::IoList(std::span<double>(three)).items()), 0);
  EXPECT_NE(stop_message([&] { rt::write_direct(40, 1, rt::IoList(three[0], k, x).items()); }), "");
  EXPECT_NE(stop_message([&] { rt::write_direct(40, 0, rt::IoList(k).items()); }), "");
  rt::close_unit(40);

  // The records survive reopening read-only.
  ASSERT_EQ(
      open(41, "dir.bin", rt::Status::Old, rt::Form::Unformatted, rt::Access::Direct, 16, true), 0);
  ASSERT_EQ(rt::read_direct(41, 5, rt::IoList(k, x).items()), 0);
  EXPECT_EQ(x, 6.25);
}

// ---- Connection -----------------------------------------------------------------------------

TEST_F(UnitsTest, OpenStatusesCreateKeepOrRefuseFiles) {
  put_file("exists.dat", "old contents\n");
  struct Case {
    const char* what;
    const char* file;
    rt::Status status;
    rt::Access access;
    int recl;
    bool ok;
    const char* after; // file contents after open + close, nullptr when no file remains
  };
  const Case cases[] = {
      {"old, missing", "missing.dat", rt::Status::Old, rt::Access::Sequential, 0, false, nullptr},
      {"old, present", "exists.dat", rt::Status::Old, rt::Access::Sequential, 0, true,
       "old contents\n"},
      {"new, present", "exists.dat", rt::Status::New, rt::Access::Sequential, 0, false,
       "old contents\n"},
      {"new, missing", "fresh.dat", rt::Status::New, rt::Access::Sequential, 0, true, ""},
      {"unknown keeps", "exists.dat", rt::Status::Unknown, rt::Access::Sequential, 0, true,
       "old contents\n"},
      {"replace truncates", "exists.dat", rt::Status::Replace, rt::Access::Sequential, 0, true, ""},
      {"direct without recl", "d.dat", rt::Status::Unknown, rt::Access::Direct, 0, false, nullptr},
      {"old missing append", "nope.dat", rt::Status::Old, rt::Access::Append, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int ios = open(50, c.file, c.status, rt::Form::Formatted, c.access, c.recl);
    EXPECT_EQ(ios == 0, c.ok) << ios;
    if (!c.ok) {
      EXPECT_GT(ios, 0);
      EXPECT_FALSE(rt::unit_opened(50));
    } else {
      EXPECT_TRUE(rt::unit_opened(50));
      EXPECT_EQ(rt::unit_name(50), c.file);
    }
    rt::close_unit(50);
    EXPECT_EQ(rt::unit_name(50), "");
    if (c.after)
      EXPECT_EQ(text_of(c.file), c.after);
    else
      EXPECT_FALSE(rt::file_exists(c.file));
    put_file("exists.dat", "old contents\n");
  }
}

TEST_F(UnitsTest, ScratchAndDeleteLeaveNothingBehind) {
  ASSERT_EQ(open(51, "", rt::Status::Scratch, rt::Form::Unformatted), 0);
  rt::write_bin(51, 1.0, 2.0);
  rt::rewind_unit(51);
  double a = 0, b = 0;
  ASSERT_EQ(rt::read_bin(51, a, b), 0);
  EXPECT_EQ(b, 2.0);
  rt::close_unit(51);

  ASSERT_EQ(open(52, "gone.dat", rt::Status::New, rt::Form::Unformatted), 0);
  rt::write_bin(52, 5);
  rt::close_unit(52, true);
  EXPECT_FALSE(rt::file_exists("gone.dat"));
  EXPECT_TRUE(fs::is_empty(dir_));
  // Closing a unit that nothing opened does nothing.
  rt::close_unit(53, true);
}

TEST_F(UnitsTest, ReadOnlyUnitsRefuseWrites) {
  put_file("data.bin", "");
  ASSERT_EQ(
      open(54, "data.bin", rt::Status::Old, rt::Form::Unformatted, rt::Access::Sequential, 0, true),
      0);
  EXPECT_TRUE(rt::unit_opened(54));
  EXPECT_FALSE(rt::unit_writable(54));
  EXPECT_NE(stop_message([] { rt::write_bin(54, 1); }), "");
  int v = 0;
  EXPECT_EQ(rt::read_bin(54, v), rt::kIoEnd);
  // Reopening the unit closes the first connection.
  ASSERT_EQ(open(54, "other.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  EXPECT_TRUE(rt::unit_writable(54));
  EXPECT_EQ(rt::unit_name(54), "other.bin");
}

TEST_F(UnitsTest, UnitNumbersOutsideTheTableStop) {
  for (int unit : {-1, 100, 12345}) {
    const std::string m = stop_message([&] { rt::unit_opened(unit); });
    EXPECT_NE(m.find(std::to_string(unit)), std::string::npos) << m;
    EXPECT_NE(stop_message([&] { rt::write_bin(unit, 1); }), "");
  }
  EXPECT_TRUE(rt::unit_opened(5));
  EXPECT_TRUE(rt::unit_opened(6));
  EXPECT_FALSE(rt::unit_writable(5));
  EXPECT_TRUE(rt::unit_writable(0));
}

TEST_F(UnitsTest, StandardOutputGivesWayToAFileAndComesBack) {
  ASSERT_EQ(open(6, "six.txt", rt::Status::Replace), 0);
  EXPECT_EQ(rt::unit_name(6), "six.txt");
  rt::write(6, "(A)", "to the file");
  rt::close_unit(6);
  EXPECT_EQ(text_of("six.txt"), "to the file\n");
  EXPECT_TRUE(rt::unit_opened(6));
  EXPECT_EQ(rt::unit_name(6), "/dev/stdout");
  // A failed open leaves the standard stream connected.
  EXPECT_GT(open(6, "missing.txt", rt::Status::Old), 0);
  EXPECT_TRUE(rt::unit_writable(6));
}

TEST_F(UnitsTest, UnopenedUnitsUseFortN) {
  EXPECT_FALSE(rt::unit_opened(23));
  rt::write_bin(23, 42);
  EXPECT_TRUE(rt::unit_opened(23));
  EXPECT_EQ(rt::unit_name(23), "fort.23");
  rt::close_unit(23);
  EXPECT_EQ(fs::file_size("fort.23"), 12u);
  // Reading an unopened unit: a missing fort.N is an error, an empty one an end of file.
  std::string rec;
  EXPECT_GT(rt::read_record(24, rec), 0);
  EXPECT_FALSE(rt::unit_opened(24));
  EXPECT_FALSE(rt::file_exists("fort.24"));
  put_file("fort.25", "");
  EXPECT_EQ(rt::read_record(25, rec), rt::kIoEnd);
  int v = 0;
  ASSERT_EQ(rt::read_bin(23, v), 0);
  EXPECT_EQ(v, 42);
}

TEST_F(UnitsTest, FormInquiryReportsHowTheUnitWasConnected) {
  // Opened in a form, connected implicitly by a first transfer, the standard streams, closed.
  EXPECT_EQ(rt::unit_form(30), "UNDEFINED");
  ASSERT_EQ(open(30, "a.bin", rt::Status::New, rt::Form::Unformatted), 0);
  EXPECT_EQ(rt::unit_form(30), "UNFORMATTED");
  ASSERT_EQ(open(31, "b.txt", rt::Status::New), 0);
  EXPECT_EQ(rt::unit_form(31), "FORMATTED");
  rt::write_bin(32, 7);
  EXPECT_EQ(rt::unit_form(32), "UNFORMATTED");
  rt::write(33, "(A)", "line");
  EXPECT_EQ(rt::unit_form(33), "FORMATTED");
  // The form stays that of the connection whatever records are transferred afterwards.
  rt::write(32, "(A)", "text");
  EXPECT_EQ(rt::unit_form(32), "UNFORMATTED");
  rt::write_bin(31, 1.0);
  EXPECT_EQ(rt::unit_form(31), "FORMATTED");
  EXPECT_EQ(rt::unit_form(6), "FORMATTED");
  EXPECT_EQ(rt::unit_form(5), "FORMATTED");
  rt::close_unit(30);
  EXPECT_EQ(rt::unit_form(30), "UNDEFINED");
  // A failed open leaves the unit unconnected.
  EXPECT_GT(open(30, "a.bin", rt::Status::New, rt::Form::Unformatted), 0);
  EXPECT_EQ(rt::unit_form(30), "UNDEFINED");
}

TEST_F(UnitsTest, FlushAllMakesBufferedOutputVisible) {
  ASSERT_EQ(open(60, "list.out", rt::Status::Replace), 0);
  ASSERT_EQ(open(61, "res.bin", rt::Status::Replace, rt::Form::Unformatted), 0);
  // Listing lines collect in a buffer far larger than one disk block until flushed.
  const std::string line(99, 'x');
  for (int k = 0; k < 300; ++k) rt::write(60, "(A)", line);
  rt::write_bin(61, 1.0);
  EXPECT_EQ(fs::file_size("list.out"), 0u);
  EXPECT_EQ(fs::file_size("res.bin"), 0u);
  rt::flush_all_units();
  EXPECT_EQ(fs::file_size("list.out"), 30000u);
  EXPECT_EQ(fs::file_size("res.bin"), 16u);
  rt::write(60, "(A)", "second");
  rt::flush_unit(60);
  EXPECT_EQ(text_of("list.out").substr(29990), std::string(9, 'x') + "\nsecond\n");
}

TEST_F(UnitsTest, AppendAccessAddsAfterTheOldRecords) {
  put_file("log.txt", "one\n");
  ASSERT_EQ(open(62, "log.txt", rt::Status::Unknown, rt::Form::Formatted, rt::Access::Append), 0);
  rt::write(62, "(A)", "two");
  rt::close_unit(62);
  ASSERT_EQ(open(62, "new.txt", rt::Status::Unknown, rt::Form::Formatted, rt::Access::Append), 0);
  rt::write(62, "(A)", "only");
  rt::close_unit(62);
  EXPECT_EQ(text_of("log.txt"), "one\ntwo\n");
  EXPECT_EQ(text_of("new.txt"), "only\n");
}

// ---- Formatted sequential -----------------------------------------------------------------

// A record ends at a line feed, at a carriage return and a line feed, or at the end of the file
// (with or without a carriage return before it); a backspace steps over either line end.
TEST_F(UnitsTest, FormattedRecordsAreLines) {
  put_file("in.txt", "alpha\nbeta\r\n\r\nlast\r");
  ASSERT_EQ(open(70, "in.txt", rt::Status::Old), 0);
  std::string rec;
  const char* expected[] = {"alpha", "beta", "", "last"};
  for (const char* e : expected) {
    ASSERT_EQ(rt::read_record(70, rec), 0);
    EXPECT_EQ(rec, e);
  }
  EXPECT_EQ(rt::read_record(70, rec), rt::kIoEnd);
  EXPECT_EQ(rt::read_record(70, rec), rt::kIoEnd);
  rt::rewind_unit(70);
  ASSERT_EQ(rt::read_record(70, rec), 0);
  ASSERT_EQ(rt::read_record(70, rec), 0);
  rt::backspace_unit(70);
  ASSERT_EQ(rt::read_record(70, rec), 0);
  EXPECT_EQ(rec, "beta");
  rt::backspace_unit(70);
  rt::backspace_unit(70);
  ASSERT_EQ(rt::read_record(70, rec), 0);
  EXPECT_EQ(rec, "alpha");
}

// A carriage return anywhere but just before a line end is no character of the input: reading
// the line stops the run, naming the line, its file and the column, whichever reader reads it.
TEST_F(UnitsTest, ACarriageReturnInsideALineStopsTheRun) {
  struct Case {
    const char* text;
    int line, column;
  };
  const Case cases[] = {
      {"ab\rcd\n", 1, 3},
      {"first\r\nab cd\r\r\n", 2, 6}, // two CRs before the line feed: the first is inside
      {"\rabc\n", 1, 1},
      {"one\rtwo\rthree\r", 1, 4}, // lines ended by a CR alone read as one line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put_file("cr.txt", c.text);
    const std::string want = " *** There is a carriage return (CR) inside line " +
                             std::to_string(c.line) + " of file cr.txt, in column " +
                             std::to_string(c.column) +
                             ": a CR counts only as part of a line "
                             "end, just before it; please remove it !!! ***";
    for (int reader = 0; reader < 3; ++reader) {
      ASSERT_EQ(open(73, "cr.txt", rt::Status::Old), 0);
      const std::string message = stop_message([&] {
        std::string rec;
        rt::FixedString<8> line;
        int length = 0;
        for (int i = 0; i < c.line; ++i) {
          if (reader == 0) rt::read_record(73, rec);
          if (reader == 1) rt::read_line(73, line, length);
          if (reader == 2) rt::read(73, "(A8)", line);
        }
      });
      EXPECT_EQ(message.substr(0, message.find('\n')), want) << "reader " << reader;
      rt::close_unit(73);
    }
  }
}

// A line read in a width of 8 columns: the columns come blank-padded, and the reader learns
// the last column that holds data, blanks and a CR LF line end not counted, an
// inline comment not counted when asked; the unit counts its lines from its connection and
// from a rewind, and a backspace takes one back.
TEST_F(UnitsTest, LinesReadInAWidthTellHowFarTheirDataReaches) {
  struct Case {
    const char* record;
    bool inline_comments;
    const char* columns; // the 8 columns read
    int length;
  };
  const Case cases[] = {
      {"ab", false, "ab      ", 2},
      {"abcdefgh", false, "abcdefgh", 8},
      {"abcdefghi", false, "abcdefgh", 9},
      {"abcdefgh        ", false, "abcdefgh", 8},
      {"abc  \r", false, "abc     ", 3},
      {"        x", false, "        ", 9},
      {"", false, "        ", 0},
      {"ab ! comment beyond", true, "ab ! com", 2},
      {"ab ! comment beyond", false, "ab ! com", 19},
      {"!abcdefghij", true, "!abcdefg", 0},
  };
  std::string file;
  for (const Case& c : cases) file += std::string(c.record) + "\n";
  put_file("lines.txt", file);
  ASSERT_EQ(open(72, "lines.txt", rt::Status::Old), 0);
  EXPECT_EQ(rt::records_read(72), 0);
  long n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    rt::FixedString<8> line("XXXXXXXX");
    int length = -1;
    ASSERT_EQ(rt::read_line(72, line, length, c.inline_comments), 0);
    EXPECT_EQ(line.view(), c.columns);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(rt::records_read(72), ++n);
  }
  rt::FixedString<8> line;
  int length = -1;
  EXPECT_EQ(rt::read_line(72, line, length), rt::kIoEnd);
  EXPECT_EQ(length, 0);
  rt::backspace_unit(72);
  rt::backspace_unit(72);
  EXPECT_EQ(rt::records_read(72), n - 1);
  rt::rewind_unit(72);
  EXPECT_EQ(rt::records_read(72), 0);
  ASSERT_EQ(rt::read_line(72, line, length), 0);
  EXPECT_EQ(rt::records_read(72), 1);
  EXPECT_EQ(line.view(), "ab      ");
}

TEST_F(UnitsTest, FormattedWriteThenRead) {
  ASSERT_EQ(open(71, "out.txt", rt::Status::Replace), 0);
  rt::write(71, "(I5,F8.3)", 12, 2.5);
  rt::write(71, "(A,$)", "KEY=");
  rt::write(71, "(I3)", 7);
  rt::write(71, "(A)", "end");
  rt::rewind_unit(71);
  int i = 0;
  double x = 0;
  ASSERT_EQ(rt::read(71, "(I5,F8.3)", i, x), 0);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(x, 2.5);
  std::string rec;
  ASSERT_EQ(rt::read_record(71, rec), 0);
  EXPECT_EQ(rec, "KEY=  7");
  rt::FixedString<8> word;
  ASSERT_EQ(rt::read(71, "(A8)", word), 0);
  EXPECT_EQ(word.trimmed(), "end");
  EXPECT_EQ(rt::read(71, "(A8)", word), rt::kIoEnd);
  rt::close_unit(71);
  EXPECT_EQ(text_of("out.txt"), "   12   2.500\nKEY=  7\nend\n");
}

TEST_F(UnitsTest, FormattedWriteEndsTheFileAtTheNewRecord) {
  // A write in the middle of a sequential file discards the records after it; reading to the
  // end and backspacing lets the next write append.
  put_file("seq.txt", "r1\nr2\nr3\n");
  ASSERT_EQ(open(72, "seq.txt", rt::Status::Unknown), 0);
  std::string rec;
  ASSERT_EQ(rt::read_record(72, rec), 0);
  rt::write(72, "(A)", "new2");
  rt::rewind_unit(72);
  while (rt::read_record(72, rec) == 0) {}
  rt::backspace_unit(72);
  rt::write(72, "(A)", "tail");
  rt::close_unit(72);
  EXPECT_EQ(text_of("seq.txt"), "r1\nnew2\ntail\n");

  // End-of-file written after the first record.
  ASSERT_EQ(open(72, "seq.txt", rt::Status::Old), 0);
  ASSERT_EQ(rt::read_record(72, rec), 0);
  rt::endfile_unit(72);
  rt::close_unit(72);
  EXPECT_EQ(text_of("seq.txt"), "r1\n");
}

TEST_F(UnitsTest, InternalFiles) {
  EXPECT_EQ(rt::format("(I4,A)", 42, "x"), "  42x");
  // Only the first record of a multi-record format reaches a scalar internal file.
  EXPECT_EQ(rt::format("(I2/I2)", 1, 2), " 1");
  rt::FixedString<6> dest;
  rt::write_internal(dest, "(A)", "ab");
  EXPECT_EQ(dest.view(), "ab    ");

  int a = 0, b = 0;
  ASSERT_EQ(rt::read_internal("  12  34", "(2I4)", a, b), 0);
  EXPECT_EQ(a * 100 + b, 1234);
  // A short record reads as if padded with blanks.
  rt::FixedString<6> w;
  ASSERT_EQ(rt::read_internal("ab", "(A6)", w), 0);
  EXPECT_EQ(w.view(), "ab    ");
  // Moving past the single record is the end of the file.
  EXPECT_EQ(rt::read_internal("  12", "(I4/I4)", a, b), rt::kIoEnd);
}

} // namespace
