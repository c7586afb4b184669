#include "geometry/region_volumes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "records/blnkcm.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop_report.hpp"

namespace voran {

namespace {

constexpr int kPerCard = 7;   // volumes on one card
constexpr int kPerGroup = 10; // regions in one group of the printed table

// The next volume card from `lingeo`.  Directive lines go to the preprocessor, lines of an
// inactive section are passed over, comment lines are echoed on the listing; the end of an
// included file continues on the including one, the end of the geometry input is an error.
rt::FixedString<80> next_volume_card(int& lingeo, bool& lokinp) {
  rt::FixedString<80> line;
  for (;;) {
    int length = 0;
    const int ios = rt::read_line(lingeo, line, length);
    if (ios == rt::kIoEnd) {
      if (lflpri(line.view(), lingeo)) continue;
      flabrt("FLRVLI", "EOF WHILE READING REGION VOLUMES");
    }
    if (ios != rt::kIoOk) flabrt("FLRVLI", "READ ERROR ON REGION VOLUME CARDS");
    if (line(1) == '#') {
      lokinp = lflprp(line.view(), lingeo);
      continue;
    }
    if (!lokinp) continue;
    if (line(1) == '*') {
      rt::write(iounit::lunout, "(' *----------------   ',A79,'   ----------------*')",
                line.sub(2, 80));
      continue;
    }
    check_line_tabs("FLRVLI", lingeo, line.view(), "a card of region volumes");
    check_line_width("FLRVLI", lingeo, line.view(), length, 10 * kPerCard,
                     "a card of region volumes",
                     "Give seven volumes a card, each in 10 columns, in columns 1 to 70.");
    // A stop at this card names it as the card the run was at.
    rt::note_card(line.view());
    return line;
  }
}

// A field's text without its blanks on either side.
std::string trimmed(std::string_view f) {
  const std::size_t a = f.find_first_not_of(' ');
  return a == std::string_view::npos ? std::string() : std::string(rt::trim_right(f.substr(a)));
}

// Stops the run at the volume card just read, naming its line, the regions it gives, what is
// wrong and the cure.
[[noreturn]] void card_fault(int lingeo, int first, int n, std::string_view reason,
                             const std::string& fault) {
  const std::array<std::string, 2> why{
      " *** Line " + std::to_string(rt::records_read(lingeo)) + " of " + line_source(lingeo) +
          ", the card of the volumes of regions " + std::to_string(first) + " to " +
          std::to_string(first + n - 1) + ": " + fault + " ***",
      " *** give one volume in each field of 10 columns, from column 1: seven a card ***"};
  flabrt("FLRVLI", reason, why);
}

// Reads the volumes of regions first .. first + n - 1 (n <= 7) from one card, in fields of 10
// columns, each taken as written: a number without a decimal point has no implied decimals.
// The blanks inside a field are dropped, so a card whose numbers do not keep to the fields it
// gives would be read as other volumes: it stops the run, as does a field that is no number.
// The fields after the last region's are not read.
void read_volume_card(const PoolDoubles& vlregs, int first, int n, int& lingeo, bool& lokinp) {
  const rt::FixedString<80> card = next_volume_card(lingeo, lokinp);
  const std::string_view text = card.sub(1, 10 * kPerCard);
  const std::string slip = field_slip(text, 0, 10, static_cast<std::size_t>(n), kPerCard);
  if (!slip.empty()) card_fault(lingeo, first, n, "AMBIGUOUS REGION VOLUME CARD", slip);
  std::array<double, kPerCard> v{};
  const std::span<double> fields(v.data(), static_cast<std::size_t>(n));
  if (rt::read_internal(text, "(7D10.0)", fields) != rt::kIoOk) {
    for (int k = 0; k < n; ++k) {
      const std::string_view f = text.substr(static_cast<std::size_t>(10 * k), 10);
      double x = 0.0;
      if (rt::read_internal(f, "(D10.0)", x) == rt::kIoOk) continue;
      card_fault(lingeo, first, n, "REGION VOLUME CARD CANNOT BE READ",
                 "field " + std::to_string(k + 1) + " (columns " + std::to_string(10 * k + 1) +
                     "-" + std::to_string(10 * k + 10) + ", region " + std::to_string(first + k) +
                     ") holds \"" + trimmed(f) + "\", which is no number");
    }
    card_fault(lingeo, first, n, "REGION VOLUME CARD CANNOT BE READ",
               "its fields do not read as numbers");
  }
  // Volumes divide the scores: an infinity or NaN is refused here.
  for (double x : fields)
    if (!std::isfinite(x)) flabrt("FLRVLI", "REGION VOLUME NOT A FINITE NUMBER");
  for (int i = 0; i < n; ++i) vlregs(first + i) = v[static_cast<std::size_t>(i)];
  // The card of the last regions may hold text after their fields: it names no region and is not
  // read as a volume, which the run says rather than dropping it without a word.
  if (n < kPerCard) {
    const std::string rest = trimmed(text.substr(static_cast<std::size_t>(10 * n)));
    if (!rest.empty()) {
      const std::string where = "Line " + std::to_string(rt::records_read(lingeo)) + " of " +
                                line_source(lingeo) + ", the card of the volumes of regions " +
                                std::to_string(first) + " to " + std::to_string(first + n - 1);
      for (int unit : {iounit::lunstd, iounit::lunout})
        rt::write(unit, "(A,/,A)",
                  " *** " + where + ": columns " + std::to_string(10 * n + 1) + "-" +
                      std::to_string(10 * kPerCard) + " hold \"" + rest + "\" ***",
                  " *** region " + std::to_string(first + n - 1) +
                      " is the last region of the geometry: that text is no region's volume and "
                      "is passed over ***");
    }
  }
}

} // namespace

void flgvli(int nregs, int ivlflg, const PoolDoubles& vlregs, int& lingeo, int lougeo) {
  switch (ivlflg) {
  case 0:
    rt::write(lougeo, "(/,1X,'All region volumes set to 1',/)");
    for (int i = 1; i <= nregs; ++i) vlregs(i) = 1.0;
    break;
  case 3: {
    rt::write(lougeo, "(/,1X,'Region volumes read from input',/)");
    bool lokinp = lflprs({}, lingeo);
    const int full = nregs / kPerCard;
    for (int c = 1; c <= full; ++c)
      read_volume_card(vlregs, kPerCard * (c - 1) + 1, kPerCard, lingeo, lokinp);
    if (nregs % kPerCard > 0)
      read_volume_card(vlregs, kPerCard * full + 1, nregs % kPerCard, lingeo, lokinp);
    break;
  }
  default: flabrt("FLRVLI", "Invalid region volume option");
  }

  rt::write(lougeo, "(' ',/,/,10X,' Volumes (cm**3)')");
  std::array<int, kPerGroup> reg{};
  std::array<double, kPerGroup> vol{};
  for (int first = 1; first <= nregs; first += kPerGroup) {
    const int n = std::min(kPerGroup, nregs - first + 1);
    for (int k = 0; k < n; ++k) {
      reg[static_cast<std::size_t>(k)] = first + k;
      vol[static_cast<std::size_t>(k)] = vlregs(first + k);
    }
    rt::write(lougeo, "('1',/,'    Reg.', 10(3X,I5,4X))",
              std::span<const int>(reg.data(), static_cast<std::size_t>(n)));
    rt::write(lougeo, "(' Volume ',10(1X,1P,D10.3,1X),/)",
              std::span<const double>(vol.data(), static_cast<std::size_t>(n)));
  }
}

double regvol(int ireg) { return blnkcm.dget((gomloc.kvol - 1) / 2 + ireg); }

} // namespace voran
