// Formatting engine of the runtime: edit-descriptor formats (parsed once and cached) driving
// formatted output and input, and list-directed (free-format) output and input.
//
// Listings are compared line by line with reference listings, so every output descriptor lays
// out its field exactly as the usual Fortran run-time library (gfortran) does: the same blanks,
// leading zero, sign of a negative zero, overflow asterisks, exponent field and F/E choice of
// G editing.  Decimal digits come from the C library's exact conversion ("%.*e" / "%.*f"), which
// rounds the exact binary value half to even.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran::rt {

namespace {

// ---- Parsed formats -------------------------------------------------------------------------

enum class Op : std::uint8_t {
  Data,    // a data edit descriptor (ed, w, d, e, m) repeated rep times
  Lit,     // a quoted or Hollerith text: lits[n .. n+len)
  X,       // n positions to the right
  T,       // to column n
  TL,      // n positions to the left
  TR,      // n positions to the right
  Slash,   // rep record ends
  Colon,   // end of the statement when the list is exhausted
  Dollar,  // no record end after the last record
  SignDef, // S: plus sign left out
  SignPlus,
  SignSup,
  BlankNull, // BN
  BlankZero, // BZ
  Scale,     // kP, k = n
  Begin,     // group repeated rep times; n = index of its End
  End,       // n = index of its Begin
  Finish     // the closing parenthesis of the whole format
};

enum class Ed : std::uint8_t { I, B, O, Z, F, E, EN, ES, D, G, L, A };

struct FmtOp {
  Op op = Op::Finish;
  Ed ed = Ed::I;
  std::int32_t rep = 1;
  std::int32_t w = -1; // field width, -1 when absent (A, G)
  std::int32_t d = -1; // digits after the point / significant digits
  std::int32_t e = -1; // exponent digits, -1 when absent
  std::int32_t m = -1; // minimum digits of I, B, O, Z
  std::int32_t n = 0;
  std::int32_t len = 0;
  std::int32_t src = 0; // position of the descriptor in the format text (messages)
  std::int32_t srclen = 0;
};

struct ParsedFormat {
  std::string text;
  std::string lits;
  std::vector<FmtOp> ops;
  int revert = 0;               // where the format restarts when items remain at its end
  bool revert_has_data = false; // a data descriptor lies between there and the end
};

// Widths beyond these are not meaningful for numeric fields and would only grow buffers.
constexpr int kMaxNumWidth = 255;
constexpr int kMaxWidth = 1 << 20;
constexpr int kMaxDepth = 32;

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Parser {
public:
  Parser(std::string_view s, ParsedFormat& pf) : s_(s), pf_(pf) {}

  void parse() {
    skip();
    if (i_ >= s_.size() || s_[i_] != '(') fail("a format begins with '('");
    ++i_;
    list(1);
    skip();
    if (i_ != s_.size()) fail("text after the closing parenthesis");
    FmtOp fin;
    fin.op = Op::Finish;
    pf_.ops.push_back(fin);
    for (std::size_t k = static_cast<std::size_t>(pf_.revert); k < pf_.ops.size(); ++k)
      pf_.revert_has_data |= pf_.ops[k].op == Op::Data;
  }

private:
  [[noreturn]] void fail(std::string_view what) const {
    std::string msg = "Format error: ";
    msg += what;
    msg += " at character ";
    msg += std::to_string(std::min(i_, s_.size()) + 1);
    msg += " of format ";
    msg += s_;
    stop_error(msg);
  }
  void skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  char peek() {
    skip();
    return i_ < s_.size() ? upper(s_[i_]) : '\0';
  }
  bool digit_next() { return is_digit(peek()); }
  // An unsigned number; blanks between its digits are ignored, as everywhere outside texts.
  int number() {
    if (!digit_next()) fail("a number is expected");
    long v = 0;
    while (digit_next()) {
      v = v * 10 + (s_[i_++] - '0');
      if (v > kMaxWidth) fail("number too large");
    }
    return static_cast<int>(v);
  }
  FmtOp& push(Op op, std::size_t start) {
    FmtOp o;
    o.op = op;
    o.src = static_cast<std::int32_t>(start);
    pf_.ops.push_back(o);
    return pf_.ops.back();
  }

  void list(int depth) {
    for (;;) {
      const char c = peek();
      if (c == '\0') fail("missing ')'");
      if (c == ')') {
        ++i_;
        return;
      }
      if (c == ',') {
        ++i_;
        continue;
      }
      item(depth);
    }
  }

  void item(int depth) {
    const std::size_t start = i_;
    char c = peek();
    bool has_num = false, has_sign = false, neg = false;
    int num = 0;
    if (c == '+' || c == '-') {
      has_sign = true;
      neg = c == '-';
      ++i_;
      if (!digit_next()) fail("digits are expected after a sign");
    }
    if (digit_next()) {
      num = number();
      has_num = true;
    }
    c = peek();
    if (has_num) {
      if (c == 'P') {
        ++i_;
        if (num > 99) fail("scale factor out of range");
        push(Op::Scale, start).n = neg ? -num : num;
        return;
      }
      if (has_sign) fail("a signed number must be followed by P");
      if (c == 'H') {
        ++i_;
        if (num == 0 || i_ + static_cast<std::size_t>(num) > s_.size())
          fail("Hollerith text runs past the end of the format");
        add_lit(s_.substr(i_, static_cast<std::size_t>(num)), start);
        i_ += static_cast<std::size_t>(num);
        return;
      }
      if (c == 'X') {
        ++i_;
        push(Op::X, start).n = num;
        return;
      }
      if (num == 0) fail("a repeat count must be positive");
      if (c == '/') {
        ++i_;
        push(Op::Slash, start).rep = num;
        return;
      }
      if (c == '(') {
        ++i_;
        group(num, depth, start);
        return;
      }
      data(num, start);
      return;
    }
    switch (c) {
    case '(':
      ++i_;
      group(1, depth, start);
      return;
    case '\'':
    case '"': literal(s_[i_], start); return;
    case '/':
      ++i_;
      push(Op::Slash, start);
      return;
    case ':':
      ++i_;
      push(Op::Colon, start);
      return;
    case '$':
    case '\\':
      ++i_;
      push(Op::Dollar, start);
      return;
    case 'X':
      ++i_;
      push(Op::X, start).n = 1;
      return;
    case 'P': fail("a scale factor needs its number before P");
    case 'T': {
      ++i_;
      const char t = peek();
      Op op = Op::T;
      if (t == 'L' || t == 'R') {
        op = t == 'L' ? Op::TL : Op::TR;
        ++i_;
      }
      const int n = number();
      if (n < 1) fail("a tab position must be positive");
      push(op, start).n = n;
      return;
    }
    case 'S': {
      ++i_;
      const char t = peek();
      if (t == 'P') {
        ++i_;
        push(Op::SignPlus, start);
      } else if (t == 'S') {
        ++i_;
        push(Op::SignSup, start);
      } else {
        push(Op::SignDef, start);
      }
      return;
    }
    case 'B': {
      const std::size_t save = i_;
      ++i_;
      const char t = peek();
      if (t == 'N' || t == 'Z') {
        ++i_;
        push(t == 'N' ? Op::BlankNull : Op::BlankZero, start);
        return;
      }
      i_ = save;
      data(1, start);
      return;
    }
    default: data(1, start); return;
    }
  }

  void add_lit(std::string_view text, std::size_t start) {
    FmtOp& o = push(Op::Lit, start);
    o.n = static_cast<std::int32_t>(pf_.lits.size());
    o.len = static_cast<std::int32_t>(text.size());
    pf_.lits.append(text);
  }

  void literal(char q, std::size_t start) {
    ++i_;
    std::string text;
    for (;;) {
      if (i_ >= s_.size()) fail("unterminated text");
      const char ch = s_[i_++];
      if (ch == q) {
        if (i_ < s_.size() && s_[i_] == q) {
          text += q;
          ++i_;
          continue;
        }
        break;
      }
      text += ch;
    }
    add_lit(text, start);
  }

  void group(int rep, int depth, std::size_t start) {
    if (depth >= kMaxDepth) fail("groups nested too deeply");
    const int b = static_cast<int>(pf_.ops.size());
    if (depth == 1) pf_.revert = b;
    push(Op::Begin, start).rep = rep;
    list(depth + 1);
    const int e = static_cast<int>(pf_.ops.size());
    push(Op::End, i_ - 1).n = b;
    pf_.ops[static_cast<std::size_t>(b)].n = e;
  }

  // After the digits of d: an exponent width "Ee" follows when E is followed by a digit.
  bool exponent_next() {
    if (peek() != 'E') return false;
    std::size_t j = i_ + 1;
    while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
    return j < s_.size() && is_digit(s_[j]);
  }

  void data(int rep, std::size_t start) {
    const char c = peek();
    ++i_;
    Ed ed;
    switch (c) {
    case 'I': ed = Ed::I; break;
    case 'B': ed = Ed::B; break;
    case 'O': ed = Ed::O; break;
    case 'Z': ed = Ed::Z; break;
    case 'F': ed = Ed::F; break;
    case 'D': ed = Ed::D; break;
    case 'G': ed = Ed::G; break;
    case 'L': ed = Ed::L; break;
    case 'A': ed = Ed::A; break;
    case 'E': {
      const char t = peek();
      if (t == 'N' || t == 'S') {
        ++i_;
        ed = t == 'N' ? Ed::EN : Ed::ES;
      } else {
        ed = Ed::E;
      }
      break;
    }
    default: --i_; fail("unknown edit descriptor");
    }
    FmtOp o;
    o.op = Op::Data;
    o.ed = ed;
    o.rep = rep;
    o.src = static_cast<std::int32_t>(start);
    if (digit_next()) {
      o.w = number();
    } else if (ed != Ed::A) {
      fail("a field width is expected");
    }
    switch (ed) {
    case Ed::I:
    case Ed::B:
    case Ed::O:
    case Ed::Z:
      if (peek() == '.') {
        ++i_;
        o.m = number();
      }
      break;
    case Ed::F:
    case Ed::E:
    case Ed::EN:
    case Ed::ES:
    case Ed::D:
      if (peek() != '.') fail("'.' and the number of digits are expected");
      ++i_;
      o.d = number();
      if (ed != Ed::F && exponent_next()) {
        ++i_;
        o.e = number();
        if (o.e < 1) fail("an exponent width must be positive");
      }
      break;
    case Ed::G:
      if (peek() == '.') {
        ++i_;
        o.d = number();
        if (exponent_next()) {
          ++i_;
          o.e = number();
          if (o.e < 1) fail("an exponent width must be positive");
        }
      }
      break;
    case Ed::L:
    case Ed::A: break;
    }
    const bool zero_ok =
        ed == Ed::I || ed == Ed::B || ed == Ed::O || ed == Ed::Z || ed == Ed::F || ed == Ed::G;
    if (o.w == 0 && !zero_ok) fail("a positive field width is required");
    if (ed != Ed::A && (o.w > kMaxNumWidth || o.d > kMaxNumWidth || o.m > kMaxNumWidth || o.e > 9))
      fail("field width or digits out of range");
    if (o.m > o.w && o.w > 0) fail("minimum digits exceed the field width");
    o.srclen = static_cast<std::int32_t>(i_ - start);
    pf_.ops.push_back(o);
  }

  std::string_view s_;
  ParsedFormat& pf_;
  std::size_t i_ = 0;
};

// Formats are mostly string literals used over and over: each text is parsed once per thread.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    return std::hash<std::string_view>{}(s);
  }
};

const ParsedFormat& parsed(std::string_view fmt) {
  thread_local std::unordered_map<std::string, std::unique_ptr<ParsedFormat>, TextHash,
                                  std::equal_to<>>
      cache;
  thread_local const ParsedFormat* last = nullptr;
  if (last != nullptr && std::string_view(last->text) == fmt) return *last;
  auto it = cache.find(fmt);
  if (it == cache.end()) {
    auto pf = std::make_unique<ParsedFormat>();
    pf->text = std::string(fmt);
    Parser(fmt, *pf).parse();
    it = cache.emplace(std::string(fmt), std::move(pf)).first;
  }
  last = it->second.get();
  return *last;
}

// ---- The list of items ----------------------------------------------------------------------

std::size_t elem_size(const IoItem& it) {
  switch (it.kind) {
  case IoItem::Kind::I4: return 4;
  case IoItem::Kind::I8: return 8;
  case IoItem::Kind::R8: return 8;
  case IoItem::Kind::R4: return 4;
  case IoItem::Kind::L4: return sizeof(bool);
  case IoItem::Kind::Char: return static_cast<std::size_t>(std::max(it.clen, 0));
  }
  return 0;
}

const char* kind_name(IoItem::Kind k) {
  switch (k) {
  case IoItem::Kind::I4:
  case IoItem::Kind::I8: return "an integer";
  case IoItem::Kind::R8:
  case IoItem::Kind::R4: return "a real";
  case IoItem::Kind::L4: return "a logical";
  case IoItem::Kind::Char: return "a character";
  }
  return "an unknown";
}

// Walks the items element by element (an array item is n consecutive elements).
class Items {
public:
  explicit Items(std::span<const IoItem> it) : it_(it) { skip_empty(); }
  bool done() const { return i_ >= it_.size(); }
  const IoItem& item() const { return it_[i_]; }
  char* ptr() const {
    return static_cast<char*>(it_[i_].ptr) + static_cast<std::size_t>(el_) * elem_size(it_[i_]);
  }
  int ordinal() const { return count_ + 1; }
  void advance() {
    ++count_;
    if (++el_ >= it_[i_].n) {
      el_ = 0;
      ++i_;
      skip_empty();
    }
  }

private:
  void skip_empty() {
    while (i_ < it_.size() && it_[i_].n <= 0) ++i_;
  }
  std::span<const IoItem> it_;
  std::size_t i_ = 0;
  std::int32_t el_ = 0;
  int count_ = 0;
};

std::string descriptor(const ParsedFormat& pf, const FmtOp& o) {
  return std::string(std::string_view(pf.text).substr(static_cast<std::size_t>(o.src),
                                                      static_cast<std::size_t>(o.srclen)));
}

[[noreturn]] void mismatch(const ParsedFormat& pf, const FmtOp& o, const Items& it) {
  std::string msg = "Format error: edit descriptor ";
  msg += descriptor(pf, o);
  msg += " cannot transfer ";
  msg += kind_name(it.item().kind);
  msg += " item (item ";
  msg += std::to_string(it.ordinal());
  msg += " of the list) in format ";
  msg += pf.text;
  stop_error(msg);
}

// Drives a handler (writer or reader) through the format.  Data descriptors consume one element
// each; when the format ends with items left it restarts at its last top-level group (or its
// beginning) on a new record.  Returns the handler's result.
template <typename H>
int execute(const ParsedFormat& pf, Items& it, H& h) {
  struct Frame {
    int begin;
    int left;
  };
  Frame frames[kMaxDepth + 1];
  int sp = 0;
  int ip = 0;
  const FmtOp* ops = pf.ops.data();
  for (;;) {
    const FmtOp& o = ops[ip];
    switch (o.op) {
    case Op::Data:
      for (int r = 0; r < o.rep; ++r) {
        if (it.done()) return h.finish();
        if (const int rc = h.data(pf, o, it)) return rc;
      }
      break;
    case Op::Begin: frames[sp++] = {ip, o.rep}; break;
    case Op::End:
      if (--frames[sp - 1].left > 0) {
        ip = frames[sp - 1].begin;
      } else {
        --sp;
      }
      break;
    case Op::Finish:
      if (it.done()) return h.finish();
      if (!pf.revert_has_data) {
        stop_error("Format error: items remain but the format " + pf.text +
                   " has no data edit descriptor to take them after reversion");
      }
      if (const int rc = h.next_record()) return rc;
      ip = pf.revert;
      sp = 0;
      continue;
    case Op::Colon:
      if (it.done()) return h.finish();
      break;
    case Op::Slash:
      for (int r = 0; r < o.rep; ++r) {
        if (const int rc = h.next_record()) return rc;
      }
      break;
    case Op::Scale: h.scale = o.n; break;
    case Op::SignDef:
    case Op::SignSup: h.plus = false; break;
    case Op::SignPlus: h.plus = true; break;
    case Op::BlankNull: h.blank_zero = false; break;
    case Op::BlankZero: h.blank_zero = true; break;
    case Op::Dollar: h.dollar = true; break;
    case Op::Lit: h.literal(std::string_view(pf.lits).substr(o.n, o.len)); break;
    case Op::X:
    case Op::TR: h.pos += static_cast<std::size_t>(o.n); break;
    case Op::T: h.pos = static_cast<std::size_t>(o.n - 1); break;
    case Op::TL:
      h.pos = h.pos > static_cast<std::size_t>(o.n) ? h.pos - static_cast<std::size_t>(o.n) : 0;
      break;
    }
    ++ip;
  }
}

// ---- Output fields --------------------------------------------------------------------------

// Iw.m of a signed value (w == 0: the smallest width; m < 0: no minimum).
int int_field(char* p, std::int64_t v, int w, int m, bool plus) {
  if (m == 0 && v == 0) {
    const int ww = w == 0 ? 1 : w;
    std::memset(p, ' ', static_cast<std::size_t>(ww));
    return ww;
  }
  const bool neg = v < 0;
  const std::uint64_t a = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char dig[24];
  const int nd = static_cast<int>(std::to_chars(dig, dig + sizeof dig, a).ptr - dig);
  const int nsign = (neg || plus) ? 1 : 0;
  const int nzero = m > nd ? m - nd : 0;
  if (w == 0) w = std::max(nd, m) + nsign;
  const int nblank = w - (nsign + nzero + nd);
  if (nblank < 0) {
    std::memset(p, '*', static_cast<std::size_t>(w));
    return w;
  }
  char* q = p;
  std::memset(q, ' ', static_cast<std::size_t>(nblank));
  q += nblank;
  if (nsign) *q++ = neg ? '-' : '+';
  std::memset(q, '0', static_cast<std::size_t>(nzero));
  q += nzero;
  std::memcpy(q, dig, static_cast<std::size_t>(nd));
  return w;
}

// Bw.m, Ow.m, Zw.m: the bits of the item as an unsigned number in base 2, 8 or 16.
template <int Shift>
int radix_field(char* p, std::uint64_t u, int w, int m) {
  // With m == 0 the reference library blanks the field when the low 32 bits are zero (it tests
  // the value through a 4-byte integer), also for 8-byte items.
  if (m == 0 && static_cast<std::uint32_t>(u) == 0) {
    const int ww = w == 0 ? 1 : w;
    std::memset(p, ' ', static_cast<std::size_t>(ww));
    return ww;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int bits = u == 0 ? 1 : 64 - std::countl_zero(u);
  const int nd = (bits + Shift - 1) / Shift;
  const int ndig = std::max(nd, m);
  if (w == 0) w = ndig;
  if (ndig > w) {
    std::memset(p, '*', static_cast<std::size_t>(w));
    return w;
  }
  // Right to left: the digits, the zeros up to m digits, the blanks.
  constexpr std::uint64_t mask = (std::uint64_t{1} << Shift) - 1;
  char* q = p + w;
  for (int i = 0; i < nd; ++i) {
    *--q = kHex[u & mask];
    u >>= Shift;
  }
  char* const zeros_end = p + (w - ndig);
  while (q > zeros_end) *--q = '0';
  while (q > p) *--q = ' ';
  return w;
}

// Infinity and NaN in a real field: "Infinity" when the field holds it (with its sign), else
// "Inf"; asterisks when even that does not fit.
int infnan_field(char* p, bool is_nan, bool sign_bit, int w, bool plus, bool no_blanks) {
  const bool signed_out = sign_bit || plus;
  const int mark = signed_out ? 8 : 7;
  int nb = w;
  if (nb == 0 || no_blanks) nb = is_nan ? 3 : (signed_out ? 4 : 3);
  if (nb < 3) {
    std::memset(p, '*', static_cast<std::size_t>(nb));
    return nb;
  }
  std::memset(p, ' ', static_cast<std::size_t>(nb));
  if (is_nan) {
    std::memcpy(p + nb - 3, "NaN", 3);
    return nb;
  }
  if (sign_bit && nb == 3) {
    std::memset(p, '*', 3);
    return nb;
  }
  if (nb > mark) {
    std::memcpy(p + nb - 8, "Infinity", 8);
  } else {
    std::memcpy(p + nb - 3, "Inf", 3);
  }
  if (signed_out) {
    const char fin = sign_bit ? '-' : '+';
    if (nb < 9 && nb > 3) {
      p[nb - 4] = fin;
    } else if (nb > 8) {
      p[nb - 9] = fin;
    }
  }
  return nb;
}

// The shape of one real field.
struct RealSpec {
  Ed ft; // F, E, D, EN or ES (G is resolved to F or E before)
  int w; // 0: the smallest width
  int d;
  int e; // exponent digits, -1 when absent
  int k; // scale factor
  int npad = 0;
  bool plus = false;
  bool no_blanks = false; // G0: no padding anywhere
};

[[noreturn]] void scale_error(const RealSpec& f) {
  stop_error("Format error: scale factor " + std::to_string(f.k) +
             "P out of range for an E or D field with " + std::to_string(f.d) + " digits");
}

// The signed decimal exponent that follows the 'e' of a printed number.
int exponent_of(const char* p) {
  const bool neg = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  int v = 0;
  while (is_digit(*p)) v = v * 10 + (*p++ - '0');
  return neg ? -v : v;
}

// Lays out a real field from the digit text `buf` printed by "%+-#.*e" (E, D, ES, EN) or
// "%+-#.*f" (F) with `precision` digits after the point.  Writes into `res`, returns the
// length.
int build_real(char* res, const RealSpec& f, char* buf, int nprinted, int precision, bool sign_bit,
               bool zero_flag) {
  const Ed ft = f.ft;
  int w = f.w;
  const int d = f.d;
  const int p = f.k;
  enum Sign { None, Plus, Minus };
  auto sign_of = [&](bool neg) { return neg ? Minus : (f.plus ? Plus : None); };
  Sign sign = sign_of(sign_bit);

  int ndigits = ft == Ed::F ? nprinted - 2 : precision + 1;
  int e = ft != Ed::F ? exponent_of(&buf[ndigits + 3]) + 1 : 0;
  if (zero_flag) {
    e = 0;
    if (w == 0) w = d + (sign != None ? 2 : 1) + (d == 0 ? 1 : 0);
  }

  char* digits;
  if (ft != Ed::F) {
    buf[2] = buf[1];
    digits = &buf[2];
  } else {
    digits = &buf[1];
  }

  int nbefore = 0, nzero = 0, nafter = 0;
  char expchar = 0;
  switch (ft) {
  case Ed::F:
    nbefore = ndigits - precision;
    digits[nbefore] = '.';
    if (p > 0) {
      std::memmove(digits + nbefore, digits + nbefore + 1, static_cast<std::size_t>(p));
      digits[nbefore + p] = '.';
      nbefore += p;
      nafter = d;
    } else if (p < 0) {
      if (nbefore + p >= 0) {
        std::memmove(digits + nbefore + p + 1, digits + nbefore + p, static_cast<std::size_t>(-p));
        nbefore += p;
        digits[nbefore] = '.';
        nafter = d;
      } else {
        nzero = -(nbefore + p);
        std::memmove(digits + 1, digits, static_cast<std::size_t>(nbefore));
        nafter = d - nzero;
        if (nafter == 0 && d > 0) {
          std::memmove(digits + 1, digits, static_cast<std::size_t>(ndigits - 1));
          digits[1] = '0';
          nafter = 1;
          nzero = d - 1;
        } else if (nafter < 0) {
          for (int i = 0; i < ndigits; ++i) digits[i] = '0';
          digits[ndigits - 1] = '1';
          nafter = d;
          nzero = 0;
        }
        nbefore = 0;
      }
    } else {
      nafter = d;
    }
    while (digits[0] == '0' && nbefore > 0) {
      ++digits;
      --nbefore;
      --ndigits;
    }
    break;
  case Ed::E:
  case Ed::D:
    if (p <= -d || p >= d + 2) scale_error(f);
    if (!zero_flag) e -= p;
    if (p < 0) {
      nzero = -p;
      nafter = d + p;
    } else if (p > 0) {
      nbefore = p;
      nafter = d - p + 1;
    } else {
      nafter = d;
    }
    expchar = ft == Ed::E ? 'E' : 'D';
    break;
  case Ed::EN:
    if (!zero_flag) --e;
    if (e >= 0) {
      nbefore = e % 3;
    } else {
      nbefore = (-e) % 3;
      if (nbefore != 0) nbefore = 3 - nbefore;
    }
    e -= nbefore;
    ++nbefore;
    nafter = d;
    expchar = 'E';
    break;
  case Ed::ES:
    if (!zero_flag) --e;
    nbefore = 1;
    nafter = d;
    expchar = 'E';
    break;
  default: break;
  }

  // The exponent field: E+dd; +ddd without the letter beyond 99; Ee fixes the digit count.
  int edigits = 0;
  const bool show_exp = expchar != 0 && !(f.no_blanks && e == 0);
  if (show_exp) {
    edigits = 1;
    for (int i = std::abs(e); i >= 10; i /= 10) ++edigits;
    if (f.e < 0) {
      if (e > 999 || e < -999) {
        edigits = -1;
      } else {
        edigits = 4;
        if (e > 99 || e < -99) expchar = ' ';
      }
    } else if (f.e == 0) {
      // G0: the exponent without leading zeros.
      edigits = e > 999 || e < -999 ? 6 : (e > 99 || e < -99 ? 5 : (e > 9 || e < -9 ? 4 : 3));
    } else {
      edigits = edigits > f.e ? -1 : f.e + 2;
    }
  }

  // A value that rounds to zero is written as zero, keeping the sign of the value.
  {
    int hasdot = 0, i = 0;
    for (; i < ndigits + hasdot; ++i) {
      if (digits[i] == '.') {
        hasdot = 1;
      } else if (digits[i] != '0') {
        break;
      }
    }
    if (i == ndigits + hasdot) {
      zero_flag = true;
      sign = sign_of(sign_bit);
    }
  }

  if (w <= 0) {
    if (zero_flag) {
      w = d + (sign != None ? 2 : 1) + (d == 0 ? 1 : 0);
    } else {
      w = nbefore + nzero + nafter + (sign != None ? 2 : 1);
      if (w == 1) w = 2;
    }
  }

  int nblanks = w - (nbefore + nzero + nafter + edigits + 1);
  if (sign != None) --nblanks;
  int leadzero = 0;
  if (nbefore == 0 && nblanks > 0) {
    leadzero = 1;
    --nblanks;
  }
  int npad = f.npad;
  if (f.no_blanks) {
    w -= nblanks;
    nblanks = 0;
    npad = 0;
  }
  const int len = w + npad;
  if (nblanks < 0 || edigits == -1 || w == 1 || (w == 2 && sign != None)) {
    std::memset(res, '*', static_cast<std::size_t>(len));
    return len;
  }

  char* put = res;
  if (nblanks > 0) {
    std::memset(put, ' ', static_cast<std::size_t>(nblanks));
    put += nblanks;
  }
  if (sign == Plus) *put++ = '+';
  if (sign == Minus) *put++ = '-';
  if (leadzero) *put++ = '0';
  if (nbefore > 0) {
    int i;
    if (nbefore > ndigits) {
      i = ndigits;
      std::memcpy(put, digits, static_cast<std::size_t>(i));
      ndigits = 0;
      while (i < nbefore) put[i++] = '0';
    } else {
      i = nbefore;
      std::memcpy(put, digits, static_cast<std::size_t>(i));
      ndigits -= i;
    }
    digits += i;
    put += nbefore;
  }
  *put++ = '.';
  if (ft == Ed::F) ++digits;
  for (int i = 0; i < nzero; ++i) *put++ = '0';
  if (nafter > 0) {
    int i = nafter > ndigits ? std::max(ndigits, 0) : nafter;
    std::memcpy(put, digits, static_cast<std::size_t>(i));
    while (i < nafter) put[i++] = '0';
    put += nafter;
  }
  if (show_exp) {
    if (expchar != ' ') {
      *put++ = expchar;
      --edigits;
    }
    // Sign and zero-padded digits, edigits characters in all.
    *put = e < 0 ? '-' : '+';
    unsigned ae = static_cast<unsigned>(e < 0 ? -e : e);
    for (int i = edigits - 1; i >= 1; --i) {
      put[i] = static_cast<char>('0' + ae % 10);
      ae /= 10;
    }
    put += edigits;
  }
  if (npad > 0) {
    std::memset(put, ' ', static_cast<std::size_t>(npad));
    put += npad;
  }
  return static_cast<int>(put - res);
}

// 10**d computed by repeated multiplication in the item's own precision, as the F/E choice of
// G editing is made in that precision.
template <typename T>
T power10(int d) {
  T r = 1;
  for (int i = 0; i < (d >= 0 ? d : -d); ++i) r *= 10;
  return d >= 0 ? r : static_cast<T>(1.0 / r);
}

// Room for the digit text of the widest field: w, d <= 255, |k| <= 99, values below 1e309.
constexpr int kDigitBuf = 1024;

// The digit texts of printf's "%+-#.*e" and "%+-#.*f" for m >= 0: sign, digits, a point
// even without decimals, and (for e) an exponent of at least two digits.  std::to_chars with a
// precision is defined to give printf's digits in the "C" locale (the exact conversion, ties to
// even); it does so without the cost of the stdio machinery.
int print_e(char* buf, int precision, double m) {
  buf[0] = '+';
  char* const p = buf + 1;
  char* end =
      std::to_chars(p, buf + kDigitBuf - 2, m, std::chars_format::scientific, precision).ptr;
  if (precision == 0) {
    std::memmove(p + 2, p + 1, static_cast<std::size_t>(end - (p + 1)));
    p[1] = '.';
    ++end;
  }
  *end = '\0';
  return static_cast<int>(end - buf);
}
int print_f(char* buf, int precision, double m) {
  buf[0] = '+';
  char* end =
      std::to_chars(buf + 1, buf + kDigitBuf - 2, m, std::chars_format::fixed, precision).ptr;
  if (precision == 0) *end++ = '.';
  *end = '\0';
  return static_cast<int>(end - buf);
}

// F, E, D, ES, EN field of m >= 0.
int real_field_fixed(char* res, const RealSpec& f, double m, bool sign_bit, bool zero_flag) {
  char buf[kDigitBuf];
  int precision = 0, nprinted = 0;
  switch (f.ft) {
  case Ed::F: {
    // A negative scale factor beyond the decimals (d + k < 0) is not meaningful for the
    // listings; such a field is rounded to whole units before the shift.
    precision = std::max(f.d + f.k, 0);
    // More than 300 integer digits never fit a field (w <= 255): no need to print them.
    if (f.w > 0 && f.k >= 0 && m >= 1e300) {
      std::memset(res, '*', static_cast<std::size_t>(f.w + f.npad));
      return f.w + f.npad;
    }
    nprinted = print_f(buf, precision, m);
    break;
  }
  case Ed::E:
  case Ed::D:
    if (f.k <= -f.d || f.k >= f.d + 2) scale_error(f);
    precision = f.k <= 0 ? f.d + f.k - 1 : f.d;
    nprinted = print_e(buf, precision, m);
    break;
  case Ed::ES:
    precision = f.d;
    nprinted = print_e(buf, precision, m);
    break;
  default: return 0;
  }
  return build_real(res, f, buf, nprinted, precision, sign_bit, zero_flag);
}

template <typename T>
int real_field_en(char* res, const RealSpec& f, T value, bool sign_bit, bool zero_flag) {
  // Digits before the point (1 to 3) follow from the exponent of the value rounded to one
  // digit, corrected when that rounding carried into the next power of ten.
  const T m = sign_bit ? -value : value;
  char buf[kDigitBuf];
  print_e(buf, 0, static_cast<double>(m));
  int e = exponent_of(&buf[4]);
  if (buf[1] == '1') {
    volatile T tmp = power10<T>(-e) * m;
    tmp = T(1) - (tmp < 0 ? -tmp : tmp);
    if (tmp > 0) --e;
  }
  int nbefore = e % 3;
  if (nbefore < 0) nbefore += 3;
  const int precision = f.d + nbefore;
  const int nprinted = print_e(buf, precision, static_cast<double>(m));
  return build_real(res, f, buf, nprinted, precision, sign_bit, zero_flag);
}

// Gw.d / Gw.dEe of a finite real: F form with trailing blanks when the rounded value lies
// between 0.1 and 10**d, else E form (the scale factor applies to the E form only).
template <typename T>
int real_field_g(char* res, RealSpec f, T m, bool sign_bit, bool zero_flag) {
  const int w = f.w, d = f.d, e = f.e;
  const T r = T(0.5);
  const T exp_d = power10<T>(d);
  const T r_sc = T(1) - r / exp_d;
  volatile T temp = static_cast<T>(0.1 * r_sc);
  if ((m > 0 && ((m < temp) || (r >= (exp_d - m)))) || d == 0) {
    f.ft = Ed::E;
    return real_field_fixed(res, f, static_cast<double>(m), sign_bit, zero_flag);
  }
  int mid = 0, low = 0, high = d + 1, lbound = 0, ubound = d + 1;
  while (low <= high) {
    mid = (low + high) / 2;
    temp = power10<T>(mid - 1) * r_sc;
    if (m < temp) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = e <= 0 ? 4 : e + 2;
  if (npad >= w) npad = w - 1;
  if (f.no_blanks) npad = 0;
  RealSpec ff = f;
  ff.ft = Ed::F;
  ff.w = w - npad;
  ff.d = m == 0 ? d - 1 : -(mid - d - 1);
  ff.e = -1;
  ff.k = 0;
  ff.npad = npad;
  return real_field_fixed(res, ff, static_cast<double>(m), sign_bit, zero_flag);
}

// Any real field of a float or double item.
template <typename T>
int real_field(char* res, Ed ed, int w, int d, int e, int k, bool plus, T value) {
  const bool sign_bit = std::signbit(value);
  RealSpec f{ed, w, d, e, k};
  f.plus = plus;
  if (ed == Ed::G && w == 0) {
    // G0: the value's full precision, without padding blanks.  The nominal width still decides
    // whether the leading zero of a fraction appears.
    f.d = d > 0 ? d : (sizeof(T) == 4 ? 9 : 17);
    f.w = sizeof(T) == 4 ? 16 : 25;
    f.e = e > 0 ? e : 0;
    f.no_blanks = true;
  }
  if (!std::isfinite(value))
    return infnan_field(res, std::isnan(value), sign_bit, w, plus, f.no_blanks);
  const T m = sign_bit ? -value : value;
  const bool zero_flag = m == 0;
  switch (ed) {
  case Ed::G: return real_field_g<T>(res, f, m, sign_bit, zero_flag);
  case Ed::EN: return real_field_en<T>(res, f, value, sign_bit, zero_flag);
  default: return real_field_fixed(res, f, static_cast<double>(m), sign_bit, zero_flag);
  }
}

// ---- Formatted output -------------------------------------------------------------------------

class Writer {
public:
  explicit Writer(std::string& out) : out_(out), rs_(out.size()) {}

  std::size_t pos = 0; // column of the next character, from 0
  int scale = 0;
  bool plus = false;
  bool blank_zero = false;
  bool dollar = false;

  void put(const char* s, std::size_t n) {
    const std::size_t len = out_.size() - rs_;
    if (pos == len) {
      out_.append(s, n);
    } else if (pos > len) {
      out_.append(pos - len, ' ');
      out_.append(s, n);
    } else {
      const std::size_t over = std::min(n, len - pos);
      std::memcpy(&out_[rs_ + pos], s, over);
      out_.append(s + over, n - over);
    }
    pos += n;
  }
  void fill(char c, std::size_t n) {
    const std::size_t len = out_.size() - rs_;
    if (pos >= len) {
      out_.append(pos - len + n, c);
      if (c != ' ') std::memset(&out_[rs_ + pos], c, n);
    } else {
      const std::size_t over = std::min(n, len - pos);
      std::memset(&out_[rs_ + pos], c, over);
      out_.append(n - over, c);
    }
    pos += n;
  }
  void literal(std::string_view s) { put(s.data(), s.size()); }
  int next_record() {
    out_ += '\n';
    rs_ = out_.size();
    pos = 0;
    dollar = false;
    return 0;
  }
  int finish() {
    if (!dollar) out_ += '\n';
    return 0;
  }

  int data(const ParsedFormat& pf, const FmtOp& o, Items& it) {
    const IoItem& item = it.item();
    const char* p = it.ptr();
    if (item.kind == IoItem::Kind::Char) {
      if (o.ed == Ed::A) {
        chars(o.w, item, p);
      } else if (o.ed == Ed::G) {
        chars(o.w == 0 ? -1 : o.w, item, p);
      } else {
        mismatch(pf, o, it);
      }
      it.advance();
      return 0;
    }
    // A numeric or logical field of width w > 0 is exactly w characters: when it goes to the
    // end of the record it is formatted in place (no copy through a scratch buffer).
    char local[2 * kMaxNumWidth + 16];
    char* res = local;
    const std::size_t old = out_.size();
    const bool in_place = o.w > 0 && pos == old - rs_;
    if (in_place) {
      out_.resize(old + static_cast<std::size_t>(o.w));
      res = &out_[old];
    }
    int n = 0;
    switch (o.ed) {
    case Ed::I:
      if (!is_int(item)) mismatch(pf, o, it);
      n = int_field(res, int_value(item, p), o.w, o.m, plus);
      break;
    case Ed::B:
    case Ed::O:
    case Ed::Z: {
      std::uint64_t u = 0;
      if (!bits(item, p, u)) mismatch(pf, o, it);
      n = o.ed == Ed::Z   ? radix_field<4>(res, u, o.w, o.m)
          : o.ed == Ed::O ? radix_field<3>(res, u, o.w, o.m)
                          : radix_field<1>(res, u, o.w, o.m);
      break;
    }
    case Ed::F:
    case Ed::E:
    case Ed::EN:
    case Ed::ES:
    case Ed::D:
      if (!is_real(item)) mismatch(pf, o, it);
      n = real(res, o, item, p);
      break;
    case Ed::G:
      if (is_real(item)) {
        if (o.d < 0 && o.w != 0) {
          stop_error("Format error: edit descriptor " + descriptor(pf, o) +
                     " needs its number of digits (Gw.d) for a real item, format " + pf.text);
        }
        n = real(res, o, item, p);
      } else if (is_int(item)) {
        n = int_field(res, int_value(item, p), o.w, -1, plus);
      } else {
        n = logical(res, o.w == 0 ? 1 : o.w, p);
      }
      break;
    case Ed::L:
      if (item.kind != IoItem::Kind::L4) mismatch(pf, o, it);
      n = logical(res, o.w, p);
      break;
    case Ed::A: mismatch(pf, o, it);
    }
    if (in_place) {
      out_.resize(old + static_cast<std::size_t>(n));
      pos += static_cast<std::size_t>(n);
    } else if (n > 0) {
      put(res, static_cast<std::size_t>(n));
    }
    it.advance();
    return 0;
  }

private:
  static bool is_int(const IoItem& it) {
    return it.kind == IoItem::Kind::I4 || it.kind == IoItem::Kind::I8;
  }
  static bool is_real(const IoItem& it) {
    return it.kind == IoItem::Kind::R8 || it.kind == IoItem::Kind::R4;
  }
  static std::int64_t int_value(const IoItem& it, const char* p) {
    if (it.kind == IoItem::Kind::I4) {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    std::int64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static bool bits(const IoItem& it, const char* p, std::uint64_t& u) {
    switch (it.kind) {
    case IoItem::Kind::I4:
    case IoItem::Kind::R4: {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      u = v;
      return true;
    }
    case IoItem::Kind::I8:
    case IoItem::Kind::R8: std::memcpy(&u, p, 8); return true;
    default: return false;
    }
  }
  int real(char* res, const FmtOp& o, const IoItem& it, const char* p) const {
    if (it.kind == IoItem::Kind::R8) {
      double v;
      std::memcpy(&v, p, 8);
      return real_field<double>(res, o.ed, o.w, o.d, o.e, scale, plus, v);
    }
    float v;
    std::memcpy(&v, p, 4);
    return real_field<float>(res, o.ed, o.w, o.d, o.e, scale, plus, v);
  }
  static int logical(char* res, int w, const char* p) {
    bool v;
    std::memcpy(&v, p, sizeof v);
    std::memset(res, ' ', static_cast<std::size_t>(w - 1));
    res[w - 1] = v ? 'T' : 'F';
    return w;
  }
  // Aw: the leftmost w characters of a longer text, a shorter one right-justified.
  void chars(int w, const IoItem& it, const char* p) {
    const std::size_t len = static_cast<std::size_t>(std::max(it.clen, 0));
    if (w < 0) {
      put(p, len);
    } else if (static_cast<std::size_t>(w) <= len) {
      put(p, static_cast<std::size_t>(w));
    } else {
      fill(' ', static_cast<std::size_t>(w) - len);
      put(p, len);
    }
  }

  std::string& out_;
  std::size_t rs_; // where the current record begins in out_
};

// ---- Formatted input --------------------------------------------------------------------------

// Integer field: blanks ignored (BN) or zeros (BZ) after the first non-blank; an all-blank
// field is zero.
int read_int_text(std::string_view f, bool bz, int bytes, std::int64_t& out) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == f.size()) {
    out = 0;
    return 0;
  }
  bool neg = false;
  if (f[i] == '+' || f[i] == '-') {
    neg = f[i] == '-';
    if (++i == f.size()) return kIoBadValue;
  }
  const std::uint64_t maxv =
      (bytes == 4 ? std::uint64_t{0x7fffffff} : std::uint64_t{0x7fffffffffffffff}) + (neg ? 1 : 0);
  std::uint64_t v = 0;
  int ndig = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') {
      if (!bz) continue;
      c = '0';
    }
    if (!is_digit(c)) return kIoBadValue;
    const unsigned dgt = static_cast<unsigned>(c - '0');
    if (v > (maxv - dgt) / 10) return kIoOverflow;
    v = v * 10 + dgt;
    ++ndig;
  }
  if (ndig == 0) return kIoBadValue; // a sign alone
  out = neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return 0;
}

// B, O, Z field into the bits of an item of `bytes` bytes.
int read_radix_text(std::string_view f, bool bz, int shift, int bytes, std::uint64_t& out) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool neg = false;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
    neg = f[i] == '-';
    ++i;
  }
  const std::uint64_t maxv = bytes == 4 ? 0xffffffffULL : ~0ULL;
  const int radix = 1 << shift;
  std::uint64_t v = 0;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') {
      if (!bz) continue;
      c = '0';
    }
    int dgt;
    const char u = upper(c);
    if (is_digit(u)) {
      dgt = u - '0';
    } else if (u >= 'A' && u <= 'F') {
      dgt = u - 'A' + 10;
    } else {
      return kIoBadValue;
    }
    if (dgt >= radix) return kIoBadValue;
    if (v > (maxv >> shift)) return kIoOverflow;
    v = (v << shift) | static_cast<std::uint64_t>(dgt);
  }
  if (neg) v = (0 - v) & maxv;
  out = v;
  return 0;
}

bool iequal_prefix(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upper(s[i]) != word[i]) return false;
  return true;
}

// Infinity or NaN text (after the sign), with nothing but blanks after it.
bool read_infnan(std::string_view s, bool& is_nan) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (iequal_prefix(s, "NAN")) {
    const std::string_view rest = s.substr(3);
    is_nan = true;
    return rest.empty() || (rest.front() == '(' && rest.back() == ')');
  }
  is_nan = false;
  return s.size() == 3 ? iequal_prefix(s, "INF") : (s.size() == 8 && iequal_prefix(s, "INFINITY"));
}

// Converts "digits" "e" "exponent" (no sign, no point).  A value beyond the largest number of
// the type is refused as an overflow: it could only be read as an infinity, and forming one
// would raise the overflow exception.  A value below the smallest reads as the nearest
// subnormal or zero.
template <typename T>
int to_real(const char* text, std::size_t n, T& out) {
  const auto r = std::from_chars(text, text + n, out, std::chars_format::scientific);
  if (r.ec == std::errc::result_out_of_range) {
    // Decimal magnitude of the leading significant digit tells overflow from underflow.
    const std::string_view s(text, n);
    const std::size_t e = s.find('e');
    if (e == std::string_view::npos) return kIoBadValue;
    const std::size_t lead = s.find_first_not_of('0');
    long exp10 = 0;
    std::from_chars(text + e + 1, text + n, exp10);
    const long magnitude = static_cast<long>(e) - static_cast<long>(lead) + exp10;
    if (lead < e && magnitude > 0) return kIoOverflow;
    out = static_cast<T>(std::strtod(std::string(s).c_str(), nullptr));
    return 0;
  }
  return r.ec == std::errc() && r.ptr == text + n ? 0 : kIoBadValue;
}

// A real number: [sign] digits [. digits] [exponent], where the exponent is a letter E, D or Q
// with optional sign, or a sign alone, followed by digits.  Without a point the last `d` digits
// are decimals; without an exponent the scale factor divides the value by 10**k.  In list
// input (d < 0) blanks end the number; in a field they are skipped (BN) or zeros (BZ).
template <typename T>
int read_real_text(std::string_view f, int d, int k, bool bz, T& out) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i == f.size()) {
    out = 0;
    return 0;
  }
  bool neg = false;
  if (f[i] == '+' || f[i] == '-') {
    neg = f[i] == '-';
    ++i;
  }
  if (i < f.size() && (upper(f[i]) == 'I' || upper(f[i]) == 'N')) {
    bool is_nan = false;
    if (!read_infnan(f.substr(i), is_nan)) return kIoBadValue;
    out = is_nan ? std::numeric_limits<T>::quiet_NaN()
                 : (neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity());
    return 0;
  }
  char buf[kMaxNumWidth + 64];
  std::size_t nb = 0;
  int ndig = 0, frac = 0;
  bool point = false, has_exp = false;
  long exp = 0;
  bool exp_neg = false;
  int exp_digits = 0;
  enum { Mantissa, ExpSign, ExpDigits } state = Mantissa;
  for (; i < f.size(); ++i) {
    char c = f[i];
    if (c == ' ') {
      // Blanks between the exponent letter or sign and the first exponent digit are skipped.
      if (!bz || state == ExpSign || (state == ExpDigits && exp_digits == 0)) continue;
      c = '0';
    }
    const char u = upper(c);
    if (state == Mantissa) {
      if (is_digit(c)) {
        if (nb < kMaxNumWidth) buf[nb++] = c;
        ++ndig;
        if (point) ++frac;
      } else if (c == '.' && !point) {
        point = true;
      } else if (u == 'E' || u == 'D' || u == 'Q') {
        state = ExpSign;
        has_exp = true;
      } else if (c == '+' || c == '-') {
        state = ExpDigits;
        has_exp = true;
        exp_neg = c == '-';
      } else {
        return kIoBadValue;
      }
    } else {
      if (state == ExpSign && (c == '+' || c == '-')) {
        exp_neg = c == '-';
        state = ExpDigits;
      } else if (is_digit(c)) {
        state = ExpDigits;
        if (exp < 100000) exp = exp * 10 + (c - '0');
        ++exp_digits;
      } else {
        return kIoBadValue;
      }
    }
  }
  // An exponent needs a digit ("1.5E" cannot be read); a lone point or sign, or an exponent
  // without mantissa digits, reads as zero.
  if (has_exp && exp_digits == 0) return kIoBadValue;
  if (ndig == 0) {
    out = 0;
    return 0;
  }
  long e10 = exp_neg ? -exp : exp;
  e10 -= point ? frac : std::max(d, 0);
  if (!has_exp) e10 -= k;
  // nb digits, then an exponent: "ddd" "e" "-123".
  std::size_t n = nb;
  if (static_cast<int>(nb) < ndig) e10 += ndig - static_cast<int>(nb); // dropped low digits
  buf[n++] = 'e';
  const auto r = std::to_chars(buf + n, buf + sizeof buf, e10);
  n = static_cast<std::size_t>(r.ptr - buf);
  T v;
  if (const int rc = to_real(buf, n, v)) return rc;
  out = neg ? -v : v;
  return 0;
}

int read_logical_text(std::string_view f, bool& out) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  if (i < f.size() && f[i] == '.') ++i;
  if (i >= f.size()) return kIoBadValue;
  const char u = upper(f[i]);
  if (u != 'T' && u != 'F') return kIoBadValue;
  out = u == 'T';
  return 0;
}

void store_chars(char* dst, std::size_t len, std::string_view s) {
  const std::size_t n = std::min(len, s.size());
  std::memcpy(dst, s.data(), n);
  std::memset(dst + n, ' ', len - n);
}

class Reader {
public:
  explicit Reader(RecordSource& src) : src_(src) {}

  std::size_t pos = 0;
  int scale = 0;
  bool plus = false;
  bool blank_zero = false;
  bool dollar = false;

  int begin() { return src_.next(rec_); }
  int next_record() {
    pos = 0;
    return src_.next(rec_);
  }
  int finish() { return 0; }
  // A text in an input format is skipped like the same number of X positions.
  void literal(std::string_view s) { pos += s.size(); }

  // The next w characters; a record shorter than the field gives only what it holds (the rest
  // reads as blanks and, under BZ, is not taken for zeros).
  std::string_view field(int w) {
    const std::size_t p = std::min(pos, rec_.size());
    const std::size_t n = std::min(static_cast<std::size_t>(w), rec_.size() - p);
    pos += static_cast<std::size_t>(w);
    return rec_.substr(p, n);
  }

  int data(const ParsedFormat& pf, const FmtOp& o, Items& it) {
    const IoItem& item = it.item();
    char* p = it.ptr();
    int rc = 0;
    if (o.w == 0) {
      stop_error("Format error: a field width of zero cannot be read, format " + pf.text);
    }
    switch (o.ed) {
    case Ed::I:
      if (!is_int(item)) mismatch(pf, o, it);
      rc = read_int(item, p, field(o.w));
      break;
    case Ed::B:
    case Ed::O:
    case Ed::Z: {
      const int bytes = item.kind == IoItem::Kind::I4 || item.kind == IoItem::Kind::R4   ? 4
                        : item.kind == IoItem::Kind::I8 || item.kind == IoItem::Kind::R8 ? 8
                                                                                         : 0;
      if (bytes == 0) mismatch(pf, o, it);
      std::uint64_t u = 0;
      rc = read_radix_text(field(o.w), blank_zero, o.ed == Ed::B ? 1 : (o.ed == Ed::O ? 3 : 4),
                           bytes, u);
      if (rc == 0) {
        if (bytes == 4) {
          const std::uint32_t v = static_cast<std::uint32_t>(u);
          std::memcpy(p, &v, 4);
        } else {
          std::memcpy(p, &u, 8);
        }
      }
      break;
    }
    case Ed::F:
    case Ed::E:
    case Ed::EN:
    case Ed::ES:
    case Ed::D:
      if (!is_real(item)) mismatch(pf, o, it);
      rc = read_real(item, p, field(o.w), o.d);
      break;
    case Ed::G:
      if (is_real(item)) {
        rc = read_real(item, p, field(o.w), std::max(o.d, 0));
      } else if (is_int(item)) {
        rc = read_int(item, p, field(o.w));
      } else if (item.kind == IoItem::Kind::L4) {
        rc = read_logical(p, field(o.w));
      } else {
        read_chars(o.w, item, p);
      }
      break;
    case Ed::L:
      if (item.kind != IoItem::Kind::L4) mismatch(pf, o, it);
      rc = read_logical(p, field(o.w));
      break;
    case Ed::A:
      if (item.kind != IoItem::Kind::Char) mismatch(pf, o, it);
      read_chars(o.w, item, p);
      break;
    }
    if (rc != 0) return rc;
    it.advance();
    return 0;
  }

private:
  static bool is_int(const IoItem& it) {
    return it.kind == IoItem::Kind::I4 || it.kind == IoItem::Kind::I8;
  }
  static bool is_real(const IoItem& it) {
    return it.kind == IoItem::Kind::R8 || it.kind == IoItem::Kind::R4;
  }
  int read_int(const IoItem& it, char* p, std::string_view f) const {
    std::int64_t v = 0;
    const int bytes = it.kind == IoItem::Kind::I4 ? 4 : 8;
    if (const int rc = read_int_text(f, blank_zero, bytes, v)) return rc;
    if (bytes == 4) {
      const std::int32_t v4 = static_cast<std::int32_t>(v);
      std::memcpy(p, &v4, 4);
    } else {
      std::memcpy(p, &v, 8);
    }
    return 0;
  }
  int read_real(const IoItem& it, char* p, std::string_view f, int d) const {
    if (it.kind == IoItem::Kind::R8) {
      double v;
      if (const int rc = read_real_text(f, d, scale, blank_zero, v)) return rc;
      std::memcpy(p, &v, 8);
    } else {
      float v;
      if (const int rc = read_real_text(f, d, scale, blank_zero, v)) return rc;
      std::memcpy(p, &v, 4);
    }
    return 0;
  }
  static int read_logical(char* p, std::string_view f) {
    bool v = false;
    if (const int rc = read_logical_text(f, v)) return rc;
    std::memcpy(p, &v, sizeof v);
    return 0;
  }
  // Aw: a field wider than the item gives its rightmost characters; a narrower one is padded
  // with blanks on the right.
  void read_chars(int w, const IoItem& it, char* p) {
    const std::size_t len = static_cast<std::size_t>(std::max(it.clen, 0));
    const std::string_view f = field(w < 0 ? static_cast<int>(len) : w);
    if (f.size() > len) {
      std::memcpy(p, f.data() + (f.size() - len), len);
    } else {
      store_chars(p, len, f);
    }
  }

  RecordSource& src_;
  std::string_view rec_;
};

// ---- List-directed input ----------------------------------------------------------------------

// Splits records into values: separated by blanks, a comma (with optional blanks), or the end of
// a record; "/" ends the statement; "r*v" repeats v and "r*" gives r null values; a comma with
// no value before it is a null value.
class ListLexer {
public:
  explicit ListLexer(RecordSource& src) : src_(src) {}

  enum Kind { Value, Null, Slash };
  struct Token {
    Kind kind = Null;
    int repeat = 1;
    bool quoted = false;
    std::string_view text;
  };

  int next(Token& t) {
    t = Token{};
    for (;;) {
      if (!have_) {
        if (const int rc = src_.next(rec_)) return rc;
        have_ = true;
        pos_ = 0;
      }
      while (pos_ < rec_.size() && is_blank(rec_[pos_])) ++pos_;
      if (pos_ >= rec_.size()) {
        have_ = false;
        continue;
      }
      if (rec_[pos_] == ',') {
        ++pos_;
        if (after_value_) {
          after_value_ = false;
          continue;
        }
        t.kind = Null;
        return 0;
      }
      break;
    }
    if (rec_[pos_] == '/') {
      t.kind = Slash;
      return 0;
    }
    after_value_ = true;
    // A repeat count: digits immediately followed by '*'.
    std::size_t j = pos_;
    while (j < rec_.size() && is_digit(rec_[j])) ++j;
    if (j > pos_ && j < rec_.size() && rec_[j] == '*') {
      int r = 0;
      for (std::size_t q = pos_; q < j; ++q) r = std::min(r * 10 + (rec_[q] - '0'), 1 << 30);
      if (r == 0) return kIoBadValue;
      t.repeat = r;
      pos_ = j + 1;
      if (pos_ >= rec_.size() || is_sep(rec_[pos_])) {
        t.kind = Null;
        return 0;
      }
    }
    t.kind = Value;
    const char c = rec_[pos_];
    if (c == '\'' || c == '"') {
      t.quoted = true;
      return quoted(c, t);
    }
    const std::size_t start = pos_;
    while (pos_ < rec_.size() && !is_sep(rec_[pos_])) ++pos_;
    t.text = rec_.substr(start, pos_ - start);
    return 0;
  }

private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
  static bool is_sep(char c) { return is_blank(c) || c == ',' || c == '/'; }

  // A quoted text, the quote doubled inside it; it may go on in the next records.
  int quoted(char q, Token& t) {
    text_.clear();
    ++pos_;
    for (;;) {
      if (pos_ >= rec_.size()) {
        if (const int rc = src_.next(rec_)) {
          have_ = false;
          return rc;
        }
        pos_ = 0;
        continue;
      }
      const char ch = rec_[pos_++];
      if (ch == q) {
        if (pos_ < rec_.size() && rec_[pos_] == q) {
          text_ += q;
          ++pos_;
          continue;
        }
        break;
      }
      text_ += ch;
    }
    t.text = text_;
    return 0;
  }

  RecordSource& src_;
  std::string_view rec_;
  std::size_t pos_ = 0;
  bool have_ = false;
  bool after_value_ = false;
  std::string& text_ = quoted_buffer();

  static std::string& quoted_buffer() {
    thread_local std::string buf;
    return buf;
  }
};

// Stores one list value into the element at p.
int store_list_value(const IoItem& it, char* p, const ListLexer::Token& t) {
  switch (it.kind) {
  case IoItem::Kind::Char:
    store_chars(p, static_cast<std::size_t>(std::max(it.clen, 0)), t.text);
    return 0;
  case IoItem::Kind::L4: {
    if (t.quoted) return kIoBadValue;
    bool v = false;
    if (const int rc = read_logical_text(t.text, v)) return rc;
    std::memcpy(p, &v, sizeof v);
    return 0;
  }
  case IoItem::Kind::I4:
  case IoItem::Kind::I8: {
    if (t.quoted || t.text.size() > kMaxNumWidth) return kIoBadValue;
    std::int64_t v = 0;
    const int bytes = it.kind == IoItem::Kind::I4 ? 4 : 8;
    if (const int rc = read_int_text(t.text, false, bytes, v)) return rc;
    if (bytes == 4) {
      const std::int32_t v4 = static_cast<std::int32_t>(v);
      std::memcpy(p, &v4, 4);
    } else {
      std::memcpy(p, &v, 8);
    }
    return 0;
  }
  case IoItem::Kind::R8:
  case IoItem::Kind::R4: {
    if (t.quoted || t.text.size() > kMaxNumWidth) return kIoBadValue;
    if (it.kind == IoItem::Kind::R8) {
      double v;
      if (const int rc = read_real_text(t.text, 0, 0, false, v)) return rc;
      std::memcpy(p, &v, 8);
    } else {
      float v;
      if (const int rc = read_real_text(t.text, 0, 0, false, v)) return rc;
      std::memcpy(p, &v, 4);
    }
    return 0;
  }
  }
  return kIoBadValue;
}

// ---- List-directed output ---------------------------------------------------------------------

// A real in the shortest text that reads back to the same value: fixed notation for
// 1e-3 <= |x| < 1e8 ("0.001", "123.456", "1.0"), else scientific with a Fortran exponent
// ("1.0E+30", "2.5E-07"); there is always a point so that the text reads as a real.
template <typename T>
void list_real(std::string& out, T v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char buf[64];
  const T a = std::fabs(v);
  const bool fixed = a == 0 || (a >= T(1e-3) && a < T(1e8));
  char* end = std::to_chars(buf, buf + sizeof buf, v,
                            fixed ? std::chars_format::fixed : std::chars_format::scientific)
                  .ptr;
  std::string_view s(buf, static_cast<std::size_t>(end - buf));
  if (fixed) {
    out += s;
    if (s.find('.') == std::string_view::npos) out += ".0";
    return;
  }
  const std::size_t ep = s.find('e');
  const std::string_view mant = s.substr(0, ep);
  out += mant;
  if (mant.find('.') == std::string_view::npos) out += ".0";
  out += 'E';
  out += s.substr(ep + 1);
}

} // namespace

// ---- Entry points -----------------------------------------------------------------------------

void format_write(std::string_view fmt, std::span<const IoItem> items, std::string& out) {
  const ParsedFormat& pf = parsed(fmt);
  Items it(items);
  Writer w(out);
  execute(pf, it, w);
}

int format_read(std::string_view fmt, std::span<const IoItem> items, RecordSource& src) {
  const ParsedFormat& pf = parsed(fmt);
  Items it(items);
  Reader r(src);
  if (const int rc = r.begin()) return rc;
  return execute(pf, it, r);
}

void list_write(std::span<const IoItem> items, std::string& out) {
  Items it(items);
  out += ' ';
  bool first = true;
  char buf[32];
  for (; !it.done(); it.advance()) {
    if (!first) out += ' ';
    first = false;
    const IoItem& item = it.item();
    const char* p = it.ptr();
    switch (item.kind) {
    case IoItem::Kind::I4: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
      break;
    }
    case IoItem::Kind::I8: {
      std::int64_t v;
      std::memcpy(&v, p, 8);
      out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
      break;
    }
    case IoItem::Kind::R8: {
      double v;
      std::memcpy(&v, p, 8);
      list_real(out, v);
      break;
    }
    case IoItem::Kind::R4: {
      float v;
      std::memcpy(&v, p, 4);
      list_real(out, v);
      break;
    }
    case IoItem::Kind::L4: {
      bool v;
      std::memcpy(&v, p, sizeof v);
      out += v ? 'T' : 'F';
      break;
    }
    case IoItem::Kind::Char: out.append(p, static_cast<std::size_t>(std::max(item.clen, 0))); break;
    }
  }
  out += '\n';
}

int list_read(std::span<const IoItem> items, RecordSource& src) {
  Items it(items);
  if (it.done()) {
    // A read with nothing to read still passes over one record.
    std::string_view rec;
    return src.next(rec);
  }
  ListLexer lex(src);
  ListLexer::Token t;
  while (!it.done()) {
    if (const int rc = lex.next(t)) return rc;
    if (t.kind == ListLexer::Slash) return 0;
    for (int r = 0; r < t.repeat && !it.done(); ++r) {
      if (t.kind == ListLexer::Value) {
        if (const int rc = store_list_value(it.item(), it.ptr(), t)) return rc;
      }
      it.advance();
    }
  }
  return 0;
}

} // namespace voran::rt
