// The keyword table of the input deck: the 91 card keywords in dispatch order, the synonym
// slots and the two obsolete keywords (record cdwrch), and per keyword the name code of each
// numeric field, the reading pass, the skip code and the geometry-mode flag (record cdwrcm).
//
// Name codes (kpcont): 0 the field must be a number; 1..9 one name kind; 10..99 two kinds, the
// units digit tried first (a units digit of 0: only the tens kind); 100..9999 the kind depends
// on whether the card's SDUM holds "&" (continuation card: code/100, otherwise code%100, 9
// meaning no name); 10000 and above any name; a negative code allows a leading sign on the name.
// Skip codes (kpsscd(2,k)): n > 0 data lines follow the card; -1 and -99 nothing is consumed;
// -100 a card of special form (OPEN, COMMENT, GEOBEGIN).
#pragma once
#include <array>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

inline constexpr int mxkwrd = 91; // keywords
inline constexpr int mxkwsy = 8;  // synonym slots
inline constexpr int mxkwob = 2;  // obsolete keywords

namespace cdwtab {
struct Entry {
  std::string_view keyword;
  std::array<int, 6> kpcont; // name code of WHAT(1..6)
  int pass;                  // reading pass of a deck written with names
  int skip;                  // skip code
  int geo;                   // 1: read also in the external-geometry mode (kflgeo = -1)
};
inline constexpr std::array<Entry, mxkwrd> entries{{
    {"TITLE", {0, 0, 0, 0, 0, 0}, 0, 1, 1},                                   // 1
    {"BEAM", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                    // 2
    {"BEAMPOS", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                 // 3
    {"BEAMAXES", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 4
    {"SOURCE", {-10000, -10000, -10000, -10000, -10000, -10000}, 7, 0, 0},    // 5
    {"POLARIZA", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 6
    {"EVENTYPE", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 7
    {"HI-PROPE", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 8
    {"EVXTEST", {0, 0, 0, 0, 0, 0}, 8, 0, 0},                                 // 9
    {"MATERIAL", {0, 0, 0, 0, 2, 0}, 2, 0, 1},                                // 10
    {"COMPOUND", {0, -2, 0, -2, 0, -2}, 3, 0, 1},                             // 11
    {"CORRFACT", {0, 0, 0, 3, 3, 0}, 5, 0, 0},                                // 12
    {"ASSIGNMA", {2, 3, 3, 0, 0, 2}, 4, 0, 1},                                // 13
    {"USERWEIG", {0, 0, 0, 0, 0, 0}, 6, 0, 0},                                // 14
    {"USERDUMP", {0, 0, 0, 0, 0, 0}, 6, 0, 0},                                // 15
    {"OPEN", {0, 0, 0, 0, 0, 0}, 1, -100, 0},                                 // 16
    {"OPT-PROP", {0, 30, 30, 2, 23, 30}, 5, 0, 0},                            // 17
    {"OPT-PROD", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 18
    {"START", {0, 0, 0, 0, 0, 0}, 9, 0, 0},                                   // 19
    {"COMMENT", {0, 0, 0, 0, 0, 0}, 0, -100, 1},                              // 20
    {"DISCARD", {-4, -4, -4, -4, -4, -4}, 2, 0, 0},                           // 21
    {"THRESHOL", {0, 0, 0, 0, 0, 0}, 2, 0, 0},                                // 22
    {"MCSTHRES", {0, 0, 0, 0, 0, 0}, 2, 0, 0},                                // 23
    {"ELCFIELD", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 24
    {"MGNFIELD", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 25
    {"RANDOMIZ", {0, 0, 0, 0, 0, 0}, 3, 0, 0},                                // 26
    {"MUPHOTON", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 27
    {"DCYTIMES", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 28
    {"DCYSCORE", {0, 0, 0, 56, 56, 0}, 7, 0, 0},                              // 29
    {"KANLIX", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                  // 30
    {"USRYIELD", {10, 14, 0, 30, 30, 0}, 6, 0, 1},                            // 31
    {"SCORE", {4, 4, 4, 4, 0, 0}, 6, 0, 0},                                   // 32
    {"PAIRBREM", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 33
    {"IONFLUCT", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 34
    {"PHYSICS", {0, 0, 0, 10, 10, 0}, 1, 0, 0},                               // 35
    {"KORVET", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                  // 36
    {"WYD", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                     // 37
    {"WYD-BIAS", {0, 0, 0, 23, 23, 0}, 5, 0, 0},                              // 38
    {"VORANFIX", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 39
    {"WYDFIX", {2, 0, 2, 0, 2, 0}, 5, 0, 0},                                  // 40
    {"WYDCUT", {0, 0, 0, 23, 23, 23}, 5, 0, 0},                               // 41
    {"USRBIN", {300, 304, 300, 903, 903, 903}, 6, -1, 1},                     // 42
    {"USRBDX", {0, 4, 0, 3, 3, 0}, 6, -1, 1},                                 // 43
    {"USRTRACK", {0, 4, 0, 3, 0, 0}, 6, -1, 1},                               // 44
    {"USRCOLL", {0, 4, 0, 3, 0, 0}, 6, -1, 1},                                // 45
    {"DETECT", {0, -300, -300, -300, -300, -303}, 6, -99, 0},                 // 46
    {"STEPSIZE", {0, 0, 3, 3, 0, 0}, 5, 0, 0},                                // 47
    {"WYDRAY", {0, 3, 3, 0, 0, 0}, 5, 0, 0},                                  // 48
    {"BIASING", {0, 0, 10, 13, 30, 0}, 5, 0, 0},                              // 49
    {"LOW-NEUT", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 50
    {"LOW-BIAS", {0, 0, 0, 3, 3, 0}, 5, 0, 0},                                // 51
    {"LOW-MAT", {2, 0, 0, 0, 0, 0}, 5, 0, 0},                                 // 52
    {"PART-THR", {0, 1, 1, 0, 0, 0}, 1, 0, 0},                                // 53
    {"MULSOPT", {0, 0, 0, 20, 20, 0}, 5, 0, 0},                               // 54
    {"WYDFLUO", {0, 2, 2, 0, 0, 0}, 5, 0, 0},                                 // 55
    {"LOW-DOWN", {0, 0, 0, 3, 3, 0}, 5, 0, 0},                                // 56
    {"DELTARAY", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 57
    {"EVENTBIN", {300, 304, 300, 903, 903, 903}, 6, -1, 0},                   // 58
    {"TIME-CUT", {0, 0, 2, 1, 1, 0}, 6, 0, 0},                                // 59
    {"EVENTDAT", {0, 0, 0, 0, 0, 0}, 6, 0, 0},                                // 60
    {"MAT-PROP", {0, 0, 0, 2, 2, 0}, 5, 0, 1},                                // 61
    {"LAM-BIAS", {0, 0, 20, 10, 10, 0}, 5, 0, 0},                             // 62
    {"WW-THRES", {0, 0, 0, 1, 1, 0}, 5, 0, 0},                                // 63
    {"WW-FACTO", {0, 0, 0, 3, 3, 0}, 5, 0, 0},                                // 64
    {"WW-PROFI", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 65
    {"TCQUENCH", {0, 0, 0, 5, 5, 0}, 7, 0, 0},                                // 66
    {"EXPTRANS", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 67
    {"PHOTONUC", {0, 0, 0, 2, 2, 0}, 5, 0, 0},                                // 68
    {"RESNUCLE", {0, 0, 0, 0, 3, 0}, 6, 0, 1},                                // 69
    {"USRICALL", {-10000, -10000, -10000, -10000, -10000, -10000}, 8, 0, 1},  // 70
    {"USROCALL", {-10000, -10000, -10000, -10000, -10000, -10000}, 10, 0, 0}, // 71
    {"STERNHEI", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 72
    {"GLOBAL", {0, 0, 0, 0, 0, 0}, 0, 0, 1},                                  // 73
    {"DPM-PARA", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                // 74
    {"PLOTGEOM", {0, 0, 0, 0, 0, 0}, 9, 4, 0},                                // 75
    {"DEFAULTS", {0, 0, 0, 0, 0, 0}, 0, 0, 0},                                // 76
    {"ROTPRBIN", {0, 7, 0, 5, 5, 0}, 7, 0, 1},                                // 77
    {"ROT-DEFI", {0, 0, 0, 0, 0, 0}, 0, 0, 1},                                // 78
    {"DEVO", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                    // 79
    {"MYQMD", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                   // 80
    {"BME", {0, 0, 0, 0, 0, 0}, 1, 0, 0},                                     // 81
    {"RADDECAY", {0, 0, 0, 0, 0, 0}, 3, 0, 0},                                // 82
    {"IRRPROFI", {0, 0, 0, 0, 0, 0}, 5, 0, 0},                                // 83
    {"GEOBEGIN", {0, 0, 0, 0, 0, 0}, 1, -100, 1},                             // 84
    {"AUXSCORE", {8, 14, 0, 56, 56, 0}, 7, 0, 0},                             // 85
    {"USRGCALL", {-10000, -10000, -10000, -10000, -10000, -10000}, 0, 0, 1},  // 86
    {"SPECSOUR", {-10000, -10000, -10000, -10000, -10000, -10000}, 7, 0, 0},  // 87
    {"GCR-SPE", {-10000, -10000, -10000, -10000, -10000, -10000}, 8, 0, 1},   // 88
    {"CRYSTAL", {0, 0, 0, 0, 0, 0}, 3, 0, 0},                                 // 89
    {"IONTRANS", {1, 1, 0, 0, 0, 0}, 1, 0, 0},                                // 90
    {"STOP", {0, 0, 0, 0, 0, 0}, 10, 0, 1},                                   // 91
}};
} // namespace cdwtab

struct Cdwrch {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxkwrd}> contcd; // keywords in dispatch order
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxkwsy}> codsyn; // synonyms (none defined: blank)
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxkwob}> codobs; // "ACCURACY", "OUTLEVEL"

  Cdwrch() {
    for (int k = 1; k <= mxkwrd; ++k) contcd(k) = cdwtab::entries[k - 1].keyword;
    codobs(1) = "ACCURACY";
    codobs(2) = "OUTLEVEL";
  }
  // Entry k = 1..101 of the whole table: 1..91 the keywords, 92..99 the synonym slots, 100 and
  // 101 the obsolete keywords.
  const rt::FixedString<8>& entry(int k) const {
    if (k > mxkwrd + mxkwsy) return codobs(k - mxkwrd - mxkwsy);
    if (k > mxkwrd) return codsyn(k - mxkwrd);
    return contcd(k);
  }
};
inline Cdwrch cdwrch;

struct Cdwrcm {
  rt::FArray<int, rt::Dim{1, 6}, rt::Dim{1, mxkwrd}> kpcont{}; // name code per WHAT and keyword
  rt::FArray<int, rt::Dim{1, 3}, rt::Dim{1, mxkwrd}> kpsscd{}; // pass, skip code, geometry flag
  rt::FArray<int, rt::Dim{1, mxkwsy}> icodsy{};                // keyword index of each synonym

  Cdwrcm() {
    for (int k = 1; k <= mxkwrd; ++k) {
      const auto& e = cdwtab::entries[k - 1];
      for (int i = 1; i <= 6; ++i) kpcont(i, k) = e.kpcont[i - 1];
      kpsscd(1, k) = e.pass;
      kpsscd(2, k) = e.skip;
      kpsscd(3, k) = e.geo;
    }
  }
};
inline Cdwrcm cdwrcm;

} // namespace voran
