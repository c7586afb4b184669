// Materials and the region-to-material map (qvzmat), the material names (chqvzm) and the
// compositions of compounds (qvzcmp).
//
// Material 1 is the black hole "BLCKHOLE", material 2 vacuum "VACUUM"; 3..25 are elements that
// exist before any card is read. A compound owns the contiguous slots icomp(m) ..
// icomp(m) + icompl(m) - 1 of qvzcmp.
#pragma once
#include <array>
#include <string_view>

#include "records/dimpar.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

namespace matini {
// The materials that exist at load: name, atomic number, atomic weight (g/mol), density (g/cm3).
struct Predefined {
  std::string_view name;
  double z, a, rho;
};
inline constexpr int npredf = 25;
inline constexpr std::array<Predefined, npredf> predefined{{
    {"BLCKHOLE", 0, 0, 0},
    {"VACUUM", 0, 0, 0},
    {"HYDROGEN", 1, 1.00794, 8.37e-5},
    {"HELIUM", 2, 4.002602, 1.66e-4},
    {"BERYLLIU", 4, 9.012182, 1.848},
    {"CARBON", 6, 12.0107, 2.0},
    {"NITROGEN", 7, 14.0067, 1.17e-3},
    {"OXYGEN", 8, 15.9994, 1.33e-3},
    {"MAGNESIU", 12, 24.305, 1.74},
    {"ALUMINUM", 13, 26.981538, 2.699},
    {"IRON", 26, 55.845, 7.874},
    {"COPPER", 29, 63.546, 8.96},
    {"SILVER", 47, 107.8682, 10.5},
    {"SILICON", 14, 28.0855, 2.329},
    {"GOLD", 79, 196.96655, 19.32},
    {"MERCURY", 80, 200.59, 13.546},
    {"LEAD", 82, 207.2, 11.35},
    {"TANTALUM", 73, 180.9479, 16.654},
    {"SODIUM", 11, 22.98977, 0.971},
    {"ARGON", 18, 39.948, 1.66e-3},
    {"CALCIUM", 20, 40.078, 1.55},
    {"TIN", 50, 118.71, 7.31},
    {"TUNGSTEN", 74, 183.84, 19.3},
    {"TITANIUM", 22, 47.867, 4.54},
    {"NICKEL", 28, 58.6934, 8.902},
}};
} // namespace matini

struct Qvzmat {
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};
  static constexpr rt::Dim reg{1, dimpar::mxxrgn};

  rt::FArray<double, mat> aocmbm{}; // atom density, atoms per barn-cm
  rt::FArray<double, mat> eocmbm{}; // electron density, electrons per barn-cm
  rt::FArray<double, mat> cberho{}; // conduction-electron density per cm3 (0 for non-metals)
  rt::FArray<double, mat> amss{};   // atomic weight, g/mol (atom-weighted mean for a compound)
  rt::FArray<double, mat> amssem{}; // effective atomic weight of the electromagnetic shower
  rt::FArray<double, mat> rho{};    // density, g/cm3
  // Atomic number; 0 for a compound until the material set-up stores the atom-weighted mean;
  // -m in slot m marks a material taken by name from the table of known compounds.
  rt::FArray<double, mat> ztar{};
  rt::FArray<double, mat> ztarem{}; // effective atomic number of the electromagnetic shower
  rt::FArray<double, mat> zsqtar{}; // Z squared, kept for the energy-loss models
  rt::FArray<double, mat> ainlng{}; // inelastic interaction length of the beam particle, cm
  rt::FArray<double, mat> aellng{}; // elastic interaction length of the beam particle, cm
  rt::FArray<double, mat> x0rad{};  // radiation length, cm; 0 until computed
  rt::FArray<double, mat> ainnth{}; // inelastic length of neutrons at their threshold, cm
  rt::FArray<double, mat> dmgene{}; // damage (displacement) threshold energy, GeV
  // Per region: column 1 the material of the region, column 2 the material in which its
  // radioactive-decay products are transported; -1 while unassigned.
  rt::FArray<int, reg, rt::Dim{1, 2}> medqvz{};
  rt::FArray<int, mat> mulflg{}; // multiple-scattering option bits; bit 2^30: fluorescence
  // 0 for an element; first slot of qvzcmp for a compound; -100 while a compound waits for START.
  rt::FArray<int, mat> icomp{};
  rt::FArray<int, mat> mssnum{};  // mass number of a single-isotope material, 0: natural mixture
  rt::FArray<int, mat> msindx{};  // isotope index of such a material in the cascade tables
  rt::FArray<int, mat> imetal{};  // 1 metal, -1 not a metal, 0 not yet decided
  rt::FArray<bool, mat> lcmpnd{}; // the compound was given by atom fractions
  rt::FArray<bool, mat> libsnm{}; // inelastic-length biasing requested for the material
  int nmtibs = 0;                 // materials flagged in libsnm (710 when all are)
  int nregs = 4;                  // regions of the run
  int nmat = matini::npredf;      // materials defined so far
  int nregcg = 0;                 // regions counted by the geometry input
  int matqlt = 0;                 // the water material used for LET
  int mrgqlt = 0;                 // a region filled with matqlt

  Qvzmat() {
    for (int m = 1; m <= matini::npredf; ++m) {
      const auto& p = matini::predefined[m - 1];
      ztar(m) = p.z;
      amss(m) = p.a;
      rho(m) = p.rho;
    }
    for (int m = 1; m <= 2; ++m) ainlng(m) = aellng(m) = x0rad(m) = ainnth(m) = 1e30;
  }
};
inline Qvzmat qvzmat;

struct Chqvzm {
  rt::FArray<rt::FixedString<8>, rt::Dim{1, dimpar::mxxmdf}> matnam; // material names
  Chqvzm() {
    for (int m = 1; m <= matini::npredf; ++m) matnam(m) = matini::predefined[m - 1].name;
  }
};
inline Chqvzm chqvzm;

struct Qvzcmp {
  static constexpr rt::Dim slot{1, dimpar::icomax};
  static constexpr rt::Dim shell{1, dimpar::ichmax};
  static constexpr rt::Dim mat{1, dimpar::mxxmdf};

  rt::FArray<double, slot> aocmbc{}; // atom density of the slot's element, atoms per barn-cm
  rt::FArray<double, slot> eocmbc{}; // electron density of the slot's element
  rt::FArray<double, slot> cona13{}; // multiple-scattering set-up value per slot
  rt::FArray<double, slot> sumzmf{}; // multiple-scattering set-up value per slot
  rt::FArray<double, slot> contnt{}; // partial density of the slot's element, g/cm3
  rt::FArray<double, slot> sumacn{}; // cumulative atom fraction; 1 at the compound's last slot
  // Per-shell oscillator data of the ionisation energy-loss model.
  rt::FArray<double, shell> ehovru{}, elnhfl{}, fosvru{}, zhovru{}, ahovru{}, elivru{};
  rt::FArray<double, mat> plivru{};        // per-material value of the same model
  rt::FArray<int, mat> icompl{};           // number of slots of the material (1 for an element)
  rt::FArray<int, mat> jc0vru{}, jchvru{}; // per-material shell pointers of that model
  rt::FArray<int, slot> matnum{};          // element material of the slot

  Qvzcmp() { icompl.fill(1); }
};
inline Qvzcmp qvzcmp;

} // namespace voran
