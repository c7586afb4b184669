// Scripted doubles of the generators' event entries dt_kkinc and rrqmd (generator_doubles.cpp):
// each call is counted with its arguments and handed to the script a test sets, which writes
// the event record (dtevt1/dtevt2) as the generator would. A program that goes on transporting
// after its scripted checks hands the entries back to the generators themselves
// (use_generators): a history that reaches a generator then gets its event, as in the program.
#pragma once
#include <cmath>
#include <functional>

#include "records/dtevt.hpp"

namespace voran::test {

struct DpmCall {
  int npmass = 0, npchar = 0, ntmass = 0, ntchar = 0, idp = 0, kkmat = 0;
  double epn = 0;
};
struct QmdCall {
  float relgev = 0;
  int inn1 = 0, inz1 = 0, inn2 = 0, inz2 = 0;
};

struct GeneratorDoubles {
  // The dual-parton-model event: returns irej (0 accepted). Without a script every event is
  // rejected.
  std::function<int(const DpmCall&)> dpm;
  std::function<void(const QmdCall&)> qmd;
  int dpm_calls = 0, qmd_calls = 0;
  DpmCall last_dpm;
  QmdCall last_qmd;
  void reset() { *this = GeneratorDoubles{}; }
  // From now on every call runs the generator itself (dpm_event, qmd_event); calls still counted.
  void use_generators();
};
inline GeneratorDoubles generator_doubles;

// Appends an entry to the event record: status st, PDG code pdg, generator index idbam,
// momentum and mass (the energy on the mass shell), and for a nucleus its A and Z.
inline int put_entry(int st, int pdg, int idbam, double px, double py, double pz, double m,
                     int ia = 0, int iz = 0, double e = -1) {
  const int i = ++dtevt1.nhkk;
  dtevt1.isthkk(i) = st;
  dtevt1.idhkk(i) = pdg;
  dtevt2.idbam(i) = idbam;
  dtevt1.phkk(1, i) = px;
  dtevt1.phkk(2, i) = py;
  dtevt1.phkk(3, i) = pz;
  dtevt1.phkk(4, i) = e >= 0 ? e : std::sqrt(m * m + px * px + py * py + pz * pz);
  dtevt1.phkk(5, i) = m;
  dtevt2.idres(i) = ia;
  dtevt2.idxres(i) = iz;
  return i;
}

} // namespace voran::test
