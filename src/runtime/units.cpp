// Numbered I/O units: the table of connections 0..99 and the record layer on top of them.
//
// Every connection is a buffered stdio stream.  The listing and the scoring printouts write
// many short lines, so the stream's own buffer carries them to the file in large blocks; it is
// flushed on flush_unit / flush_all_units / close and whenever the unit changes direction
// (stdio requires a flush or seek between output and input on the same stream).
//
// Record layouts:
//  - formatted sequential: one line per record, ended by '\n';
//  - unformatted sequential: 4-byte little-endian byte count, the data, the same count again;
//  - direct access: record `rec` occupies bytes (rec-1)*recl .. rec*recl-1, zero padded.
//
// Result codes above 0 are either the errno of a failed system call or one of the codes
// below (chosen above every errno value so that both can be told apart).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

namespace voran::rt {

static_assert(std::endian::native == std::endian::little,
              "binary records are written in the host byte order, which must be little-endian");

namespace {

// Error codes of the record layer (values above any errno).
constexpr int kErrCorrupt =
    kIoCorruptRecord; // length marker truncated, beyond the file or mismatched
constexpr int kErrRecordShort =
    kIoRecordShort;                  // the I/O list needs more bytes than the record holds
constexpr int kErrNoRecord = 5003;   // direct-access record number < 1 or beyond end of file
constexpr int kErrReadFailed = 5004; // the stream reported a read error

constexpr std::int64_t kMaxRecord = INT32_MAX; // largest record a 4-byte marker can describe

// What the stream did last: stdio needs a flush or seek between writing and reading.
enum class Mode : std::uint8_t { Idle, Reading, Writing };

struct Unit {
  std::FILE* f = nullptr;
  std::string name;
  Form form = Form::Formatted;      // form of the records last transferred
  Form conn_form = Form::Formatted; // form the unit was connected in
  Access access = Access::Sequential;
  int recl = 0;
  bool readonly = false;
  bool scratch = false;
  bool stdio = false;   // standard input, output or error (never closed)
  bool regular = false; // a regular file (seekable, truncatable)
  bool at_eof = false;  // the last sequential read met the end of the file
  long nread = 0;       // formatted records read since the unit was connected or rewound
  Mode mode = Mode::Idle;
  char* line = nullptr;  // getline buffer for formatted records, reused
  char* iobuf = nullptr; // stream buffer of a file opened here (freed after fclose)
  std::size_t linecap = 0;
  std::vector<unsigned char> rec; // binary record buffer, reused
};

bool is_regular(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

void release(Unit& u) {
  std::free(u.line);
  std::free(u.iobuf);
  u = Unit{};
}

void connect_stdio(Unit& u, int unit) {
  release(u);
  u.stdio = true;
  if (unit == 5) {
    u.f = stdin;
    u.name = "/dev/stdin";
    u.readonly = true;
  } else {
    u.f = unit == 6 ? stdout : stderr;
    u.name = unit == 6 ? "/dev/stdout" : "/dev/stderr";
  }
  u.regular = is_regular(u.f);
}

bool preconnected(int unit) { return unit == 0 || unit == 5 || unit == 6; }

// The unit table, built on first use and never destroyed, so that writes made while static
// objects are torn down at exit still find it.
Unit* table() {
  static Unit* t = [] {
    Unit* p = new Unit[kMaxUnit + 1];
    for (int u : {0, 5, 6}) connect_stdio(p[u], u);
    return p;
  }();
  return t;
}

Unit& slot(int unit) {
  if (unit < 0 || unit > kMaxUnit)
    stop_error("I/O on unit " + std::to_string(unit) + ": unit numbers run from 0 to 99");
  return table()[unit];
}

std::string_view trim_name(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}

std::string implicit_name(int unit) { return "fort." + std::to_string(unit); }

[[noreturn]] void unit_fault(int unit, const Unit& u, std::string_view what) {
  std::string m = "I/O on unit " + std::to_string(unit);
  if (!u.name.empty()) m += " (" + u.name + ")";
  m += ": ";
  m += what;
  stop_error(m);
}

// Listings and result files are written line by line: give their streams a large buffer (the C
// library would pick only the file system's block size).  Must precede the first transfer.
void give_buffer(Unit& u) {
  constexpr std::size_t kBuffer = 1 << 16;
  u.iobuf = static_cast<char*>(std::malloc(kBuffer));
  if (u.iobuf) std::setvbuf(u.f, u.iobuf, _IOFBF, kBuffer);
}

// Opens `path` with the open(2) flags and wraps it in a buffered stream.  Returns errno on
// failure.
int open_stream(Unit& u, const std::string& path, int flags, bool readonly) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  std::FILE* f = ::fdopen(fd, readonly ? "rb" : "r+b");
  if (!f) {
    int e = errno;
    ::close(fd);
    return e;
  }
  u.f = f;
  u.readonly = readonly;
  return 0;
}

// Connects an unopened unit to fort.N on its first use.  A read of a missing file connects
// nothing and returns ENOENT.
int connect_implicit(int unit, Unit& u, bool for_write, Form form) {
  const std::string path = implicit_name(unit);
  int err = for_write ? open_stream(u, path, O_RDWR | O_CREAT, false)
                      : open_stream(u, path, O_RDWR, false);
  if (err == EACCES || err == EROFS) {
    if (for_write) return err;
    err = open_stream(u, path, O_RDONLY, true);
  }
  if (err) return err;
  u.name = path;
  u.form = form;
  u.conn_form = form;
  u.access = Access::Sequential;
  u.regular = is_regular(u.f);
  give_buffer(u);
  return 0;
}

// The unit ready for a sequential transfer, connecting fort.N when nothing is connected.
// Returns nullptr and sets `err` when the implicit connection fails.
Unit* sequential_unit(int unit, bool for_write, Form form, int& err) {
  Unit& u = slot(unit);
  err = 0;
  if (!u.f) {
    err = connect_implicit(unit, u, for_write, form);
    if (err) return nullptr;
  }
  if (u.access == Access::Direct)
    unit_fault(unit, u, "sequential transfer on a unit connected for direct access");
  // The records last transferred decide how a backspace steps back (line or length markers),
  // whatever form the unit was opened with.
  u.form = form;
  return &u;
}

// Standard input that is not a file (a pipe or a terminal) cannot be rewound, yet a deck written
// with names is read in several passes: at its first read it is copied whole into an anonymous
// file, which is then read and rewound in its place.
void spool_stdin(Unit& u) {
  std::FILE* copy = std::tmpfile();
  if (!copy) stop_error("I/O on unit 5 (/dev/stdin): no temporary file to hold the input");
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0)
    if (std::fwrite(buf, 1, n, copy) != n)
      stop_error("I/O on unit 5 (/dev/stdin): cannot copy the input to a temporary file");
  std::rewind(copy);
  u.f = copy;
  u.regular = true;
}

// Prepares the stream for reading.
void begin_read(Unit& u) {
  if (u.mode == Mode::Writing) std::fflush(u.f);
  if (u.stdio && u.f == stdin && !u.regular) spool_stdin(u);
  u.mode = Mode::Reading;
}

// Prepares the stream for writing.  A sequential write ends the file at the record written:
// records that followed the current position are discarded, so that a file reopened with
// status UNKNOWN and written anew holds only the new records.
void begin_write(int unit, Unit& u) {
  if (u.readonly) unit_fault(unit, u, "write on a unit opened for reading only");
  if (u.mode == Mode::Writing) return;
  if (u.mode == Mode::Reading && u.regular) fseeko(u.f, 0, SEEK_CUR);
  // The standard streams belong to the caller of the program (possibly a file opened for
  // appending): they are never cut.
  if (u.regular && !u.stdio && u.access != Access::Direct) {
    off_t pos = ftello(u.f);
    if (pos >= 0 && ftruncate(fileno(u.f), pos) != 0)
      unit_fault(unit, u, std::string("cannot end the file: ") + std::strerror(errno));
  }
  u.mode = Mode::Writing;
  u.at_eof = false;
}

void put_bytes(int unit, Unit& u, const void* p, std::size_t n) {
  if (n != 0 && std::fwrite(p, 1, n, u.f) != n)
    unit_fault(unit, u, std::string("write failed: ") + std::strerror(errno));
}

// Bytes an item list occupies in a binary record.
std::int64_t binary_size(std::span<const IoItem> items) {
  std::int64_t n = 0;
  for (const IoItem& it : items) {
    std::int64_t each = 0;
    switch (it.kind) {
    case IoItem::Kind::I4: each = 4; break;
    case IoItem::Kind::I8: each = 8; break;
    case IoItem::Kind::R8: each = 8; break;
    case IoItem::Kind::R4: each = 4; break;
    case IoItem::Kind::L4: each = 4; break;
    case IoItem::Kind::Char: each = it.clen; break;
    }
    n += each * std::max<std::int32_t>(it.n, 0);
  }
  return n;
}

// Writes the items' bytes as they lie in memory; logicals become 4-byte integers 1/0.
void put_items(int unit, Unit& u, std::span<const IoItem> items) {
  for (const IoItem& it : items) {
    if (it.n <= 0) continue;
    if (it.kind == IoItem::Kind::L4) {
      const bool* b = static_cast<const bool*>(it.ptr);
      for (std::int32_t i = 0; i < it.n; ++i) {
        const std::int32_t v = b[i] ? 1 : 0;
        put_bytes(unit, u, &v, 4);
      }
    } else {
      const std::int64_t each = binary_size(std::span<const IoItem>(&it, 1)) / it.n;
      put_bytes(unit, u, it.ptr, static_cast<std::size_t>(each * it.n));
    }
  }
}

// Copies record bytes into the items (the caller has checked that they are enough).
void get_items(const unsigned char* src, std::span<const IoItem> items) {
  for (const IoItem& it : items) {
    if (it.n <= 0) continue;
    if (it.kind == IoItem::Kind::L4) {
      bool* b = static_cast<bool*>(it.ptr);
      for (std::int32_t i = 0; i < it.n; ++i, src += 4) {
        std::int32_t v;
        std::memcpy(&v, src, 4);
        b[i] = v != 0;
      }
    } else {
      const auto bytes = static_cast<std::size_t>(binary_size(std::span<const IoItem>(&it, 1)));
      std::memcpy(it.ptr, src, bytes);
      src += bytes;
    }
  }
}

void put_marker(int unit, Unit& u, std::uint32_t len) {
  unsigned char m[4] = {static_cast<unsigned char>(len), static_cast<unsigned char>(len >> 8),
                        static_cast<unsigned char>(len >> 16),
                        static_cast<unsigned char>(len >> 24)};
  put_bytes(unit, u, m, 4);
}

std::uint32_t get_marker(const unsigned char* m) {
  return static_cast<std::uint32_t>(m[0]) | static_cast<std::uint32_t>(m[1]) << 8 |
         static_cast<std::uint32_t>(m[2]) << 16 | static_cast<std::uint32_t>(m[3]) << 24;
}

// A carriage return inside a line is no character of the input: the run stops at the line, as
// it does for a TAB in a card, naming the line, its file and the column.
[[noreturn]] void carriage_return_fault(const Unit& u, std::string_view rec, std::size_t at) {
  const std::string file = u.name.empty()           ? std::string("the input")
                           : u.name == "/dev/stdin" ? std::string("the standard input")
                                                    : "file " + u.name;
  std::string shown(rec.substr(0, 80));
  std::replace(shown.begin(), shown.end(), '\r', ' ');
  note_card(shown);
  stop_error(" *** There is a carriage return (CR) inside line " + std::to_string(u.nread) +
             " of " + file + ", in column " + std::to_string(at + 1) +
             ": a CR counts only as part of a line end, just before it; please remove it "
             "!!! ***\n " +
             shown);
}

// The next line of a formatted unit, read into its line buffer, without its line end: a line
// feed, a carriage return and a line feed, or the end of the file.  Returns 0 with the line, -1
// at end of file or a positive code.
int next_line(Unit& u, std::string_view& rec) {
  ssize_t n = ::getline(&u.line, &u.linecap, u.f);
  if (n < 0) {
    const bool failed = std::ferror(u.f);
    std::clearerr(u.f);
    if (failed) return kErrReadFailed;
    u.at_eof = true;
    return kIoEnd;
  }
  if (n > 0 && u.line[n - 1] == '\n') --n;
  if (n > 0 && u.line[n - 1] == '\r') --n;
  rec = std::string_view(u.line, static_cast<std::size_t>(n));
  ++u.nread;
  if (const std::size_t cr = rec.find('\r'); cr != std::string_view::npos)
    carriage_return_fault(u, rec, cr);
  return kIoOk;
}

// Records of a unit, for the formatted and list-directed readers.
struct UnitSource final : RecordSource {
  explicit UnitSource(Unit& unit) : u(unit) {}
  int next(std::string_view& rec) override { return next_line(u, rec); }
  Unit& u;
};

// The single record of an internal file.
struct StringSource final : RecordSource {
  explicit StringSource(std::string_view t) : text(t) {}
  int next(std::string_view& rec) override {
    if (used) return kIoEnd;
    used = true;
    rec = text;
    return kIoOk;
  }
  std::string_view text;
  bool used = false;
};

// Reads the bytes at [pos, pos+n) of the unit's file without moving the stream.
bool pread_all(const Unit& u, void* buf, std::size_t n, off_t pos) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = ::pread(fileno(u.f), p, n, pos);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
    pos += r;
  }
  return true;
}

// Start of the formatted record that ends just before `pos`.
off_t previous_line_start(const Unit& u, off_t pos) {
  off_t q = pos - 1;
  char c;
  if (pread_all(u, &c, 1, q) && c == '\n') --q; // the line end of the record stepped over
  char chunk[4096];
  while (q >= 0) {
    const off_t lo = std::max<off_t>(0, q - static_cast<off_t>(sizeof chunk) + 1);
    const auto n = static_cast<std::size_t>(q - lo + 1);
    if (!pread_all(u, chunk, n, lo)) return 0;
    for (std::size_t i = n; i-- > 0;)
      if (chunk[i] == '\n') return lo + static_cast<off_t>(i) + 1;
    q = lo - 1;
  }
  return 0;
}

std::string& write_buffer() {
  static auto* b = new std::string;
  return *b;
}

} // namespace

// ---- Connection -------------------------------------------------------------------------

int open_unit(int unit, const OpenSpec& conn) {
  Unit& u = slot(unit);
  if (conn.access == Access::Direct && conn.recl <= 0) return EINVAL;
  close_unit(unit);
  if (preconnected(unit)) {
    // The standard stream gives way to the file; it comes back when the file is closed.
    std::fflush(u.f);
    release(u);
  }

  const std::string path = [&] {
    std::string_view n = trim_name(conn.file);
    return n.empty() ? implicit_name(unit) : std::string(n);
  }();

  int err = 0;
  bool readonly = conn.readonly;
  if (conn.status == Status::Scratch) {
    std::FILE* f = std::tmpfile();
    if (!f) err = errno ? errno : EIO;
    u.f = f;
    readonly = false;
  } else {
    int create = 0;
    switch (conn.status) {
    case Status::Old: break;
    case Status::New: create = O_CREAT | O_EXCL; break;
    case Status::Unknown: create = O_CREAT; break;
    case Status::Replace: create = O_CREAT | O_TRUNC; break;
    case Status::Scratch: break;
    }
    if (readonly) {
      err = open_stream(u, path, O_RDONLY | (create & ~O_TRUNC), true);
    } else {
      err = open_stream(u, path, O_RDWR | create, false);
      // A data file without write permission is still readable: an OLD file opened without
      // asking for read-only access falls back to reading.
      if ((err == EACCES || err == EROFS) && conn.status == Status::Old) {
        err = open_stream(u, path, O_RDONLY, true);
        readonly = true;
      }
    }
  }
  if (err) {
    u = Unit{};
    if (preconnected(unit)) connect_stdio(u, unit);
    return err;
  }
  // A scratch file has no name: unit_name gives an empty text for it.
  u.name = conn.status == Status::Scratch ? std::string{} : path;
  u.form = conn.form;
  u.conn_form = conn.form;
  u.access = conn.access;
  u.recl = conn.access == Access::Direct ? conn.recl : 0;
  u.readonly = readonly;
  u.scratch = conn.status == Status::Scratch;
  u.regular = is_regular(u.f);
  give_buffer(u);
  if (conn.access == Access::Append) fseeko(u.f, 0, SEEK_END);
  return 0;
}

void close_unit(int unit, bool del) {
  Unit& u = slot(unit);
  if (!u.f) return;
  if (u.stdio) {
    std::fflush(u.f);
    return;
  }
  std::fclose(u.f); // a scratch file from tmpfile() disappears here
  if (del && !u.scratch && !u.name.empty()) ::unlink(u.name.c_str());
  release(u);
  if (preconnected(unit)) connect_stdio(u, unit);
}

void rewind_unit(int unit) {
  Unit& u = slot(unit);
  if (!u.f) return;
  if (u.regular)
    fseeko(u.f, 0, SEEK_SET);
  else if (!u.readonly)
    std::fflush(u.f);
  std::clearerr(u.f);
  u.mode = Mode::Idle;
  u.at_eof = false;
  u.nread = 0;
}

void backspace_unit(int unit) {
  Unit& u = slot(unit);
  if (!u.f || !u.regular || u.access == Access::Direct) return;
  if (u.mode == Mode::Writing) std::fflush(u.f);
  std::clearerr(u.f);
  u.mode = Mode::Idle;
  if (u.at_eof) {
    // After the end of the file was met the unit sits past the last record: backspacing
    // returns to the end of that record, so that a following write appends.
    u.at_eof = false;
    fseeko(u.f, 0, SEEK_CUR);
    return;
  }
  const off_t pos = ftello(u.f);
  if (pos <= 0) return;
  off_t start = 0;
  if (u.form == Form::Formatted) {
    start = previous_line_start(u, pos);
    if (u.nread > 0) --u.nread;
  } else {
    unsigned char m[4];
    if (pos < 8 || !pread_all(u, m, 4, pos - 4)) unit_fault(unit, u, "backspace: corrupt record");
    const std::uint32_t len = get_marker(m);
    start = pos - 8 - static_cast<off_t>(len);
    unsigned char lead[4];
    if (start < 0 || !pread_all(u, lead, 4, start) || get_marker(lead) != len)
      unit_fault(unit, u, "backspace: record length markers do not match");
  }
  fseeko(u.f, start, SEEK_SET);
}

void endfile_unit(int unit) {
  Unit& u = slot(unit);
  if (!u.f || !u.regular) return;
  if (u.mode == Mode::Reading) fseeko(u.f, 0, SEEK_CUR);
  std::fflush(u.f);
  const off_t pos = ftello(u.f);
  if (u.readonly) unit_fault(unit, u, "end of file written on a unit opened for reading only");
  if (pos >= 0 && ftruncate(fileno(u.f), pos) != 0)
    unit_fault(unit, u, std::string("cannot end the file: ") + std::strerror(errno));
  u.mode = Mode::Idle;
}

bool unit_opened(int unit) { return slot(unit).f != nullptr; }

bool unit_writable(int unit) {
  const Unit& u = slot(unit);
  return u.f && !u.readonly;
}

std::string_view unit_form(int unit) {
  const Unit& u = slot(unit);
  if (!u.f) return "UNDEFINED";
  return u.conn_form == Form::Unformatted ? "UNFORMATTED" : "FORMATTED";
}

std::string unit_name(int unit) {
  const Unit& u = slot(unit);
  return u.f ? u.name : std::string{};
}

bool file_exists(std::string_view name) {
  std::string_view n = trim_name(name);
  if (n.empty()) return false;
  struct stat st;
  return ::stat(std::string(n).c_str(), &st) == 0;
}

void flush_unit(int unit) {
  Unit& u = slot(unit);
  if (u.f && !u.readonly) std::fflush(u.f);
}

void flush_all_units() {
  Unit* t = table();
  for (int i = 0; i <= kMaxUnit; ++i)
    if (t[i].f && !t[i].readonly) std::fflush(t[i].f);
  std::fflush(stdout);
  std::fflush(stderr);
}

void close_all_units() {
  for (int i = 0; i <= kMaxUnit; ++i) close_unit(i);
}

// ---- Formatted sequential ---------------------------------------------------------------

void write_fmt(int unit, std::string_view fmt, std::span<const IoItem> items) {
  std::string& buf = write_buffer();
  buf.clear();
  format_write(fmt, items, buf);
  int err;
  Unit* u = sequential_unit(unit, true, Form::Formatted, err);
  if (!u)
    unit_fault(unit, slot(unit),
               "cannot create " + implicit_name(unit) + ": " + std::strerror(err));
  begin_write(unit, *u);
  put_bytes(unit, *u, buf.data(), buf.size());
  keep_listing_text(unit, buf);
}

int read_fmt(int unit, std::string_view fmt, std::span<const IoItem> items) {
  int err;
  Unit* u = sequential_unit(unit, false, Form::Formatted, err);
  if (!u) return err;
  begin_read(*u);
  UnitSource src(*u);
  return format_read(fmt, items, src);
}

void write_list(int unit, std::span<const IoItem> items) {
  std::string& buf = write_buffer();
  buf.clear();
  list_write(items, buf);
  int err;
  Unit* u = sequential_unit(unit, true, Form::Formatted, err);
  if (!u)
    unit_fault(unit, slot(unit),
               "cannot create " + implicit_name(unit) + ": " + std::strerror(err));
  begin_write(unit, *u);
  put_bytes(unit, *u, buf.data(), buf.size());
  keep_listing_text(unit, buf);
}

int read_list(int unit, std::span<const IoItem> items) {
  int err;
  Unit* u = sequential_unit(unit, false, Form::Formatted, err);
  if (!u) return err;
  begin_read(*u);
  UnitSource src(*u);
  return list_read(items, src);
}

namespace {
// The next line of a formatted sequential unit (a view of the unit's buffer, valid until its next
// read), or the status that ended the read.
int next_formatted_line(int unit, std::string_view& r) {
  int err;
  Unit* u = sequential_unit(unit, false, Form::Formatted, err);
  if (!u) return err;
  begin_read(*u);
  return next_line(*u, r);
}
} // namespace

int read_line(int unit, std::span<char> line, int& length, bool inline_comments) {
  std::fill(line.begin(), line.end(), ' ');
  length = 0;
  std::string_view r;
  const int ios = next_formatted_line(unit, r);
  if (ios != kIoOk) return ios;
  std::copy_n(r.data(), std::min(r.size(), line.size()), line.data());
  if (inline_comments) r = r.substr(0, r.find('!'));
  const std::size_t last = r.find_last_not_of(' ');
  if (last != std::string_view::npos)
    length = static_cast<int>(std::min<std::size_t>(last + 1, INT32_MAX));
  return kIoOk;
}

long records_read(int unit) { return slot(unit).nread; }

int read_record(int unit, std::string& rec) {
  std::string_view r;
  const int ios = next_formatted_line(unit, r);
  if (ios == kIoOk) rec.assign(r);
  return ios;
}

// ---- Unformatted sequential -------------------------------------------------------------

void write_binary(int unit, std::span<const IoItem> items) {
  const std::int64_t len = binary_size(items);
  int err;
  Unit* u = sequential_unit(unit, true, Form::Unformatted, err);
  if (!u)
    unit_fault(unit, slot(unit),
               "cannot create " + implicit_name(unit) + ": " + std::strerror(err));
  if (len > kMaxRecord)
    unit_fault(unit, *u, "binary record of " + std::to_string(len) + " bytes exceeds 2^31-1");
  begin_write(unit, *u);
  put_marker(unit, *u, static_cast<std::uint32_t>(len));
  put_items(unit, *u, items);
  put_marker(unit, *u, static_cast<std::uint32_t>(len));
}

namespace {
// Reads one record into `items` (exact: the record must hold exactly their bytes) or, when
// `raw` is given, its whole payload into *raw.
int read_binary_record(int unit, std::span<const IoItem> items, bool exact,
                       std::vector<unsigned char>* raw) {
  int err;
  Unit* u = sequential_unit(unit, false, Form::Unformatted, err);
  if (!u) return err;
  begin_read(*u);
  std::FILE* f = u->f;
  const off_t start = u->regular ? ftello(f) : 0;
  // On a fault the unit stays at the start of the record, and nothing beyond the file's end or
  // the record's own extent is read.
  auto fail = [&](int code) {
    std::clearerr(f);
    if (u->regular) fseeko(f, start, SEEK_SET);
    return code;
  };
  unsigned char m[4];
  const std::size_t got = std::fread(m, 1, 4, f);
  if (got == 0 && std::feof(f)) {
    std::clearerr(f);
    u->at_eof = true;
    return kIoEnd;
  }
  if (got < 4) return fail(std::ferror(f) ? kErrReadFailed : kErrCorrupt);
  const std::uint32_t len = get_marker(m);
  if (len > kMaxRecord) return fail(kErrCorrupt);
  if (u->regular) {
    struct stat st;
    if (fstat(fileno(f), &st) != 0) return fail(errno);
    if (start + 8 + static_cast<off_t>(len) > st.st_size) return fail(kErrCorrupt);
  }
  u->rec.resize(static_cast<std::size_t>(len) + 4);
  if (std::fread(u->rec.data(), 1, u->rec.size(), f) != u->rec.size())
    return fail(std::ferror(f) ? kErrReadFailed : kErrCorrupt);
  if (get_marker(u->rec.data() + len) != len) return fail(kErrCorrupt);
  if (raw) {
    raw->assign(u->rec.begin(), u->rec.begin() + len);
    return kIoOk;
  }
  if (binary_size(items) > static_cast<std::int64_t>(len)) return fail(kErrRecordShort);
  if (exact && binary_size(items) != static_cast<std::int64_t>(len)) return fail(kIoRecordLength);
  get_items(u->rec.data(), items);
  return kIoOk;
}
} // namespace

int read_binary(int unit, std::span<const IoItem> items) {
  return read_binary_record(unit, items, false, nullptr);
}

int read_binary_exact(int unit, std::span<const IoItem> items) {
  return read_binary_record(unit, items, true, nullptr);
}

int read_binary_raw(int unit, std::vector<unsigned char>& payload) {
  return read_binary_record(unit, {}, false, &payload);
}

// ---- Direct access ----------------------------------------------------------------------

namespace {

Unit& direct_unit(int unit) {
  Unit& u = slot(unit);
  if (!u.f)
    stop_error("direct-access transfer on unit " + std::to_string(unit) +
               ", which is not connected");
  if (u.access != Access::Direct || u.recl <= 0)
    unit_fault(unit, u, "direct-access transfer on a unit not connected for direct access");
  return u;
}

} // namespace

void write_direct(int unit, int rec, std::span<const IoItem> items) {
  Unit& u = direct_unit(unit);
  if (rec < 1) unit_fault(unit, u, "direct-access record number " + std::to_string(rec) + " < 1");
  const std::int64_t len = binary_size(items);
  if (len > u.recl)
    unit_fault(unit, u,
               "direct-access record of " + std::to_string(len) + " bytes exceeds RECL " +
                   std::to_string(u.recl));
  if (u.readonly) unit_fault(unit, u, "write on a unit opened for reading only");
  if (fseeko(u.f, static_cast<off_t>(rec - 1) * u.recl, SEEK_SET) != 0)
    unit_fault(unit, u, std::string("cannot position: ") + std::strerror(errno));
  u.mode = Mode::Writing;
  put_items(unit, u, items);
  // Pad the record to its full length so that every record starts at (rec-1)*recl.
  static constexpr unsigned char zeros[256] = {};
  for (std::int64_t pad = u.recl - len; pad > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(pad, sizeof zeros));
    put_bytes(unit, u, zeros, n);
    pad -= static_cast<std::int64_t>(n);
  }
}

int read_direct(int unit, int rec, std::span<const IoItem> items) {
  Unit& u = direct_unit(unit);
  if (rec < 1) return kErrNoRecord;
  const std::int64_t len = binary_size(items);
  if (len > u.recl) return kErrRecordShort;
  const off_t pos = static_cast<off_t>(rec - 1) * u.recl;
  if (u.mode == Mode::Writing) std::fflush(u.f);
  struct stat st;
  if (fstat(fileno(u.f), &st) != 0) return errno;
  // A record that does not exist in the file is an error, not an end of file.
  if (pos >= st.st_size || pos + len > st.st_size) return kErrNoRecord;
  if (fseeko(u.f, pos, SEEK_SET) != 0) return errno;
  u.mode = Mode::Reading;
  u.rec.resize(static_cast<std::size_t>(len));
  if (len > 0 && std::fread(u.rec.data(), 1, u.rec.size(), u.f) != u.rec.size()) {
    std::clearerr(u.f);
    return kErrReadFailed;
  }
  get_items(u.rec.data(), items);
  return kIoOk;
}

// ---- Internal files ---------------------------------------------------------------------

// A scalar character variable holds one record: only the first record of the output is kept
// (a format that would write several records into it keeps its first one).
std::string write_str(std::string_view fmt, std::span<const IoItem> items) {
  std::string out;
  format_write(fmt, items, out);
  const auto nl = out.find('\n');
  if (nl != std::string::npos) out.resize(nl);
  return out;
}

int read_str(std::string_view text, std::string_view fmt, std::span<const IoItem> items) {
  StringSource src(text);
  return format_read(fmt, items, src);
}

} // namespace voran::rt
