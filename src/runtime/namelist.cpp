#include "runtime/namelist.hpp"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "runtime/io.hpp"

namespace voran::rt {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over the text that counts lines.
struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  int line = 1;

  bool end() const { return i >= s.size(); }
  char peek(std::size_t k = 0) const { return i + k < s.size() ? s[i + k] : '\0'; }
  void advance() {
    if (s[i] == '\n') ++line;
    ++i;
  }
  // Blanks, tabs, line ends, commas (when `commas`) and "!" comments to the end of the line.
  void skip_separators(bool commas) {
    while (!end()) {
      const char c = peek();
      if (c == '!') {
        while (!end() && peek() != '\n') advance();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || (commas && c == ',')) {
        advance();
      } else {
        break;
      }
    }
  }
  std::string_view take_name() {
    const std::size_t b = i;
    while (!end() && name_char(peek())) advance();
    return s.substr(b, i - b);
  }
};

bool group_end(const Cursor& c) {
  if (c.peek() == '/') return true;
  if (c.peek() != '&' && c.peek() != '$') return false;
  return same_name(c.s.substr(c.i + 1, 3), "end") && !name_char(c.peek(4));
}

// True when the cursor stands at "name =" or "name(...) =", i.e. the start of the next
// assignment rather than a value.
bool at_assignment(const Cursor& c0) {
  Cursor c = c0;
  if (!std::isalpha(static_cast<unsigned char>(c.peek()))) return false;
  c.take_name();
  c.skip_separators(false);
  if (c.peek() == '(') {
    while (!c.end() && c.peek() != ')' && c.peek() != '\n') c.advance();
    if (c.peek() != ')') return false;
    c.advance();
    c.skip_separators(false);
  }
  return c.peek() == '=';
}

bool value_end(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '/' ||
         c == '!' || c == '&' || c == '$';
}

// The characters of one unquoted value token.
std::string_view take_token(Cursor& c) {
  const std::size_t b = c.i;
  while (!c.end() && !value_end(c.peek())) c.advance();
  return c.s.substr(b, c.i - b);
}

bool parse_int(std::string_view t, int& v) {
  if (t.empty()) return false;
  std::size_t k = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') {
    neg = t[0] == '-';
    k = 1;
  }
  if (k == t.size()) return false;
  long long a = 0;
  for (; k < t.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    a = a * 10 + (t[k] - '0');
    if (a > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (neg) a = -a;
  if (a > INT_MAX || a < INT_MIN) return false;
  v = static_cast<int>(a);
  return true;
}

bool parse_real(std::string_view t, float& v) {
  // [sign] digits [. digits] [(e|d) [sign] digits], at least one digit in the mantissa.
  std::string w(t);
  std::size_t k = 0;
  if (k < w.size() && (w[k] == '+' || w[k] == '-')) ++k;
  int digits = 0;
  while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++digits;
  if (k < w.size() && w[k] == '.') {
    ++k;
    while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++digits;
  }
  if (digits == 0) return false;
  if (k < w.size() && (w[k] == 'e' || w[k] == 'E' || w[k] == 'd' || w[k] == 'D')) {
    w[k] = 'e';
    ++k;
    if (k < w.size() && (w[k] == '+' || w[k] == '-')) ++k;
    int ed = 0;
    while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k]))) ++k, ++ed;
    if (ed == 0) return false;
  }
  if (k != w.size()) return false;
  errno = 0;
  const float r = std::strtof(w.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(r)) return false;
  v = r;
  return true;
}

bool parse_logical(std::string_view t, bool& v) {
  std::size_t k = 0;
  if (k < t.size() && t[k] == '.') ++k;
  if (k >= t.size()) return false;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[k])));
  if (c != 't' && c != 'f') return false;
  // The rest may spell the word out (".true.", "false"), with a closing dot.
  const std::string_view word = c == 't' ? "true" : "false";
  std::size_t m = 1;
  ++k;
  while (k < t.size() && m < word.size() &&
         std::tolower(static_cast<unsigned char>(t[k])) == word[m])
    ++k, ++m;
  if (k < t.size() && t[k] == '.') ++k;
  if (k != t.size()) return false;
  v = c == 't';
  return true;
}

struct Reader {
  Cursor c;
  NamelistError& err;

  bool fail(std::string_view item, std::string_view why) {
    err.line = c.line;
    err.item = std::string(item);
    err.reason = std::string(why);
    return false;
  }

  // Reads the values after "name(first) =" into elements first..count of the item.
  bool values(const NamelistItem& it, int first) {
    int k = first;
    for (;;) {
      c.skip_separators(false);
      if (c.peek() == ',') { // a null value: the element keeps its value
        c.advance();
        ++k;
        continue;
      }
      if (c.end() || group_end(c) || at_assignment(c)) return true;
      int repeat = 1;
      // r*value
      {
        std::size_t j = c.i;
        while (j < c.s.size() && std::isdigit(static_cast<unsigned char>(c.s[j]))) ++j;
        if (j > c.i && j < c.s.size() && c.s[j] == '*') {
          if (!parse_int(c.s.substr(c.i, j - c.i), repeat) || repeat < 1)
            return fail(it.name, "bad repeat count");
          while (c.i <= j) c.advance();
        }
      }
      if (k + repeat - 1 > it.count) return fail(it.name, "more values than the item holds");
      if (it.kind == NamelistItem::Kind::Text) {
        const char q = c.peek();
        if (q != '\'' && q != '"') return fail(it.name, "a text value must be quoted");
        c.advance();
        std::string text;
        for (;;) {
          if (c.end() || c.peek() == '\n') return fail(it.name, "unclosed quoted text");
          if (c.peek() == q) {
            c.advance();
            if (c.peek() == q) {
              text += q;
              c.advance();
              continue;
            }
            break;
          }
          text += c.peek();
          c.advance();
        }
        if (!value_end(c.peek())) return fail(it.name, "bad value");
        for (int r = 0; r < repeat; ++r) it.assign_text(it.addr, text);
      } else {
        const std::string_view tok = take_token(c);
        for (int r = 0; r < repeat; ++r) {
          const int e = k + r - 1; // zero-based element
          bool ok = false;
          switch (it.kind) {
          case NamelistItem::Kind::Int: ok = parse_int(tok, static_cast<int*>(it.addr)[e]); break;
          case NamelistItem::Kind::Real:
            ok = parse_real(tok, static_cast<float*>(it.addr)[e]);
            break;
          case NamelistItem::Kind::Logical:
            ok = parse_logical(tok, static_cast<bool*>(it.addr)[e]);
            break;
          case NamelistItem::Kind::Text: break;
          }
          if (!ok) return fail(it.name, "bad value \"" + std::string(tok) + "\"");
        }
      }
      k += repeat;
      c.skip_separators(false);
      if (c.peek() == ',') c.advance();
    }
  }

  bool run(std::string_view group, std::span<const NamelistItem> items) {
    // The group opens at '&' or '$' with its name at the start of a record or after blanks.
    for (;;) {
      c.skip_separators(true);
      if (c.end()) {
        err.line = 0;
        err.item.clear();
        err.reason = "group &" + std::string(group) + " not found";
        return false;
      }
      if ((c.peek() == '&' || c.peek() == '$')) {
        c.advance();
        const std::string_view n = c.take_name();
        if (same_name(n, group)) break;
      }
      while (!c.end() && c.peek() != '\n') c.advance();
    }
    for (;;) {
      c.skip_separators(true);
      if (c.end()) {
        err.line = 0;
        err.item.clear();
        err.reason = "group &" + std::string(group) + " not closed";
        return false;
      }
      if (group_end(c)) return true;
      if (!std::isalpha(static_cast<unsigned char>(c.peek())))
        return fail("", std::string("unexpected \"") + c.peek() + "\"");
      const std::string_view n = c.take_name();
      const NamelistItem* it = nullptr;
      for (const NamelistItem& x : items)
        if (same_name(x.name, n)) it = &x;
      if (!it) return fail(n, "not an item of the group");
      c.skip_separators(false);
      int first = 1;
      if (c.peek() == '(') {
        c.advance();
        c.skip_separators(false);
        const std::size_t b = c.i;
        while (!c.end() && (std::isdigit(static_cast<unsigned char>(c.peek())) || c.peek() == '-' ||
                            c.peek() == '+'))
          c.advance();
        const std::string_view num = c.s.substr(b, c.i - b);
        if (!parse_int(num, first)) return fail(n, "bad element index");
        c.skip_separators(false);
        if (c.peek() != ')') return fail(n, "bad element index");
        c.advance();
        if (first < 1 || first > it->count) return fail(n, "element index out of range");
        c.skip_separators(false);
      }
      if (c.peek() != '=') return fail(n, "\"=\" expected");
      c.advance();
      if (!values(*it, first)) return false;
    }
  }
};

} // namespace

bool read_namelist_text(std::string_view text, std::string_view group,
                        std::span<const NamelistItem> items, NamelistError& err) {
  Reader r{Cursor{text}, err};
  return r.run(group, items);
}

bool read_namelist(int unit, std::string_view group, std::span<const NamelistItem> items,
                   NamelistError& err) {
  std::string text, rec;
  while (read_record(unit, rec) == kIoOk) {
    text += rec;
    text += '\n';
  }
  return read_namelist_text(text, group, items, err);
}

} // namespace voran::rt
