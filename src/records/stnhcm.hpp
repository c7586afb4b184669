// Density-effect data of the Bethe formula (stnhcm) and their names (stnhch): per substance
// (rows -13..104) the mean excitation energy, density and Sternheimer parameters; rows -12..-1
// are the known compounds, rows 1..103 the elements (indste(Z) is the last row of atomic
// number Z, its rows indste(Z - 1) + 1 .. indste(Z)); row 104 holds parameters computed at
// START. The stopping-power set-up limits the exponent and recomputes the coefficient of every
// row it uses, in place.
#pragma once
#include "records/sternheimer_data.hpp"
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Stnhcm {
  static constexpr rt::Dim row{sternheimer_data::kFirstRow, sternheimer_data::kLastRow};

  rt::FArray<double, row> stionp{}; // mean excitation energy, eV
  rt::FArray<double, row> sterho{}; // density, g/cm3 (0: no data)
  rt::FArray<double, row> stcbar{}; // C (positive)
  rt::FArray<double, row> sterx0{}; // X0
  rt::FArray<double, row> sterx1{}; // X1
  rt::FArray<double, row> stafac{}; // a
  rt::FArray<double, row> stersk{}; // the exponent m
  rt::FArray<double, row> sterd0{}; // delta0 (conductors)
  rt::FArray<int, rt::Dim{0, 100}> indste{};

  Stnhcm() {
    for (int r = row.lo; r <= row.hi; ++r) {
      const auto& d = sternheimer_data::rows[r - row.lo];
      stionp(r) = d.ionp;
      sterho(r) = d.rho;
      stcbar(r) = d.cbar;
      sterx0(r) = d.x0;
      sterx1(r) = d.x1;
      stafac(r) = d.afac;
      stersk(r) = d.sk;
      sterd0(r) = d.d0;
    }
    for (int z = 0; z <= 100; ++z) indste(z) = sternheimer_data::indste[z];
  }
};
inline Stnhcm stnhcm;

struct Stnhch {
  rt::FArray<rt::FixedString<8>, Stnhcm::row> nmster; // names of the rows
  Stnhch() {
    for (int r = Stnhcm::row.lo; r <= Stnhcm::row.hi; ++r)
      nmster(r) = sternheimer_data::rows[r - Stnhcm::row.lo].name;
  }
};
inline Stnhch stnhch;

} // namespace voran
