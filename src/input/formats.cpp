#include "input/formats.hpp"

#include <algorithm>

#include "numerics/input_line.hpp"
#include "numerics/strings.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/iprscm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {
void banner(std::string_view title) {
  rt::write(iounit::lunout, "(1X,A,A,A)", " *--------------------------------------------", title,
            "-------------------------------------------------*");
}

bool is_separator(char c) {
  for (int i = 1; i <= 5; ++i)
    if (c == iprscm.separ(i)) return true;
  return false;
}
} // namespace

void frfxfm(std::string_view card, int& lnxcrd, bool lprint, int unit, std::string_view what) {
  lnxcrd = 0;
  const int last = lnnbln(card);
  if (last <= 4 && card.substr(0, 4) == "FREE") {
    if (lprint) banner("    Free-Format Input   ");
    lnxcrd = 1;
    global.lfrfmt = true;
    return;
  }
  if (last <= 5 && card.substr(0, 5) == "FIXED") {
    if (lprint) banner("    Fixed-Format Input  ");
    lnxcrd = 1;
    global.lfrfmt = false;
    return;
  }
  if (last == 0) {
    lnxcrd = 1;
    return;
  }
  check_line_tabs("FRFXFM", unit, card, what);
}

void parse(std::string_view txline, std::span<rt::FixedString<mxfrln>> txelem, int& nelem,
           std::span<int> length, int lrcl) {
  const int room = static_cast<int>(std::min(txelem.size(), length.size()));
  lrcl = std::min(lrcl, static_cast<int>(txline.size()));
  // 1-based character access over the first lrcl characters.
  auto ch = [&](int i) { return txline[static_cast<std::size_t>(i - 1)]; };
  int nfield = 0;
  auto add = [&](int first, int len, bool set_text) {
    if (nfield >= room) return;
    ++nfield;
    if (set_text) {
      txelem[nfield - 1] =
          len > 0 ? txline.substr(first - 1, std::min(len, mxfrln)) : std::string_view{};
    }
    length[nfield - 1] = len;
  };

  int last = 0;
  bool lasblk = false;
  while (true) {
    int i = last + 1;
    while (i <= lrcl && ch(i) == ' ') ++i;
    if (i > lrcl) {
      // The line ended after a separator (or held nothing): one more, empty field.  Its text is
      // left as it was; the length 0 marks it.
      if (!lasblk) add(i, 0, false);
      break;
    }
    if (is_separator(ch(i))) {
      add(i, 0, true);
      last = i;
      lasblk = false;
      continue;
    }
    int j = i;
    while (j <= lrcl && ch(j) != ' ' && !is_separator(ch(j))) ++j;
    add(i, j - i, true);
    if (j > lrcl) break; // the word ran to the end of the line
    if (is_separator(ch(j))) {
      last = j;
      lasblk = false;
      continue;
    }
    // The word ended at a blank: a separator after the blanks belongs to the same break.
    int k = j;
    while (k <= lrcl && ch(k) == ' ') ++k;
    if (k > lrcl) break;
    if (is_separator(ch(k))) {
      last = k;
      lasblk = false;
    } else {
      last = k - 1;
      lasblk = true;
    }
  }
  nelem = nfield;
}

} // namespace voran
