// Lowest hadron masses of the end flavours of a string: the lightest single hadrons a string of
// those flavours can collapse into, and the two-hadron thresholds above which it can fragment.
#include <cstdlib>

#include "photohadron/partons.hpp"
#include "records/popar2.hpp"

namespace voran {

namespace {
double table_mass(int id) { return id != 0 ? popar2.xm_list(std::abs(id)) : 0.0; }
} // namespace

void wkt_memass(int i, int j, double& amps, double& amps2, double& amve, double& amve2, int& ips,
                int& ive) {
  // Quark index first, antiquark index second, whichever end carries the quark.
  const int iq = i > 0 ? i : j;
  const int ia = i > 0 ? -j : -i;
  const auto& t = popar2;
  ips = t.id_psm_list(iq, ia);
  ive = t.id_vem_list(iq, ia);
  amps = table_mass(ips);
  amve = table_mass(ive);
  amps2 = 1.5 * t.xm_psm2_list(iq, ia);
  amve2 = 1.1 * t.xm_vem2_list(iq, ia);
}

void wkt_bamass(int i, int j, int k, double& am8, double& am82, double& am10, double& am102,
                int& i8, int& i10) {
  const int a = std::abs(i), b = std::abs(j), c = std::abs(k);
  const auto& t = popar2;
  i8 = t.id_b8_list(a, b, c);
  i10 = t.id_b10_list(a, b, c);
  am8 = table_mass(i8);
  am10 = table_mass(i10);
  // An antiquark-antidiquark system forms the antibaryon.
  if (i < 0) {
    i8 = -i8;
    i10 = -i10;
  }
  am82 = 1.5 * t.xm_b82_list(a, b, c);
  am102 = 1.1 * t.xm_b102_list(a, b, c);
}

void wkt_dqmass(int i, int j, int k, int l, double& am82, double& am102) {
  const int a = std::abs(i), b = std::abs(j), c = std::abs(k), d = std::abs(l);
  am82 = popar2.xm_bb82_list(a, b, c, d);
  am102 = popar2.xm_bb102_list(a, b, c, d);
}

} // namespace voran
