// Formatted, list-directed and binary I/O on numbered units, and internal (string) I/O.
//
// An I/O list is a sequence of IoItem: a typed pointer and a count, so that a scalar, a whole
// array or a slice travel the same way.  Formats are the old edit-descriptor strings, copied
// verbatim from the listings they produce, e.g.
//   rt::write(lunout, "(' STOP ',A)", chmess);
//   rt::write(lunout, "(10I7)", std::span<const int>(ia, 25));
//   int ios = rt::read(lunin, "(A132)", acard);
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran::rt {

// One item (or a run of contiguous items) of an I/O list.
struct IoItem {
  enum class Kind : std::uint8_t { I4, I8, R8, R4, L4, Char };
  Kind kind;
  void* ptr;         // first element (read-only for output lists)
  std::int32_t n;    // number of elements
  std::int32_t clen; // character length of each element (Kind::Char)
};

// Building items from C++ values.
inline IoItem io_item(const int& v) { return {IoItem::Kind::I4, (void*)&v, 1, 0}; }
inline IoItem io_item(const long& v) { return {IoItem::Kind::I8, (void*)&v, 1, 0}; }
inline IoItem io_item(const long long& v) { return {IoItem::Kind::I8, (void*)&v, 1, 0}; }
inline IoItem io_item(const double& v) { return {IoItem::Kind::R8, (void*)&v, 1, 0}; }
inline IoItem io_item(const float& v) { return {IoItem::Kind::R4, (void*)&v, 1, 0}; }
inline IoItem io_item(const bool& v) { return {IoItem::Kind::L4, (void*)&v, 1, 0}; }
inline IoItem io_item(std::string_view s) {
  return {IoItem::Kind::Char, (void*)s.data(), 1, static_cast<std::int32_t>(s.size())};
}
inline IoItem io_item(const char* s) { return io_item(std::string_view(s)); }
inline IoItem io_item(const std::string& s) { return io_item(std::string_view(s)); }
template <int N>
IoItem io_item(const FixedString<N>& s) {
  return {IoItem::Kind::Char, (void*)s.data(), 1, N};
}
// A run of n contiguous elements.  The kind comes from the element type, and the address is
// taken from the array itself, never through a reference to one element.
template <typename T>
struct IoKind {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, long> || std::is_same_v<T, long long> ||
                    std::is_same_v<T, double> || std::is_same_v<T, float> ||
                    std::is_same_v<T, bool>,
                "no I/O item kind for this element type");
  static constexpr IoItem::Kind kind = std::is_same_v<T, int>      ? IoItem::Kind::I4
                                       : std::is_same_v<T, double> ? IoItem::Kind::R8
                                       : std::is_same_v<T, float>  ? IoItem::Kind::R4
                                       : std::is_same_v<T, bool>   ? IoItem::Kind::L4
                                                                   : IoItem::Kind::I8;
  static constexpr std::int32_t clen = 0;
};
template <int N>
struct IoKind<FixedString<N>> {
  static constexpr IoItem::Kind kind = IoItem::Kind::Char;
  static constexpr std::int32_t clen = N;
};
template <typename T>
IoItem io_run(T* p, std::size_t n) {
  using K = IoKind<std::remove_cv_t<T>>;
  return {K::kind, const_cast<void*>(static_cast<const void*>(p)), static_cast<std::int32_t>(n),
          K::clen};
}
template <typename T>
IoItem io_item(std::span<T> s) {
  return io_run(s.data(), s.size());
}
template <typename T, Dim... D>
IoItem io_item(const FArray<T, D...>& a) {
  return io_run(a.data(), a.size());
}

// The items of one statement, held in place (no allocation per statement).
template <std::size_t N>
class IoList {
public:
  template <typename... A>
  explicit IoList(const A&... a) : items_{io_item(a)...} {}
  std::span<const IoItem> items() const { return {items_.data(), N}; }

private:
  std::array<IoItem, N> items_;
};
template <typename... A>
IoList(const A&...) -> IoList<sizeof...(A)>;

// ---- Formatting engine (format.cpp) -------------------------------------------------------

// Source of input records for formatted and list-directed reads.  next() returns 0 and the
// record, -1 at end of file, or a positive error code.
struct RecordSource {
  virtual ~RecordSource() = default;
  virtual int next(std::string_view& rec) = 0;
};

// Formats `items` with `fmt` and appends the records to `out`, each followed by '\n'.  When the
// format ends on '$' (no advance) the last record gets no '\n'.
void format_write(std::string_view fmt, std::span<const IoItem> items, std::string& out);
// Reads `items` with `fmt` from the records of `src`.  Returns 0, -1 (end of file) or > 0
// (a field that cannot be read).
int format_read(std::string_view fmt, std::span<const IoItem> items, RecordSource& src);
// List-directed output: one record, a leading blank, items separated by blanks.
void list_write(std::span<const IoItem> items, std::string& out);
// List-directed (free-format) input.
int list_read(std::span<const IoItem> items, RecordSource& src);

// ---- Units (units.cpp) --------------------------------------------------------------------

// Result codes of I/O statements (the IOSTAT convention).
inline constexpr int kIoOk = 0;
inline constexpr int kIoEnd = -1;
// Codes of unformatted sequential reads besides kIoOk and kIoEnd.
inline constexpr int kIoCorruptRecord = 5001; // length markers disagree, or the record is cut off
inline constexpr int kIoRecordShort = 5002;   // the record holds fewer bytes than the list needs
inline constexpr int kIoRecordLength = 5005;  // read_binary_exact: the record is longer
// A field or list value that cannot be read as the item's type (e.g. "1.0X" for F, "abc" for
// an integer).
inline constexpr int kIoBadValue = 5010;
// A number whose value lies beyond the item's range (an integer too large for its bytes, a
// real beyond the largest finite value).
inline constexpr int kIoOverflow = 5011;
// Unit numbers run from 0 to kMaxUnit.
inline constexpr int kMaxUnit = 99;

enum class Status { Old, New, Unknown, Scratch, Replace };
enum class Form { Formatted, Unformatted };
enum class Access { Sequential, Direct, Append };

struct OpenSpec {
  std::string_view file; // ignored for scratch files
  Status status = Status::Unknown;
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  int recl = 0;          // record length in bytes, direct access
  bool readonly = false; // opened for reading only
};

// Connects a unit to a file.  Returns 0 or a positive error code.
int open_unit(int unit, const OpenSpec& how);
// Disconnects a unit; `del` removes its file.
void close_unit(int unit, bool del = false);
void rewind_unit(int unit);
void backspace_unit(int unit);
// Writes an end-of-file: the file ends at the current position.
void endfile_unit(int unit);
bool unit_opened(int unit);
// The form a unit is connected in: "FORMATTED" or "UNFORMATTED" (for a unit that nothing
// opened, the form of its first transfer; the standard streams are formatted), "UNDEFINED" for a
// unit not connected.
std::string_view unit_form(int unit);
bool unit_writable(int unit); // false for a unit opened for reading only
std::string unit_name(int unit);
bool file_exists(std::string_view name);
void flush_unit(int unit);
void flush_all_units();
void close_all_units();

// Formatted sequential I/O on a unit.  A unit that nothing opened is connected to "fort.N" in
// the working directory on first use; 5 is standard input, 6 standard output, 0 standard error.
void write_fmt(int unit, std::string_view fmt, std::span<const IoItem> items);
int read_fmt(int unit, std::string_view fmt, std::span<const IoItem> items);
void write_list(int unit, std::span<const IoItem> items);
int read_list(int unit, std::span<const IoItem> items);
// The formatted readers take a line feed, a carriage return and a line feed, or the end of the
// file as the end of a record, so that files written with either kind of line end read alike; a
// carriage return anywhere else in a record stops the run, naming the line and the column.
// Reads one whole record (without its line end).
int read_record(int unit, std::string& rec);
// Reads one record as a line of line.size() columns: its first columns go into `line`, blank
// padded.  `length` gets the column of the record's last character that is not a blank (0 for
// a blank record), counting, when `inline_comments`, only what comes before the first "!".  So
// a reader sees whether the record holds more than the columns it reads.  Returns as read_fmt.
int read_line(int unit, std::span<char> line, int& length, bool inline_comments = false);
template <int N>
int read_line(int unit, FixedString<N>& line, int& length, bool inline_comments = false) {
  return read_line(unit, line.chars(), length, inline_comments);
}
// The number of formatted records read on a unit since it was connected or rewound: after a
// read, the line number of the record just read.
long records_read(int unit);

// Unformatted sequential records: 4-byte little-endian length markers before and after.
void write_binary(int unit, std::span<const IoItem> items);
int read_binary(int unit, std::span<const IoItem> items);
// The same, but the record must hold exactly the bytes of the list (else kIoRecordShort or
// kIoRecordLength, and the unit stays at the start of the record).
int read_binary_exact(int unit, std::span<const IoItem> items);
// Reads the whole payload of the next record, whatever its length.
int read_binary_raw(int unit, std::vector<unsigned char>& payload);
// Direct-access records of the unit's fixed record length, numbered from 1.
void write_direct(int unit, int rec, std::span<const IoItem> items);
int read_direct(int unit, int rec, std::span<const IoItem> items);

// Internal files: formatted write into / read from a string.
std::string write_str(std::string_view fmt, std::span<const IoItem> items);
int read_str(std::string_view text, std::string_view fmt, std::span<const IoItem> items);
// List-directed read from a string (one record).
int read_list_str(std::string_view text, std::span<const IoItem> items);

// Convenience forms taking the items directly.
template <typename... A>
void write(int unit, std::string_view fmt, const A&... a) {
  write_fmt(unit, fmt, IoList(a...).items());
}
template <typename... A>
int read(int unit, std::string_view fmt, A&... a) {
  return read_fmt(unit, fmt, IoList(a...).items());
}
template <typename... A>
void write_l(int unit, const A&... a) {
  write_list(unit, IoList(a...).items());
}
template <typename... A>
int read_l(int unit, A&... a) {
  return read_list(unit, IoList(a...).items());
}
template <typename... A>
std::string format(std::string_view fmt, const A&... a) {
  return write_str(fmt, IoList(a...).items());
}
template <int N, typename... A>
void write_internal(FixedString<N>& dest, std::string_view fmt, const A&... a) {
  dest = write_str(fmt, IoList(a...).items());
}
template <typename... A>
int read_internal(std::string_view text, std::string_view fmt, A&... a) {
  return read_str(text, fmt, IoList(a...).items());
}
template <typename... A>
int read_internal_list(std::string_view text, A&... a) {
  return read_list_str(text, IoList(a...).items());
}
template <typename... A>
void write_bin(int unit, const A&... a) {
  write_binary(unit, IoList(a...).items());
}
template <typename... A>
int read_bin(int unit, A&... a) {
  return read_binary(unit, IoList(a...).items());
}

} // namespace voran::rt
