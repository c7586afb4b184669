// A source particle put on the main stack for a whole history through the transport loop.
#pragma once
#include <cmath>

#include "records/paprop.hpp"
#include "records/qvzstk.hpp"

namespace voran::test {

// Code, kinetic energy (GeV), weight, region, position (cm), direction cosines and age (s) of
// the particle.
struct SourceEntry {
  int code;
  double ekin;
  double weight;
  int region;
  double x = 0, y = 0, z = 0;
  double tx = 0, ty = 0, tz = 1;
  double age = 0;
};

// Pushes e on the main stack as a fresh particle: unpolarised, not radioactive, no geometry
// history, no lattice cell and the nearest boundary unknown. Codes outside the particle table
// (ions) take a zero mass. Returns the stack index of the entry.
inline int push_source(const SourceEntry& e) {
  Qvzstk& q = qvzstk;
  const int t = ++q.npqvza;
  q.iloqvz(t) = e.code;
  q.tkeqvz(t) = e.ekin;
  const double m = e.code >= -6 && e.code <= 64 ? paprop.am(e.code) : 0.0;
  q.pmoqvz(t) = std::sqrt(e.ekin * (e.ekin + 2 * m));
  q.wtqvz(t) = e.weight;
  q.nrgqvz(t) = e.region;
  q.xqvz(t) = e.x;
  q.yqvz(t) = e.y;
  q.zqvz(t) = e.z;
  q.txqvz(t) = e.tx;
  q.tyqvz(t) = e.ty;
  q.tzqvz(t) = e.tz;
  q.txpol(t) = -2;
  q.aknshr(t) = -2;
  q.igroup(t) = 0;
  q.lraddc(t) = false;
  q.raddly(t) = 0;
  q.lfrphn(t) = false;
  q.loqvz(t) = 1;
  q.agestk(t) = e.age;
  q.dfnear(t) = 0;
  q.nlattc(t) = 0;
  q.nhspnt(t) = -1;
  return t;
}

} // namespace voran::test
