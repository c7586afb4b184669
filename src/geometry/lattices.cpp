#include "geometry/lattices.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "geometry/geometry_area.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/names.hpp"
#include "geometry/transformations.hpp"
#include "input/formats.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/strings.hpp"
#include "records/blnkcm.hpp"
#include "records/dimpar.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

// Region codes of the per-region tables: -(kCodeBase + n) for lattice cell n or transformation n
// (kLatticeCodeBase, lattices.hpp).
constexpr int kCodeBase = kLatticeCodeBase;
// Largest lattice number: every cell must be able to carry its default name.
constexpr int kMaxCell = 9999999;
constexpr int kCardLength = 132;

// Whether region `irreg` has entries in the per-region tables of the geometry area.
bool in_tables(int irreg) { return irreg >= 1 && irreg <= gomloc.irtru && gomloc.kmiz > 0; }

// ---- Fields of a LATTICE card -----------------------------------------------------------------

// WHAT(i) of the card, a number written in free form (integer, decimal or exponent notation,
// blanks around it ignored); a blank field is 0.  Anything else, two words in the field too,
// stops the run naming the field and its text.
double field_number(std::string_view text, int i) {
  const int lf = lfnbln(text);
  const int ll = lnnbln(text);
  if (ll == 0) return 0.0;
  const std::string_view word =
      text.substr(static_cast<std::size_t>(lf - 1), static_cast<std::size_t>(ll - lf + 1));
  double v = 0.0;
  const bool two_words = word.find(' ') != std::string_view::npos;
  if (two_words || !lunust(word, static_cast<int>(word.size())) ||
      rt::read_internal_list(word, v) != rt::kIoOk || !std::isfinite(v)) {
    const std::array<std::string, 1> why{
        " *** LATTICE card: WHAT(" + std::to_string(i) + ") " +
        (two_words ? "holds two words, \"" + std::string(word) + "\": a field holds one number"
                   : "\"" + std::string(word) + "\" is no finite number") +
        " ***"};
    flabrt("LATINP", "INVALID NUMBER ON LATTICE CARD", why);
  }
  return v;
}

// The text from its first to its last non-blank character, cut or blank-filled to eight.
rt::FixedString<8> as_name(std::string_view text) {
  const int lf = lfnbln(text);
  const int ll = lnnbln(text);
  if (ll == 0) return {};
  return rt::FixedString<8>(
      text.substr(static_cast<std::size_t>(lf - 1), static_cast<std::size_t>(ll - lf + 1)));
}

// Transformation of the cells from SDUM: a transformation name (a leading "-" for the inverse),
// else a tag ROT#, Rot#, rot#, RO#, Ro# or ro# followed by the slot number; 0 when none.
int sdum_transformation(const rt::FixedString<10>& sdum10) {
  if (lnnbln(sdum10.view()) == 0) return 0;
  if (global.lnminp) {
    int irot = 0;
    nm2rot(irot, sdum10.view());
    if (irot != 0) return irot;
  }
  bool tagged = false;
  for (std::string_view tag : {"ROT#", "Rot#", "rot#", "RO#", "Ro#", "ro#"})
    if (sdum10.index(tag) > 0) {
      tagged = true;
      break;
    }
  if (!tagged) return 0;
  const int hash = sdum10.index("#");
  const std::string_view rest = sdum10.sub(hash + 1, 10);
  const int lf = lfnbln(rest);
  const int ll = lnnbln(rest);
  if (ll == 0 || !lnumch(rest) || ll - lf + 1 > 6)
    flabrt("LATINP", "INVALID TRANSFORMATION NUMBER IN SDUM");
  const int irot = std::stoi(std::string(
      rest.substr(static_cast<std::size_t>(lf - 1), static_cast<std::size_t>(ll - lf + 1))));
  if (irot == 0 || std::abs(irot) > dimpar::mxrtdf)
    flabrt("LATINP", "TRANSFORMATION NUMBER OUT OF RANGE");
  return irot;
}

// A lattice number given as a number in a name-based geometry must be written with a decimal
// point and without exponent, so that it reads the same whether blanks count as zeros or not.
void check_number_form(int ifield, const rt::FixedString<40>& chwhat, int lnwhat,
                       const rt::FixedString<kCardLength>& acard) {
  const std::string_view t = chwhat.sub(1, lnwhat);
  if (t.find('.') != std::string_view::npos && t.find_first_of("EeDdGg") == std::string_view::npos)
    return;
  for (int lun : {lunout, lunerr})
    rt::write(lun,
              "(' *** The ',I1,'th field ',A10,' of the ','following input card ***',/,"
              "1X,A80,/,"
              "' *** It does not contain a valid formatted real number:',/,"
              "' *** it is ambiguous, and it could be read differently depending',/,"
              "' *** on whether blanks in formatted input are read as zeros ***')",
              ifield, chwhat.sub(1, 10), acard.sub(1, 80));
  rt::stop_error("");
}

// The next card for the lattice input: directive lines go to the preprocessor, lines of an
// inactive section are passed over, comments are echoed on `lougeo`, FREE/FIXED and blank lines
// are consumed.  False at the end of the geometry input.
bool next_card(int& lingeo, int lougeo, bool& lokinp, rt::FixedString<kCardLength>& acard,
               int& length) {
  rt::FixedString<80> filgeo;
  for (;;) {
    const int ios = rt::read_line(lingeo, filgeo, length);
    if (ios == rt::kIoEnd) {
      if (lflpri(filgeo.view(), lingeo)) continue;
      return false;
    }
    if (ios != rt::kIoOk) flabrt("LATINP", "READ ERROR ON THE GEOMETRY INPUT");
    if (filgeo(1) == '#') {
      lokinp = lflprp(filgeo.view(), lingeo);
      continue;
    }
    if (!lokinp) continue;
    if (filgeo(1) == '*') {
      rt::write(lougeo, "(' *----------------   ',A79,  '   ----------------*')",
                filgeo.sub(2, 80));
      continue;
    }
    int lnxcrd = 0;
    frfxfm(filgeo.view(), lnxcrd, true, lingeo,
           filgeo.sub(1, 7) == "LATTICE" ? "a LATTICE card" : "a line of the geometry");
    if (lnxcrd == 1) continue;
    acard = filgeo;
    return true;
  }
}

// Numbers of one LATTICE card.  Name-based geometry: WHAT(1..6) are worked out from the region
// and cell names (and written back as numbers); cell names given on the card are returned with
// `named` true.
struct CardNumbers {
  long nr1 = 0, nr2 = 0, nrd = 0, lt1 = 0, lt2 = 0, ltd = 0;
  bool named = false;
  rt::FixedString<8> name1, name2;
};

void named_fields(const std::array<rt::FixedString<40>, 6>& chwhat,
                  const std::array<int, 6>& lnwhat, const rt::FixedString<kCardLength>& acard,
                  int latmax, std::array<double, 6>& what, CardNumbers& c) {
  const auto text = [&](int i) { return chwhat[i - 1].sub(1, lnwhat[i - 1]); };
  const auto blank = [&](int i) { return lnnbln(text(i)) == 0; };
  const auto region = [&](int i) {
    int nr = 0, ierr = 0;
    geon2r(as_name(text(i)), nr, ierr);
    if (ierr > 0) {
      const std::array<std::string, 1> why{
          " *** LATTICE card: WHAT(" + std::to_string(i) + ") \"" +
          std::string(rt::trim_right(text(i))) +
          "\" is no region of the geometry: WHAT(1) and WHAT(2) name the first and last container "
          "region of the cells ***"};
      flabrt("LATINP", "IERR>0", why);
    }
    return static_cast<long>(nr);
  };
  const auto rounded = [&](int i) { return static_cast<long>(rt::nint(field_number(text(i), i))); };

  const long nr1 = lnwhat[0] == 0 ? 2 : region(1);
  const long nr2 = blank(2) ? nr1 : region(2);
  const long nrd = blank(3) ? 1 : rounded(3);
  long lt1 = 0, lt2 = 0, ltd = 1;

  bool numbers = false;
  if (blank(4) && blank(5)) {
    // Automatic numbering after the cells of the earlier cards, step 1.
    lt1 = latmax + 1;
    lt2 = latmax + (nr2 - nr1) / (nrd == 0 ? 1 : nrd) + 1;
    if (!blank(6) && rounded(6) != 1) flabrt("LATINP", "NONSENSE WHAT(6)");
  } else {
    if (lnumst(chwhat[3].view(), lnwhat[3])) {
      check_number_form(4, chwhat[3], lnwhat[3], acard);
      if (lnumst(chwhat[4].view(), lnwhat[4])) {
        check_number_form(5, chwhat[4], lnwhat[4], acard);
        numbers = true;
      }
    }
    if (numbers) {
      if (lnwhat[3] == 0) flabrt("LATINP", "WHAT(4) NONSENSE");
      lt1 = rounded(4);
      lt2 = lnwhat[4] == 0 ? lt1 : rounded(5);
      ltd = blank(6) ? 1 : rounded(6);
    } else {
      // Cell names: one or two regions, the cells numbered after those of the earlier cards.
      if (nr2 != nr1 && nr2 != nr1 + nrd) flabrt("LATINP", "NR1+NRD!=NR2 FOR NAME INPUT");
      lt1 = latmax + 1;
      c.name1 = blank(4) ? wrltnm(static_cast<int>(lt1)) : as_name(text(4));
      if (lnwhat[4] == 0) {
        lt2 = nr2 != nr1 ? latmax + 2 : lt1;
        c.name2 = nr2 != nr1 ? wrltnm(static_cast<int>(lt2)) : c.name1;
      } else if (blank(5) || as_name(text(5)) == c.name1) {
        lt2 = lt1;
        c.name2 = c.name1;
      } else {
        lt2 = latmax + 2;
        c.name2 = as_name(text(5));
      }
      ltd = blank(6) ? 1 : rounded(6);
      if (lt1 != lt2 && lt1 + ltd != lt2) flabrt("LATINP", "LT1+LTD!=LT2 FOR NAME INPUT");
      c.named = true;
    }
  }
  what = {static_cast<double>(nr1), static_cast<double>(nr2), static_cast<double>(nrd),
          static_cast<double>(lt1), static_cast<double>(lt2), static_cast<double>(ltd)};
}

} // namespace

void latinp(int& lingeo, int lougeo) {
  int latmax = 0; // highest lattice number given so far
  bool lokinp = lflprs({}, lingeo);
  rt::FixedString<kCardLength> acard;

  int length = 0;
  while (next_card(lingeo, lougeo, lokinp, acard, length)) {
    if (acard.sub(1, 7) != "LATTICE") {
      // Not ours: the caller reads the card again.
      rt::backspace_unit(lingeo);
      return;
    }
    // A stop at this card names it as the card the run was at.
    rt::note_card(acard.view());
    check_line_width("LATINP", lingeo, acard.view(), length, 80, "a LATTICE card",
                     "Write the card in 80 columns, or give the cells on further LATTICE cards.");
    if (latmax < 1) {
      // On the geometry output and then on the listing, twice when they are the same unit.
      for (int lun : {lougeo, lunout})
        rt::write(lun, "(/,1X,'*** Geometry lattice capabilities activated ***',/)");
    }

    // Split the card into its keyword, the six numeric fields and SDUM.
    rt::FixedString<8> codewd;
    std::array<rt::FixedString<40>, 6> chwhat;
    std::array<int, 6> lnwhat{};
    rt::FixedString<10> sdum10;
    if (global.lfrfmt) {
      std::array<rt::FixedString<mxfrln>, 8> txelem;
      std::array<int, 8> lenel{};
      int nelem = 0;
      parse(acard.view(), txelem, nelem, lenel, kCardLength);
      codewd = txelem[0];
      for (int i = 0; i < 6; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) + 1;
        if (static_cast<int>(k) < nelem && lenel[k] > 0) {
          chwhat[static_cast<std::size_t>(i)] = txelem[k];
          lnwhat[static_cast<std::size_t>(i)] = std::min(lenel[k], mxfrln);
        } else if (global.lnmgeo) {
          lnwhat[static_cast<std::size_t>(i)] = 0;
        } else {
          chwhat[static_cast<std::size_t>(i)] = "0.0";
          lnwhat[static_cast<std::size_t>(i)] = 3;
        }
      }
      if (nelem >= 8) sdum10 = txelem[7].sub(1, 10);
      acard.set(71, 80, sdum10.view());
    } else {
      codewd = acard.sub(1, 8);
      for (int i = 0; i < 6; ++i) {
        chwhat[static_cast<std::size_t>(i)] = acard.sub(11 + 10 * i, 20 + 10 * i);
        lnwhat[static_cast<std::size_t>(i)] = 10;
      }
      sdum10 = acard.sub(71, 80);
    }

    std::array<double, 6> what{};
    CardNumbers c;
    if (global.lnmgeo) {
      named_fields(chwhat, lnwhat, acard, latmax, what, c);
    } else {
      for (std::size_t i = 0; i < 6; ++i)
        what[i] = field_number(chwhat[i].sub(1, lnwhat[i]), static_cast<int>(i) + 1);
    }

    rt::write(lougeo,
              "(/,' *****NEXT CONTROL CARD ***** ',A10,6(1X,G11.4),               2X,A10,/)",
              codewd, std::span<const double>(what), sdum10);

    // Final numbers, with the defaults of the fields left out.
    c.nr1 = rt::nint(what[0]);
    if (c.nr1 < 1) c.nr1 = 2;
    c.nr2 = rt::nint(what[1]);
    if (c.nr2 < 1) c.nr2 = c.nr1;
    c.nrd = rt::nint(what[2]);
    if (c.nrd < 1) c.nrd = 1;
    c.lt1 = rt::nint(what[3]);
    if (c.lt1 < 1) c.lt1 = latmax + 1;
    c.ltd = rt::nint(what[5]);
    if (c.ltd < 1) c.ltd = 1;
    c.lt2 = rt::nint(what[4]);
    if (c.lt2 < 1) c.lt2 = c.lt1 + ((c.nr2 - c.nr1) / c.nrd) * c.ltd;
    if ((c.nr2 - c.nr1) / c.nrd != (c.lt2 - c.lt1) / c.ltd) {
      rt::write(lunout, "(/,1X,'*** Inconsistent region/cell numbering ***')");
      rt::stop_error("");
    }

    const int nrot = sdum_transformation(sdum10);

    if (c.nr1 > c.nr2) continue;
    const long ncell = (c.nr2 - c.nr1) / c.nrd;
    if (c.nr1 + ncell * c.nrd > gomloc.irtru)
      flabrt("LATINP", "REGION NUMBER BEYOND THE REGIONS OF THE GEOMETRY");
    for (long k = 0; k <= ncell; ++k) {
      const int nr = static_cast<int>(c.nr1 + k * c.nrd);
      const long lt = c.lt1 + k * c.ltd;
      if (lt > kMaxCell) flabrt("WRLTNM", "LT TOO LARGE");
      const rt::FixedString<8> name = !c.named      ? wrltnm(static_cast<int>(lt))
                                      : lt == c.lt1 ? c.name1
                                      : lt == c.lt2 ? c.name2
                                                    : wrltnm(static_cast<int>(lt));
      latmax = std::max(latmax, static_cast<int>(lt));
      iltcli(nr, static_cast<int>(lt));
      lttcni(nr, name);
      if (nrot != 0) iltrti(nr, nrot);
    }
  }
}

void latset() {
  gltloc.nltcll = 0;
  gltloc.kltcl0 = 0;
  if (gomloc.irtru < 1) return;

  int latmin = INT_MAX, latmax = 0;
  for (int ir = 1; ir <= gomloc.irtru; ++ir) {
    const int n = iltcll(ir);
    if (n <= 0) continue;
    latmin = std::min(latmin, n);
    latmax = std::max(latmax, n);
  }
  if (latmax == 0) return;

  // The table ends the geometry area: it must fit below the usable top of the pool before a
  // word of it is written.
  const long span = static_cast<long>(latmax) - latmin + 1;
  const long last = gltloc.klat + span;
  if (gltloc.klat < 1) flabrt("LATSET", "LATTICE-CELL TABLE NOT LAID OUT");
  if (last > addrcm.ktmbgn) {
    rt::write(lunout,
              "(/,1X,'***** Insufficient space for geometry ',"
              "'allocation in the blank common *****',/,1X,I12,' cells needed ',I12,' available')",
              last - addrcm.kgmbgn + 1, addrcm.ktmbgn - addrcm.kgmbgn);
    rt::stop_error("");
  }

  gltloc.nltcll = static_cast<int>(span);
  const PoolInts table(gltloc.klat, span);
  blnkcm.zero_words(gltloc.klat, gltloc.klat + span - 1);
  for (int ir = 1; ir <= gomloc.irtru; ++ir) {
    const int n = iltcll(ir);
    if (n > 0) table(n - latmin + 1) = ir;
  }
  if (iltcll(table(1)) != latmin) rt::stop_error("LATSET:LATMIN");
  if (iltcll(table(span)) != latmax) rt::stop_error("LATSET:LATMAX");
  gltloc.kltcl0 = latmin;
}

void iltcli(int irreg, int icell) {
  if (!in_tables(irreg)) flabrt("ILTCLI", "REGION OUTSIDE THE LATTICE-CELL CODES");
  if (icell > kMaxCell) flabrt("ILTCLI", "LATTICE NUMBER TOO LARGE");
  blnkcm.iset(gomloc.kmiz + irreg - 1, icell >= 1 ? -(kCodeBase + icell) : irreg);
}

void iltrti(int irreg, int irotn) {
  if (!in_tables(irreg)) flabrt("ILTRTI", "REGION OUTSIDE THE TRANSFORMATION CODES");
  if (std::abs(static_cast<long>(irotn)) > dimpar::mxrtdf)
    flabrt("ILTRTI", "TRANSFORMATION NUMBER OUT OF RANGE");
  blnkcm.iset(gomloc.kriz + irreg - 1, irotn != 0 ? -(kCodeBase + irotn) : irreg);
}

int iltrtn(int irreg) {
  if (!in_tables(irreg)) return 0;
  const int code = blnkcm.iget(gomloc.kriz + irreg - 1);
  // A region's own number: no transformation.
  return code == irreg ? 0 : -kCodeBase - code;
}

bool lalnum(std::string_view ch) {
  if (ch.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(ch.front());
  return c >= 43 && c <= 57; // + , - . / 0-9
}

} // namespace voran
