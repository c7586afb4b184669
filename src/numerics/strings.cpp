#include "numerics/strings.hpp"

#include <algorithm>
#include <vector>

#include "records/global.hpp"

namespace voran {

namespace {
constexpr std::string_view calplc = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view calpuc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void translate(std::span<char> card, std::string_view from, std::string_view to) {
  for (char& c : card) {
    const auto k = from.find(c);
    if (k != std::string_view::npos) c = to[k];
  }
}
} // namespace

int lfnbln(std::string_view card) {
  for (std::size_t i = 0; i < card.size(); ++i)
    if (card[i] != ' ') return static_cast<int>(i) + 1;
  return static_cast<int>(card.size()) + 1;
}
int ifnbln(std::string_view card) { return lfnbln(card); }

int lnnbln(std::string_view card) {
  for (std::size_t i = card.size(); i > 0; --i)
    if (card[i - 1] != ' ') return static_cast<int>(i);
  return 0;
}
int lstnbl(std::string_view card) { return lnnbln(card); }

void go2ucs(std::span<char> card) { translate(card, calplc, calpuc); }
void go2lcs(std::span<char> card) { translate(card, calpuc, calplc); }

namespace {
// Shared body of lnumst and lunust: counts the characters that may make up a number.
bool numeric_field(std::string_view chwhat, int lnwhat, bool lalfld) {
  int lfrst = 0, inumr = 0, isgns = 0, idots = 0, iexpn = 0, iblnk = 0, lpsex = 0;
  const int have = static_cast<int>(chwhat.size());
  for (int l = 1; l <= lnwhat; ++l) {
    // Positions past the end of the text count as blanks.
    const char c = l <= have ? chwhat[l - 1] : ' ';
    if (lfrst == 0) {
      if (c == ' ') {
        ++iblnk;
        continue;
      }
      lfrst = l;
    }
    switch (c) {
    case '+':
    case '-':
      if (l == lfrst || (lpsex > 0 && l == lpsex + 1)) ++isgns;
      break;
    case '.': ++idots; break;
    case 'E':
    case 'e':
    case 'D':
    case 'd':
    case 'G':
    case 'g':
      if (inumr > 0 && l != lfrst) {
        ++iexpn;
        if (lpsex == 0) lpsex = l;
      }
      break;
    case ' ': ++iblnk; break;
    default:
      if (c >= '0' && c <= '9') ++inumr;
      break;
    }
  }
  if (idots <= 1 && iexpn <= 1 && isgns <= 2 && inumr > 0 &&
      inumr == lnwhat - isgns - iexpn - idots - iblnk)
    return true;
  return lalfld && iblnk == lnwhat && !global.lfrfmt;
}
} // namespace

bool lnumst(std::string_view chwhat, int lnwhat) { return numeric_field(chwhat, lnwhat, true); }
bool lunust(std::string_view chwhat, int lnwhat) { return numeric_field(chwhat, lnwhat, false); }

bool lnumch(std::string_view card) {
  const int lf = lfnbln(card);
  const int ll = lnnbln(card);
  if (ll == 0) return true;
  for (int i = lf; i <= ll; ++i) {
    const char c = card[i - 1];
    const bool digit = c >= '0' && c <= '9';
    if (digit) continue;
    if (i == lf && ll > lf && (c == '+' || c == '-')) continue;
    return false;
  }
  return true;
}

std::string ordinal(int n) {
  const int last2 = (n < 0 ? -n : n) % 100;
  const int last = last2 % 10;
  const char* suffix = "th";
  if (last2 < 11 || last2 > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

int edit_distance(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

} // namespace voran
