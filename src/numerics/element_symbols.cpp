#include "numerics/element_symbols.hpp"

#include <array>

namespace voran {

namespace {

constexpr int kZmax = 110;

using Symbol = std::array<char, 2>;
using Table = std::array<Symbol, kZmax + 1>; // index Z; entry 0 unused

// The symbols in mixed case, by atomic number.
constexpr std::string_view kSymbols = " HHeLiBe B C N O FNe"  // 1..10
                                      "NaMgAlSi P SClAr KCa"  // 11..20
                                      "ScTi VCrMnFeCoNiCuZn"  // 21..30
                                      "GaGeAsSeBrKrRbSr YZr"  // 31..40
                                      "NbMoTcRuRhPdAgCdInSn"  // 41..50
                                      "SbTe IXeCsBaLaCePrNd"  // 51..60
                                      "PmSmEuGdTbDyHoErTmYb"  // 61..70
                                      "LuHfTa WReOsIrPtAuHg"  // 71..80
                                      "TlPbBiPoAtRnFrRaAcTh"  // 81..90
                                      "Pa UNpPuAmCmBkCfEsFm"  // 91..100
                                      "MdNoLrRfDbSgBhHsMtDs"; // 101..110
static_assert(kSymbols.size() == 2 * kZmax);

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

template <typename F>
constexpr Table make_table(F conv) {
  Table t{};
  for (int z = 1; z <= kZmax; ++z)
    t[z] = {conv(kSymbols[2 * (z - 1)]), conv(kSymbols[2 * (z - 1) + 1])};
  return t;
}

constexpr Table syul = make_table([](char c) { return c; });
constexpr Table syuc = make_table(upper);
constexpr Table sylc = make_table(lower);

} // namespace

int iztnum(std::string_view so) {
  Symbol s{so.size() > 0 ? so[0] : ' ', so.size() > 1 ? so[1] : ' '};
  if (s[1] == ' ') s = {' ', s[0]};
  for (int z = 1; z <= kZmax; ++z) {
    if (s == syuc[z] || s == sylc[z] || s == syul[z]) return z;
  }
  return -1;
}

int ichsyz(int iz, rt::FixedString<2>& chsym) {
  if (iz < 1 || iz > kZmax) {
    chsym = "??";
    return -1;
  }
  chsym = std::string_view(syul[iz].data(), 2);
  return iz;
}

} // namespace voran
