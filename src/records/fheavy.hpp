// Heavy fragments of the current interaction (fheavy): a list of up to mxheav entries and a
// table of kxheav fragment types that gives each type its identity and masses; the type names
// (fheavc). Types 1..6 are the neutron, proton, deuteron, triton, 3-He and 4-He; types 7..30
// are taken per interaction by heavier nuclei. A list entry of type t > 2 is transported as
// particle code -t.
#pragma once
#include <array>
#include <string_view>

#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Fheavy {
  static constexpr rt::Dim ent{1, dimpar::mxheav};
  static constexpr rt::Dim typ{1, dimpar::kxheav};

  rt::FArray<double, ent> cxheav{}, cyheav{}, czheav{}; // direction cosines of each fragment
  rt::FArray<double, ent> tkheav{};                     // kinetic energy, GeV
  rt::FArray<double, ent> pheavy{};                     // momentum, GeV/c
  rt::FArray<double, ent> wheavy{};                     // statistical weight
  rt::FArray<double, ent> agheav{};                     // age relative to the interaction
  rt::FArray<double, rt::Dim{1, 4}, typ> bhheav{};      // binding energies of bound hyperons
  rt::FArray<double, typ> amheav{};                     // atomic mass of the type, GeV
  rt::FArray<double, typ> amnhea{};                     // nuclear mass of the type, GeV
  rt::FArray<int, ent> kheavy{};                        // type of each fragment
  rt::FArray<int, ent> infhea{};                        // information word of each fragment
  rt::FArray<int, typ> icheav{};                        // atomic number of the type
  rt::FArray<int, typ> ibheav{};                        // mass number of the type
  rt::FArray<int, typ> imheav{};                        // isomeric state of the type
  rt::FArray<int, typ> ihheav{};                        // number of bound hyperons
  rt::FArray<int, rt::Dim{1, 4}, typ> khheav{};         // particle codes of those hyperons
  int npheav = 0;                                       // fragments in the list

  Fheavy() {
    // (A, Z) of the six fixed types; their masses come from the nuclear-model set-up.
    constexpr int a[6] = {1, 1, 2, 3, 3, 4};
    constexpr int z[6] = {0, 1, 1, 1, 2, 2};
    for (int t = 1; t <= 6; ++t) {
      ibheav(t) = a[t - 1];
      icheav(t) = z[t - 1];
    }
  }
};
inline Fheavy fheavy;

struct Fheavc {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, dimpar::kxheav}> anheav; // type names
  Fheavc() {
    constexpr std::array<std::string_view, 6> fixed{"NEUTRON", "PROTON", "DEUTERON",
                                                    "3-H",     "3-He",   "4-He"};
    for (int t = 1; t <= 6; ++t) anheav(t) = fixed[t - 1];
    // "H-FRAG-1" .. "H-FRAG-9", then "H-FRAG10" .. "H-FRAG24".
    for (int t = 7; t <= dimpar::kxheav; ++t) {
      const int n = t - 6;
      rt::FixedString<8> s("H-FRAG");
      if (n < 10) {
        s(7) = '-';
        s(8) = static_cast<char>('0' + n);
      } else {
        s(7) = static_cast<char>('0' + n / 10);
        s(8) = static_cast<char>('0' + n % 10);
      }
      anheav(t) = s;
    }
  }
};
inline Fheavc fheavc;

} // namespace voran
